"""Draws Quillomo's launcher icon from the title's own art (its orange "Q" sticker, the quill and a
sparkle on the menu's navy) and renders it at the sizes the desktop's icon theme asks for.

usage: make_icons.py OUT_DIR      writes OUT_DIR/quillomo.svg and OUT_DIR/hicolor/NxN/apps/quillomo.png
Needs tools/install-asset-tools.sh (rsvg-convert, the logo font, fontTools).
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "images", "src"))

from stamps import OUT, TITLE_COLOURS, sparkle, word_art  # noqa: E402
from svgkit import Svg  # noqa: E402

SIZES = (48, 64, 128, 256, 512)


def icon():
    s = Svg(512, 512)
    # the menu's navy, a little lighter at the top, on the rounded square launchers expect
    s.rect(16, 16, 480, 480, s.lin([(0, "#4a4a7a"), (1, "#303050")]), rx=96)
    s.rect(16, 16, 480, 480, "none", rx=96, extra=' stroke="%s" stroke-width="12"' % OUT)
    # the title's quill sweeping behind the letter
    s.begin(' transform="translate(372 170) rotate(32) scale(1.9)"')
    vane = "M0 -62 C34 -40 34 30 4 78 L-4 78 C-34 30 -34 -40 0 -62 Z"
    s.path(vane, fill="#ffffff", stroke=OUT, sw=9)
    s.path(vane, fill=s.lin([(0, "#fff7fb"), (1, "#ffc2e6")], 0, 0, 1, 0))
    for y, w in ((-30, 16), (-8, 20), (14, 20), (36, 16)):
        s.path("M0 %d l%d -10 M0 %d l-%d -10" % (y, w, y, w), stroke="#f59ad0", sw=3.5)
    s.path("M0 -54 L0 96", stroke=OUT, sw=6)
    s.end()
    word_art(s, ["Q"], (60, 86, 360, 360), TITLE_COLOURS[:1], wobble=0, bounce=0, tilt=-6)
    sparkle(s, 104, 104, 34, 10)
    sparkle(s, 424, 420, 24, -8)
    return s.text()


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    svg = os.path.join(out, "quillomo.svg")
    with open(svg, "w") as fh:
        fh.write(icon())
    for n in SIZES:
        folder = os.path.join(out, "hicolor", "%dx%d" % (n, n), "apps")
        os.makedirs(folder, exist_ok=True)
        png = os.path.join(folder, "quillomo.png")
        subprocess.run(["rsvg-convert", "-w", str(n), "-h", str(n), "-o", png, svg], check=True)
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", png], check=False)


if __name__ == "__main__":
    main()
