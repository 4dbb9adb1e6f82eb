#!/usr/bin/env python3
"""Writes the tool panel's button icons (resources/icon/small/*.bmp, 18 x 18, and
resources/icon/normal/*.bmp, 25 x 25, 24-bit): the tool box's pictograms of make_tool_icons.py in
dark ink on a magenta key colour, which the speed button's loader turns into the button face
(the key is the top-left pixel).  The normal size draws each pictogram half as large again.

Run it from anywhere; the files are committed, so the build does not need it.
"""
import os

from make_cursors import Canvas, ROOT, bmp_bytes
import make_tool_icons as tools

KEY = (255, 0, 255)
INK = (32, 32, 32)

# File name of the tool panel and the pictogram it shows.
ICONS = [
    ("lasso.bmp", tools.lasso),
    ("rect_sel.bmp", tools.rect_sel),
    ("erase.bmp", tools.erase),
    ("brush.bmp", tools.brush),
    ("sel_erase.bmp", tools.sel_erase),
    ("sel_brush.bmp", tools.sel_brush),
    ("bucket.bmp", tools.bucket),
    ("magic_wand.bmp", tools.magic_wand),
    ("gradation.bmp", tools.gradation),
    ("spuit.bmp", tools.spuit),
    ("rotate.bmp", tools.rotate),
    ("move.bmp", tools.move),
    ("hand.bmp", tools.hand),
    ("zoom.bmp", tools.zoom),
]


def rows(draw, size, scale, offset):
    """The 16 x 16 pictogram scaled by `scale` (nearest) at (offset, offset) on the key colour."""
    c = Canvas(16)
    draw(c)
    out = [[KEY] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            sx, sy = int((x - offset) / scale), int((y - offset) / scale)
            if x >= offset and y >= offset and sx < 16 and sy < 16 and c.ink[sy][sx]:
                out[y][x] = INK
    out[0][0] = KEY
    return out


def main():
    for folder, size, scale, offset in (("small", 18, 1.0, 1), ("normal", 25, 1.5, 1)):
        path = os.path.join(ROOT, "icon", folder)
        os.makedirs(path, exist_ok=True)
        for name, draw in ICONS:
            with open(os.path.join(path, name), "wb") as f:
                f.write(bmp_bytes(rows(draw, size, scale, offset)))


if __name__ == "__main__":
    main()
