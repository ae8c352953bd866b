"""Buttons, icon badges, small icons and the shop's item pictures."""
import math

from svgkit import (Font, Svg, circle_path, f, poly_path, rounded_poly_path, star_points,
                    regular_polygon, mix)

# light, mid, dark (lip), outline
PAL = {
    "blue": ("#74ccff", "#2f8ff2", "#1b5fcc", "#0d347e"),
    "red": ("#ff8f84", "#f2473c", "#c72b2b", "#6e0f14"),
    "purple": ("#cda3ff", "#9b5ff2", "#7238d0", "#3a1478"),
    "grey": ("#c9ced6", "#9ba2ae", "#7d8491", "#454b57"),
    "green": ("#98f290", "#40c44c", "#27962f", "#0e4d17"),
    "orange": ("#ffd36e", "#ffa11f", "#e07800", "#7f3a00"),
    "teal": ("#86ecff", "#22b9e0", "#1290b6", "#07485e"),
    "gold": ("#fff08a", "#ffc928", "#e89a00", "#7a4800"),
}

SHADOW = "#1a1233"


def button(colour):
    light, mid, dark, out = PAL[colour]
    s = Svg(600, 144)
    s.rect(3, 3, 594, 138, out, rx=60)
    s.rect(10, 10, 580, 124, dark, rx=53)
    face = s.lin([(0, light), (0.55, mid), (1, mix(mid, dark, 0.4))])
    s.rect(10, 10, 580, 112, face, rx=53)
    # thin bright rim along the top edge and a glossy band over the upper half
    gloss = s.lin([(0, "#ffffff", 0.6), (1, "#ffffff", 0.06)])
    s.rect(34, 17, 532, 48, gloss, rx=24)
    s.rect(24, 112, 552, 6, "#ffffff", rx=3, extra=' fill-opacity="0.18"')
    return s.text()


def switch_track(colour):
    """The settings switch's box, a short button: the same rim and lip, its face a little sunken so
    that the knob stands out on it."""
    light, mid, dark, out = PAL[colour]
    s = Svg(384, 192)
    s.rect(3, 3, 378, 186, out, rx=88)
    s.rect(10, 10, 364, 172, dark, rx=81)
    face = s.lin([(0, mix(mid, dark, 0.5)), (0.5, mid), (1, light)])
    s.rect(10, 18, 364, 164, face, rx=81)
    gloss = s.lin([(0, "#ffffff", 0.06), (1, "#ffffff", 0.3)])
    s.rect(34, 120, 316, 46, gloss, rx=23)
    return s.text()


def switch_knob():
    """The switch's knob: a white glossy disc with the buttons' dark rim."""
    s = Svg(192, 192)
    s.circle(96, 96, 93, "#2a2f3a")
    s.circle(96, 96, 84, "#b8bfca")
    face = s.lin([(0, "#ffffff"), (0.6, "#eef1f5"), (1, "#cfd5de")])
    s.add('<circle cx="96" cy="92" r="80" fill="%s"/>' % face)
    gloss = s.lin([(0, "#ffffff", 0.9), (1, "#ffffff", 0.1)])
    s.ellipse(96, 56, 52, 28, gloss)
    return s.text()


def badge(s, cx, cy, r, colour, pressed=False):
    """A round glossy badge with a dark rim; pressed badges are darker and flatter."""
    light, mid, dark, out = PAL[colour]
    if pressed:
        light, mid, dark = mix(light, "#000000", 0.22), mix(mid, "#000000", 0.22), mix(dark, "#000000", 0.2)
    s.circle(cx, cy, r, out)
    s.circle(cx, cy, r * 0.87, dark)
    face = s.lin([(0, light), (0.6, mid), (1, mix(mid, dark, 0.5))])
    s.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(cx), f(cy - r * 0.05), f(r * 0.84), face))
    gloss = s.lin([(0, "#ffffff", 0.45 if pressed else 0.7), (1, "#ffffff", 0.04)])
    s.ellipse(cx, cy - r * 0.42, r * 0.6, r * 0.34, gloss)


def glyph(s, d, shadow_dy, fill="#ffffff", stroke=None, sw=0, shadow=SHADOW, shadow_op=0.45):
    """A white glyph with a soft drop shadow under it."""
    if stroke:
        s.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
              'stroke-linejoin="round" stroke-opacity="%s" transform="translate(0 %s)"/>'
              % (d, shadow, f(sw), f(shadow_op), f(shadow_dy)))
        s.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
              'stroke-linejoin="round"/>' % (d, fill, f(sw)))
    else:
        s.add('<path d="%s" fill="%s" fill-opacity="%s" transform="translate(0 %s)"/>'
              % (d, shadow, f(shadow_op), f(shadow_dy)))
        s.add('<path d="%s" fill="%s"/>' % (d, fill))


def tick_cross(kind):
    s = Svg(192, 96)
    colour = "green" if kind == "tick" else "red"
    for i, pressed in enumerate((False, True)):
        cx, cy = 48 + 96 * i, 48 + (1.5 if pressed else 0)
        r = 45 if not pressed else 41.5
        badge(s, cx, cy, r, colour, pressed)
        k = 1.0 if not pressed else 0.9
        if kind == "tick":
            d = "M%s %s L%s %s L%s %s" % (f(cx - 20 * k), f(cy + 1 * k), f(cx - 6 * k), f(cy + 15 * k),
                                          f(cx + 21 * k), f(cy - 14 * k))
        else:
            q = 15 * k
            d = "M%s %s L%s %s M%s %s L%s %s" % (f(cx - q), f(cy - q), f(cx + q), f(cy + q),
                                               f(cx + q), f(cy - q), f(cx - q), f(cy + q))
        glyph(s, d, 3, stroke=True, sw=13 * k, fill="#ffffff" if not pressed else "#e6e6ee")
    return s.text()


def pause():
    s = Svg(128, 64)
    for i, pressed in enumerate((False, True)):
        cx, cy = 32 + 64 * i, 32 + (1 if pressed else 0)
        r = 30 if not pressed else 27.5
        badge(s, cx, cy, r, "blue", pressed)
        k = 1.0 if not pressed else 0.9
        bars = "".join(
            "M%s %s h%s v%s h%s Z" % (f(cx + dx * k - 4.5 * k), f(cy - 12 * k), f(9 * k), f(24 * k), f(-9 * k))
            for dx in (-7, 7))
        s.add('<path d="%s" fill="%s" fill-opacity="0.45" transform="translate(0 2)"/>' % (bars, SHADOW))
        for dx in (-7, 7):
            s.rect(cx + dx * k - 4.5 * k, cy - 12 * k, 9 * k, 24 * k,
                   "#ffffff" if not pressed else "#e6e6ee", rx=3 * k)
    return s.text()


def icon_badge(colour):
    s = Svg(96, 96)
    badge(s, 48, 48, 45, colour)
    return s


def shop():
    s = icon_badge("green")
    # a shopping cart
    d = "M19 28 L27 28 L35 58 L68 58"
    glyph(s, d, 3, stroke=True, sw=6)
    basket = [(30, 35), (76, 35), (70, 53), (35, 53)]
    glyph(s, rounded_poly_path(basket, 4), 3)
    for x in (40, 64):
        glyph(s, circle_path(x, 68, 5.5), 3)
    return s.text()


def cog_path(cx, cy, r_out, r_in, teeth, hole):
    pts = []
    for i in range(teeth):
        a0 = 2 * math.pi * i / teeth
        w = math.pi / teeth
        for da, r in ((-0.55 * w, r_in), (-0.32 * w, r_out), (0.32 * w, r_out), (0.55 * w, r_in)):
            pts.append((cx + r * math.cos(a0 + da), cy + r * math.sin(a0 + da)))
    d = rounded_poly_path(pts, 2.5)
    return d + " " + circle_path(cx, cy, hole)


def cog():
    s = icon_badge("teal")
    d = cog_path(48, 47, 30, 22, 8, 9.5)
    s.add('<path d="%s" fill="%s" fill-opacity="0.45" fill-rule="evenodd" transform="translate(0 3)"/>'
          % (d, SHADOW))
    s.add('<path d="%s" fill="#ffffff" fill-rule="evenodd"/>' % d)
    return s.text()


def trophy_path(cx, top, w):
    """A trophy cup outline (filled shape) centred on cx."""
    k = w / 40.0
    cup = ("M{a} {t} L{b} {t} L{b2} {m} Q{cx} {lo} {a2} {m} Z").format(
        a=f(cx - 20 * k), b=f(cx + 20 * k), t=f(top), b2=f(cx + 17 * k), a2=f(cx - 17 * k),
        m=f(top + 18 * k), cx=f(cx), lo=f(top + 38 * k))
    stem = "M%s %s h%s v%s h%s Z" % (f(cx - 4 * k), f(top + 26 * k), f(8 * k), f(10 * k), f(-8 * k))
    base = "M%s %s h%s v%s h%s Z" % (f(cx - 14 * k), f(top + 36 * k), f(28 * k), f(8 * k), f(-28 * k))
    return cup + " " + stem + " " + base


def leaders():
    s = icon_badge("orange")
    cx, top, w = 48, 24, 40
    handles = "M28 30 Q18 30 20 40 Q22 47 33 49 M68 30 Q78 30 76 40 Q74 47 63 49"
    glyph(s, handles, 3, stroke=True, sw=5)
    glyph(s, trophy_path(cx, top, w), 3)
    s.path(poly_path(star_points(48, 37, 8, 3.5, 5)), fill="#ffb21f")
    return s.text()


def help_icon():
    s = Svg(48, 48)
    badge(s, 24, 24, 22.5, "blue")
    font = Font()
    size = 34
    x0, y0, x1, y1 = font.bounds("?")
    sc = size / font.upm
    gx = 24 - (x0 + x1) / 2 * sc
    gy = 24 + (y0 + y1) / 2 * sc
    d = font.glyph_path("?", gx, gy, size)
    glyph(s, d, 2)
    return s.text()


def padlock():
    s = Svg(48, 48)
    shackle = "M15 22 V16 A9 9 0 0 1 33 16 V22"
    s.path(shackle, stroke="#3b3020", sw=9)
    s.path(shackle, stroke=s.lin([(0, "#eef1f6"), (1, "#9aa2b0")], 0, 0, 1, 0), sw=4.5)
    s.rect(7, 20, 34, 25, "#5a3a00", rx=6)
    body = s.lin([(0, "#fff08a"), (0.5, "#ffc928"), (1, "#e08e00")])
    s.rect(9.5, 22.5, 29, 20, body, rx=4)
    s.rect(12, 24, 24, 5, "#ffffff", rx=2.5, extra=' fill-opacity="0.55"')
    s.circle(24, 31.5, 3.6, "#4a2e00")
    s.path("M22.3 32 L25.7 32 L26.5 39 L21.5 39 Z", fill="#4a2e00")
    return s.text()


def save_icon():
    s = Svg(96, 96)
    body = [(10, 12), (74, 12), (86, 24), (86, 86), (10, 86)]
    s.path(rounded_poly_path(body, 9), fill="#0d2f6e")
    inner = [(15, 17), (72, 17), (81, 26), (81, 81), (15, 81)]
    s.path(rounded_poly_path(inner, 6), fill=s.lin([(0, "#58b4ff"), (1, "#2163d6")]))
    # metal shutter with its slot
    s.rect(28, 17, 40, 25, "#0d2f6e", rx=3)
    s.rect(31, 17, 34, 21, s.lin([(0, "#f4f6fa"), (1, "#b5bdcb")]), rx=2)
    s.rect(53, 21, 8, 13, "#2a3550", rx=2)
    # paper label
    s.rect(22, 51, 52, 30, "#0d2f6e", rx=4)
    s.rect(25, 54, 46, 27, "#fffdf4", rx=3)
    for y in (62, 70):
        s.rect(30, y, 36, 3.5, "#f28a3c", rx=1.75)
    s.rect(20, 20, 6, 24, "#ffffff", rx=3, extra=' fill-opacity="0.35"')
    return s.text()


# --- shop tab icons -------------------------------------------------------------

OUT = "#2a1e4f"


def tab_themes():
    s = Svg(96, 96)
    pal = ("M48 10 C72 10 90 26 88 46 C86 60 74 58 66 60 C58 62 62 72 58 80 C54 88 40 88 28 82 "
           "C12 74 6 56 10 40 C14 22 30 10 48 10 Z")
    s.path(pal, fill=OUT)
    s.add('<path d="%s" fill="%s" transform="translate(48 48) scale(0.86) translate(-48 -48)"/>'
          % (pal, s.lin([(0, "#ffe2a8"), (1, "#e8a85c")])))
    s.circle(40, 70, 8, OUT)
    s.circle(40, 70, 5, "#c98a44")
    for (x, y, c) in ((30, 36, "#ff4d5e"), (48, 26, "#ffd23f"), (66, 32, "#3ed16b"), (72, 48, "#3aa0ff"),
                      (25, 54, "#b35cff")):
        s.circle(x, y, 8.5, OUT)
        s.circle(x, y, 6.5, c)
        s.circle(x - 2, y - 2.5, 2.2, "#ffffff", ' fill-opacity="0.7"')
    return s.text()


def gem_shape(s, cx, cy, w, h, colours):
    """A cut diamond seen from the front: crown on top, pavilion below."""
    top, girdle = cy - h * 0.45, cy - h * 0.12
    bottom = cy + h * 0.55
    hw, tw = w / 2, w * 0.28
    outline = [(cx - tw, top), (cx + tw, top), (cx + hw, girdle), (cx, bottom), (cx - hw, girdle)]
    s.path(rounded_poly_path(outline, 3), fill=OUT, stroke=OUT, sw=9)
    light, mid, dark = colours
    s.path(poly_path([(cx - tw, top), (cx + tw, top), (cx + tw * 0.5, girdle), (cx - tw * 0.5, girdle)]),
           fill=light)
    s.path(poly_path([(cx - tw, top), (cx - tw * 0.5, girdle), (cx - hw, girdle)]), fill=mid)
    s.path(poly_path([(cx + tw, top), (cx + hw, girdle), (cx + tw * 0.5, girdle)]), fill=mid)
    s.path(poly_path([(cx - hw, girdle), (cx - tw * 0.5, girdle), (cx, bottom)]), fill=mid)
    s.path(poly_path([(cx - tw * 0.5, girdle), (cx + tw * 0.5, girdle), (cx, bottom)]), fill=light)
    s.path(poly_path([(cx + tw * 0.5, girdle), (cx + hw, girdle), (cx, bottom)]), fill=dark)


def tab_extras():
    s = Svg(96, 96)
    gem_shape(s, 48, 50, 74, 70, ("#ffc2ec", "#ff5fc4", "#c0248c"))
    s.path(poly_path(star_points(74, 18, 11, 3.5, 4)), fill="#ffffff", stroke=OUT, sw=3)
    s.path(poly_path(star_points(20, 74, 7, 2.5, 4)), fill="#ffffff", stroke=OUT, sw=2.5)
    return s.text()


def tab_modes():
    s = Svg(96, 96)
    # a stopwatch
    s.rect(40, 6, 16, 12, OUT, rx=3)
    s.rect(43, 8, 10, 8, "#ffd23f", rx=2)
    s.add('<rect x="66" y="14" width="12" height="10" rx="3" fill="%s" transform="rotate(40 72 19)"/>' % OUT)
    s.circle(48, 54, 38, OUT)
    s.circle(48, 54, 32, s.lin([(0, "#ff7a6e"), (1, "#d92f3a")]))
    s.circle(48, 54, 25, "#fffdf4")
    wedge = "M48 54 L48 29 A25 25 0 0 1 71.8 46.3 Z"
    s.path(wedge, fill="#ffd23f")
    s.path("M48 54 L48 34", stroke=OUT, sw=5)
    s.path("M48 54 L60 60", stroke=OUT, sw=5)
    s.circle(48, 54, 5, OUT)
    s.ellipse(36, 36, 9, 5, "#ffffff", ' fill-opacity="0.6" transform="rotate(-35 36 36)"')
    return s.text()


def coin(s, cx, cy, rx, ry, edge=9):
    s.ellipse(cx, cy + edge * 0.5, rx + 4, ry + 4 + edge * 0.5, OUT)
    s.add('<rect x="%s" y="%s" width="%s" height="%s" fill="#d98a00"/>'
          % (f(cx - rx), f(cy), f(2 * rx), f(edge)))
    s.ellipse(cx, cy + edge, rx, ry, "#d98a00")
    s.ellipse(cx, cy, rx, ry, s.lin([(0, "#fff3a0"), (1, "#ffc21a")]))
    s.ellipse(cx, cy, rx * 0.68, ry * 0.62, "none",
              ' stroke="#e89a00" stroke-width="3"')


def tab_coins():
    s = Svg(96, 96)
    for i, y in enumerate((68, 55, 42, 29)):
        coin(s, 42 if i % 2 == 0 else 45, y, 28, 11, 8)
    s.ellipse(74, 64, 16, 16, OUT)
    s.circle(74, 64, 12.5, s.lin([(0, "#fff3a0"), (1, "#ffc21a")]))
    s.path(poly_path(star_points(74, 64.5, 7, 3, 5)), fill="#e89a00")
    s.path(poly_path(star_points(20, 16, 9, 3, 4)), fill="#ffffff", stroke=OUT, sw=3)
    return s.text()


# --- shop items (256 x 256) -----------------------------------------------------

def item_card(s, fill_stops, angle=(0, 0, 0, 1)):
    s.rect(8, 8, 240, 240, OUT, rx=44)
    x1, y1, x2, y2 = angle
    s.rect(17, 17, 222, 222, s.lin(fill_stops, x1, y1, x2, y2), rx=36)
    return s.clip('<rect x="17" y="17" width="222" height="222" rx="36"/>')


def card_gloss(s):
    s.rect(30, 24, 196, 70, s.lin([(0, "#ffffff", 0.42), (1, "#ffffff", 0.0)]), rx=30)


def item_space():
    s = Svg(256, 256)
    clip = item_card(s, [(0, "#2a1a6e"), (0.6, "#3b2c9a"), (1, "#17124a")])
    from svgkit import rng
    r = rng(7)
    s.begin(' clip-path="%s"' % clip)
    neb = s.rad([(0, "#ff5fc4", 0.5), (1, "#ff5fc4", 0)])
    s.ellipse(70, 190, 90, 60, neb)
    neb2 = s.rad([(0, "#3ad7ff", 0.45), (1, "#3ad7ff", 0)])
    s.ellipse(200, 60, 80, 60, neb2)
    for _ in range(34):
        x, y = r.uniform(20, 236), r.uniform(20, 236)
        s.circle(x, y, r.choice((1.5, 2, 2.5, 3)), "#ffffff", ' fill-opacity="%s"' % f(r.uniform(0.5, 1)))
    s.end()
    # ringed planet
    pcx, pcy = 112, 136
    back = "M%s %s A78 24 -18 0 1 %s %s" % (f(pcx - 76), f(pcy + 22), f(pcx + 76), f(pcy - 22))
    s.add('<ellipse cx="%s" cy="%s" rx="80" ry="25" fill="none" stroke="%s" stroke-width="14" '
          'transform="rotate(-18 %s %s)"/>' % (f(pcx), f(pcy), OUT, f(pcx), f(pcy)))
    s.circle(pcx, pcy, 56, OUT)
    planet = s.rad([(0, "#ffd98a"), (0.6, "#ff9a3c"), (1, "#e0542a")], 0.38, 0.32, 0.75)
    s.circle(pcx, pcy, 50, planet)
    pclip = s.clip('<circle cx="%s" cy="%s" r="50"/>' % (f(pcx), f(pcy)))
    s.add('<g clip-path="%s" fill="#ffffff" fill-opacity="0.25">'
          '<rect x="40" y="112" width="150" height="9" transform="rotate(-18 112 136)"/>'
          '<rect x="40" y="146" width="150" height="14" transform="rotate(-18 112 136)"/></g>' % pclip)
    s.ellipse(pcx - 20, pcy - 24, 16, 9, "#ffffff", ' fill-opacity="0.55" transform="rotate(-30 %s %s)"'
              % (f(pcx - 20), f(pcy - 24)))
    # front half of the ring
    ring = s.lin([(0, "#b8f4ff"), (1, "#4fb8ff")], 0, 0, 1, 0)
    s.add('<path d="M%s %s A80 25 0 0 0 %s %s" fill="none" stroke="%s" stroke-width="16" '
          'transform="rotate(-18 %s %s)" stroke-linecap="round"/>'
          % (f(pcx - 80), f(pcy), f(pcx + 80), f(pcy), OUT, f(pcx), f(pcy)))
    s.add('<path d="M%s %s A80 25 0 0 0 %s %s" fill="none" stroke="%s" stroke-width="8" '
          'transform="rotate(-18 %s %s)" stroke-linecap="round"/>'
          % (f(pcx - 80), f(pcy), f(pcx + 80), f(pcy), ring, f(pcx), f(pcy)))
    # little rocket, top right
    s.begin(' transform="translate(186 70) rotate(40)"')
    flame = s.lin([(0, "#fff27a"), (1, "#ff6a1a")])
    s.path("M-9 30 Q0 58 9 30 Z", fill=flame, stroke=OUT, sw=4)
    s.path("M-12 14 L-22 32 L-8 28 Z M12 14 L22 32 L8 28 Z", fill="#ff4d5e", stroke=OUT, sw=4)
    s.path("M0 -34 C14 -20 14 10 10 30 L-10 30 C-14 10 -14 -20 0 -34 Z",
           fill=s.lin([(0, "#ffffff"), (1, "#c9d2e6")], 0, 0, 1, 0), stroke=OUT, sw=5)
    s.circle(0, -6, 7, "#3aa0ff", ' stroke="%s" stroke-width="4"' % OUT)
    s.end()
    card_gloss(s)
    return s.text()


def item_noads():
    s = Svg(256, 256)
    item_card(s, [(0, "#fff6e0"), (1, "#ffd9a0")])
    # a little billboard reading AD
    s.rect(52, 70, 152, 100, OUT, rx=16)
    s.rect(60, 78, 136, 84, s.lin([(0, "#7fd0ff"), (1, "#3a8ff0")]), rx=10)
    s.rect(96, 170, 14, 40, OUT)
    s.rect(146, 170, 14, 40, OUT)
    font = Font()
    size = 62
    for ch, (cx, cy) in (("A", (90, 127)), ("D", (166, 108))):
        x0, y0, x1, y1 = font.bounds(ch)
        sc = size / font.upm
        d = font.glyph_path(ch, cx - (x0 + x1) / 2 * sc, cy + (y0 + y1) / 2 * sc, size)
        s.path(d, fill="#ffffff", stroke=OUT, sw=7, extra=' paint-order="stroke"')
    # the prohibition sign over it
    s.circle(128, 128, 92, "none", ' stroke="%s" stroke-width="30"' % OUT)
    s.circle(128, 128, 92, "none", ' stroke="#f2403a" stroke-width="20"')
    s.add('<line x1="62" y1="62" x2="194" y2="194" stroke="%s" stroke-width="30" stroke-linecap="round"/>'
          % OUT)
    s.add('<line x1="64" y1="64" x2="192" y2="192" stroke="#f2403a" stroke-width="20" stroke-linecap="round"/>')
    s.add('<path d="M70 56 A92 92 0 0 1 170 46" fill="none" stroke="#ffffff" stroke-opacity="0.6" '
          'stroke-width="6" stroke-linecap="round"/>')
    card_gloss(s)
    return s.text()


def mini_tile(s, cx, cy, r, letter, font, kind="tile"):
    if kind == "tile":
        s.circle(cx, cy, r, "#8a3f0c")
        s.circle(cx, cy, r * 0.9, "#ffc766")
        s.circle(cx, cy, r * 0.78, s.rad([(0, "#fffefa"), (1, "#ffe4b4")]))
        ink = "#1a1233"
    elif kind == "hex":
        s.path(poly_path(regular_polygon(cx, cy, r, 6)), fill="#0b4a2c")
        s.path(poly_path(regular_polygon(cx, cy, r * 0.86, 6)), fill="#3fcf8a")
        s.path(poly_path(regular_polygon(cx, cy, r * 0.6, 6)), fill="#d2fbe5")
        ink = "#1a1233"
    size = r * 1.1
    x0, y0, x1, y1 = font.bounds(letter)
    sc = size / font.upm
    s.path(font.glyph_path(letter, cx - (x0 + x1) / 2 * sc, cy + (y0 + y1) / 2 * sc, size), fill=ink)
    s.ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.35, r * 0.2, "#ffffff",
              ' fill-opacity="0.6" transform="rotate(-30 %s %s)"' % (f(cx - r * 0.35), f(cy - r * 0.45)))


def item_default():
    s = Svg(256, 256)
    clip = item_card(s, [(0, "#5fb8f0"), (1, "#b4e6fb")])
    s.begin(' clip-path="%s"' % clip)
    for (x, y, rr, op) in ((60, 70, 30, 0.25), (190, 110, 40, 0.2), (120, 40, 18, 0.3), (210, 40, 14, 0.3)):
        s.circle(x, y, rr, "#ffffff", ' fill-opacity="%s"' % f(op))
    # a row of frame bricks along the bottom
    s.rect(0, 200, 256, 60, "#2b2466")
    for i in range(6):
        s.rect(-20 + i * 52, 207, 46, 22, s.lin([(0, "#8f86ff"), (1, "#5a4fd6")]), rx=6)
    s.rect(0, 196, 256, 8, "#ffcc3d")
    s.end()
    font = Font()
    mini_tile(s, 80, 160, 34, "Q", font)
    mini_tile(s, 150, 164, 30, "U", font)
    mini_tile(s, 112, 100, 32, "I", font, "hex")
    mini_tile(s, 186, 112, 28, "L", font)
    card_gloss(s)
    return s.text()


ART = {
    "button_blue": lambda: button("blue"),
    "button_red": lambda: button("red"),
    "button_purple": lambda: button("purple"),
    "button_grey": lambda: button("grey"),
    "switch_on": lambda: switch_track("blue"),
    "switch_off": lambda: switch_track("grey"),
    "switch_knob": switch_knob,
    "tick": lambda: tick_cross("tick"),
    "cross": lambda: tick_cross("cross"),
    "pause": pause,
    "shop": shop,
    "cog": cog,
    "leaders": leaders,
    "help": help_icon,
    "padlock": padlock,
    "save_icon": save_icon,
    "tab_themes": tab_themes,
    "tab_extras": tab_extras,
    "tab_modes": tab_modes,
    "tab_coins": tab_coins,
    "item_space": item_space,
    "item_noads": item_noads,
    "item_default": item_default,
}
