#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer above its own.

The game is built in layers that only point down. A file may include headers of its own folder and of
any folder in a lower layer; a folder in the same layer (a sideways include) or a higher one is refused.
Only the window backend talks to SDL, OpenAL and libsndfile (the browser's backend to SDL and
Emscripten), and only the physics wrapper to Box2D.

Usage: tools/check_layers.py [SRC_DIR]   (default: src next to this script's folder)
"""
import os
import re
import sys

# Lowest first. Folders on one line share a layer and may not include each other.
LAYERS = [
    ["platform"],
    ["runtime"],
    ["core"],
    ["persistence", "services"],
    ["effects"],
    ["ui"],
    ["round"],
    ["screens"],
    ["game"],
    ["sim"],
    ["app"],
]
LEVEL = {folder: i for i, names in enumerate(LAYERS) for folder in names}

# Backends of the platform layer: the interfaces never include them, and they never include each other,
# except that the browser's backend is SDL built for the web and so draws and shows dialogs with it.
BACKENDS = ("platform/sdl", "platform/headless", "platform/web")
BACKEND_USES = {"platform/web": ("platform/sdl",)}

# System headers that only some files may include.
RESTRICTED = [
    (re.compile(r"^(SDL2?/|SDL[_.]|AL/|sndfile)"), ("platform/sdl/", "platform/web/"), "SDL, OpenAL and libsndfile"),
    (re.compile(r"^(emscripten[/.]|vorbis/|ogg/)"), ("platform/web/",), "Emscripten and the Ogg decoder"),
    (re.compile(r"^box2d/"), ("platform/physics.cpp",), "Box2D"),
]

LOCAL = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM = re.compile(r"^\s*#\s*include\s+<([^>]+)>")
GENERATED = {"dictionary_count.h"}


def folder_of(rel):
    return rel.split("/", 1)[0]


def backend_of(rel):
    for b in BACKENDS:
        if rel.startswith(b + "/"):
            return b
    return None


def check_file(src, rel):
    problems = []
    here = folder_of(rel)
    with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = LOCAL.match(line)
            if m:
                target = m.group(1)
                if target in GENERATED:
                    continue
                there = folder_of(target)
                if there not in LEVEL:
                    problems.append(f"{rel}:{number}: includes \"{target}\" from an unknown folder '{there}'")
                    continue
                if here == there:
                    mine, theirs = backend_of(rel), backend_of(target)
                    if theirs and theirs != mine and theirs not in BACKEND_USES.get(mine, ()):
                        problems.append(f"{rel}:{number}: includes the backend header \"{target}\"")
                    continue
                if LEVEL[there] >= LEVEL[here]:
                    way = "sideways" if LEVEL[there] == LEVEL[here] else "upward"
                    problems.append(f"{rel}:{number}: {way} include of \"{target}\" ({here} may not use {there})")
                continue
            m = SYSTEM.match(line)
            if m:
                target = m.group(1)
                for pattern, allowed, what in RESTRICTED:
                    if pattern.match(target) and not any(rel.startswith(a) for a in allowed):
                        problems.append(f"{rel}:{number}: includes <{target}>; only {', '.join(allowed)} may use {what}")
    return problems


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src")
    problems = []
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), src).replace(os.sep, "/")
            if folder_of(rel) not in LEVEL:
                problems.append(f"{rel}: folder '{folder_of(rel)}' is not in the layer list")
                continue
            problems.extend(check_file(src, rel))
    for p in problems:
        print(p)
    if problems:
        print(f"layering check: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
