#!/usr/bin/env python3
"""Fails on comments that are bare step numbers ("// 3.", "// 4-5. The rows.").

A comment says why, in the game's own words; a number points at a list the code does not carry.
The frame loop in src/runtime/world.cpp numbers the runtime's own frame order, which it states in
full in its header, and is the one place allowed to.

Usage: tools/check_comments.py [SRC_DIR]
"""
import os
import re
import sys

STEP = re.compile(r"^\s*//\s*\d+(-\d+)?\.(\s|$)")
ALLOWED = {"runtime/world.cpp"}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src")
    problems = []
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            if rel in ALLOWED:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if STEP.match(line):
                        problems.append(f"{rel}:{number}: a step number instead of a comment that says why")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
