#!/usr/bin/env python3
"""The simulator's start-up and its drawn still screens, side by side with a baseline build.

    bench/sim_startup.py --against DIR [--build DIR] [--runs N] [--size WxH] [--skip-callgrind]
                         [--json FILE]

It builds nothing: it takes DIR/quillomo-sim of both builds (--build defaults to build/) and runs them
in turn, --runs times each (five by default), each on a new empty save folder:

- start-up: from the program's start to its answer to `until menu` (loading done, the menu's first
  frame), wall time, without and with `--render`; and the same start's instructions under
  `valgrind --tool=callgrind` (one run each, without and with `--render`: the count barely varies), and
  its maximum resident size (`/usr/bin/time -v`);
- still screens with `--render` at --size (1080x1920): frames a second over 300 frames of the main menu
  standing still, and of the mode's hint pop-up over a round's first frames (the first round of a new
  save shows it).
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
STILL_FRAMES = 300


class Sim:
    """The simulator, asked one command at a time."""

    def __init__(self, cmd, save_dir):
        self.p = subprocess.Popen(cmd + ["--save-dir", save_dir], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True)
        self.p.stdout.readline()

    def ask(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        answer = json.loads(self.p.stdout.readline())
        if not answer.get("ok", False):
            sys.exit(f"sim_startup: '{line}' failed: {answer}")
        return answer

    def close(self):
        self.p.stdin.write("quit\n")
        self.p.stdin.close()
        self.p.wait()


def startup_ms(binary, extra):
    with tempfile.TemporaryDirectory(prefix="qm-startup-") as tmp:
        t0 = time.perf_counter()
        sim = Sim([binary, *extra], tmp)
        sim.ask("until menu")
        ms = (time.perf_counter() - t0) * 1000.0
        sim.close()
    return ms


def startup_instructions(binary, extra):
    with tempfile.TemporaryDirectory(prefix="qm-startup-") as tmp:
        out = os.path.join(tmp, "callgrind.out")
        r = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary, *extra,
                            "--save-dir", os.path.join(tmp, "save")], input="until menu\nquit\n", text=True,
                           capture_output=True)
        m = re.search(r"Collected : (\d+)", r.stderr)
        if r.returncode != 0 or not m:
            sys.exit(f"sim_startup: callgrind failed:\n{r.stderr[-800:]}")
        return int(m.group(1))


def startup_max_rss_kib(binary, extra):
    with tempfile.TemporaryDirectory(prefix="qm-startup-") as tmp:
        r = subprocess.run(["/usr/bin/time", "-v", binary, *extra, "--save-dir", os.path.join(tmp, "save")],
                           input="until menu\nquit\n", text=True, capture_output=True)
        m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", r.stderr)
        if r.returncode != 0 or not m:
            sys.exit(f"sim_startup: the start failed:\n{r.stderr[-800:]}")
        return int(m.group(1))


def still_fps(binary, size):
    """Frames a second of the main menu and of the hint pop-up, both standing still, drawn at `size`."""
    out = {}
    with tempfile.TemporaryDirectory(prefix="qm-still-") as tmp:
        sim = Sim([binary, "--render", "--size", size], tmp)
        sim.ask("until menu")
        sim.ask("frames 60")
        t0 = time.perf_counter()
        sim.ask(f"frames {STILL_FRAMES}")
        out["menu"] = STILL_FRAMES / (time.perf_counter() - t0)
        sim.ask("start normal")
        sim.ask("until play")
        sim.ask("frames 60")
        if not any(c["kind"] == "objOkButton" and c["on_screen"] for c in sim.ask("state")["controls"]):
            sys.exit("sim_startup: the round's hint pop-up did not show")
        t0 = time.perf_counter()
        sim.ask(f"frames {STILL_FRAMES}")
        out["hint pop-up"] = STILL_FRAMES / (time.perf_counter() - t0)
        sim.close()
    return out


def cells(values, fmt):
    return ", ".join(fmt.format(v) for v in values)


def mean(values):
    return sum(values) / len(values)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"), help="where the built simulator is")
    ap.add_argument("--against", required=True, help="the baseline build, run in turn with --build")
    ap.add_argument("--runs", type=int, default=5, help="runs of each (5)")
    ap.add_argument("--size", default="1080x1920", help="the still screens' size (1080x1920)")
    ap.add_argument("--skip-callgrind", action="store_true")
    ap.add_argument("--json", help="also write every figure to this file as JSON")
    args = ap.parse_args()
    builds = [("before", os.path.abspath(args.against)), ("after", os.path.abspath(args.build))]
    sims = {name: os.path.join(b, "quillomo-sim") for name, b in builds}
    res = {name: {"startup_ms": [], "startup_render_ms": [], "fps": {}} for name, _ in builds}
    for _ in range(args.runs):
        for name, _ in builds:
            r = res[name]
            r["startup_ms"].append(startup_ms(sims[name], []))
            r["startup_render_ms"].append(startup_ms(sims[name], ["--render"]))
            for screen, fps in still_fps(sims[name], args.size).items():
                r["fps"].setdefault(screen, []).append(fps)
    for name, _ in builds:
        res[name]["max_rss_kib"] = startup_max_rss_kib(sims[name], [])
        res[name]["max_rss_render_kib"] = startup_max_rss_kib(sims[name], ["--render"])
        if not args.skip_callgrind and shutil.which("valgrind"):
            res[name]["instructions"] = startup_instructions(sims[name], [])
            res[name]["instructions_render"] = startup_instructions(sims[name], ["--render"])
    b, a = res["before"], res["after"]
    change = lambda x, y: f"{100.0 * (y - x) / x:+.0f} %"
    print(f"before: {builds[0][1]}\nafter: {builds[1][1]}\n{args.runs} runs each in turn\n")
    print("| what | before | after | after against before |\n|---|---|---|---|")
    for key, label in (("startup_ms", "start-up to the menu, ms"), ("startup_render_ms", "the same with --render, ms")):
        print(f"| {label} | {cells(b[key], '{:.0f}')} | {cells(a[key], '{:.0f}')} | "
              f"{change(mean(b[key]), mean(a[key]))} (means) |")
    for key, label in (("instructions", "start-up to the menu, instructions (callgrind)"),
                       ("instructions_render", "the same with --render, instructions")):
        if key in b and key in a:
            print(f"| {label} | {b[key] / 1e6:.1f} M | {a[key] / 1e6:.1f} M | {change(b[key], a[key])} |")
    for key, label in (("max_rss_kib", "start-up's maximum resident size, MiB"),
                       ("max_rss_render_kib", "the same with --render, MiB")):
        print(f"| {label} | {b[key] / 1024:.1f} | {a[key] / 1024:.1f} | {change(b[key], a[key])} |")
    for screen in b["fps"]:
        print(f"| --render at {args.size}, {screen} standing still, frames a second | "
              f"{cells(b['fps'][screen], '{:,.0f}')} | {cells(a['fps'][screen], '{:,.0f}')} | "
              f"{mean(a['fps'][screen]) / mean(b['fps'][screen]):.1f} times (means) |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"builds": dict(builds), "results": res}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
