"""Small helpers for writing Quillomo's SVG artwork from Python.

Every drawing is built as an `Svg` document: gradients and filters go into
<defs> through helper methods that hand back a `url(#id)` reference, shapes
are appended as raw SVG elements. Numbers are printed with few decimals so
the generated files stay small and stable between runs.
"""
import math
import random

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

LOGO_FONT = "/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf"


def f(v):
    """Formats a number compactly (at most 2 decimals)."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s,%s" % (f(x), f(y)) for x, y in points)


def poly_path(points, close=True):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points)
    return d + (" Z" if close else "")


def regular_polygon(cx, cy, r, n, start_deg=0.0):
    return [(cx + r * math.cos(math.radians(start_deg + 360.0 * i / n)),
             cy + r * math.sin(math.radians(start_deg + 360.0 * i / n)))
            for i in range(n)]


def star_points(cx, cy, r_out, r_in, n=5, start_deg=-90.0):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start_deg + 180.0 * i / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def rounded_poly_path(points, radius):
    """Closed polygon whose corners are rounded with quadratic curves of
    the given radius (clamped to half of each side)."""
    n = len(points)
    d = []
    for i in range(n):
        p0 = points[i - 1]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1 = math.hypot(*v1)
        l2 = math.hypot(*v2)
        r = min(radius, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * r, p1[1] + v1[1] / l1 * r)
        b = (p1[0] + v2[0] / l2 * r, p1[1] + v2[1] / l2 * r)
        d.append(("M" if i == 0 else "L") + "%s %s" % (f(a[0]), f(a[1])))
        d.append("Q%s %s %s %s" % (f(p1[0]), f(p1[1]), f(b[0]), f(b[1])))
    return " ".join(d) + " Z"


def circle_path(cx, cy, r):
    return ("M%s %s a%s %s 0 1 0 %s 0 a%s %s 0 1 0 %s 0 Z"
            % (f(cx - r), f(cy), f(r), f(r), f(2 * r), f(r), f(r), f(-2 * r)))


def mix(c1, c2, t):
    """Mixes two '#rrggbb' colours: t=0 gives c1, t=1 gives c2."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def darker(c, t):
    return mix(c, "#000000", t)


def lighter(c, t):
    return mix(c, "#ffffff", t)


class Svg:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, prefix="d"):
        self._n += 1
        return "%s%d" % (prefix, self._n)

    def add(self, s):
        self.body.append(s)

    def defn(self, s):
        self.defs.append(s)

    # --- paint servers -------------------------------------------------
    @staticmethod
    def _stops(stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else 1
            out.append('<stop offset="%s" stop-color="%s"%s/>'
                       % (f(off), col, "" if op == 1 else ' stop-opacity="%s"' % f(op)))
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False, extra=""):
        i = self.uid("g")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defn('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s%s>%s</linearGradient>'
                  % (i, f(x1), f(y1), f(x2), f(y2), units, extra, self._stops(stops)))
        return "url(#%s)" % i

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False, extra=""):
        i = self.uid("g")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        foc = ""
        if fx is not None:
            foc = ' fx="%s" fy="%s"' % (f(fx), f(fy))
        self.defn('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s%s>%s</radialGradient>'
                  % (i, f(cx), f(cy), f(r), foc, units, extra, self._stops(stops)))
        return "url(#%s)" % i

    def blur(self, sd, pad=0.5):
        i = self.uid("f")
        self.defn('<filter id="%s" x="-%s" y="-%s" width="%s" height="%s">'
                  '<feGaussianBlur stdDeviation="%s"/></filter>'
                  % (i, f(pad), f(pad), f(1 + 2 * pad), f(1 + 2 * pad), f(sd)))
        return "url(#%s)" % i

    def clip(self, inner):
        i = self.uid("c")
        self.defn('<clipPath id="%s">%s</clipPath>' % (i, inner))
        return "url(#%s)" % i

    def mask(self, inner):
        i = self.uid("m")
        self.defn('<mask id="%s" maskUnits="userSpaceOnUse" x="0" y="0" width="%d" height="%d">%s</mask>'
                  % (i, self.w, self.h, inner))
        return "url(#%s)" % i

    # --- shapes --------------------------------------------------------
    def path(self, d, fill="none", stroke=None, sw=None, extra=""):
        s = '<path d="%s" fill="%s"' % (d, fill)
        if stroke:
            s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, f(sw))
        self.add(s + extra + "/>")

    def circle(self, cx, cy, r, fill, extra=""):
        self.add('<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>' % (f(cx), f(cy), f(r), fill, extra))

    def ellipse(self, cx, cy, rx, ry, fill, extra=""):
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s/>'
                 % (f(cx), f(cy), f(rx), f(ry), fill, extra))

    def rect(self, x, y, w, h, fill, rx=0, extra=""):
        self.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s/>'
                 % (f(x), f(y), f(w), f(h), f(rx), fill, extra))

    def group(self, inner, extra=""):
        self.add("<g%s>%s</g>" % (extra, inner))

    def begin(self, extra=""):
        self.add("<g%s>" % extra)

    def end(self):
        self.add("</g>")

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                "<defs>\n%s\n</defs>\n%s\n</svg>\n"
                % (self.w, self.h, self.w, self.h, "\n".join(self.defs), "\n".join(self.body)))


class Font:
    """Turns text into SVG path data using a font's outlines."""

    def __init__(self, path=LOGO_FONT):
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upm = self.font["head"].unitsPerEm
        self.hmtx = self.font["hmtx"]
        os2 = self.font["OS/2"]
        self.cap = getattr(os2, "sCapHeight", 0) or 0.7 * self.upm
        self.kern = {}
        if "kern" in self.font:
            for table in self.font["kern"].kernTables:
                self.kern.update(getattr(table, "kernTable", {}))

    def glyph_name(self, ch):
        return self.cmap[ord(ch)]

    def advance(self, ch, size):
        return self.hmtx[self.glyph_name(ch)][0] * size / self.upm

    def glyph_path(self, ch, x, y, size, rot_deg=0.0, about=None):
        """Path data of one character whose baseline origin is (x, y)."""
        s = size / self.upm
        pen = SVGPathPen(self.glyphs, ntos=lambda v: f(v))
        if rot_deg and about is not None:
            ax, ay = about
            c = math.cos(math.radians(rot_deg))
            sn = math.sin(math.radians(rot_deg))
            # p' = R (p - a) + a with p = (x + s*u, y - s*v)
            ox, oy = x - ax, y - ay
            t = (s * c, s * sn, s * sn, -s * c,
                 c * ox - sn * oy + ax, sn * ox + c * oy + ay)
        else:
            t = (s, 0, 0, -s, x, y)
        self.glyphs[self.glyph_name(ch)].draw(TransformPen(pen, t))
        return pen.getCommands()

    def kerning(self, a, b, size):
        return self.kern.get((self.glyph_name(a), self.glyph_name(b)), 0) * size / self.upm

    def layout(self, text, size, tracking=0.0):
        """x offsets of each character of one line, and the line's advance."""
        xs, x = [], 0.0
        for i, ch in enumerate(text):
            if i:
                x += self.kerning(text[i - 1], ch, size) + tracking
            xs.append(x)
            x += self.advance(ch, size)
        return xs, x

    def width(self, text, size, tracking=0.0):
        return self.layout(text, size, tracking)[1]

    def bounds(self, ch):
        from fontTools.pens.boundsPen import BoundsPen
        bp = BoundsPen(self.glyphs)
        self.glyphs[self.glyph_name(ch)].draw(bp)
        return bp.bounds


def rng(seed):
    return random.Random(seed)
