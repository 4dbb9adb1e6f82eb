#!/usr/bin/env python3
"""Writes the stroke mode buttons' icons of the tool option controls (resources/icon/*.bmp,
16 x 16, 24-bit): the brush's freehand, line, continuous lines, curve, ellipse and rectangle;
the lasso's fill and select; the shape tool's ten selection and fill modes; the linear and
circular gradation.

Drawn with the stroke canvas of make_cursors.py: a selection is a dotted outline, a fill a solid
one with its inside filled.  Run it from anywhere; the files are committed, so the build does not
need it.
"""
import math
import os

from make_cursors import ROOT, bmp_bytes, icon
from make_tool_icons import gradation


def dotted(c, points):
    """Every other pixel along the closed outline."""
    for i, (x, y) in enumerate(points):
        if i % 2 == 0:
            c.dot(x, y)


def ellipse_points(cx, cy, rx, ry, n=64):
    return [(round(cx + rx * math.cos(2 * math.pi * i / n)), round(cy + ry * math.sin(2 * math.pi * i / n)))
            for i in range(n)]


def polyline_points(corners, closed=True):
    pts = []
    ends = corners + [corners[0]] if closed else corners
    for (x0, y0), (x1, y1) in zip(ends, ends[1:]):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        pts += [(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps)) for i in range(steps)]
    return pts


def curve_points(n=40):
    """A closed blob: an S-bent loop."""
    return [(round(8 + 6 * math.cos(2 * math.pi * i / n) + 1.5 * math.sin(4 * math.pi * i / n)),
             round(8 + 4.5 * math.sin(2 * math.pi * i / n))) for i in range(n)]


POLYGON = [(2, 12), (5, 2), (13, 5), (10, 13)]
TRACE = [(2, 13), (3, 6), (7, 2), (13, 3), (14, 9), (9, 14)]


def outline(points, fill):
    def draw(c):
        if fill:
            for x, y in points:
                c.dot(x, y)
            inside_fill(c)
        else:
            dotted(c, points)
    return draw


def inside_fill(c):
    """Fills each row between its leftmost and rightmost ink."""
    for y in range(c.size):
        xs = [x for x in range(c.size) if c.ink[y][x]]
        if len(xs) >= 2:
            c.line(xs[0], y, xs[-1], y)


def freehand(c):
    pts = [(round(2 + i * 12 / 30), round(9 - 5 * math.sin(i * math.pi / 10))) for i in range(31)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1)


def line1(c):
    c.line(2, 13, 13, 2)
    c.dot(2, 13)
    c.fill(1, 12, 3, 14)
    c.fill(12, 1, 14, 3)


def line2(c):
    corners = [(1, 13), (5, 4), (10, 11), (14, 2)]
    for (x0, y0), (x1, y1) in zip(corners, corners[1:]):
        c.line(x0, y0, x1, y1)
    for x, y in corners:
        c.dot(x, y)


def curve(c):
    for i in range(40):
        t = i / 39
        # A cubic from (1, 13) to (14, 13) pulled up by (4, -4) and (11, 20).
        x = (1 - t) ** 3 * 1 + 3 * (1 - t) ** 2 * t * 4 + 3 * (1 - t) * t * t * 11 + t ** 3 * 14
        y = (1 - t) ** 3 * 13 + 3 * (1 - t) ** 2 * t * -6 + 3 * (1 - t) * t * t * 14 + t ** 3 * 3
        c.dot(round(x), round(y))


def circle(c):
    for x, y in ellipse_points(7.5, 7.5, 6, 6):
        c.dot(x, y)


def rect(c):
    c.rect(2, 3, 13, 12)


def lasso_loop(c):
    for x, y in ellipse_points(8, 6, 6, 4, 40):
        c.dot(x, y)
    c.line(5, 10, 4, 13)
    c.line(4, 13, 6, 15)


def lasso_fill(c):
    lasso_loop(c)
    c.fill(4, 4, 12, 8)


def lasso_select(c):
    dotted(c, ellipse_points(8, 6, 6, 4, 40))
    c.line(5, 10, 4, 13)
    c.line(4, 13, 6, 15)


def grad_circle(c):
    for r in (2, 5):
        for x, y in ellipse_points(7.5, 7.5, r, r, 48):
            c.dot(x, y)


ICONS = [
    ("freehand.bmp", freehand),
    ("line1.bmp", line1),
    ("line2.bmp", line2),
    ("curve.bmp", curve),
    ("circle.bmp", circle),
    ("rect.bmp", rect),
    ("lasso_fill.bmp", lasso_fill),
    ("lasso_select.bmp", lasso_select),
    ("circle_sel.bmp", outline(ellipse_points(7.5, 7.5, 6, 5), False)),
    ("circle_fill.bmp", outline(ellipse_points(7.5, 7.5, 6, 5), True)),
    ("rect_sel.bmp", outline(polyline_points([(2, 3), (13, 3), (13, 12), (2, 12)]), False)),
    ("rect_fill.bmp", outline(polyline_points([(2, 3), (13, 3), (13, 12), (2, 12)]), True)),
    ("curve_sel.bmp", outline(curve_points(), False)),
    ("curve_fill.bmp", outline(curve_points(), True)),
    ("poly_sel.bmp", outline(polyline_points(POLYGON), False)),
    ("poly_fill.bmp", outline(polyline_points(POLYGON), True)),
    ("trace_sel.bmp", outline(polyline_points(TRACE), False)),
    ("trace_fill.bmp", outline(polyline_points(TRACE), True)),
    ("gradation.bmp", gradation),
    ("grad_circle.bmp", grad_circle),
]


def main():
    folder = os.path.join(ROOT, "icon")
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bmp_bytes(icon(draw)))


if __name__ == "__main__":
    main()
