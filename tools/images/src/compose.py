"""Rasterises the SVG sources and writes the game's colour and mask PNGs.

usage: compose.py SVG_DIR OUT_DIR CONTACT_SHEET [NAME...]

For every image of the manifest: render its SVG with rsvg-convert, turn the
coverage into the grey mask, spread the edge colours outward under the
transparent parts (so linear filtering never pulls in a dark fringe), and
save the colour image as opaque RGB. Then lay every composed image out on a
checkerboard with its file name under it.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from manifest import IMAGES  # noqa: E402

LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def render(svg, w, h, tmp):
    out = os.path.join(tmp, os.path.basename(svg) + ".png")
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", out, svg],
                   check=True)
    im = Image.open(out).convert("RGBA")
    if im.size != (w, h):
        raise SystemExit("%s rendered at %s, expected %dx%d" % (svg, im.size, w, h))
    return np.asarray(im).astype(np.float64)


def bleed(rgb, known, steps=24):
    """Fills unknown pixels with the average of their known neighbours,
    growing outward step by step; far pixels get the mean edge colour."""
    rgb = rgb.copy()
    known = known.copy()
    h, w = known.shape
    for _ in range(steps):
        if known.all():
            return rgb
        k = known.astype(np.float64)
        pad_k = np.pad(k, 1)
        pad_c = np.pad(rgb * k[..., None], ((1, 1), (1, 1), (0, 0)))
        sk = np.zeros((h, w))
        sc = np.zeros((h, w, 3))
        for dy in (0, 1, 2):
            for dx in (0, 1, 2):
                sk += pad_k[dy:dy + h, dx:dx + w]
                sc += pad_c[dy:dy + h, dx:dx + w]
        grow = (~known) & (sk > 0)
        rgb[grow] = sc[grow] / sk[grow][:, None]
        known = known | grow
    if not known.all():
        if known.any():
            rgb[~known] = rgb[known].mean(axis=0)
        else:
            rgb[:] = 255
    return rgb


def build(img, svg_dir):
    with tempfile.TemporaryDirectory() as tmp:
        px = render(os.path.join(svg_dir, img.name + ".svg"), img.w, img.h, tmp)
    rgb = px[..., :3]
    alpha = px[..., 3]
    if img.mode == "opaque":
        mask = np.full(alpha.shape, 255.0)
        known = alpha > 0
    elif img.mode == "pixel":
        mask = np.where(alpha >= 128, 255.0, 0.0)
        known = alpha >= 128
    else:
        mask = alpha
        known = alpha >= 24
    colour = bleed(rgb, known)
    colour = np.clip(np.rint(colour), 0, 255).astype(np.uint8)
    mask = np.clip(np.rint(mask), 0, 255).astype(np.uint8)
    return Image.fromarray(colour, "RGB"), Image.fromarray(mask, "L")


def checker(w, h, n=16):
    y, x = np.mgrid[0:h, 0:w]
    c = np.where(((x // n) + (y // n)) % 2 == 0, 104, 80).astype(np.uint8)
    return Image.fromarray(np.stack([c, c, c], -1), "RGB")


def contact_sheet(items, path, sheet_w=1800):
    font = ImageFont.truetype(LABEL_FONT, 15)
    pad, label_h = 14, 22
    cells = []
    for name, colour, mask in items:
        w, h = colour.size
        s = 1.0
        if h > 320 or w > sheet_w - 2 * pad:
            s = min(320.0 / h, (sheet_w - 2 * pad) / w)
        rgba = colour.convert("RGBA")
        rgba.putalpha(mask)
        if s != 1.0:
            rgba = rgba.resize((max(1, round(w * s)), max(1, round(h * s))), Image.LANCZOS)
        label = name + ".png" + ("" if s == 1.0 else "  (x%.2f)" % s)
        lw = int(font.getlength(label)) + 4
        cells.append((rgba, label, max(rgba.size[0], lw)))
    rows, row, x = [], [], pad
    for c in cells:
        if row and x + c[2] + pad > sheet_w:
            rows.append(row)
            row, x = [], pad
        row.append(c)
        x += c[2] + pad
    if row:
        rows.append(row)
    total_h = pad + sum(max(c[0].size[1] for c in r) + label_h + pad for r in rows)
    sheet = Image.new("RGB", (sheet_w, total_h), (40, 42, 54))
    draw = ImageDraw.Draw(sheet)
    y = pad
    for r in rows:
        rh = max(c[0].size[1] for c in r)
        x = pad
        for rgba, label, cw in r:
            iw, ih = rgba.size
            bg = checker(iw, ih)
            bg.paste(rgba, (0, 0), rgba)
            sheet.paste(bg, (x, y + rh - ih))
            draw.text((x, y + rh + 3), label, font=font, fill=(235, 235, 240))
            x += cw + pad
        y += rh + label_h + pad
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    sheet.save(path, optimize=True)


def main():
    svg_dir, out_dir, sheet_path = sys.argv[1:4]
    only = set(sys.argv[4:])
    os.makedirs(out_dir, exist_ok=True)
    masks = {}
    items = []
    for img in IMAGES:
        if only and img.name not in only:
            continue
        colour, mask = build(img, svg_dir)
        colour.save(os.path.join(out_dir, img.name + ".png"))
        if img.mask in masks:
            first_name, first = masks[img.mask]
            diff = np.abs(np.asarray(first, np.int16) - np.asarray(mask, np.int16)).max()
            if diff > 8:
                raise SystemExit("%s does not have the shape of %s (mask %s differs by %d)"
                                 % (img.name, first_name, img.mask, diff))
            mask = first
        else:
            masks[img.mask] = (img.name, mask)
            mask.save(os.path.join(out_dir, img.mask + ".png"))
        items.append((img.name, colour, mask))
    contact_sheet(items, sheet_path)


if __name__ == "__main__":
    main()
