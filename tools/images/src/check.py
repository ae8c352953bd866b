"""Checks the written images against what the game expects of them.

usage: check.py IMAGE_DIR
Exits non-zero and lists every problem found.
"""
import math
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from manifest import IMAGES  # noqa: E402

MAX_TOTAL = 8 * 1024 * 1024


def coverage_outside(mask, inside, ornament=None):
    """Largest mask value at pixels whose centres are clearly outside the
    shape (but for an ornament's box, such as a bomb's fuse, which may stand
    out of the body), and smallest value at pixels clearly inside it."""
    h, w = mask.shape
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    d = inside(x, y)  # signed distance in pixels: negative inside
    outside = d > 0.75
    if ornament:
        x0, y0, x1, y1 = ornament
        outside &= ~((x >= x0) & (x < x1) & (y >= y0) & (y < y1))
    out = mask[outside]
    inn = mask[d < -0.75]
    return (int(out.max()) if out.size else 0), (int(inn.min()) if inn.size else 255)


def circle(r):
    return lambda x, y: np.hypot(x - 127.5, y - 127.5) - r


def square(half):
    return lambda x, y: np.maximum(np.abs(x - 127.5), np.abs(y - 127.5)) - half


def hexagon(r):
    # corners left and right: distance to the flat top/bottom edges and the four slanted ones
    def d(x, y):
        px, py = np.abs(x - 127.5), np.abs(y - 127.5)
        apothem = r * math.sqrt(3) / 2
        slant = px * math.sqrt(3) / 2 + py / 2
        return np.maximum(py, slant) - apothem
    return d


# shape checks: (image, signed distance, must fill the whole shape?, ornament box or None)
# The ornaments (the bomb's fuse, the lightning gem's bolt, the multiplier's badge) sit in the
# top-right corner and may stand out of the outline the physics body matches.
TOP_RIGHT = (150, 0, 256, 110)
SHAPES = [
    ("tile", circle(124), True, None),
    ("bomb", circle(124), False, TOP_RIGHT),
    ("reflection", circle(124), False, None),
    ("square_gem", square(122), True, TOP_RIGHT),
    ("hex_gem", hexagon(122), True, TOP_RIGHT),
]


def main():
    d = sys.argv[1]
    problems = []
    total = 0
    masks = {}
    for img in IMAGES:
        cpath = os.path.join(d, img.name + ".png")
        mpath = os.path.join(d, img.mask + ".png")
        for p in (cpath, mpath):
            if not os.path.exists(p):
                problems.append("missing " + p)
        if problems and not os.path.exists(cpath):
            continue
        c = Image.open(cpath)
        m = Image.open(mpath)
        if c.mode != "RGB":
            problems.append("%s: colour mode %s, want RGB" % (img.name, c.mode))
        if m.mode != "L":
            problems.append("%s: mask mode %s, want L" % (img.mask, m.mode))
        for im, n in ((c, img.name), (m, img.mask)):
            if im.size != (img.w, img.h):
                problems.append("%s: size %dx%d, want %dx%d" % (n, im.size[0], im.size[1], img.w, img.h))
        ma = np.asarray(m)
        masks[img.mask] = ma
        if img.mode == "opaque" and ma.min() != 255:
            problems.append("%s: not fully opaque" % img.mask)
        if img.mode == "pixel" and not np.isin(ma, (0, 255)).all():
            problems.append("%s: pixel-art mask has values other than 0 and 255" % img.mask)
        if img.mode == "alpha" and ma.max() < 200:
            problems.append("%s: nearly empty mask (max %d)" % (img.mask, ma.max()))
        if img.mode == "alpha" and not img.name.startswith("menu_backdrop"):
            # a drawing that reaches its frame's border would be cut off there
            fw = img.w // img.frames
            for k in range(img.frames):
                fr = ma[:, k * fw:(k + 1) * fw]
                edge = max(fr[0].max(), fr[-1].max(), fr[:, 0].max(), fr[:, -1].max())
                if edge > 2:
                    problems.append("%s: frame %d is cut off at its border (coverage %d)"
                                    % (img.name, k, edge))
    for name, dist, full, ornament in SHAPES:
        ma = masks.get(name + "_mask")
        if ma is None:
            continue
        out_max, in_min = coverage_outside(ma, dist, ornament)
        if out_max > 0:
            problems.append("%s: coverage %d outside its outline" % (name, out_max))
        if full and in_min < 255:
            problems.append("%s: coverage %d inside its outline" % (name, in_min))
    for root, _, files in os.walk(d):
        total += sum(os.path.getsize(os.path.join(root, fn)) for fn in files)
    if total > MAX_TOTAL:
        problems.append("images take %d bytes, over %d" % (total, MAX_TOTAL))
    for p in problems:
        print("check: " + p)
    print("check: %d images, %.2f MB, %d problems" % (len(IMAGES), total / 1048576.0, len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
