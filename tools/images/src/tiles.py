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
    # The ball is concentric with the image, its dark outline at the 124 px radius the game fits to
    # the physics body, so a bomb touches its neighbours like any tile.
    br = 124.0
    s.circle(C, C, br, "#07080c")
    body = s.rad([(0, "#565d74"), (0.5, "#2e3240"), (0.85, "#1a1c25"), (1, "#121319")],
                 C - 30, C - 34, br - 14, user=True)
    s.circle(C, C, br - 7, body)
    ballclip = s.clip('<circle cx="128" cy="128" r="%s"/>' % f(br - 7))
    # a cool rim light along the lower right, inside the ball
    s.add('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#8a97bd" stroke-width="9" '
          'stroke-opacity="0.5" clip-path="%s" filter="%s"/>'
          % (f(C + 7), f(C + 8), f(br - 12), ballclip, s.blur(3.5)))
    s.add('<circle cx="%s" cy="%s" r="%s" fill="#121319" clip-path="%s" filter="%s"/>'
          % (f(C - 4), f(C - 5), f(br - 26), ballclip, s.blur(8)))
    # the gloss: a soft highlight on the upper left, well inside the ball
    gloss = s.rad([(0, "#ffffff", 0.55), (0.55, "#ffffff", 0.18), (1, "#ffffff", 0)])
    s.add('<ellipse cx="86" cy="80" rx="40" ry="26" fill="%s" transform="rotate(-38 86 80)" '
          'clip-path="%s"/>' % (gloss, ballclip))
    s.ellipse(76, 74, 11, 7, "#ffffff", ' fill-opacity="0.75" transform="rotate(-38 76 74)"')
    # the collar where the fuse goes in, on the ball's top right, inside the outline
    a = math.radians(-45)
    cx, cy = C + (br - 16) * math.cos(a), C + (br - 16) * math.sin(a)
    rot = math.degrees(a) + 90
    collar = s.lin([(0, "#9aa3b8"), (0.45, "#e4e9f2"), (1, "#5d6679")], 0, 0, 1, 0)
    s.add('<g transform="translate(%s %s) rotate(%s)">'
          '<rect x="-22" y="-13" width="44" height="24" rx="7" fill="#07080c"/>'
          '<rect x="-16" y="-8" width="32" height="14" rx="5" fill="%s"/>'
          '<rect x="-16" y="-8" width="32" height="4" rx="2" fill="#ffffff" fill-opacity="0.55"/>'
          '</g>' % (f(cx), f(cy), f(rot), collar))
    # the fuse: a short rope curling up into the image's corner, ending in the spark
    fx0, fy0 = C + (br - 6) * math.cos(a), C + (br - 6) * math.sin(a)
    ex, ey = 232.0, 26.0
    d = "M%s %s Q%s %s %s %s" % (f(fx0), f(fy0), f(fx0 + 2), f(fy0 - 22), f(ex), f(ey))
    s.path(d, stroke="#07080c", sw=12)
    s.path(d, stroke="#c98d4a", sw=6.5)
    s.path(d, stroke="#f1c58a", sw=2.5, extra=' stroke-dasharray="3.5 4.5"')
    glow = s.rad([(0, "#fff6b0", 1), (0.4, "#ffc23a", 0.85), (1, "#ff6a00", 0)])
    s.circle(ex, ey, 20, glow)
    s.path(poly_path(star_points(ex, ey, 17, 6.5, 8, -90)), fill="#ff8a1a", stroke="#d94a00", sw=2)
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
    # the lightning bolt: big and bold across the top-right corner, so it reads on a small phone
    bolt = [(8, -58), (-30, 8), (-6, 8), (-18, 58), (30, -14), (6, -14), (20, -58)]
    ox, oy = 200.0, 70.0
    pts = [(ox + x, oy + y) for x, y in bolt]
    s.path(rounded_poly_path(pts, 3), fill="#ffe23d", stroke="#7a3000", sw=9)
    s.path(rounded_poly_path(pts, 3), fill=s.lin([(0, "#fffbd0"), (0.5, "#ffe23d"), (1, "#ffa81a")]))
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
    # the multiplier's mark: a gold "x2" badge on the upper right, clear at every size
    bx, by = 196.0, 62.0
    s.circle(bx, by, 40, "#5a2a00")
    s.circle(bx, by, 35, s.rad([(0, "#fff3a8"), (0.6, "#ffc83a"), (1, "#e08a10")], 0.4, 0.35, 0.7))
    s.path("M%s %s L%s %s M%s %s L%s %s" % (f(bx - 27), f(by - 9), f(bx - 7), f(by + 11),
                                            f(bx - 7), f(by - 9), f(bx - 27), f(by + 11)),
           stroke="#5a2a00", sw=8)
    two = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s L%s %s" % (
        f(bx + 1), f(by - 8), f(bx + 4), f(by - 20), f(bx + 26), f(by - 20), f(bx + 25), f(by - 6),
        f(bx + 24), f(by + 2), f(bx + 10), f(by + 8), f(bx + 1), f(by + 16), f(bx + 27), f(by + 16))
    s.path(two, stroke="#5a2a00", sw=8, )
    return s.text()


ART = {
    "tile": tile,
    "reflection": reflection,
    "bomb": bomb,
    "square_gem": square_gem,
    "hex_gem": hex_gem,
}
