"""Board backdrops (drawn behind the tiles, upscaled up to about 2.6x, so
only smooth gradients and soft shapes) and the six tileable menu patterns
(white shapes the game lays faintly over its navy menu screens)."""
import math

from svgkit import Font, Svg, circle_path, f, poly_path, regular_polygon, rng, rounded_poly_path, star_points


def backdrop_default():
    s = Svg(500, 612)
    # An evening sky in mid and deep blues: light tiles, additive sparks, the white lightning bolt
    # and every stamp stand out against it.
    s.rect(0, 0, 500, 612, s.lin([(0, "#142a5c"), (0.55, "#1f4586"), (1, "#2f62a6")]))
    # a soft glow from the top
    s.ellipse(250, -40, 420, 300, s.rad([(0, "#7fb4ff", 0.22), (1, "#7fb4ff", 0)]))
    r = rng(2024)
    soft = s.blur(6, 0.3)
    bokeh = []
    for _ in range(26):
        x, y = r.uniform(-20, 520), r.uniform(-20, 560)
        rad = r.choice((14, 20, 28, 36, 48, 60))
        op = r.uniform(0.04, 0.10)
        bokeh.append('<circle cx="%s" cy="%s" r="%s" fill-opacity="%s"/>' % (f(x), f(y), f(rad), f(op)))
    s.add('<g fill="#ffffff" filter="%s">%s</g>' % (soft, "".join(bokeh)))
    rings = []
    for _ in range(10):
        x, y = r.uniform(0, 500), r.uniform(0, 520)
        rad = r.uniform(18, 40)
        rings.append('<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(y), f(rad)))
    s.add('<g fill="none" stroke="#ffffff" stroke-width="3" stroke-opacity="0.08" filter="%s">%s</g>'
          % (s.blur(1.5, 0.3), "".join(rings)))
    # soft clouds along the bottom
    cloud = []
    for x, y, rad in ((20, 600, 70), (110, 585, 60), (200, 610, 75), (300, 590, 62), (400, 600, 72),
                      (490, 585, 60), (60, 640, 80), (260, 650, 90), (450, 650, 80)):
        cloud.append('<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(y), f(rad)))
    s.add('<g fill="#5b7fbf" fill-opacity="0.45" filter="%s">%s</g>' % (s.blur(10, 0.3), "".join(cloud)))
    return s.text()


def backdrop_space():
    s = Svg(500, 612)
    s.rect(0, 0, 500, 612, s.lin([(0, "#0a0d2c"), (0.55, "#1c1450"), (1, "#34186a")]))
    neb = s.blur(38, 0.5)
    s.add('<g filter="%s">'
          '<ellipse cx="120" cy="420" rx="200" ry="120" fill="#c0308a" fill-opacity="0.38"/>'
          '<ellipse cx="380" cy="170" rx="190" ry="110" fill="#1aa6d8" fill-opacity="0.3"/>'
          '<ellipse cx="300" cy="520" rx="150" ry="90" fill="#6a3adc" fill-opacity="0.4"/>'
          '<ellipse cx="90" cy="120" rx="120" ry="70" fill="#3a5adc" fill-opacity="0.25"/>'
          '</g>' % neb)
    r = rng(77)
    dots = []
    for _ in range(120):
        x, y = r.uniform(0, 500), r.uniform(0, 612)
        rad = r.choice((1.1, 1.3, 1.6, 2.0))
        dots.append('<circle cx="%s" cy="%s" r="%s" fill-opacity="%s"/>'
                    % (f(x), f(y), f(rad), f(r.uniform(0.35, 0.9))))
    s.add('<g fill="#ffffff" filter="%s">%s</g>' % (s.blur(0.6, 0.1), "".join(dots)))
    glow = s.rad([(0, "#ffffff", 0.9), (0.25, "#cfe8ff", 0.45), (1, "#cfe8ff", 0)])
    for _ in range(9):
        x, y = r.uniform(20, 480), r.uniform(20, 590)
        rad = r.uniform(7, 12)
        s.circle(x, y, rad, glow)
        s.path(poly_path(star_points(x, y, rad * 0.9, rad * 0.14, 4)), fill="#ffffff",
               extra=' fill-opacity="0.8"')
    # a distant ringed planet peeking in at the top right
    pc = (466, 52)
    s.add('<g opacity="0.45">')
    s.circle(pc[0], pc[1], 44, s.rad([(0, "#ffb36b"), (0.7, "#d0507a"), (1, "#6a2a7a")], 0.35, 0.35, 0.75))
    s.add('<ellipse cx="%s" cy="%s" rx="78" ry="13" fill="none" stroke="#ffd9b0" stroke-opacity="0.55" '
          'stroke-width="6" transform="rotate(-16 %s %s)"/>' % (pc[0], pc[1], pc[0], pc[1]))
    s.add('</g>')
    return s.text()


# ------------------------------------------------------------------ menu patterns

def tiled(s, elements):
    """Draws each element at its place and wrapped by the tile size, so the
    pattern repeats seamlessly. `elements` are SVG snippets taking a
    transform; each is (snippet, x, y)."""
    out = []
    for snippet, x, y in elements:
        for dx in (-512, 0, 512):
            for dy in (-512, 0, 512):
                px, py = x + dx, y + dy
                if -120 < px < 632 and -120 < py < 632:
                    out.append('<g transform="translate(%s %s)">%s</g>' % (f(px), f(py), snippet))
    s.add('<g fill="#ffffff" stroke="#ffffff">%s</g>' % "".join(out))


def jitter_grid(r, n, jitter=0.35):
    cell = 512.0 / n
    for j in range(n):
        for i in range(n):
            x = (i + 0.5 + (j % 2) * 0.5) * cell + r.uniform(-jitter, jitter) * cell
            y = (j + 0.5) * cell + r.uniform(-jitter, jitter) * cell
            yield x % 512, y % 512


def menu_letters():
    s = Svg(512, 512)
    font = Font()
    r = rng(101)
    els = []
    for x, y in jitter_grid(r, 6, 0.22):
        ch = r.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
        size = r.uniform(48, 74)
        x0, y0, x1, y1 = font.bounds(ch)
        sc = size / font.upm
        d = font.glyph_path(ch, -(x0 + x1) / 2 * sc, (y0 + y1) / 2 * sc, size)
        op = r.choice((1, 1, 0.7))
        els.append(('<path d="%s" stroke="none" fill-opacity="%s" transform="rotate(%s)"/>'
                    % (d, f(op), f(r.uniform(-25, 25))), x, y))
    tiled(s, els)
    return s.text()


def menu_stars():
    s = Svg(512, 512)
    r = rng(202)
    els = []
    for x, y in jitter_grid(r, 7, 0.3):
        kind = r.random()
        if kind < 0.55:
            rad = r.uniform(14, 26)
            d = rounded_poly_path(star_points(0, 0, rad, rad * 0.48, 5), rad * 0.16)
            els.append(('<path d="%s" stroke="none" transform="rotate(%s)"/>' % (d, f(r.uniform(-30, 30))), x, y))
        elif kind < 0.8:
            rad = r.uniform(9, 16)
            d = poly_path(star_points(0, 0, rad, rad * 0.22, 4))
            els.append(('<path d="%s" stroke="none"/>' % d, x, y))
        else:
            els.append(('<circle r="%s" stroke="none"/>' % f(r.uniform(4, 7)), x, y))
    tiled(s, els)
    return s.text()


def menu_confetti():
    s = Svg(512, 512)
    r = rng(303)
    els = []
    for x, y in jitter_grid(r, 8, 0.4):
        kind = r.randrange(4)
        rot = r.uniform(0, 180)
        if kind == 0:
            w, h = r.uniform(24, 34), r.uniform(10, 14)
            sn = '<rect x="%s" y="%s" width="%s" height="%s" rx="3" stroke="none"/>' % (f(-w / 2), f(-h / 2), f(w), f(h))
        elif kind == 1:
            sn = '<circle r="%s" stroke="none"/>' % f(r.uniform(7, 12))
        elif kind == 2:
            sn = '<path d="M-18 0 q9 -13 18 0 t18 0" fill="none" stroke-width="7" stroke-linecap="round"/>'
        else:
            d = rounded_poly_path(regular_polygon(0, 0, r.uniform(12, 17), 3, -90), 3)
            sn = '<path d="%s" stroke="none"/>' % d
        els.append(('<g transform="rotate(%s)" fill-opacity="%s" stroke-opacity="%s">%s</g>'
                    % (f(rot), f(r.choice((1, 0.75))), f(1), sn), x, y))
    tiled(s, els)
    return s.text()


def heart_d(size):
    k = size / 40.0
    return ("M0 %s C%s %s %s %s %s %s C%s %s 0 %s 0 %s C0 %s %s %s %s %s C%s %s %s %s 0 %s Z"
            % (f(14 * k), f(-6 * k), f(8 * k), f(-20 * k), f(2 * k), f(-20 * k), f(-8 * k),
               f(-20 * k), f(-18 * k), f(-18 * k), f(-8 * k),
               f(-18 * k), f(18 * k), f(-18 * k), f(20 * k), f(-8 * k),
               f(20 * k), f(2 * k), f(6 * k), f(8 * k), f(14 * k)))


def menu_doodles():
    s = Svg(512, 512)
    r = rng(404)
    els = []
    for x, y in jitter_grid(r, 6, 0.25):
        kind = r.randrange(5)
        rot = r.uniform(-30, 30)
        if kind == 0:
            sn = '<path d="%s" stroke="none"/>' % heart_d(r.uniform(26, 36))
        elif kind == 1:
            pts = []
            for i in range(40):
                a = i * 0.42
                rr = 2 + i * 0.55
                pts.append((rr * math.cos(a), rr * math.sin(a)))
            sn = ('<path d="M%s" fill="none" stroke-width="5" stroke-linecap="round"/>'
                  % " L".join("%s %s" % (f(px), f(py)) for px, py in pts))
        elif kind == 2:
            sn = '<path d="M-24 6 l8 -12 l8 12 l8 -12 l8 12 l8 -12" fill="none" stroke-width="5.5" ' \
                 'stroke-linecap="round" stroke-linejoin="round"/>'
        elif kind == 3:
            sn = ('<circle r="17" fill="none" stroke-width="5"/><circle r="6" stroke="none"/>')
        else:
            sn = ('<path d="M0 -18 L0 18 M-18 0 L18 0 M-12 -12 L12 12 M12 -12 L-12 12" fill="none" '
                  'stroke-width="4.5" stroke-linecap="round"/>')
        els.append(('<g transform="rotate(%s)">%s</g>' % (f(rot), sn), x, y))
    tiled(s, els)
    return s.text()


def menu_tiles():
    s = Svg(512, 512)
    font = Font()
    r = rng(505)
    els = []
    # a lattice of little letter tiles with their letters cut out
    n = 4
    cell = 512 / n
    for j in range(n):
        for i in range(n):
            x = (i + 0.5 + 0.5 * (j % 2)) * cell
            y = (j + 0.5) * cell
            ch = r.choice("QUILOMWORDS")
            size = 40
            x0, y0, x1, y1 = font.bounds(ch)
            sc = size / font.upm
            d = font.glyph_path(ch, -(x0 + x1) / 2 * sc, (y0 + y1) / 2 * sc, size)
            els.append(('<path d="%s %s" fill-rule="evenodd" stroke="none"/>' % (circle_path(0, 0, 34), d),
                        x % 512, y))
            # a small hexagon gem between the tiles
            hx, hy = x + cell / 2, y + cell / 2
            els.append(('<path d="%s" fill="none" stroke-width="4.5" stroke-linejoin="round"/>'
                        % poly_path(regular_polygon(0, 0, 14, 6)), hx % 512, hy % 512))
    tiled(s, els)
    return s.text()


def menu_sparkle_waves():
    s = Svg(512, 512)
    r = rng(606)
    els = []
    # gentle diagonal waves, each exactly one tile period long so they join at the edges
    for k in range(4):
        y0 = k * 128
        pts = []
        for i in range(65):
            t = i / 64.0
            pts.append((t * 512, y0 + 14 * math.sin(t * 2 * math.pi * 2)))
        d = "M" + " L".join("%s %s" % (f(px), f(py)) for px, py in pts)
        els.append(('<path d="%s" fill="none" stroke-width="7" stroke-linecap="round"/>' % d, 0, 0))
    for x, y in jitter_grid(r, 5, 0.2):
        yy = (round(y / 128.0) * 128 + 64) % 512
        rad = r.uniform(11, 17)
        d = poly_path(star_points(0, 0, rad, rad * 0.25, 4))
        els.append(('<path d="%s" stroke="none"/>' % d, x, yy + r.uniform(-10, 10)))
        els.append(('<circle r="4" stroke="none"/>', (x + 40) % 512, yy + r.uniform(-24, 24)))
    tiled(s, els)
    return s.text()


ART = {
    "backdrop_default": backdrop_default,
    "backdrop_space": backdrop_space,
    "menu_backdrop_1": menu_letters,
    "menu_backdrop_2": menu_stars,
    "menu_backdrop_3": menu_confetti,
    "menu_backdrop_4": menu_doodles,
    "menu_backdrop_5": menu_tiles,
    "menu_backdrop_6": menu_sparkle_waves,
}
