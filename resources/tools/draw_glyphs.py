#!/usr/bin/env python3
"""Draws Sorv's button and event glyphs and its program icon.

Every glyph bitmap is 32 x 16: the coloured 16 x 16 glyph on the left, its grey
form on the right, on a fuchsia (255, 0, 255) background that the program draws
as transparent. Bitmaps are 8-bit with a colour table, except BTN_DLG_OK which
is 24-bit. The icon is a 256 x 256 RGBA PNG plus the same drawing as SVG.

Shapes are filled at 8 x 8 samples per pixel; a glyph pixel is opaque when at
least half its samples are painted and then takes their mean colour, so edges
inside a glyph are smooth while its outline stays crisp against the fuchsia.

Usage: python3 resources/tools/draw_glyphs.py [--preview preview.png]
Standard library only.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)
FUCHSIA = (255, 0, 255)

# ---------------------------------------------------------------- geometry


def area(points):
    return 0.5 * sum(points[i - 1][0] * p[1] - p[0] * points[i - 1][1] for i, p in enumerate(points))


def contour(points, hole=False):
    """A closed contour; outer contours run one way and holes the other, so
    that non-zero filling unites overlapping outers and cuts holes."""
    pts = [(float(x), float(y)) for x, y in points]
    if (area(pts) < 0) != hole:
        pts.reverse()
    return pts, hole


def circle(cx, cy, r, hole=False, n=48):
    return contour([(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n))
                    for i in range(n)], hole)


def rect(x0, y0, x1, y1, hole=False):
    return contour([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], hole)


def round_rect(x0, y0, x1, y1, r, n=8):
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90),
                       (x0 + r, y0 + r, 180)):
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return contour(pts)


def capsule(x0, y0, x1, y1, width, n=10):
    """A line from (x0, y0) to (x1, y1) with round ends."""
    r = width / 2
    a = math.atan2(y1 - y0, x1 - x0)
    pts = []
    for cx, cy, start in ((x1, y1, a - math.pi / 2), (x0, y0, a + math.pi / 2)):
        for i in range(n + 1):
            t = start + math.pi * i / n
            pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return contour(pts)


def polyline(points, width):
    return [capsule(*points[i], *points[i + 1], width) for i in range(len(points) - 1)]


def arc(cx, cy, r, width, a0, a1, n=32):
    """A thick arc; angles in degrees, 0 to the right, growing clockwise on screen."""
    ro, ri = r + width / 2, r - width / 2
    angles = [math.radians(a0 + (a1 - a0) * i / n) for i in range(n + 1)]
    outer = [(cx + ro * math.cos(a), cy + ro * math.sin(a)) for a in angles]
    inner = [(cx + ri * math.cos(a), cy + ri * math.sin(a)) for a in reversed(angles)]
    return contour(outer + inner)


def ring(cx, cy, r_outer, r_inner):
    return [circle(cx, cy, r_outer), circle(cx, cy, r_inner, hole=True)]


def gear(cx, cy, r_outer, r_inner, teeth, grow=0.0):
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step - math.pi / 2
        for frac, r in ((-0.30, r_inner), (-0.17, r_outer), (0.17, r_outer), (0.30, r_inner)):
            pts.append((cx + (r + grow) * math.cos(a + frac * step),
                        cy + (r + grow) * math.sin(a + frac * step)))
    return contour(pts)


def star(cx, cy, r_outer, r_inner, points=4):
    pts = []
    for i in range(points * 2):
        r = r_outer if i % 2 == 0 else r_inner
        a = -math.pi / 2 + math.pi * i / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return contour(pts)


def moved(shape, dx, dy, scale=1.0, ox=0.0, oy=0.0):
    """Shape scaled about (ox, oy), then shifted."""
    return [([(ox + (x - ox) * scale + dx, oy + (y - oy) * scale + dy) for x, y in pts], hole)
            for pts, hole in shape]


def as_shape(*parts):
    shape = []
    for part in parts:
        if isinstance(part, tuple):
            shape.append(part)
        else:
            shape.extend(as_shape(*part))
    return shape

# ---------------------------------------------------------------- fills


class Gradient:
    """Linear gradient from colour c0 at p0 to c1 at p1."""

    def __init__(self, c0, c1, p0, p1):
        self.c0, self.c1, self.p0, self.p1 = c0, c1, p0, p1
        dx, dy = p1[0] - p0[0], p1[1] - p0[1]
        self.dx, self.dy, self.len2 = dx, dy, dx * dx + dy * dy or 1.0

    def at(self, x, y):
        t = ((x - self.p0[0]) * self.dx + (y - self.p0[1]) * self.dy) / self.len2
        t = min(1.0, max(0.0, t))
        return tuple(round(a + (b - a) * t) for a, b in zip(self.c0, self.c1))


def vgrad(c0, c1, y0, y1):
    return Gradient(c0, c1, (0, y0), (0, y1))


def dgrad(c0, c1, x0, y0, x1, y1):
    return Gradient(c0, c1, (x0, y0), (x1, y1))

# ---------------------------------------------------------------- canvas


class Canvas:
    """Samples of a drawing of size units x units, ss samples per unit."""

    def __init__(self, units, ss):
        self.units, self.ss = units, ss
        self.n = units * ss
        self.scale = self.n / units
        self.samples = [[None] * self.n for _ in range(self.n)]
        self.ops = []  # kept for the SVG

    def fill(self, shape, paint, outline=None, width=0.9):
        """Fills shape with paint (a colour, a Gradient or None to erase); with
        outline, first a band of that colour and width around it."""
        shape = as_shape(shape)
        if outline is not None:
            self.ops.append(('stroke', shape, outline, width))
            for k in range(16):
                a = 2 * math.pi * k / 16
                for w in (width, width * 0.5):
                    self._fill(moved(shape, w * math.cos(a), w * math.sin(a)), outline)
        self.ops.append(('fill', shape, paint, 0))
        self._fill(shape, paint)

    def _fill(self, shape, paint):
        s = self.scale
        edges = []
        for pts, _hole in shape:
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i - 1], pts[i]
                if y0 != y1:
                    edges.append((x0 * s, y0 * s, x1 * s, y1 * s, 1 if y1 > y0 else -1))
        if not edges:
            return
        ymin = max(0, int(math.floor(min(min(e[1], e[3]) for e in edges))))
        ymax = min(self.n - 1, int(math.ceil(max(max(e[1], e[3]) for e in edges))))
        for row in range(ymin, ymax + 1):
            yc = row + 0.5
            hits = []
            for x0, y0, x1, y1, d in edges:
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    hits.append((x0 + (yc - y0) * (x1 - x0) / (y1 - y0), d))
            hits.sort()
            wind = 0
            line = self.samples[row]
            for i, (x, d) in enumerate(hits):
                prev = wind
                wind += d
                if prev == 0 and wind != 0:
                    start = x
                elif prev != 0 and wind == 0:
                    a = max(0, int(math.ceil(start - 0.5)))
                    b = min(self.n, int(math.ceil(x - 0.5)))
                    if isinstance(paint, Gradient):
                        for c in range(a, b):
                            line[c] = paint.at((c + 0.5) / s, yc / s)
                    else:
                        line[a:b] = [paint] * (b - a)

    def resolve(self, threshold):
        """Pixels as (r, g, b, coverage 0..1); colour None where empty."""
        ss = self.ss
        out = []
        for py in range(self.units):
            row = []
            for px in range(self.units):
                tot = [0, 0, 0]
                count = 0
                for sy in range(py * ss, py * ss + ss):
                    line = self.samples[sy]
                    for sx in range(px * ss, px * ss + ss):
                        c = line[sx]
                        if c is not None:
                            tot[0] += c[0]
                            tot[1] += c[1]
                            tot[2] += c[2]
                            count += 1
                cover = count / (ss * ss)
                if count == 0 or cover < threshold:
                    row.append(None)
                else:
                    row.append((round(tot[0] / count), round(tot[1] / count),
                                round(tot[2] / count), cover))
            out.append(row)
        return out

# ---------------------------------------------------------------- palette

INK = (40, 40, 52)
WHITE = (255, 255, 255)
BLUE_DARK = (16, 52, 140)
BLUE_LIGHT = (120, 180, 245)
BLUE = (34, 96, 210)
GREEN_DARK = (18, 100, 24)
GREEN_LIGHT = (140, 230, 110)
GREEN = (40, 170, 50)
RED_DARK = (130, 10, 10)
RED_LIGHT = (255, 120, 110)
RED = (215, 30, 30)
WARN_DARK = (150, 92, 8)
WARN_LIGHT = (255, 226, 120)
WARN = (235, 160, 20)
STEEL_DARK = (64, 70, 84)
STEEL_LIGHT = (235, 238, 244)
STEEL = (150, 158, 172)


def blue_fill(y0=1, y1=15):
    return vgrad(BLUE_LIGHT, BLUE, y0, y1)


def green_fill(y0=1, y1=15):
    return vgrad(GREEN_LIGHT, GREEN, y0, y1)


def red_fill(y0=1, y1=15):
    return vgrad(RED_LIGHT, RED, y0, y1)

# ---------------------------------------------------------------- pictures


def sheet(c):
    c.fill(rect(2, 2, 11, 14), vgrad(WHITE, (214, 222, 236), 2, 14), outline=(70, 78, 96))
    for y in (4, 7, 10):
        c.fill(rect(3.5, y, 5, y + 1.3), BLUE)
        c.fill(rect(6, y + 0.15, 10, y + 1.15), (120, 130, 150))


def speaker(c, cone, dx=0.0, dy=0.0, scale=1.0, waves=True, ink=BLUE_DARK):
    def m(shape):
        return moved(as_shape(shape), dx, dy, scale, 8, 8)
    c.fill(m(rect(2, 5.5, 5.5, 10.5)), vgrad((130, 136, 150), (60, 66, 80), 5.5, 10.5), outline=INK)
    c.fill(m(contour([(5.5, 5.5), (10, 1.5), (10, 14.5), (5.5, 10.5)])),
           dgrad(tuple(min(255, v + 90) for v in cone), cone, 6, 2, 10, 12), outline=ink)
    if waves:
        c.fill(m(arc(9.5, 8, 3.2, 1.1, -38, 38)), ink)
        c.fill(m(arc(9.5, 8, 5.4, 1.1, -40, 40)), ink)


def slider_panel(c):
    c.fill(round_rect(5.5, 1.5, 14.5, 12.5, 1), vgrad((248, 248, 252), (200, 204, 216), 1.5, 12.5),
           outline=(70, 78, 96))
    for x, knob in ((8.5, 8.2), (12.0, 4.8)):
        c.fill(rect(x - 0.5, 3.2, x + 0.5, 11.0), (96, 102, 118))
        c.fill(rect(x - 1.6, knob - 0.8, x + 1.6, knob + 0.8), vgrad((150, 156, 172), (60, 66, 82), knob - 1, knob + 1))


def volume_picture(cone):
    def draw(c):
        slider_panel(c)
        speaker(c, cone, dx=-2.4, dy=2.3, scale=0.76, waves=False, ink=INK)
    return draw


def media(c):
    speaker(c, BLUE)


def media_quiet(c):
    speaker(c, BLUE, waves=False)


def stop_picture(c, waves=True):
    speaker(c, BLUE, dx=0.3, scale=0.86, waves=waves)
    bar = capsule(3.4, 3.4, 12.6, 12.6, 1.9)
    c.fill(as_shape(ring(8, 8, 7.2, 5.3), [bar]), vgrad((255, 70, 60), (200, 10, 10), 0, 16),
           outline=RED_DARK, width=0.6)


def red_square(c):
    c.fill(round_rect(1.5, 1.5, 14.5, 14.5, 2.2), dgrad((255, 110, 100), (190, 16, 16), 2, 2, 14, 14),
           outline=RED_DARK)


def close_picture(c):
    red_square(c)
    c.fill([capsule(5, 5, 11, 11, 2.2), capsule(11, 5, 5, 11, 2.2)], WHITE)


def shutdown_picture(c):
    red_square(c)
    c.fill([arc(8, 8.6, 3.9, 1.8, -55, 235), capsule(8, 3.2, 8, 8, 1.8)], WHITE)


def clock(c):
    c.fill(circle(8, 8, 6.8), dgrad((150, 235, 120), (20, 130, 30), 3, 2, 13, 14), outline=GREEN_DARK)
    c.fill(circle(8, 8, 5.0), vgrad(WHITE, (228, 232, 240), 3, 13), outline=(60, 110, 60), width=0.5)
    for a in range(0, 360, 90):
        x, y = 8 + 4.0 * math.cos(math.radians(a)), 8 + 4.0 * math.sin(math.radians(a))
        c.fill(circle(x, y, 0.55), INK)
    c.fill([capsule(8, 8, 8, 4.3, 1.1), capsule(8, 8, 10.8, 9.6, 1.2)], INK)
    c.fill(circle(8, 8, 0.9), RED)


def list_new(c):
    sheet(c)
    c.fill(star(12, 4, 4.0, 1.3), vgrad((255, 250, 160), (255, 196, 0), 0, 8), outline=(196, 120, 0), width=0.7)


def list_edit(c):
    sheet(c)
    # A pencil lying from the upper right down to its point at the lower left.
    ux, uy = -0.7071, 0.7071  # along the pencil, towards the point
    vx, vy = 0.7071, 0.7071   # across it
    def quad(s0, s1, w0, w1):
        bx, by = 14.2, 4.2
        return contour([(bx + ux * s0 - vx * w0, by + uy * s0 - vy * w0),
                        (bx + ux * s0 + vx * w0, by + uy * s0 + vy * w0),
                        (bx + ux * s1 + vx * w1, by + uy * s1 + vy * w1),
                        (bx + ux * s1 - vx * w1, by + uy * s1 - vy * w1)])
    outline = [quad(0, 8, 1.6, 1.6), quad(8, 11.6, 1.6, 0.05)]
    c.fill(outline, INK, outline=INK, width=0.6)
    c.fill(quad(0, 1.6, 1.25, 1.25), (236, 120, 150))
    c.fill(quad(1.6, 2.4, 1.25, 1.25), (170, 176, 190))
    c.fill(quad(2.4, 8, 1.25, 1.25), dgrad((255, 224, 90), (230, 150, 10), 12, 2, 14, 6))
    c.fill(quad(8, 10.3, 1.25, 0.3), (236, 206, 160))


def list_del(c):
    sheet(c)
    c.fill([capsule(9.6, 9.6, 14, 14, 2.2), capsule(14, 9.6, 9.6, 14, 2.2)], red_fill(9, 15),
           outline=RED_DARK, width=0.7)


def blue_square(c):
    c.fill(round_rect(1.5, 1.5, 14.5, 14.5, 2.4), dgrad(BLUE_LIGHT, (20, 76, 190), 2, 2, 12, 15),
           outline=BLUE_DARK)


def move_up(c):
    blue_square(c)
    c.fill(polyline([(4.6, 10.2), (8, 6.2), (11.4, 10.2)], 2.3), WHITE)


def move_down(c):
    blue_square(c)
    c.fill(polyline([(4.6, 5.8), (8, 9.8), (11.4, 5.8)], 2.3), WHITE)


def gear_wheel(c):
    c.fill([gear(7, 7, 6.2, 4.6, 8), circle(7, 7, 1.9, hole=True)],
           dgrad(STEEL_LIGHT, (110, 118, 134), 2, 2, 12, 12), outline=STEEL_DARK, width=0.8)


def event_start(c):
    gear_wheel(c)
    c.fill(contour([(9, 7.5), (15, 11.25), (9, 15)]), green_fill(7.5, 15), outline=GREEN_DARK, width=0.8)


def event_stop(c):
    gear_wheel(c)
    c.fill(rect(9, 9, 14.6, 14.6), red_fill(9, 15), outline=RED_DARK, width=0.8)


def help_sign(c):
    c.fill(circle(8, 8, 6.9), dgrad((140, 196, 250), (20, 80, 196), 3, 2, 12, 15), outline=BLUE_DARK)
    c.fill([arc(8, 6.0, 2.35, 1.9, 180, 395), capsule(9.6, 8.0, 8.1, 9.0, 1.9), capsule(8.1, 9.0, 8.1, 9.9, 1.9),
            circle(8.1, 12.3, 1.15)], WHITE)


def dlg_ok(c):
    c.fill(polyline([(2.8, 8.4), (6.4, 12.0), (13.4, 3.6)], 3.0), dgrad((160, 240, 120), (20, 140, 30), 3, 3, 12, 13),
           outline=GREEN_DARK, width=0.8)


def dlg_cancel(c):
    c.fill([capsule(3.6, 3.6, 12.4, 12.4, 2.9), capsule(12.4, 3.6, 3.6, 12.4, 2.9)], red_fill(2, 14),
           outline=RED_DARK, width=0.8)


def play(c):
    c.fill(contour([(4.2, 2.4), (13.4, 8), (4.2, 13.6)]), green_fill(2, 14), outline=GREEN_DARK)


def play_stop(c):
    c.fill(rect(3.2, 3.2, 12.8, 12.8), red_fill(3, 13), outline=RED_DARK)


def volume_test(c):
    shape = [contour([(8.6, 3.0), (14.6, 8), (8.6, 13.0)]), rect(5.0, 6.4, 9.0, 9.6),
             rect(0.9, 6.4, 2.2, 9.6), rect(3.1, 6.4, 4.2, 9.6)]
    c.fill(shape, dgrad(BLUE_LIGHT, BLUE, 4, 3, 12, 13), outline=BLUE_DARK, width=0.8)


def small_tick(c):
    c.fill(polyline([(4.2, 8.4), (6.8, 11.0), (11.8, 5.0)], 2.2), green_fill(5, 11), outline=GREEN_DARK, width=0.7)


def small_cross(c):
    c.fill([capsule(5.2, 5.2, 10.8, 10.8, 2.1), capsule(10.8, 5.2, 5.2, 10.8, 2.1)], red_fill(5, 11),
           outline=RED_DARK, width=0.7)


def small_warning(c):
    """A warning triangle with an exclamation mark: the event will fail."""
    c.fill(contour([(8.0, 1.8), (14.6, 13.8), (1.4, 13.8)]), vgrad(WARN_LIGHT, WARN, 2, 14),
           outline=WARN_DARK, width=0.7)
    c.fill([capsule(8.0, 5.6, 8.0, 9.0, 1.7), circle(8.0, 11.5, 1.0)], INK)


def small_exclamation(fill, dark):
    """A bar and a dot, the size of the tick and the cross."""
    def draw(c):
        c.fill(capsule(8.0, 3.4, 8.0, 7.6, 2.3), fill, outline=dark, width=0.6)
        c.fill(circle(8.0, 11.6, 1.35), fill, outline=dark, width=0.6)
    return draw

# ---------------------------------------------------------------- channel badges

DIGITS = {
    1: [".#.", "##.", ".#.", ".#.", "###"],
    2: ["##.", "..#", ".#.", "#..", "###"],
    3: ["##.", "..#", ".#.", "..#", "##."],
    4: ["#.#", "#.#", "###", "..#", "..#"],
    5: ["###", "#..", "##.", "..#", "##."],
}


def with_badge(draw, digit):
    """The picture with a blue digit at its top right, set off from what lies
    under it by a white rim."""
    ox, oy = 12, 0
    cells = {(ox + x, oy + y) for y, line in enumerate(DIGITS[digit]) for x, ch in enumerate(line) if ch == '#'}

    def badge(pixels):
        for x, y in cells:
            for nx in range(x - 1, x + 2):
                for ny in range(y - 1, y + 2):
                    if 0 <= nx < 16 and 0 <= ny < 16 and (nx, ny) not in cells and pixels[ny][nx] is not None:
                        pixels[ny][nx] = (255, 255, 255, 1.0)
        for x, y in cells:
            pixels[y][x] = (0, 48, 210, 1.0)
    return draw, badge


GLYPHS = {
    'BTN_LIST_NEW': list_new,
    'BTN_LIST_EDIT': list_edit,
    'BTN_LIST_DEL': list_del,
    'BTN_MOVE_UP': move_up,
    'BTN_MOVE_DOWN': move_down,
    'BTN_EVENT_START': event_start,
    'BTN_EVENT_STOP': event_stop,
    'BTN_HELP': help_sign,
    'BTN_DLG_OK': dlg_ok,
    'BTN_DLG_CANCEL': dlg_cancel,
    'BTN_PLAY': play,
    'BTN_PLAY_STOP': play_stop,
    'BTN_VOLUME_TEST': volume_test,
    'BTN_ICN_CLOCK': clock,
    'BTN_ICN_MEDIA': media,
    'BTN_ICN_VOLUME': volume_picture(BLUE),
    'BTN_ICN_STOP': stop_picture,
    'BTN_ICN_CLOSE': close_picture,
    'BTN_ICN_SHUTDOWN': shutdown_picture,
    'BTN_ICN_VOLUMEWAVE': volume_picture(GREEN),
    'BTN_ICN_DONE': small_tick,
    'BTN_ICN_SKIP': small_cross,
    'BTN_ICN_VOLUMESYNTH': volume_picture(RED),
    'BTN_ICN_WARN': small_warning,
    'BTN_ICN_MISSED': small_exclamation(vgrad(WARN_LIGHT, WARN, 4, 12), WARN_DARK),
    'BTN_ICN_FAILED': small_exclamation(red_fill(4, 12), RED_DARK),
}
for _n in range(1, 6):
    GLYPHS['BTN_ICN_MEDIA%d' % _n] = with_badge(media_quiet, _n)
    GLYPHS['BTN_ICN_STOP%d' % _n] = with_badge(lambda c: stop_picture(c, waves=False), _n)

TRUE_COLOUR = {'BTN_DLG_OK'}

# ---------------------------------------------------------------- glyph bitmaps


def grey(colour):
    """The disabled form: a lighter, flatter grey of the colour's luminance."""
    lum = 0.299 * colour[0] + 0.587 * colour[1] + 0.114 * colour[2]
    g = round(80 + lum * 0.62)
    return (g, g, g)


def render_glyph(draw):
    post = None
    if isinstance(draw, tuple):
        draw, post = draw
    canvas = Canvas(16, 8)
    draw(canvas)
    pixels = canvas.resolve(0.5)
    if post:
        post(pixels)
    pixels[15][0] = None  # the bottom-left pixel is always background
    image = [[FUCHSIA] * 32 for _ in range(16)]
    for y in range(16):
        for x in range(16):
            p = pixels[y][x]
            if p is not None:
                colour = p[:3]
                if colour == FUCHSIA:
                    colour = (254, 0, 254)
                image[y][x] = colour
                image[y][x + 16] = grey(colour)
    return image


def palette_for(image):
    colours = {FUCHSIA}
    for row in image:
        colours.update(row)
    step = 1
    while len(colours) > 256:
        step *= 2
        colours = {FUCHSIA} | {tuple(min(255, (v // step) * step + step // 2) for v in c) for row in image
                               for c in row if c != FUCHSIA}
    ordered = [FUCHSIA] + sorted(colours - {FUCHSIA})
    return ordered, step


def nearest(palette, colour):
    return min(range(len(palette)), key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], colour)))


def bmp_bytes(image, true_colour):
    h, w = len(image), len(image[0])
    if true_colour:
        stride = (w * 3 + 3) & ~3
        rows = []
        for row in reversed(image):
            line = b''.join(bytes((b, g, r)) for r, g, b in row)
            rows.append(line + b'\0' * (stride - len(line)))
        palette_bytes, bits, used = b'', 24, 0
    else:
        palette, _ = palette_for(image)
        index = {c: i for i, c in enumerate(palette)}
        stride = (w + 3) & ~3
        rows = []
        for row in reversed(image):
            line = bytes(index[c] if c in index else nearest(palette, c) for c in row)
            rows.append(line + b'\0' * (stride - len(line)))
        palette_bytes = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
        bits, used = 8, len(palette)
    data = b''.join(rows)
    offset = 14 + 40 + len(palette_bytes)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, 0, len(data), 2835, 2835, used, 0)
    return header + info + palette_bytes + data

# ---------------------------------------------------------------- PNG


def png_bytes(rgba_rows):
    h, w = len(rgba_rows), len(rgba_rows[0])
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in rgba_rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

# ---------------------------------------------------------------- program icon

GOLD_LIGHT = (255, 236, 140)
GOLD = (232, 170, 30)
GOLD_DARK = (150, 92, 8)
BROWN = (96, 56, 6)


def catmull_rom(points, n=8):
    out = []
    pts = [points[0]] + points + [points[-1]]
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(n):
            t = k / n
            out.append(tuple(0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t * t
                                    + (-a + 3 * b - 3 * c + d) * t ** 3) for a, b, c, d in zip(p0, p1, p2, p3)))
    out.append(points[-1])
    return out


def draw_icon(c):
    """A golden bell ringing, with blue sound waves, on a 64-unit square."""
    for side in (-1, 1):
        for r in (22, 28):
            a0, a1 = (-36, 36) if side > 0 else (144, 216)
            c.fill(arc(32, 29, r, 3.2, a0, a1), vgrad((90, 170, 255), (20, 80, 200), 12, 46))
    half = [(32, 9), (38.5, 9.6), (43, 13), (45, 19), (45.6, 27), (46.6, 35), (49.5, 41.5), (54, 45.5)]
    right = catmull_rom(half)
    left = [(64 - x, y) for x, y in reversed(right)]
    body = contour(left + right + [(54, 49), (10, 49)])
    c.fill(circle(32, 53.5, 5.2), vgrad((200, 150, 40), (120, 70, 6), 48, 59), outline=BROWN, width=1.2)
    c.fill(circle(32, 7.5, 3.6), vgrad(GOLD_LIGHT, GOLD, 4, 11), outline=BROWN, width=1.2)
    c.fill(body, Gradient(GOLD_LIGHT, GOLD_DARK, (24, 14), (52, 44)), outline=BROWN, width=1.4)
    c.fill(round_rect(8.5, 44.5, 55.5, 50.5, 3, 6), vgrad((255, 220, 110), GOLD_DARK, 44.5, 50.5),
           outline=BROWN, width=1.2)
    c.fill(contour(catmull_rom([(27, 14), (24.5, 20), (23.4, 30), (22.2, 38), (20.8, 41.5)], 6)
                   + [(22.8, 41.5), (24.6, 38), (26, 30), (27.4, 20), (29, 14.5)]), (255, 246, 200))


def render_icon(size):
    canvas = Canvas(64, max(1, size * 4 // 64))
    draw_icon(canvas)
    scale = canvas.n // size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            tot, count = [0, 0, 0], 0
            for sy in range(py * scale, py * scale + scale):
                line = canvas.samples[sy]
                for sx in range(px * scale, px * scale + scale):
                    col = line[sx]
                    if col is not None:
                        tot = [tot[0] + col[0], tot[1] + col[1], tot[2] + col[2]]
                        count += 1
            if count:
                row.append((round(tot[0] / count), round(tot[1] / count), round(tot[2] / count),
                            round(255 * count / (scale * scale))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows, canvas


def svg_text(canvas, size):
    defs, body = [], []
    def colour(c):
        return '#%02x%02x%02x' % tuple(c)
    def paint(p):
        if isinstance(p, Gradient):
            gid = 'g%d' % len(defs)
            defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f">'
                        '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                        % (gid, p.p0[0], p.p0[1], p.p1[0], p.p1[1], colour(p.c0), colour(p.c1)))
            return 'url(#%s)' % gid
        return colour(p)
    for kind, shape, p, width in canvas.ops:
        d = ' '.join('M' + ' L'.join('%.2f,%.2f' % pt for pt in pts) + ' Z' for pts, _hole in shape)
        if kind == 'stroke':
            body.append('<path d="%s" fill="%s" stroke="%s" stroke-width="%.2f" stroke-linejoin="round"/>'
                        % (d, colour(p), colour(p), 2 * width))
        else:
            body.append('<path d="%s" fill="%s" fill-rule="nonzero"/>' % (d, paint(p)))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 64 64">\n<defs>%s</defs>\n%s\n</svg>\n'
            % (size, size, ''.join(defs), '\n'.join(body)))

# ---------------------------------------------------------------- main


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def main(argv):
    out = os.path.join(RESOURCES, 'glyphs')
    os.makedirs(out, exist_ok=True)
    images = {}
    for name, draw in GLYPHS.items():
        image = render_glyph(draw)
        images[name] = image
        write(os.path.join(out, name + '.bmp'), bmp_bytes(image, name in TRUE_COLOUR))
    icon, canvas = render_icon(256)
    write(os.path.join(RESOURCES, 'sorv.png'), png_bytes(icon))
    write(os.path.join(RESOURCES, 'sorv.svg'), svg_text(canvas, 256).encode())
    if len(argv) > 2 and argv[1] == '--preview':
        write(argv[2], png_bytes(preview(images)))
    print('%d glyphs and the icon written to %s' % (len(images), RESOURCES))


def preview(images, zoom=6):
    """All glyphs zoomed, on a light grey sheet, for a quick look."""
    names = list(images)
    cols = 4
    cell_w, cell_h = 32 * zoom + 12, 16 * zoom + 12
    rows_n = (len(names) + cols - 1) // cols
    sheet_rows = [[(236, 236, 236, 255)] * (cols * cell_w) for _ in range(rows_n * cell_h)]
    for i, name in enumerate(names):
        ox, oy = (i % cols) * cell_w + 6, (i // cols) * cell_h + 6
        for y in range(16 * zoom):
            for x in range(32 * zoom):
                c = images[name][y // zoom][x // zoom]
                if c != FUCHSIA:
                    sheet_rows[oy + y][ox + x] = c + (255,)
    return sheet_rows


if __name__ == '__main__':
    main(sys.argv)
