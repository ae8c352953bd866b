#!/usr/bin/env python3
"""Peak memory and round-start frame times of the built game, in a real window and in the simulator.

    bench/peak_memory.py [--build DIR] [--skip-window] [--skip-heaptrack] [--skip-sim]
                         [--sizes WxH,...] [--window-size WxH] [--against DIR [--runs N]]
                         [--cold-shaders] [--json FILE] [--shots DIR]

It builds nothing: it takes DIR/quillomo and DIR/quillomo-sim (default: build/).

The window: the game is started on its own virtual display (Xvfb, 1366 x 768 for the window's first size
of 387 x 688; for another --window-size, a screen whose usable area gives the window that first size),
with a new empty HOME and OpenAL's null output, and QUILLOMO_FRAME_TIMES=1 so that it prints each
frame's work. It is played as a player would with the pointer (xdotool): Play, Normal Mode, the
hint's OK, four seconds of the round falling, then Backspace for the pause menu (its CPU share, all
threads, is read over 3.5 s of the falling round and 3 s of the pause menu once it stands still). Where to press is
asked of the simulator, started at the window's own size and taken through the same taps, from the
positions its `state` gives for the controls. Read from /proc after the pause menu has shown: VmHWM
and VmRSS, and the largest mappings' shares of the resident memory.

Then the same play under heaptrack, for the heap at its peak split by library (bench/heap_by_library.py):
the game's own heap is what the game, Box2D, SDL, the image, font and sound libraries hold, not the
OpenGL driver's or the X libraries' allocations (those are reported beside it). Frame times under
heaptrack are not used.

Frames: from the window's first run. Start-up is from the program's start to the end of its first
frame (and of the first frame of the menu, with the work of the frames before it summed: the loading
screen takes one step a frame, 30 frames a second, so its work shows less in the time); a round's
start is from the press on the mode's button to three seconds after the round's first frame: its
longest frame and how many took over 33 ms.

The simulator: `/usr/bin/time -v`'s maximum resident size of `quillomo-sim --render` at each size,
through a short scripted round (its start, the hint closed, 150 frames of autoplay, a screenshot).

Mesa's llvmpipe compiles a shader for each new combination of drawing state it meets, and keeps it in a
cache on disk that every run on the machine shares: a run compiles only what none before it did, tens of
milliseconds a frame where it does. --cold-shaders gives each run an empty cache of its own, so that
every run is a first run.

Side by side: --against DIR plays the window of the build in DIR and of --build in turn, --runs times
each (three by default), and prints their CPU shares, start-up and round-start frames beside each other;
heaptrack and the simulator then run for neither.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = ["360x640", "1080x1920", "1440x2560", "1200x1600", "8192x8192"]
SIM_ROUND = """frames 40
start normal
until play
frames 30
key back
frames 30
autoplay 150
screenshot {shot}
quit
"""


def need(tool):
    if not shutil.which(tool):
        sys.exit(f"peak_memory: {tool} is missing (tools/install-deps.sh installs the test tools)")


class Display:
    """A virtual X display of its own, on the first free number."""

    def __init__(self, screen):
        need("Xvfb")
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{screen}x24", "-nolisten",
                                      "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            sys.exit("peak_memory: Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Sim:
    """The simulator, asked one command at a time."""

    def __init__(self, binary, size):
        self.p = subprocess.Popen([binary, "--size", size], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True)
        self.p.stdout.readline()

    def ask(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        return json.loads(self.p.stdout.readline())

    def control(self, kind, text=None):
        for c in self.ask("state")["controls"]:
            if c["kind"] == kind and c["on_screen"] and (text is None or c["text"] == text):
                return c
        sys.exit(f"peak_memory: no {kind} {text or ''} on the simulator's screen")

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def descendant_running(root_pid, binary):
    """The pid of the process under root_pid (or root_pid itself) that runs binary."""
    real = os.path.realpath(binary)
    for _ in range(200):
        for d in os.listdir("/proc"):
            if not d.isdigit():
                continue
            try:
                if os.path.realpath(f"/proc/{d}/exe") != real:
                    continue
                pid = int(d)
                p = pid
                while p > 1:
                    if p == root_pid:
                        return pid
                    with open(f"/proc/{p}/status") as f:
                        p = int(re.search(r"PPid:\s+(\d+)", f.read()).group(1))
            except (OSError, AttributeError):
                continue
        time.sleep(0.05)
    sys.exit("peak_memory: the game did not start")


def status_kib(pid):
    out = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            k, _, v = line.partition(":")
            if k in ("VmHWM", "VmRSS", "RssAnon", "RssFile", "RssShmem"):
                out[k] = int(v.split()[0])
    return out


def cpu_seconds(pid):
    """User and system CPU time the process has used so far, all its threads (llvmpipe's included)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_share(pid, seconds):
    """Percent of one core the process used over the next `seconds`."""
    start, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - start) / (time.monotonic() - t0)


def largest_mappings(pid, n=8):
    """Resident KiB per mapped file (anonymous memory as one row), largest first."""
    rss = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                parts = line.split(None, 5)
                name = parts[5].strip() if len(parts) > 5 else "[anonymous]"
                name = os.path.basename(name) if name.startswith("/") else name
            elif line.startswith("Rss:"):
                rss[name] = rss.get(name, 0) + int(line.split()[1])
    return sorted(rss.items(), key=lambda x: -x[1])[:n]


def screen_for(window_size):
    """A screen on which the window's first size is window_size (9 k x 16 k): the game takes the largest
    such size within 90 % of the usable area (no window manager: the whole screen)."""
    w, h = (int(v) for v in window_size.split("x"))
    k = h // 16
    if k < 10 or w != 9 * k or h != 16 * k:
        sys.exit(f"peak_memory: the window's first size is 9 k x 16 k with k of at least 10, not {window_size}")
    if window_size == "387x688":
        return "1366x768"
    height = -(-160 * k // 9)  # the least height whose nine tenths hold 16 k
    return f"{max(1366, height * 4 // 3)}x{height}"


def play_window(args, heaptrack_file=None, shot=None, build=None):
    """One run of the window, driven to a round and its pause menu. Returns what was read."""
    need("xdotool")
    build = build or args.build
    screen = screen_for(args.window_size)
    display = Display(screen)
    home = tempfile.mkdtemp(prefix="qm-peak-home-")
    env = dict(os.environ, DISPLAY=display.name, HOME=home, ALSOFT_DRIVERS="null", QUILLOMO_FRAME_TIMES="1")
    if args.cold_shaders:
        # Mesa keeps the shaders it compiled in one cache for all of the user's processes (found through
        # the password file, not HOME), so a run compiles only what no earlier run on the machine did.
        env["MESA_SHADER_CACHE_DIR"] = os.path.join(home, "shader-cache")
    for k in ("WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"):
        env.pop(k, None)
    game = os.path.join(build, "quillomo")
    cmd = [game]
    if heaptrack_file:
        need("heaptrack")
        cmd = ["heaptrack", "-o", heaptrack_file, game]
    frames = []  # (monotonic ms at the frame's end, scene, work ms)
    spawned = time.monotonic() * 1000.0
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            start_new_session=True)

    def read_frames():
        for line in proc.stderr:
            m = re.match(r"frame (\d+) (\S+) ([\d.]+) ([\d.]+)", line)
            if m:
                frames.append((float(m.group(4)), m.group(2), float(m.group(3))))

    reader = threading.Thread(target=read_frames, daemon=True)
    reader.start()
    pid = descendant_running(proc.pid, game)
    x = lambda *a: subprocess.run(["xdotool", *a], env=env, capture_output=True, text=True).stdout.strip()
    window = x("search", "--sync", "--name", "^Quillomo$").split("\n")[0]
    geometry = dict(re.findall(r"(\w+)=(\d+)", x("getwindowgeometry", "--shell", window)))
    size = f"{geometry['WIDTH']}x{geometry['HEIGHT']}"
    if size != args.window_size:
        os.killpg(proc.pid, signal.SIGKILL)
        display.close()
        sys.exit(f"peak_memory: the window came up at {size} on a {screen} screen, not {args.window_size}")

    def wait_scene(scene, timeout=60.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if any(f[1] == scene for f in frames):
                return
            time.sleep(0.05)
        sys.exit(f"peak_memory: the window never showed {scene}")

    def tap(c):
        x("mousemove", "--window", window, str(int(round(c["x"]))), str(int(round(c["y"]))))
        time.sleep(0.1)
        x("mousedown", "1")
        time.sleep(0.07)
        x("mouseup", "1")

    sim = Sim(os.path.join(build, "quillomo-sim"), size)
    sim.ask("until menu")
    wait_scene("menu")
    time.sleep(1.0)
    sim.ask("frames 30")
    play = sim.control("objPlayButton")
    tap(play)
    sim.ask(f"tap {play['x']} {play['y']}")
    sim.ask("frames 45")
    time.sleep(1.5)
    mode = sim.control("objModeButton", "Normal Mode")
    round_pressed = time.monotonic() * 1000.0
    tap(mode)
    sim.ask(f"tap {mode['x']} {mode['y']}")
    sim.ask("until play")
    sim.ask("frames 60")
    wait_scene("play")
    time.sleep(2.0)
    ok = sim.control("objOkButton")
    tap(ok)
    sim.close()
    time.sleep(0.5)
    playing_cpu = cpu_share(pid, 3.5)
    x("key", "--window", window, "BackSpace")
    time.sleep(2.0)  # the pause menu eases in first; its still screen is what is measured
    paused_cpu = cpu_share(pid, 3.0)
    if shot:
        subprocess.run(["import", "-display", display.name, "-window", window, shot], capture_output=True)
    status = status_kib(pid)
    maps = largest_mappings(pid)
    os.kill(pid, signal.SIGTERM)  # SDL turns it into a quit: the game ends as when its window closes
    try:
        proc.wait(timeout=120)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
    reader.join(timeout=5)
    display.close()
    shutil.rmtree(home, ignore_errors=True)
    out = {"window_size": size, "screen": screen, "status_kib": status, "largest_mappings_kib": maps,
           "cpu_playing_pct": playing_cpu, "cpu_paused_pct": paused_cpu}
    if frames:
        first_play = next((f[0] for f in frames if f[1] == "play"), None)
        in_start = [f for f in frames if round_pressed <= f[0] and first_play and f[0] <= first_play + 3000.0]
        out["first_frame_ms"] = frames[0][0] - spawned
        out["first_menu_frame_ms"] = next((f[0] for f in frames if f[1] == "menu"), spawned) - spawned
        loading = [f for f in frames if f[0] < out["first_menu_frame_ms"] + spawned] or frames[:1]
        out["startup_longest_frame_ms"] = max(f[2] for f in loading)
        # The loading screen takes a step a frame, 30 frames a second, so the work its frames do shows
        # less in the time to the menu than in their sum.
        out["startup_work_ms"] = sum(f[2] for f in loading)
        if in_start:
            longest = max(in_start, key=lambda f: f[2])
            out["round_start_longest_frame_ms"] = longest[2]
            out["round_start_longest_frame_scene"] = longest[1]
            out["round_start_frames_over_33ms"] = sum(1 for f in in_start if f[2] > 33.0)
            out["round_start_frames"] = len(in_start)
            # The longest few, each with its place from the round's first frame (negative: before it).
            first_play_index = next(i for i, f in enumerate(in_start) if f[1] == "play")
            ranked = sorted(range(len(in_start)), key=lambda i: -in_start[i][2])[:4]
            out["round_start_longest_frames"] = [
                {"ms": in_start[i][2], "scene": in_start[i][1], "from_first_play_frame": i - first_play_index}
                for i in ranked]
    return out


def sim_peaks(args):
    out = {}
    with tempfile.TemporaryDirectory(prefix="qm-peak-sim-") as tmp:
        for size in args.sizes:
            script = SIM_ROUND.format(shot=os.path.join(tmp, f"{size}.png"))
            r = subprocess.run(["/usr/bin/time", "-v", os.path.join(args.build, "quillomo-sim"), "--render", "--size",
                                size, "--save-dir", os.path.join(tmp, size)], input=script, text=True,
                               capture_output=True)
            m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", r.stderr)
            if r.returncode != 0 or not m or not os.path.exists(os.path.join(tmp, f"{size}.png")):
                sys.exit(f"peak_memory: the simulator's round at {size} failed:\n{r.stdout[-800:]}{r.stderr[-800:]}")
            out[size] = int(m.group(1))
    return out


def side_by_side(args):
    """The window of the baseline and of --build, played in turn, and their figures beside each other."""
    builds = [("before", os.path.abspath(args.against)), ("after", args.build)]
    runs = {name: [] for name, _ in builds}
    for i in range(args.runs):
        for name, build in builds:
            runs[name].append(play_window(args, build=build))
            print(f"run {i + 1} {name}: {runs[name][-1]['cpu_playing_pct']:.1f} % while the tiles fall", flush=True)
    rows = [("CPU while the tiles fall, % of one core", "cpu_playing_pct", "{:.1f}"),
            ("CPU on the pause menu standing still, %", "cpu_paused_pct", "{:.1f}"),
            ("start-up to the first frame, ms", "first_frame_ms", "{:.0f}"),
            ("start-up to the menu's first frame, ms", "first_menu_frame_ms", "{:.0f}"),
            ("the work of the frames before the menu's, summed, ms", "startup_work_ms", "{:.0f}"),
            ("the longest frame of a round's start, ms", "round_start_longest_frame_ms", "{:.1f}"),
            ("VmHWM, MiB", None, "{:.1f}")]
    value = lambda r, key: r["status_kib"]["VmHWM"] / 1024.0 if key is None else r.get(key)
    print(f"\nthe window at {args.window_size} on a {screen_for(args.window_size)} Xvfb, {args.runs} runs each in "
          f"turn; before: {builds[0][1]}, after: {builds[1][1]}; "
          f"{'each run with an empty shader cache' if args.cold_shaders else 'the shader cache shared'}\n")
    print("| what | before | after | after against before (means) |\n|---|---|---|---|")
    for label, key, fmt in rows:
        cells = []
        means = []
        for name, _ in builds:
            vals = [value(r, key) for r in runs[name] if value(r, key) is not None]
            cells.append(", ".join(fmt.format(v) for v in vals))
            means.append(sum(vals) / len(vals) if vals else None)
        change = f"{100.0 * (means[1] - means[0]) / means[0]:+.0f} %" if means[0] and means[1] is not None else "—"
        print(f"| {label} | {cells[0]} | {cells[1]} | {change} |")
    return {"window_size": args.window_size, "against": builds[0][1], "runs": runs}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"), help="where the built programs are")
    ap.add_argument("--skip-window", action="store_true")
    ap.add_argument("--skip-heaptrack", action="store_true")
    ap.add_argument("--skip-sim", action="store_true")
    ap.add_argument("--sizes", default=",".join(SIZES), help="the simulator's screen sizes, comma-separated")
    ap.add_argument("--window-size", default="387x688", help="the window's first size, 9 k x 16 k (387x688)")
    ap.add_argument("--against", help="a baseline build whose window is played in turn with --build's")
    ap.add_argument("--runs", type=int, default=3, help="with --against: the runs of each (3)")
    ap.add_argument("--cold-shaders", action="store_true",
                    help="each run with an empty shader cache of its own, as the first run on a machine")
    ap.add_argument("--json", help="also write every figure to this file as JSON")
    ap.add_argument("--shots", help="save the window's pause menu here (window.png)")
    args = ap.parse_args()
    args.build = os.path.abspath(args.build)
    args.sizes = [s for s in args.sizes.split(",") if s]
    mib = lambda kib: kib / 1024.0
    result = {"build": args.build}
    if args.against:
        result.update(side_by_side(args))
        if args.json:
            with open(args.json, "w") as f:
                json.dump(result, f, indent=1)
        return 0
    print(f"# peak memory of {args.build}\n")
    if not args.skip_window:
        shot = os.path.join(args.shots, "window.png") if args.shots else None
        w = play_window(args, shot=shot)
        result["window"] = w
        s = w["status_kib"]
        print(f"window {w['window_size']} on a 1366 x 768 Xvfb, after a round's start and its pause menu:")
        print(f"- VmHWM {mib(s['VmHWM']):.1f} MiB, VmRSS {mib(s['VmRSS']):.1f} MiB (anonymous "
              f"{mib(s.get('RssAnon', 0)):.1f}, files {mib(s.get('RssFile', 0)):.1f}, shared "
              f"{mib(s.get('RssShmem', 0)):.1f})")
        print(f"- CPU, percent of one core: {w['cpu_playing_pct']:.0f} % while the tiles fall (3.5 s), "
              f"{w['cpu_paused_pct']:.1f} % on the pause menu standing still (3 s)")
        print("- largest resident mappings: " + ", ".join(f"{n} {mib(k):.1f}" for n, k in w["largest_mappings_kib"]))
        if "first_frame_ms" in w:
            print(f"- start-up: first frame {w['first_frame_ms']:.0f} ms after the start, the menu's first "
                  f"{w['first_menu_frame_ms']:.0f} ms; longest loading frame {w['startup_longest_frame_ms']:.1f} ms, "
                  f"the loading frames' work {w['startup_work_ms']:.0f} ms")
        if "round_start_longest_frame_ms" in w:
            print(f"- a round's start: longest frame {w['round_start_longest_frame_ms']:.1f} ms (in "
                  f"{w['round_start_longest_frame_scene']}), {w['round_start_frames_over_33ms']} of "
                  f"{w['round_start_frames']} frames over 33 ms; the longest: " +
                  ", ".join(f"{f['ms']:.1f} ms ({f['scene']} {f['from_first_play_frame']:+d})"
                            for f in w["round_start_longest_frames"]))
        if not args.skip_heaptrack:
            with tempfile.TemporaryDirectory(prefix="qm-peak-heap-") as tmp:
                base = os.path.join(tmp, "window")
                play_window(args, heaptrack_file=base)
                rec = next(os.path.join(tmp, f) for f in os.listdir(tmp) if f.startswith("window"))
                r = subprocess.run([sys.executable, os.path.join(HERE, "heap_by_library.py"), rec, "--json"],
                                   capture_output=True, text=True, check=True)
                heap = json.loads(r.stdout)
                table = subprocess.run([sys.executable, os.path.join(HERE, "heap_by_library.py"), rec],
                                       capture_output=True, text=True, check=True).stdout
            result["window_heap"] = heap
            print("\nthe window's heap at its peak (heaptrack), by library:\n")
            print(table)
    if not args.skip_sim:
        peaks = sim_peaks(args)
        result["sim_max_rss_kib"] = peaks
        print("simulator --render, a short round and a screenshot (/usr/bin/time -v, maximum resident):\n")
        print("| size | MiB |\n|---|---|")
        for size, kib in peaks.items():
            print(f"| {size} | {mib(kib):.1f} |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(result, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
