"""The three board frames (default bricks, space hull, wooden planks).

Each strip holds 16 cells of 96 px and a 10 px fill block:
  0-2 bottom edge, 3-5 right edge, 6-8 left edge, 9-11 top edge,
  12 top-left, 13 top-right, 14 bottom-right, 15 bottom-left corner, 16 fill.

Every edge cell is drawn once in "edge space": u runs along the edge
(0..96) and v runs from the outer side (0) to the board side (96). The
wall fills v 0..80 and a rail runs along the board at v 80..96. Wall blocks
end exactly at the cell's ends, and the rail is the same everywhere along
u, so any variant joins any other. In a corner the top/bottom rail and the
left/right rail run straight through and cross over the board's corner,
where a stud covers the joint; the rest of the corner is one square block.
Light comes from the top left in screen space for every orientation.
"""
import math

from svgkit import Svg, f, mix, poly_path, rng, star_points, regular_polygon, rounded_poly_path

CELL = 96
WALL = 80           # wall depth; the rail covers WALL..CELL
EDGE_FRAMES = {"bottom": 0, "right": 3, "left": 6, "top": 9}
CORNER_FRAMES = {"tl": 12, "tr": 13, "br": 14, "bl": 15}
# Where a corner block's ornament sits, in corner space. The board's side columns stand half off the
# screen (only a >= 48 shows), so the ornament keeps to the half next to the board.
MEDALLION_A, MEDALLION_B = 64, 40


class Edge:
    """Maps edge space (u along, v outer->board) into a cell's pixels."""

    def __init__(self, kind):
        self.kind = kind
        self.vertical = kind in ("left", "right")

    def pt(self, u, v):
        k = self.kind
        if k == "top":
            return u, v
        if k == "bottom":
            return u, CELL - v
        if k == "left":
            return v, u
        return CELL - v, u

    def box(self, u0, v0, u1, v1):
        (x0, y0), (x1, y1) = self.pt(u0, v0), self.pt(u1, v1)
        return min(x0, x1), min(y0, y1), abs(x1 - x0), abs(y1 - y0)

    def along_v(self):
        """objectBoundingBox gradient vector from the outer side to the board side."""
        return {"top": (0, 0, 0, 1), "bottom": (0, 1, 0, 0),
                "left": (0, 0, 1, 0), "right": (1, 0, 0, 0)}[self.kind]

    def along_u(self):
        return (1, 0, 0, 0) if False else ((0, 0, 1, 0) if not self.vertical else (0, 0, 0, 1))


class Corner:
    """Maps corner space (a, b; the board's corner at a = b = 96) into a cell."""

    def __init__(self, kind):
        self.kind = kind

    def pt(self, a, b):
        k = self.kind
        x = a if k in ("tl", "bl") else CELL - a
        y = b if k in ("tl", "tr") else CELL - b
        return x, y

    def box(self, a0, b0, a1, b1):
        (x0, y0), (x1, y1) = self.pt(a0, b0), self.pt(a1, b1)
        return min(x0, x1), min(y0, y1), abs(x1 - x0), abs(y1 - y0)

    def rails(self):
        """The edge kinds whose rails cross in this corner."""
        return {"tl": ("top", "left"), "tr": ("top", "right"),
                "br": ("bottom", "right"), "bl": ("bottom", "left")}[self.kind]


def bevel_box(s, x, y, w, h, face, light, dark, b=4.0, rx=5.0, edge=None, ew=2.5):
    """A raised block lit from the top left: dark outline, lit and shaded
    bevels, then the face (a colour or gradient)."""
    if edge:
        s.rect(x, y, w, h, edge, rx=rx + 1)
        x, y, w, h = x + ew, y + ew, w - 2 * ew, h - 2 * ew
    s.rect(x, y, w, h, dark, rx=rx)
    s.rect(x, y, w - b * 0.7, h - b * 0.7, light, rx=rx)
    s.rect(x + b * 0.8, y + b * 0.8, w - b * 1.6, h - b * 1.6, face, rx=max(0.5, rx - b * 0.6))


# ------------------------------------------------------------------ default: bricks

class Bricks:
    fill = "#2b2466"
    mortar = "#2b2466"

    def __init__(self, s):
        self.s = s
        self.face = s.lin([(0, "#9d95ff"), (1, "#6f64e6")])
        self.face_corner = s.lin([(0, "#b3abff"), (1, "#7d72ee")])
        self.rail_fill = {}

    def brick(self, x, y, w, h, face=None):
        bevel_box(self.s, x, y, w, h, face or self.face, "#c8c2ff", "#4a3fb8", b=5, rx=6)

    def wall(self, m, variant):
        s = self.s
        s.rect(*m.box(0, 0, CELL, WALL), self.mortar)
        g = 3.0
        courses = [(0, 40, [(0, 96)]), (40, 80, [(0, 48), (48, 96)])]
        for v0, v1, bricks in courses:
            for u0, u1 in bricks:
                self.brick(*m.box(u0 + g, v0 + g, u1 - g, v1 - g))
        if variant == 1:
            # a hairline crack across the long brick
            pts = [m.pt(u, v) for u, v in ((30, 6), (36, 16), (33, 22), (41, 33))]
            s.path("M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts), stroke="#3a2f9a", sw=2.6)
            pts = [m.pt(u, v) for u, v in ((36, 16), (44, 19))]
            s.path("M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts), stroke="#3a2f9a", sw=2)
        elif variant == 2:
            # a little golden star set into a short brick
            cx, cy = m.pt(72, 60)
            s.path(poly_path(star_points(cx, cy, 9, 4, 5)), fill="#ffd84a", stroke="#8a5a00", sw=2)

    def rail(self, m):
        s = self.s
        key = m.kind
        if key not in self.rail_fill:
            x1, y1, x2, y2 = m.along_v()
            self.rail_fill[key] = s.lin([(0, "#7a4a00"), (0.12, "#ffb52e"), (0.42, "#fff0a0"),
                                         (0.7, "#ffc83a"), (0.92, "#d08000"), (1, "#6a3a00")],
                                        x1, y1, x2, y2)
        s.rect(*m.box(-1, WALL, CELL + 1, CELL), self.rail_fill[key])

    def corner_block(self, c, kind):
        s = self.s
        s.rect(*c.box(0, 0, WALL, WALL), self.mortar)
        x, y, w, h = c.box(3, 3, WALL - 3, WALL - 3)
        self.brick(x, y, w, h, self.face_corner)
        # The side columns stand half off the screen, so the medallion sits on the board's half.
        cx, cy = c.pt(MEDALLION_A, MEDALLION_B)
        s.circle(cx, cy, 14, "#4a3fb8")
        s.circle(cx, cy, 11.5, s.lin([(0, "#fff3a0"), (1, "#f0a020")]))
        s.path(poly_path(star_points(cx, cy + 0.7, 8.5, 3.9, 5)), fill="#fffbe0", stroke="#b86a00", sw=1.6)

    def stud(self, x, y):
        s = self.s
        s.circle(x, y, 11, "#6a3a00")
        s.circle(x, y, 8.5, s.rad([(0, "#fffbd0"), (0.5, "#ffd23a"), (1, "#d08000")], 0.35, 0.3, 0.7))


# ------------------------------------------------------------------ space: hull plates

class Hull:
    fill = "#121829"
    seam = "#121829"

    def __init__(self, s):
        self.s = s
        self.face = s.lin([(0, "#8494b8"), (0.5, "#68789e"), (1, "#4f5d80")])
        self.face_corner = s.lin([(0, "#96a6c8"), (1, "#56658a")])
        self.rail_fill = {}

    def plate(self, x, y, w, h, face=None):
        bevel_box(self.s, x, y, w, h, face or self.face, "#b4c2e0", "#2f3852", b=4, rx=4)

    def rivet(self, x, y, r=3.6):
        s = self.s
        s.circle(x + 0.8, y + 0.9, r, "#232a40")
        s.circle(x, y, r, "#c8d2ea")
        s.circle(x - 0.6, y - 0.7, r * 0.5, "#ffffff")

    def wall(self, m, variant):
        s = self.s
        s.rect(*m.box(0, 0, CELL, WALL), self.seam)
        g = 2.0
        x, y, w, h = m.box(g, g, CELL - g, WALL - g)
        self.plate(x, y, w, h)
        for u, v in ((9, 9), (87, 9), (9, 71), (87, 71)):
            self.rivet(*m.pt(u, v))
        if variant == 1:
            # a vent grille
            for i in range(4):
                x, y, w, h = m.box(24 + i * 13, 22, 32 + i * 13, 58)
                s.rect(x, y, w, h, "#1b2236", rx=3)
                s.rect(x + 1, y + 1, max(1, w - 2.5), max(1, h - 2.5), "#2b3450", rx=2)
        elif variant == 2:
            # a warning-striped hatch with a small status light
            x, y, w, h = m.box(22, 24, 74, 56)
            clip = s.clip('<rect x="%s" y="%s" width="%s" height="%s" rx="4"/>' % (f(x), f(y), f(w), f(h)))
            s.rect(x - 1.5, y - 1.5, w + 3, h + 3, "#1b2236", rx=5)
            s.rect(x, y, w, h, "#ffc21a", rx=4)
            stripes = "".join('<path d="M%s %s l14 0 l-28 60 l-14 0 Z"/>' % (f(x + i * 20), f(y - 4))
                              for i in range(-1, 6))
            s.add('<g clip-path="%s" fill="#2a2a34">%s</g>' % (clip, stripes))
            lx, ly = m.pt(48, 12)
            s.circle(lx, ly, 5.5, "#1b2236")
            s.circle(lx, ly, 4, "#3dff9a")
            s.circle(lx - 1, ly - 1, 1.6, "#eafff4")

    def rail(self, m):
        s = self.s
        key = m.kind
        if key not in self.rail_fill:
            x1, y1, x2, y2 = m.along_v()
            self.rail_fill[key] = s.lin([(0, "#1b2236"), (0.14, "#0f6f9a"), (0.34, "#39d8ff"),
                                         (0.5, "#e6fdff"), (0.66, "#39d8ff"), (0.86, "#0f6f9a"),
                                         (1, "#1b2236")], x1, y1, x2, y2)
        s.rect(*m.box(-1, WALL, CELL + 1, CELL), self.rail_fill[key])

    def corner_block(self, c, kind):
        s = self.s
        s.rect(*c.box(0, 0, WALL, WALL), self.seam)
        x, y, w, h = c.box(2, 2, WALL - 2, WALL - 2)
        self.plate(x, y, w, h, self.face_corner)
        # a round porthole with a glint of space behind it, on the half of the corner that shows
        cx, cy = c.pt(MEDALLION_A, MEDALLION_B)
        s.circle(cx, cy, 15, "#2f3852")
        s.circle(cx, cy, 13, s.lin([(0, "#d8e0f2"), (1, "#7e8cb0")]))
        s.circle(cx, cy, 9.5, "#1b2236")
        s.circle(cx, cy, 8.3, s.rad([(0, "#4a3aa8"), (1, "#120c3a")], 0.4, 0.35, 0.7))
        s.circle(cx + 2.4, cy + 1.8, 1, "#ffffff")
        s.circle(cx - 3, cy + 3.6, 0.8, "#ffffff")
        s.ellipse(cx - 3, cy - 3.6, 3.6, 2, "#ffffff", ' fill-opacity="0.55" transform="rotate(-35 %s %s)"'
                  % (f(cx - 3), f(cy - 3.6)))
        for a in range(8):
            ang = math.radians(a * 45 + 22.5)
            self.rivet(cx + 11.3 * math.cos(ang), cy + 11.3 * math.sin(ang), 1.3)

    def stud(self, x, y):
        s = self.s
        s.circle(x, y, 12, "#1b2236")
        s.circle(x, y, 9.5, "#3a4562")
        s.circle(x, y, 6.5, s.rad([(0, "#ffffff"), (0.4, "#9ff2ff"), (1, "#18b4f0")]))


# ------------------------------------------------------------------ third: wooden planks

class Planks:
    fill = "#3a2414"
    gap = "#3a2414"

    def __init__(self, s):
        self.s = s
        self.faces = {}
        self.rail_fill = {}

    def face(self, m, shade):
        key = (m.vertical, shade)
        if key not in self.faces:
            a, b = (("#f0b56a", "#d48a3e") if shade == 0 else ("#e6a65a", "#c57a32"))
            vec = (0, 0, 0, 1) if not m.vertical else (0, 0, 1, 0)
            self.faces[key] = self.s.lin([(0, a), (1, b)], *vec)
        return self.faces[key]

    def plank(self, m, u0, v0, u1, v1, shade, seed, knot=None):
        s = self.s
        x, y, w, h = m.box(u0, v0, u1, v1)
        bevel_box(s, x, y, w, h, self.face(m, shade), "#ffd49a", "#8a4e1c", b=4, rx=4)
        r = rng(seed)
        # grain: gentle waves running along the plank
        clip = s.clip('<rect x="%s" y="%s" width="%s" height="%s" rx="3"/>' % (f(x + 3), f(y + 3), f(w - 6), f(h - 6)))
        paths = []
        for i in range(3):
            v = v0 + (v1 - v0) * (0.28 + 0.22 * i) + r.uniform(-2, 2)
            amp = r.uniform(1.2, 2.6)
            ph = r.uniform(0, 6.28)
            pts = [m.pt(u, v + amp * math.sin(ph + u / 14.0)) for u in range(int(u0) + 4, int(u1) - 3, 4)]
            paths.append("M" + " L".join("%s %s" % (f(px), f(py)) for px, py in pts))
        s.add('<g clip-path="%s" fill="none" stroke="#a8642a" stroke-width="2" stroke-linecap="round" '
              'stroke-opacity="0.65">%s</g>' % (clip, "".join('<path d="%s"/>' % p for p in paths)))
        if knot:
            ku, kv = knot
            kx, ky = m.pt(ku, kv)
            rx, ry = (7, 4.5) if not m.vertical else (4.5, 7)
            s.ellipse(kx, ky, rx + 3, ry + 2.5, "#c07a38")
            s.ellipse(kx, ky, rx, ry, "#8a4e1c")
            s.ellipse(kx, ky, rx * 0.45, ry * 0.45, "#5e3212")
        for u in (7, (u1 - u0) - 7):
            nx, ny = m.pt(u0 + u, (v0 + v1) / 2)
            s.circle(nx, ny, 2.8, "#5e3212")
            s.circle(nx - 0.6, ny - 0.6, 1.3, "#d9a070")

    def wall(self, m, variant):
        s = self.s
        s.rect(*m.box(0, 0, CELL, WALL), self.gap)
        g = 1.5
        knots = {0: (None, None), 1: ((34, 20), None), 2: (None, (62, 60))}[variant]
        self.plank(m, g, g, CELL - g, 40 - g, 0, 11 + variant, knots[0])
        self.plank(m, g, 40 + g, CELL - g, WALL - g, 1, 23 + variant, knots[1])
        if variant == 2:
            pts = [m.pt(u, v) for u, v in ((16, 10), (24, 13), (31, 12))]
            s.path("M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts), stroke="#6e3a14", sw=2.2)

    def rail(self, m):
        s = self.s
        key = m.kind
        if key not in self.rail_fill:
            x1, y1, x2, y2 = m.along_v()
            self.rail_fill[key] = s.lin([(0, "#3a1c08"), (0.15, "#8a4a1e"), (0.4, "#c9864a"),
                                         (0.6, "#a8622c"), (0.88, "#6a3410"), (1, "#2e1606")],
                                        x1, y1, x2, y2)
        s.rect(*m.box(-1, WALL, CELL + 1, CELL), self.rail_fill[key])

    def corner_block(self, c, kind):
        s = self.s
        s.rect(*c.box(0, 0, WALL, WALL), self.gap)
        x, y, w, h = c.box(1.5, 1.5, WALL - 1.5, WALL - 1.5)
        bevel_box(s, x, y, w, h, "#e4a860", "#ffd49a", "#8a4e1c", b=4, rx=5)
        # end grain: growth rings around an off-centre heart
        cx, cy = c.pt(MEDALLION_A - 2, MEDALLION_B + 3)
        clip = s.clip('<rect x="%s" y="%s" width="%s" height="%s" rx="3"/>' % (f(x + 4), f(y + 4), f(w - 8), f(h - 8)))
        rings = "".join('<circle cx="%s" cy="%s" r="%s"/>' % (f(cx), f(cy), f(r)) for r in (6, 13, 20, 28, 37, 47))
        s.add('<g clip-path="%s" fill="none" stroke="#b06a2c" stroke-width="2.4" stroke-opacity="0.75">%s</g>'
              % (clip, rings))
        s.circle(cx, cy, 3, "#8a4e1c")
        s.path("M%s %s L%s %s" % (f(cx + 4), f(cy - 3), f(cx + 22), f(cy - 16)), stroke="#6e3a14", sw=2)

    def stud(self, x, y):
        s = self.s
        s.circle(x, y, 10.5, "#2e1606")
        s.circle(x, y, 8, s.rad([(0, "#fff2c0"), (0.5, "#e0b050"), (1, "#9a6a18")], 0.35, 0.3, 0.7))
        s.path("M%s %s L%s %s" % (f(x - 4.5), f(y), f(x + 4.5), f(y)), stroke="#7a5010", sw=1.8)


def strip(theme_cls):
    s = Svg(CELL * 16 + 10, CELL)
    th = theme_cls(s)
    # the spare column beside the fill block keeps the fill colour
    s.rect(CELL * 16, 0, 10, CELL, th.fill)
    # The fill block is stretched unfiltered over the bands above and below the board, so each of
    # its 10 x 10 pixels becomes a wide cell: alternate columns in a slightly lighter shade make
    # the bands a quiet pinstripe instead of a flat colour.
    for col in range(1, 10, 2):
        s.rect(CELL * 16 + col, 0, 1, 10, mix(th.fill, "#ffffff", 0.07))

    def cell(index, draw):
        clip = s.clip('<rect x="0" y="0" width="%d" height="%d"/>' % (CELL, CELL))
        s.begin(' transform="translate(%d 0)"' % (index * CELL))
        s.begin(' clip-path="%s"' % clip)
        draw()
        s.end()
        s.end()

    for kind, first in EDGE_FRAMES.items():
        for variant in range(3):
            m = Edge(kind)

            def draw(m=m, variant=variant):
                th.wall(m, variant)
                th.rail(m)
            cell(first + variant, draw)
    for kind, index in CORNER_FRAMES.items():
        c = Corner(kind)

        def draw(c=c, kind=kind):
            th.corner_block(c, kind)
            for rail_kind in c.rails():
                th.rail(Edge(rail_kind))
            th.stud(*c.pt(WALL + 8, WALL + 8))
        cell(index, draw)
    return s.text()


ART = {
    "border_default": lambda: strip(Bricks),
    "border_space": lambda: strip(Hull),
    "border_third": lambda: strip(Planks),
}
