"""Writes every SVG source of the game's images into the given folder.

usage: build_svgs.py OUT_DIR [NAME...]
"""
import glob
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from manifest import IMAGES  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def drawings():
    """Every module in this folder with an ART table of name -> drawing function."""
    art = {}
    for path in sorted(glob.glob(os.path.join(HERE, "*.py"))):
        mod = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        for name, fn in getattr(mod, "ART", {}).items():
            if name in art:
                raise SystemExit("%s is drawn twice" % name)
            art[name] = fn
    return art


def main():
    out = sys.argv[1]
    only = set(sys.argv[2:])
    os.makedirs(out, exist_ok=True)
    art = drawings()
    missing = [i.name for i in IMAGES if i.name not in art]
    for img in IMAGES:
        if img.name not in art or (only and img.name not in only):
            continue
        with open(os.path.join(out, img.name + ".svg"), "w") as fh:
            fh.write(art[img.name]())
    if missing:
        print("no drawing yet for: " + " ".join(missing), file=sys.stderr)


if __name__ == "__main__":
    main()
