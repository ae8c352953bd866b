"""Effect sprites: alarm light, spinner, particles (white, tinted by the
game), portals, the pixel-art bird and the heart."""
import math

from svgkit import Svg, circle_path, f, poly_path, star_points, rng


def alarm_light():
    # A rotating beacon: two long, bright beams and a hot core. The game tints it red and adds it
    # to the screen, so white here is the beam's full strength.
    s = Svg(384, 384)
    c = 192
    beam = s.rad([(0, "#ffffff", 1), (0.3, "#ffffff", 0.85), (0.75, "#ffffff", 0.35), (1, "#ffffff", 0)],
                 c, c, 190, user=True)
    soft = s.blur(3, 0.2)
    wedges = []
    for a0 in (0, 180):
        spread = 21
        pts = [(c, c)]
        for k in range(13):
            a = math.radians(a0 - spread + 2 * spread * k / 12)
            pts.append((c + 200 * math.cos(a), c + 200 * math.sin(a)))
        wedges.append(poly_path(pts))
    s.add('<path d="%s" fill="%s" filter="%s"/>' % (" ".join(wedges), beam, soft))
    glow = s.rad([(0, "#ffffff", 1), (0.35, "#ffffff", 0.85), (1, "#ffffff", 0)])
    s.circle(c, c, 70, glow)
    s.circle(c, c, 30, "#ffffff")
    s.circle(c, c, 40, "none", ' stroke="#ffffff" stroke-opacity="0.7" stroke-width="6"')
    return s.text()


def loading():
    s = Svg(128, 128)
    n = 12
    for i in range(n):
        t = i / (n - 1.0)
        a = math.radians(-90 + 360.0 * i / n)
        r = 3.5 + 6.5 * t
        s.circle(64 + 46 * math.cos(a), 64 + 46 * math.sin(a), r, "#ffffff",
                 ' fill-opacity="%s"' % f(0.2 + 0.8 * t))
    return s.text()


def particle_line():
    s = Svg(64, 64)
    g = s.lin([(0, "#ffffff", 0), (0.3, "#ffffff", 0.9), (0.5, "#ffffff", 1), (0.7, "#ffffff", 0.9),
               (1, "#ffffff", 0)], 0, 0, 1, 0)
    s.ellipse(32, 32, 30, 4, g, ' filter="%s"' % s.blur(0.8, 0.3))
    s.ellipse(32, 32, 20, 1.6, "#ffffff")
    return s.text()


def particle_smoke():
    s = Svg(64, 64)
    g = s.rad([(0, "#ffffff", 0.85), (0.5, "#ffffff", 0.5), (1, "#ffffff", 0)])
    for x, y, r in ((32, 32, 28), (25, 28, 16), (39, 27, 15), (34, 39, 16)):
        s.circle(x, y, r, g)
    return s.text()


def particle_flare():
    s = Svg(64, 64)
    glow = s.rad([(0, "#ffffff", 1), (0.2, "#ffffff", 0.85), (0.55, "#ffffff", 0.25), (1, "#ffffff", 0)])
    s.circle(32, 32, 31, glow)
    rays = s.lin([(0, "#ffffff", 0), (0.5, "#ffffff", 1), (1, "#ffffff", 0)], 0, 0, 1, 0)
    s.ellipse(32, 32, 31, 2.2, rays)
    s.ellipse(32, 32, 2.2, 31, s.lin([(0, "#ffffff", 0), (0.5, "#ffffff", 1), (1, "#ffffff", 0)]))
    s.circle(32, 32, 7, "#ffffff")
    return s.text()


def particle_puff():
    s = Svg(64, 64)
    blobs = ((32, 34, 17), (20, 30, 12), (44, 30, 12), (27, 20, 11), (39, 20, 11), (22, 42, 10),
             (42, 42, 10), (32, 46, 11))
    soft = s.blur(1.2, 0.2)
    s.add('<g fill="#d8d8d8" filter="%s">%s</g>'
          % (soft, "".join('<circle cx="%s" cy="%s" r="%s"/>' % (x + 1.5, y + 2, r) for x, y, r in blobs)))
    g = s.rad([(0, "#ffffff"), (0.75, "#ffffff"), (1, "#e6e6e6")], 0.4, 0.35, 0.7)
    s.add('<g filter="%s">%s</g>' % (soft, "".join(
        '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (x, y, r - 1.5, g) for x, y, r in blobs)))
    return s.text()


def particle_ring():
    s = Svg(64, 64)
    s.circle(32, 32, 27, "none", ' stroke="#ffffff" stroke-width="4" filter="%s"' % s.blur(0.7, 0.2))
    return s.text()


def spiral_arm(cx, cy, r0, r1, a0, turn, wmax, steps=36):
    left, right = [], []
    for i in range(steps + 1):
        t = i / float(steps)
        r = r0 + (r1 - r0) * t
        a = a0 + turn * t
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        # direction of travel
        dr = (r1 - r0)
        dx = dr * math.cos(a) - r * turn * math.sin(a)
        dy = dr * math.sin(a) + r * turn * math.cos(a)
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        w = wmax * math.sin(math.pi * min(1.0, t * 1.15)) * (0.35 + 0.65 * t) if t < 0.87 else \
            wmax * math.sin(math.pi * 0.999) + wmax * (1 - t) * 2.2
        w = max(0.3, w)
        left.append((x + nx * w / 2, y + ny * w / 2))
        right.append((x - nx * w / 2, y - ny * w / 2))
    return poly_path(left + right[::-1])


def portal(core, mid, edge, glow, dark_centre):
    s = Svg(160, 160)
    c = 80
    halo = s.rad([(0, glow, 0.9), (0.6, glow, 0.55), (0.8, glow, 0.25), (1, glow, 0)], c, c, 79, user=True)
    s.circle(c, c, 79, halo)
    disc = s.rad([(0, core), (0.55, mid), (1, edge)], c, c, 62, user=True)
    s.circle(c, c, 62, disc)
    arms = s.rad([(0, "#ffffff", 0.95), (0.6, "#ffffff", 0.7), (1, "#ffffff", 0.1)], c, c, 64, user=True)
    for k in range(5):
        a0 = k * 2 * math.pi / 5
        s.path(spiral_arm(c, c, 8, 66, a0, 2.6, 15), fill=arms)
    arms2 = s.rad([(0, mid, 0.0), (0.5, mid, 0.7), (1, edge, 0.9)], c, c, 60, user=True)
    for k in range(5):
        a0 = k * 2 * math.pi / 5 + 0.6
        s.path(spiral_arm(c, c, 12, 60, a0, 2.4, 8), fill=arms2)
    if dark_centre:
        hole = s.rad([(0, "#05081a", 1), (0.6, "#0a1440", 0.9), (1, "#0a1440", 0)])
        s.circle(c, c, 20, hole)
    else:
        s.circle(c, c, 18, s.rad([(0, "#ffffff", 1), (0.5, "#fff6c0", 0.9), (1, "#fff6c0", 0)]))
    return s.text()


# --- pixel-art bird --------------------------------------------------------------

BIRD_COLOURS = {
    "o": "#2a1e4f",   # outline
    "y": "#ffcf2e",   # body
    "Y": "#fff27a",   # highlight
    "d": "#f29a12",   # shade
    "w": "#ffffff",
    "k": "#1a1233",
    "b": "#ff8a1a",   # beak
    "B": "#e0560a",   # beak shade
    "p": "#ff8fae",   # cheek
    "g": "#ff9f1c",   # wing
    "G": "#ffd36e",   # wing highlight
}

WINGS = {
    # wing pixels as (row, first col, last col), before the body bob
    "up": [(3, 4, 5), (4, 3, 6), (5, 3, 7), (6, 3, 8), (7, 4, 9), (8, 5, 10), (9, 6, 11), (10, 7, 11),
           (11, 8, 11)],
    "mid": [(12, 5, 10), (13, 3, 11), (14, 4, 10), (15, 6, 9)],
    "down": [(13, 7, 11), (14, 6, 11), (15, 5, 10), (16, 4, 9), (17, 3, 8), (18, 3, 7), (19, 3, 6),
             (20, 4, 5)],
}


def bird_frame(wing, bob):
    g = [["." for _ in range(24)] for _ in range(24)]
    cx, cy, rx, ry = 11.5, 12.5 + bob, 7.6, 6.8

    def inside(x, y):
        return ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0

    for y in range(24):
        for x in range(24):
            if inside(x, y):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                col = "y"
                if dx * 0.6 + dy < -4.2:
                    col = "Y"
                elif dx * 0.3 + dy > 3.8:
                    col = "d"
                g[y][x] = col
    # tail feathers on the left
    for (x, y) in ((2, 9), (3, 9), (3, 10), (4, 10), (2, 11), (3, 11), (4, 11)):
        g[y + bob][x] = "g"
    # eye looking ahead, rosy cheek, beak
    for (x, y, c) in ((14, 9, "w"), (15, 9, "w"), (16, 9, "w"), (14, 10, "w"), (15, 10, "k"), (16, 10, "k"),
                      (14, 11, "w"), (15, 11, "k"), (16, 11, "k"), (15, 13, "p"), (16, 13, "p")):
        g[y + bob][x] = c
    for (x, y, c) in ((19, 11, "b"), (20, 11, "b"), (19, 12, "b"), (20, 12, "b"), (21, 12, "b"),
                      (19, 13, "B"), (20, 13, "B")):
        g[y + bob][x] = c

    def outline(cells):
        out = [row[:] for row in cells]
        for y in range(24):
            for x in range(24):
                if cells[y][x] != ".":
                    continue
                for ddx, ddy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + ddx, y + ddy
                    if 0 <= nx < 24 and 0 <= ny < 24 and cells[ny][nx] != ".":
                        out[y][x] = "o"
                        break
        return out

    g = outline(g)
    # the wing, with its own dark edge over the body
    spans = [(y + bob, x0, x1) for y, x0, x1 in WINGS[wing]]
    wing_px = {(x, y) for y, x0, x1 in spans for x in range(x0, x1 + 1)}
    for (x, y) in wing_px:
        for ddx, ddy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            n = (x + ddx, y + ddy)
            if n not in wing_px and 0 <= n[0] < 24 and 0 <= n[1] < 24:
                g[n[1]][n[0]] = "o"
    top = min(y for _, y in wing_px)
    for (x, y) in wing_px:
        g[y][x] = "G" if (y == top or (x, y - 1) not in wing_px) else "g"
    return g


def bird():
    s = Svg(96, 24)
    frames = [("up", 0), ("mid", 0), ("down", -1), ("mid", 0)]
    rects = []
    for i, (wing, bob) in enumerate(frames):
        g = bird_frame(wing, bob)
        for y in range(24):
            x = 0
            while x < 24:
                c = g[y][x]
                if c == ".":
                    x += 1
                    continue
                x1 = x
                while x1 + 1 < 24 and g[y][x1 + 1] == c:
                    x1 += 1
                rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="%s"/>'
                             % (i * 24 + x, y, x1 - x + 1, BIRD_COLOURS[c]))
                x = x1 + 1
    s.add('<g shape-rendering="crispEdges">%s</g>' % "".join(rects))
    return s.text()


def heart():
    s = Svg(256, 256)
    d = ("M128 226 C62 182 16 140 18 90 C20 50 52 28 84 30 C106 32 120 44 128 60 "
         "C136 44 150 32 172 30 C204 28 236 50 238 90 C240 140 194 182 128 226 Z")
    s.path(d, fill="#8c8c8c", stroke="#8c8c8c", sw=10)
    s.add('<path d="%s" fill="%s" transform="translate(128 130) scale(0.9) translate(-128 -128)"/>'
          % (d, s.rad([(0, "#ffffff"), (0.6, "#f4f4f4"), (1, "#c8c8c8")], 0.4, 0.32, 0.75)))
    s.ellipse(78, 78, 30, 18, s.lin([(0, "#ffffff"), (1, "#ffffff", 0.3)]), ' transform="rotate(-35 78 78)"')
    s.circle(112, 64, 7, "#ffffff")
    return s.text()


ART = {
    "alarm_light": alarm_light,
    "loading": loading,
    "particle_line": particle_line,
    "particle_smoke": particle_smoke,
    "particle_flare": particle_flare,
    "particle_puff": particle_puff,
    "particle_ring": particle_ring,
    "portal_in": lambda: portal("#0a1440", "#2a7ff2", "#5fe0ff", "#38c8ff", True),
    "portal_out": lambda: portal("#fff2a0", "#ff9a1f", "#ff4a2a", "#ff8a1f", False),
    "bird": bird,
    "heart": heart,
}
