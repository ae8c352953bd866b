"""The four tile faces and the gloss drawn over them.

The game scales each tile so that its outline radius (124 px for the plain
tile and the bomb, 122 px for the gems) matches the physics body, with the
centre at the middle of the 256 px image. All shapes here are concentric
with that centre, so the tiles still look lit from above when they roll
(the unrotated gloss overlay does the lighting).
"""
import math

from svgkit import Svg, circle_path, f, poly_path, regular_polygon, star_points, rounded_poly_path

C = 128.0  # image centre in SVG units (pixel index 127.5)


def tile():
    s = Svg(256, 256)
    rim_out = s.rad([(0.80, "#b25a16"), (1.0, "#7c3606")], C, C, 124, user=True)
    s.circle(C, C, 124, rim_out)
    rim = s.rad([(0.86, "#e98b2a"), (0.90, "#ffc766"), (0.955, "#ffe3a0"), (1.0, "#f0a040")],
                C, C, 116, user=True)
    s.circle(C, C, 116, rim)
    s.circle(C, C, 104.5, "#c9701f")
    face = s.rad([(0, "#fffdf4"), (0.5, "#fff6e0"), (0.85, "#ffedc8"), (1.0, "#ffdca0")],
                 C, C, 102, user=True)
    s.circle(C, C, 102, face)
    # soft inner shadow just inside the face's edge: the face sits a little lower than the rim
    clip = s.clip('<circle cx="128" cy="128" r="102"/>')
    s.add('<circle cx="128" cy="128" r="104" fill="none" stroke="#d98a34" stroke-width="8" '
          'stroke-opacity="0.45" clip-path="%s" filter="%s"/>' % (clip, s.blur(3)))
    return s.text()


def reflection():
    s = Svg(256, 256)
    cut = s.mask('<circle cx="128" cy="128" r="112" fill="#fff"/>'
                 '<circle cx="146" cy="150" r="112" fill="#000"/>')
    g = s.lin([(0, "#ffffff", 0.85), (0.55, "#ffffff", 0.45), (1, "#ffffff", 0.0)], 0.15, 0.1, 0.7, 0.75)
    s.add('<g mask="%s" filter="%s"><circle cx="128" cy="128" r="112" fill="%s"/></g>'
          % (cut, s.blur(1.5, 0.1), g))
    # a small round glint near the top-left
    glint = s.rad([(0, "#ffffff", 0.9), (0.6, "#ffffff", 0.55), (1, "#ffffff", 0)])
    s.ellipse(70, 66, 15, 11, glint, ' transform="rotate(-40 70 66)"')
    return s.text()


def bomb():
    s = Svg(256, 256)
    bx, by, br = 122.0, 134.0, 103.0
    # the body: dark charcoal ball with a cool rim light
    s.circle(bx, by, br, "#08090d")
    body = s.rad([(0, "#4a5064"), (0.55, "#2c303d"), (0.9, "#181a22"), (1, "#111218")],
                 bx - 18, by - 22, br - 8, user=True)
    s.circle(bx, by, br - 8, body)
    rimclip = s.clip('<circle cx="%s" cy="%s" r="%s"/>' % (f(bx), f(by), f(br - 8)))
    s.add('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#7a86a8" stroke-width="7" '
          'stroke-opacity="0.55" clip-path="%s" filter="%s"/>'
          % (f(bx + 4), f(by + 5), f(br - 10), rimclip, s.blur(3)))
    s.add('<circle cx="%s" cy="%s" r="%s" fill="#111218" clip-path="%s" filter="%s"/>'
          % (f(bx - 3), f(by - 4), f(br - 18), rimclip, s.blur(6)))
    # the collar where the fuse goes in, on the top-right of the body
    a = math.radians(-48)
    cx, cy = bx + (br - 6) * math.cos(a), by + (br - 6) * math.sin(a)
    rot = math.degrees(a) + 90
    collar = s.lin([(0, "#9aa3b8"), (0.45, "#e4e9f2"), (1, "#5d6679")], 0, 0, 1, 0)
    s.add('<g transform="translate(%s %s) rotate(%s)">'
          '<rect x="-24" y="-14" width="48" height="26" rx="8" fill="#08090d"/>'
          '<rect x="-18" y="-9" width="36" height="16" rx="5" fill="%s"/>'
          '<rect x="-18" y="-9" width="36" height="4.5" rx="2.2" fill="#ffffff" fill-opacity="0.55"/>'
          '</g>' % (f(cx), f(cy), f(rot), collar))
    # the fuse: a short rope curling to the right, ending in the spark
    fx0, fy0 = bx + (br + 4) * math.cos(a), by + (br + 4) * math.sin(a)
    ex, ey = 213.0, 72.0
    d = "M%s %s Q%s %s %s %s" % (f(fx0), f(fy0), f(fx0 + 8), f(fy0 - 18), f(ex), f(ey))
    s.path(d, stroke="#08090d", sw=13)
    s.path(d, stroke="#c98d4a", sw=7)
    s.path(d, stroke="#f1c58a", sw=2.5, extra=' stroke-dasharray="3.5 4.5"')
    # the spark: glow, star burst, hot core
    glow = s.rad([(0, "#fff6b0", 1), (0.4, "#ffc23a", 0.85), (1, "#ff6a00", 0)])
    s.circle(ex, ey, 19, glow)
    s.path(poly_path(star_points(ex, ey, 16, 6.5, 8, -90)), fill="#ff8a1a", stroke="#d94a00", sw=2)
    s.path(poly_path(star_points(ex, ey, 10, 5, 8, -67.5)), fill="#ffe04a")
    s.circle(ex, ey, 4.5, "#fffbe0")
    return s.text()


def square_gem():
    s = Svg(256, 256)
    lo, hi = 6.0, 250.0          # half-size 122 about the centre
    b0, b1 = 17.0, 239.0         # outer edge of the bevel
    t0, t1 = 60.0, 196.0         # the table (letter area)
    s.rect(lo, lo, hi - lo, hi - lo, "#0f2f7a")
    s.rect(b0, b0, b1 - b0, b1 - b0, "#1b4fb0", rx=5)
    facets = [
        ([(b0, b0), (b1, b0), (t1, t0), (t0, t0)], [(0, "#b9f0ff"), (1, "#63c6ff")], (0, 0, 0, 1)),
        ([(b0, b0), (t0, t0), (t0, t1), (b0, b1)], [(0, "#7fd6ff"), (1, "#3a9df0")], (0, 0, 1, 0)),
        ([(b1, b0), (b1, b1), (t1, t1), (t1, t0)], [(0, "#2a7ee0"), (1, "#3c95ee")], (1, 0, 0, 0)),
        ([(b0, b1), (t0, t1), (t1, t1), (b1, b1)], [(0, "#2f86e6"), (1, "#1a58c2")], (0, 0, 0, 1)),
    ]
    for poly, stops, (x1, y1, x2, y2) in facets:
        s.path(poly_path(poly), fill=s.lin(stops, x1, y1, x2, y2))
    # crisp light lines along the facet joins
    for (x0, y0), (x1, y1) in [((b0, b0), (t0, t0)), ((b1, b0), (t1, t0)),
                               ((b0, b1), (t0, t1)), ((b1, b1), (t1, t1))]:
        s.path("M%s %s L%s %s" % (f(x0), f(y0), f(x1), f(y1)), stroke="#e8fbff", sw=2.5,
               extra=' stroke-opacity="0.7"')
    s.rect(t0 - 3, t0 - 3, t1 - t0 + 6, t1 - t0 + 6, "#1c5fc8", rx=6)
    table = s.rad([(0, "#f4fcff"), (0.6, "#d6f1ff"), (1, "#a9dcff")], 0.42, 0.38, 0.75)
    s.rect(t0, t0, t1 - t0, t1 - t0, table, rx=4)
    s.path(poly_path([(t0 + 6, t0 + 6), (t0 + 60, t0 + 6), (t0 + 6, t0 + 60)]), fill="#ffffff",
           extra=' fill-opacity="0.55"')
    # the lightning glyph on the top-right corner of the bevel
    bolt = [(0, -30), (-16, 4), (-3, 4), (-9, 30), (16, -8), (3, -8), (10, -30)]
    ox, oy = 211.0, 44.0
    pts = [(ox + x, oy + y) for x, y in bolt]
    s.path(rounded_poly_path(pts, 2.5), fill="#ffe23d", stroke="#9a4a00", sw=4.5)
    s.path(rounded_poly_path(pts, 2.5), fill=s.lin([(0, "#fff7b0"), (1, "#ffc21a")]))
    # sparkle on the top-left of the bevel
    s.path(poly_path(star_points(44, 42, 13, 3, 4, -90)), fill="#ffffff", extra=' fill-opacity="0.9"')
    return s.text()


def hex_gem():
    s = Svg(256, 256)
    out = regular_polygon(C, C, 122, 6, 0)   # corners at left and right, flat top and bottom
    bev = regular_polygon(C, C, 112, 6, 0)
    tab = regular_polygon(C, C, 74, 6, 0)
    s.path(poly_path(out), fill="#0b4a2c")
    s.path(poly_path(bev), fill="#12764a")
    # corner order from angle 0 (right) going clockwise on screen: right, lower-right, lower-left,
    # left, upper-left, upper-right; facet i joins corner i and i+1
    shades = [
        ([(0, "#2fc07d"), (1, "#1a9a5e")], (0, 0, 1, 1)),   # lower-right
        ([(0, "#1d9c5f"), (1, "#0e6e40")], (0, 0, 0, 1)),   # bottom
        ([(0, "#31b877"), (1, "#148552")], (1, 0, 0, 1)),   # lower-left
        ([(0, "#8ff0bd"), (1, "#3fcf8a")], (0, 1, 1, 0)),   # upper-left
        ([(0, "#c9ffe2"), (1, "#66e0a0")], (0, 0, 0, 1)),   # top
        ([(0, "#5fdc9c"), (1, "#27ad6c")], (0, 0, 1, 1)),   # upper-right
    ]
    for i, (stops, (x1, y1, x2, y2)) in enumerate(shades):
        poly = [bev[i], bev[(i + 1) % 6], tab[(i + 1) % 6], tab[i]]
        s.path(poly_path(poly), fill=s.lin(stops, x1, y1, x2, y2))
    for i in range(6):
        s.path("M%s %s L%s %s" % (f(bev[i][0]), f(bev[i][1]), f(tab[i][0]), f(tab[i][1])),
               stroke="#eafff3", sw=2.5, extra=' stroke-opacity="0.65"')
    s.path(poly_path(regular_polygon(C, C, 77, 6, 0)), fill="#13804e")
    table = s.rad([(0, "#f3fff8"), (0.6, "#d2fbe5"), (1, "#9beec4")], 0.42, 0.36, 0.72)
    s.path(poly_path(tab), fill=table)
    s.path(poly_path([tab[4], tab[5], (tab[4][0] + 10, tab[4][1] + 30), (tab[3][0] + 18, C)][:3]
                     + [(tab[3][0] + 12, C - 6)]), fill="#ffffff", extra=' fill-opacity="0.45"')
    s.path(poly_path(star_points(82, 40, 13, 3, 4, -90)), fill="#ffffff", extra=' fill-opacity="0.9"')
    s.path(poly_path(star_points(206, 168, 8, 2, 4, -90)), fill="#ffffff", extra=' fill-opacity="0.7"')
    return s.text()


ART = {
    "tile": tile,
    "reflection": reflection,
    "bomb": bomb,
    "square_gem": square_gem,
    "hex_gem": hex_gem,
}
