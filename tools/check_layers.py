#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer above its own.

The game is built in layers that only point down. A file may include headers of its own folder and of
any folder in a lower layer; a folder in the same layer (a sideways include) or a higher one is refused.
Only the window backend talks to SDL, OpenAL and libsndfile (the browser's backend to SDL and
Emscripten), and only the physics wrapper to Box2D. Both include forms are read: "round/tile.h" and
<round/tile.h> name the same header.

The tests and the benchmarks are checked too. The engine's tests (tests/platform/, tests/runtime/) may
use their own layer and those below it, and the shared test support (tests/support/): the engine is
tested without the game. The game's tests play their folder's behaviour in the whole game, so they,
the test support, the fuzz targets and the benchmarks may use every layer but the executables. Tests
and benchmarks may read pixels and sound through SDL and libsndfile (they check the backends); Box2D
stays behind the physics wrapper and Emscripten in the browser's backend everywhere.

Usage: tools/check_layers.py [ROOT]   (default: the folder above this script's; it holds src/, and
tests/ and bench/ where they exist)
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
# Only the executables and the simulator choose backends; the game never knows which one it runs on.
BACKEND_CHOOSERS = ("sim", "app")

# System headers that only some files may include.
RESTRICTED = [
    (re.compile(r"^(SDL2?/|SDL[_.]|AL/|sndfile)"), ("platform/sdl/", "platform/web/"), "SDL, OpenAL and libsndfile"),
    (re.compile(r"^(emscripten[/.]|vorbis/|ogg/)"), ("platform/web/",), "Emscripten and the Ogg decoder"),
    (re.compile(r"^box2d/"), ("platform/physics.cpp",), "Box2D"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
GENERATED = {"dictionary_count.h"}

# Test and benchmark trees: the engine's tests use only the engine; the rest every layer below the
# executables.
ENGINE_TESTS = ("platform", "runtime")
TOP = LEVEL["app"] - 1
SDL_IN_TESTS = re.compile(r"^(SDL2?/|SDL[_.]|AL/|sndfile)")


def folder_of(rel):
    return rel.split("/", 1)[0]


def backend_of(rel):
    for b in BACKENDS:
        if rel.startswith(b + "/"):
            return b
    return None


def includes(path):
    """(line number, form, target) of each include; form is '"' or '<'."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def restricted(rel, target, allowed_prefixes=None):
    problems = []
    for pattern, allowed, what in RESTRICTED:
        if pattern.match(target):
            ok = allowed_prefixes if allowed_prefixes is not None else allowed
            if not any(rel.startswith(a) for a in ok):
                problems.append(f"{rel}: includes <{target}>; only {', '.join(allowed)} may use {what}")
    return problems


def is_game_header(src, target):
    """Whether an include names a header of the game's own folders (either form)."""
    return folder_of(target) in LEVEL and "/" in target and os.path.exists(os.path.join(src, target))


def check_file(src, rel):
    problems = []
    here = folder_of(rel)
    for number, form, target in includes(os.path.join(src, rel)):
        if target in GENERATED:
            continue
        if form == '"' or is_game_header(src, target):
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
            elif backend_of(target) and here not in BACKEND_CHOOSERS:
                problems.append(f"{rel}:{number}: includes the backend header \"{target}\" ({here} may not)")
            continue
        problems.extend(p.replace(f"{rel}:", f"{rel}:{number}:", 1) for p in restricted(rel, target))
    return problems


def check_test_file(src, tree, rel, own_folders):
    """A file of the tests or the benchmarks; rel is relative to the tree (tests/ or bench/)."""
    problems = []
    name = f"{os.path.basename(tree)}/{rel}"
    first = folder_of(rel) if "/" in rel else ""
    # The highest layer this file may use.
    limit = LEVEL[first] if first in ENGINE_TESTS and os.path.basename(tree) == "tests" else TOP
    for number, form, target in includes(os.path.join(tree, rel)):
        if target in GENERATED:
            continue
        there = folder_of(target)
        if form == "<" and not is_game_header(src, target):
            for pattern, allowed, what in RESTRICTED:
                if pattern.match(target) and not SDL_IN_TESTS.match(target):
                    problems.append(f"{name}:{number}: includes <{target}>; only {', '.join(allowed)} may use {what}")
            continue
        if "/" not in target or there in own_folders:
            continue  # a header beside it, or of the tree's own support
        if there not in LEVEL:
            problems.append(f"{name}:{number}: includes \"{target}\" from an unknown folder '{there}'")
        elif LEVEL[there] > limit:
            who = f"{first} tests" if limit < TOP else f"{os.path.basename(tree)}/{first or rel}"
            problems.append(f"{name}:{number}: includes \"{target}\" ({who} may not use {there})")
    return problems


def source_files(top):
    for dirpath, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(dirpath, name), top).replace(os.sep, "/")


def check_tree(root):
    src = os.path.join(root, "src")
    problems = []
    for rel in source_files(src):
        if folder_of(rel) not in LEVEL:
            problems.append(f"src/{rel}: folder '{folder_of(rel)}' is not in the layer list")
            continue
        problems.extend(f"src/{p}" for p in check_file(src, rel))
    for tree_name in ("tests", "bench"):
        tree = os.path.join(root, tree_name)
        if not os.path.isdir(tree):
            continue
        own = {d for d in os.listdir(tree) if os.path.isdir(os.path.join(tree, d)) and d not in LEVEL}
        for rel in source_files(tree):
            problems.extend(check_test_file(src, tree, rel, own))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check_tree(root)
    for p in problems:
        print(p)
    if problems:
        print(f"layering check: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
