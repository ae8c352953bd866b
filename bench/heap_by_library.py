#!/usr/bin/env python3
"""The heap at its peak, split by who asked for it, from a heaptrack recording.

    heap_by_library.py RECORDING [--top N] [--json]

RECORDING is heaptrack's file (heaptrack.NAME.PID.zst or .gz). The recording is replayed to the
moment the live heap was largest; each allocation still live then is given to the first library
found walking its stack outwards from malloc (the C library, the C++ runtime and heaptrack itself are
passed over, and so is code it cannot place in a module). So a buffer that the OpenGL driver allocates while the game loads a texture counts as
the driver's, and a vector that the game grows counts as the game's, whoever called the game.

Groups: "game" (the game's own code and Box2D), "images" (SDL_image and its decoders), "fonts"
(SDL_ttf, FreeType, HarfBuzz), "sound" (OpenAL, libsndfile and its codecs), "SDL" (SDL itself:
surfaces, events, the video subsystem), "GL driver" (Mesa and llvmpipe, LLVM, libdrm/gbm, the GL
dispatch), "X" (the X client libraries), "other" (the dynamic loader, D-Bus, GLib, the sound servers'
client libraries, whatever else). The game's own heap is every group but "GL driver" and "X". The
GL driver's bytes are split again by the innermost frame of the game on their stack: under the
renderer's texture and target code they are the game's images and render targets, kept by the
driver (on a phone they would be in the graphics memory); the rest is the driver's own.

Only allocations through malloc and operator new are seen: memory mapped directly (the driver's
shader code, X shared-memory images) and the programs' code pages are in VmRSS, not here.
"""

import argparse
import gzip
import io
import json
import os
import subprocess
import sys

GROUPS = [
    ("GL driver", ("/dri/", "libgallium", "libLLVM", "libGLX", "libGL.", "libEGL", "libglapi",
                   "libGLdispatch", "libdrm", "libgbm", "libOpenGL", "libvulkan", "libxshmfence")),
    ("X", ("libX11", "libxcb", "libXext", "libXcursor", "libXi.", "libXfixes", "libXrandr",
           "libXss", "libXrender", "libxkbcommon", "libXau", "libXdmcp", "libX11-xcb", "libXxf86vm")),
    ("images", ("libSDL2_image", "libpng", "libjpeg", "libtiff", "libwebp", "libz.", "libdeflate",
                "libLerc", "libjbig", "liblzma", "libzstd")),
    ("fonts", ("libSDL2_ttf", "libfreetype", "libharfbuzz", "libgraphite", "libbrotli")),
    ("sound", ("libopenal", "libsndfile", "libvorbis", "libFLAC", "libogg", "libopus", "libmpg123",
               "libmp3lame", "libsamplerate")),
    ("SDL", ("libSDL2-2.0",)),
    ("game", ("libbox2d",)),
]
PASSED_OVER = ("libc.so", "libstdc++", "libgcc_s", "heaptrack", "libunwind", "libm.so")
OWN = ("game", "images", "fonts", "sound", "SDL", "other")


def open_recording(path):
    if path.endswith(".gz"):
        return io.TextIOWrapper(gzip.open(path, "rb"), errors="replace")
    if path.endswith(".zst"):
        out = subprocess.run(["zstd", "-dc", path], check=True, capture_output=True).stdout
        return io.StringIO(out.decode(errors="replace"))
    return open(path, errors="replace")


class Recording:
    def __init__(self, path):
        self.strings = [""]  # string 0 is "none"
        self.ips = [None]  # (module, [(function, file)])
        self.traces = [(0, 0)]  # (ip, parent)
        self.infos = []  # (size, trace)
        self.events = []  # +info / -info, in order
        self.exe = ""
        with open_recording(path) as f:
            for line in f:
                tag = line[:1]
                if tag == "+":
                    self.events.append(int(line[2:], 16) + 1)
                elif tag == "-":
                    self.events.append(-(int(line[2:], 16) + 1))
                elif tag == "a":
                    size, trace = line.split()[1:3]
                    self.infos.append((int(size, 16), int(trace, 16)))
                elif tag == "t":
                    ip, parent = line.split()[1:3]
                    self.traces.append((int(ip, 16), int(parent, 16)))
                elif tag == "i":
                    parts = line.split()
                    module = int(parts[2], 16)
                    frames = []
                    rest = parts[3:]
                    for k in range(0, len(rest) - 2, 3):
                        frames.append((int(rest[k], 16), int(rest[k + 1], 16)))
                    self.ips.append((module, frames))
                elif tag == "s":
                    # "s LEN TEXT": the text may hold spaces.
                    self.strings.append(line.rstrip("\n").split(" ", 2)[2] if line.count(" ") >= 2 else "")
                elif tag == "X":
                    # The command line; its first word is the program, as the modules name it.
                    self.exe = line[2:].strip().split(" ")[0]

    def live_at_peak(self):
        """Bytes and count of each allocation kind live when the heap was largest."""
        total = peak = peak_at = 0
        for n, e in enumerate(self.events):
            total += self.infos[e - 1][0] if e > 0 else -self.infos[-e - 1][0]
            if total > peak:
                peak, peak_at = total, n
        live = {}
        for e in self.events[: peak_at + 1]:
            k = abs(e) - 1
            live[k] = live.get(k, 0) + (1 if e > 0 else -1)
        return peak, {k: c for k, c in live.items() if c > 0}

    def stack(self, trace):
        """(module path, function, file) from the innermost frame outwards."""
        out = []
        seen = 0
        while trace and seen < 512:
            ip, trace = self.traces[trace]
            seen += 1
            module, frames = self.ips[ip]
            path = self.strings[module] if module < len(self.strings) else ""
            if frames:
                for fn, fl in frames:
                    out.append((path, self.strings[fn] if fn < len(self.strings) else "",
                                self.strings[fl] if fl < len(self.strings) else ""))
            else:
                out.append((path, "", ""))
        return out


def group_of(path, exe):
    if path == exe:
        return "game"
    for name, keys in GROUPS:
        if any(k in path for k in keys):
            return name
    return "other"


def classify(rec, trace):
    frames = rec.stack(trace)
    owner = None
    for path, fn, fl in frames:
        # Code heaptrack could not place in a module (LLVM's, here, called by the driver) is passed
        # over too, so that it goes to the library that called it.
        if not path or any(k in os.path.basename(path) for k in PASSED_OVER):
            continue
        owner = group_of(path, rec.exe)
        break
    owner = owner or "other"
    # The innermost frame of the game's own code, to say for what a library allocated.
    where = ""
    for path, fn, fl in frames:
        if path == rec.exe and fn:
            where = fn.split("(")[0]
            break
    return owner, where


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("recording")
    ap.add_argument("--top", type=int, default=12, help="how many of the largest places to list")
    ap.add_argument("--json", action="store_true", help="print one JSON object instead of tables")
    a = ap.parse_args()
    rec = Recording(a.recording)
    peak, live = rec.live_at_peak()
    groups = {}
    places = {}
    textures = 0
    for k, count in live.items():
        size, trace = rec.infos[k]
        owner, where = classify(rec, trace)
        b = size * count
        groups[owner] = groups.get(owner, 0) + b
        if owner == "GL driver" and "SdlRenderer::" in where:
            textures += b
        key = (owner, where or "(outside the game's code)")
        places[key] = places.get(key, 0) + b
    own = sum(groups.get(g, 0) for g in OWN)
    mib = 1024.0 * 1024.0
    result = {
        "peak_heap_mib": peak / mib,
        "own_heap_mib": own / mib,
        "groups_mib": {g: b / mib for g, b in sorted(groups.items(), key=lambda x: -x[1])},
        "gl_driver_for_textures_and_targets_mib": textures / mib,
        "top": [{"group": g, "game_frame": w, "mib": b / mib}
                for (g, w), b in sorted(places.items(), key=lambda x: -x[1])[: a.top]],
    }
    if a.json:
        print(json.dumps(result))
        return 0
    print(f"peak heap {peak / mib:.2f} MiB; the game's own (all but GL driver and X) {own / mib:.2f} MiB")
    print("| group | MiB at the peak |\n|---|---|")
    for g, v in result["groups_mib"].items():
        print(f"| {g} | {v:.2f} |")
    print(f"(of the GL driver's: {textures / mib:.2f} MiB for the game's textures and render targets)")
    print("\n| group | innermost game frame | MiB |\n|---|---|---|")
    for t in result["top"]:
        print(f"| {t['group']} | {t['game_frame']} | {t['mib']:.2f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
