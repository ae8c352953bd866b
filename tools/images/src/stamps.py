"""The falling stamps: the title logo, the round's messages, the star and
the grinning face. Words are set in the bubbly logo font, converted to
outlines, and dressed as stickers: white rim, dark outline, a darker
extrusion below each letter, a gradient face and a glossy top."""
import math

from svgkit import Font, Svg, f, mix, poly_path, rounded_poly_path, star_points, rng

OUT = "#2a1e4f"


def place(font, lines, size, tracking, line_gap, wobble, bounce, tilt):
    """Glyph placements (char, x, baseline y, rotation) centred on (0, 0)."""
    out = []
    n = 0
    cap = font.cap * size / font.upm
    total = line_gap * (len(lines) - 1)
    for li, line in enumerate(lines):
        xs, w = font.layout(line, size, tracking)
        base = li * line_gap - total / 2 + cap / 2
        for ch, x in zip(line, xs):
            if ch == " ":
                continue
            k = 1 if n % 2 == 0 else -1
            rot = tilt + wobble * k
            y = base + bounce * k
            out.append((ch, x - w / 2, y, rot))
            n += 1
    return out


def glyph_d(font, ch, x, y, size, rot):
    adv = font.advance(ch, size)
    cap = font.cap * size / font.upm
    return font.glyph_path(ch, x, y, size, rot, about=(x + adv / 2, y - cap / 2))


def bounds_of(font, placed, size):
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.pens.transformPen import TransformPen
    x0 = y0 = 1e9
    x1 = y1 = -1e9
    for ch, x, y, rot in placed:
        adv = font.advance(ch, size)
        cap = font.cap * size / font.upm
        ax, ay = x + adv / 2, y - cap / 2
        s = size / font.upm
        c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        ox, oy = x - ax, y - ay
        t = (s * c, s * sn, s * sn, -s * c, c * ox - sn * oy + ax, sn * ox + c * oy + ay)
        bp = BoundsPen(font.glyphs)
        font.glyphs[font.glyph_name(ch)].draw(TransformPen(bp, t))
        b = bp.bounds
        x0, y0, x1, y1 = min(x0, b[0]), min(y0, b[1]), max(x1, b[2]), max(y1, b[3])
    return x0, y0, x1, y1


def word_art(s, lines, box, colours, tracking=0.0, line_gap=1.0, wobble=4.0, bounce=0.03,
             tilt=0.0, outline=0.085, rim=0.085, extrude=0.045):
    """Sets `lines` as sticker letters filling `box` (x, y, w, h) of the SVG.
    colours: list of (top, middle, bottom) cycled over the letters. Stroke widths,
    line gap and bounce are fractions of the font size."""
    font = Font()
    bx, by, bw, bh = box
    size = 100.0
    for _ in range(2):
        placed = place(font, lines, size, tracking * size, line_gap * size, wobble, bounce * size, tilt)
        x0, y0, x1, y1 = bounds_of(font, placed, size)
        pad = (outline / 2 + rim) * size
        w = x1 - x0 + 2 * pad
        h = y1 - y0 + 2 * pad + extrude * size
        k = min(bw / w, bh / h)
        size *= k
    placed = place(font, lines, size, tracking * size, line_gap * size, wobble, bounce * size, tilt)
    x0, y0, x1, y1 = bounds_of(font, placed, size)
    dx = bx + bw / 2 - (x0 + x1) / 2
    dy = by + bh / 2 - (y0 + y1 + extrude * size) / 2
    paths = [glyph_d(font, ch, x + dx, y + dy, size, rot) for ch, x, y, rot in placed]
    ow, rw, ex = outline * size, (outline / 2 + rim) * 2 * size, extrude * size
    alld = " ".join(paths)
    s.add('<path d="%s" fill="#000" stroke="#000" stroke-width="%s" stroke-linejoin="round" '
          'opacity="0.35" transform="translate(0 %s)" filter="%s"/>'
          % (alld, f(rw), f(ex + size * 0.05), s.blur(size * 0.03, 0.2)))
    s.add('<path d="%s" fill="#fff" stroke="#fff" stroke-width="%s" stroke-linejoin="round" '
          'transform="translate(0 %s)"/>' % (alld, f(rw), f(ex * 0.6)))
    s.add('<path d="%s" fill="#fff" stroke="#fff" stroke-width="%s" stroke-linejoin="round"/>'
          % (alld, f(rw)))
    s.add('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
          'transform="translate(0 %s)"/>' % (alld, OUT, OUT, f(ow), f(ex)))
    s.add('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
          % (alld, OUT, OUT, f(ow)))
    for i, d in enumerate(paths):
        top, mid, bot = colours[i % len(colours)]
        s.add('<path d="%s" fill="%s" transform="translate(0 %s)"/>'
              % (d, mix(bot, "#000000", 0.35), f(ex * 0.75)))
        g = s.lin([(0, top), (0.5, mid), (1, bot)])
        s.add('<path d="%s" fill="%s"/>' % (d, g))
    gloss = s.lin([(0, "#ffffff", 0.75), (0.42, "#ffffff", 0.25), (0.47, "#ffffff", 0), (1, "#ffffff", 0)])
    for d in paths:
        s.add('<path d="%s" fill="%s"/>' % (d, gloss))
    return size


def sparkle(s, x, y, r, rot=0):
    d = poly_path(star_points(x, y, r, r * 0.3, 4, -90 + rot))
    s.path(d, fill="#ffffff", stroke=OUT, sw=r * 0.28)
    s.path(d, fill="#ffffff")


TITLE_COLOURS = [
    ("#ffe08a", "#ffab3a", "#ff7a1a"),   # Q orange
    ("#fff7a8", "#ffd83a", "#ffb21a"),   # u yellow
    ("#dcff9a", "#86e04a", "#3bb43a"),   # i green
    ("#c8f8ff", "#52d6f2", "#1ea6d8"),   # l cyan
    ("#c0e0ff", "#5ea4ff", "#2f6fe8"),   # l blue
    ("#ecd2ff", "#b07cff", "#8144ea"),   # o purple
    ("#ffd0ec", "#ff7ac4", "#f03e98"),   # m pink
    ("#ffc8b8", "#ff7060", "#e8343a"),   # o red
]


def title():
    s = Svg(840, 300)
    # a feather quill sweeping behind the word
    s.begin(' transform="translate(758 96) rotate(32) scale(1.25)"')
    vane = "M0 -62 C34 -40 34 30 4 78 L-4 78 C-34 30 -34 -40 0 -62 Z"
    s.path(vane, fill="#ffffff", stroke=OUT, sw=9)
    s.path(vane, fill=s.lin([(0, "#fff7fb"), (1, "#ffc2e6")], 0, 0, 1, 0))
    for y, w in ((-30, 16), (-8, 20), (14, 20), (36, 16)):
        s.path("M0 %s l%s -10 M0 %s l-%s -10" % (f(y), f(w), f(y), f(w)), stroke="#f59ad0", sw=3.5)
    s.path("M0 -54 L0 96", stroke=OUT, sw=6)
    s.end()
    word_art(s, ["Quillomo"], (26, 30, 760, 250), TITLE_COLOURS, tracking=0.02, wobble=4.5,
             bounce=0.045, tilt=-3)
    sparkle(s, 40, 54, 20, 10)
    sparkle(s, 802, 228, 16, -8)
    sparkle(s, 70, 250, 11)
    return s.text()


def levelup():
    s = Svg(720, 240)
    word_art(s, ["LEVEL UP!"], (30, 30, 660, 180), [("#f6ffa8", "#9be83e", "#38b43a")],
             tracking=0.02, tilt=-4, wobble=3, bounce=0.035)
    sparkle(s, 36, 60, 22, 8)
    sparkle(s, 690, 196, 18, -10)
    sparkle(s, 660, 36, 12)
    return s.text()


def clear():
    s = Svg(720, 240)
    word_art(s, ["BOARD", "CLEARED!"], (34, 16, 652, 208), [("#e8fcff", "#62d6ff", "#2a86f0")],
             tracking=0.02, line_gap=0.86, tilt=-3, wobble=2.5, bounce=0.025)
    sparkle(s, 120, 50, 20, 8)
    sparkle(s, 640, 70, 16, -6)
    sparkle(s, 44, 190, 12)
    return s.text()


def gameover():
    s = Svg(720, 240)
    word_art(s, ["GAME OVER"], (26, 30, 668, 180), [("#ffd8a8", "#ff8a3a", "#e0302a")],
             tracking=0.02, tilt=3, wobble=3.5, bounce=0.035)
    return s.text()


def star():
    s = Svg(240, 240)
    cx, cy = 120, 128
    outer = star_points(cx, cy, 114, 52, 5)
    s.add('<path d="%s" fill="#000" opacity="0.3" transform="translate(0 6)" filter="%s"/>'
          % (rounded_poly_path(outer, 14), s.blur(3, 0.2)))
    s.path(rounded_poly_path(outer, 14), fill="#7a3c00", stroke="#7a3c00", sw=8)
    body = star_points(cx, cy, 102, 47, 5)
    s.path(rounded_poly_path(body, 10), fill=s.lin([(0, "#fff7b0"), (0.45, "#ffd21f"), (1, "#f59200")]))
    # bevel: each arm split into a lit and a shaded half
    for i in range(5):
        tip = body[2 * i]
        left, right = body[2 * i - 1], body[2 * i + 1]
        s.path(poly_path([(cx, cy), left, tip]), fill="#ffffff", extra=' fill-opacity="0.28"')
        s.path(poly_path([(cx, cy), tip, right]), fill="#b85a00", extra=' fill-opacity="0.16"')
    inner = star_points(cx, cy, 52, 24, 5)
    s.path(rounded_poly_path(inner, 6), fill=s.lin([(0, "#fffbd0"), (1, "#ffd83a")]),
           extra=' fill-opacity="0.9"')
    s.ellipse(cx - 13, cy - 58, 13, 7, "#ffffff", ' fill-opacity="0.8" transform="rotate(-70 %s %s)"'
              % (f(cx - 13), f(cy - 58)))
    return s.text()


def grin():
    s = Svg(480, 480)
    cx, cy, r = 240, 236, 208
    s.add('<circle cx="%s" cy="%s" r="%s" fill="#000" opacity="0.3" filter="%s"/>'
          % (f(cx), f(cy + 10), f(r + 8), s.blur(6, 0.1)))
    s.circle(cx, cy, r + 8, "#ffffff")
    s.circle(cx, cy, r, OUT)
    face = s.rad([(0, "#fff59a"), (0.55, "#ffd23a"), (0.9, "#ffab1f"), (1, "#f08a10")], 0.42, 0.35, 0.72)
    s.circle(cx, cy, r - 12, face)
    # rosy cheeks
    blush = s.rad([(0, "#ff6a8a", 0.65), (1, "#ff6a8a", 0)])
    s.ellipse(118, 300, 46, 30, blush)
    s.ellipse(362, 300, 46, 30, blush)
    # eyebrows: one raised high, one cocked down, for a cheeky look
    s.path("M120 146 Q160 104 206 128", stroke=OUT, sw=18)
    s.path("M282 138 Q326 128 364 150", stroke=OUT, sw=18)
    # left eye wide open and glancing sideways
    s.ellipse(168, 196, 36, 42, OUT)
    s.ellipse(168, 196, 28, 34, "#ffffff")
    s.circle(182, 202, 16, OUT)
    s.circle(188, 195, 5.5, "#ffffff")
    # right eye squeezed shut in a wink
    s.path("M286 200 Q318 172 352 198", stroke=OUT, sw=16)
    s.path("M290 214 Q318 206 346 214", stroke=OUT, sw=9)
    # the huge grin: a wide mouth full of teeth with the tongue poking out
    mouth = "M96 268 Q240 300 384 262 Q372 400 240 404 Q108 400 96 268 Z"
    s.path(mouth, fill=OUT, stroke=OUT, sw=14)
    mclip = s.clip('<path d="%s"/>' % mouth)
    s.begin(' clip-path="%s"' % mclip)
    s.path(mouth, fill="#7a1a2a")
    s.path("M80 250 Q240 290 400 244 L400 330 Q240 356 80 330 Z", fill="#ffffff")
    for x in (146, 194, 240, 286, 334):
        s.path("M%s 270 L%s 340" % (f(x), f(x)), stroke="#d8d4e6", sw=5)
    s.path("M80 330 Q240 356 400 330", stroke="#d8d4e6", sw=6)
    s.ellipse(272, 404, 72, 52, "#ff5f7e")
    s.path("M272 366 L272 404", stroke="#d93a5a", sw=6)
    s.end()
    s.path(mouth, stroke=OUT, sw=14)
    # dimples at the mouth corners
    s.path("M82 252 Q92 270 88 286", stroke=OUT, sw=10)
    s.path("M398 246 Q390 264 394 280", stroke=OUT, sw=10)
    # gloss
    s.ellipse(170, 92, 90, 40, s.lin([(0, "#ffffff", 0.7), (1, "#ffffff", 0.05)]),
              ' transform="rotate(-20 170 92)"')
    return s.text()


ART = {
    "title": title,
    "levelup": levelup,
    "clear": clear,
    "gameover": gameover,
    "star": star,
    "grin": grin,
}
