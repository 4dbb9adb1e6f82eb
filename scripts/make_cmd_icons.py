#!/usr/bin/env python3
"""Writes the command buttons' icons under resources/icon/: 16 x 16 pictograms, the .bmp ones
24-bit on the button face, the cmd/*.png ones with a transparent background.

Drawn with the stroke canvas of make_cursors.py.  Run it from anywhere; the files are
committed, so the build does not need it.
"""
import math
import os
import struct
import zlib

from make_cursors import Canvas, ROOT, bmp_bytes, icon


def arrow_arc(c, clockwise):
    # Three quarters of a circle with an arrow head at its end.
    cx, cy, r = 8, 9, 5
    for i in range(40):
        a = math.radians(-60 + 270 * i / 39)
        x = cx + r * math.cos(a) * (1 if clockwise else -1)
        c.dot(round(x), round(cy - r * math.sin(a)))
    ex = cx + (r * math.cos(math.radians(210))) * (1 if clockwise else -1)
    ey = cy - r * math.sin(math.radians(210))
    ex, ey = round(ex), round(ey)
    c.line(ex, ey, ex - 3 if clockwise else ex + 3, ey)
    c.line(ex, ey, ex, ey - 3)


def undo(c):
    c.line(3, 6, 11, 6)
    c.line(3, 6, 6, 3)
    c.line(3, 6, 6, 9)
    for i in range(12):
        a = math.radians(90 - 180 * i / 11)
        c.dot(round(11 + 3 * math.cos(a)), round(9 - 3 * math.sin(a)))
    c.line(11, 12, 5, 12)


def redo(c):
    c.line(12, 6, 4, 6)
    c.line(12, 6, 9, 3)
    c.line(12, 6, 9, 9)
    for i in range(12):
        a = math.radians(90 + 180 * i / 11)
        c.dot(round(4 + 3 * math.cos(a)), round(9 - 3 * math.sin(a)))
    c.line(4, 12, 10, 12)


def hreverse(c):
    c.line(7, 1, 7, 14)
    c.line(5, 4, 1, 8)
    c.line(1, 8, 5, 12)
    c.line(5, 4, 5, 12)
    c.line(9, 4, 13, 8)
    c.line(13, 8, 9, 12)
    c.line(9, 4, 9, 12)


def clear_layer(c):
    c.rect(2, 3, 13, 12)
    c.line(4, 5, 11, 10)
    c.line(11, 5, 4, 10)


def new_layer(c):
    c.rect(1, 4, 10, 13)
    c.line(12, 1, 12, 7)
    c.line(9, 4, 15, 4)


def del_layer(c):
    c.rect(1, 4, 10, 13)
    c.line(9, 1, 15, 7)
    c.line(15, 1, 9, 7)


def new_folder(c):
    c.line(1, 5, 4, 5)
    c.line(4, 5, 5, 6)
    c.line(5, 6, 10, 6)
    c.rect(1, 7, 10, 13)
    c.line(13, 1, 13, 7)
    c.line(10, 4, 15, 4)


def magnifier(c, plus):
    c.circle(6, 6, 4)
    c.line(9, 9, 14, 14)
    c.line(10, 9, 14, 13)
    c.line(4, 6, 8, 6)
    if plus:
        c.line(6, 4, 6, 8)


def scale1(c):
    c.line(3, 4, 5, 2)
    c.line(5, 2, 5, 13)
    c.line(3, 13, 7, 13)
    c.dot(8, 7)
    c.dot(8, 10)
    c.line(11, 4, 13, 2)
    c.line(13, 2, 13, 13)


def rotate_reset(c):
    c.circle(8, 8, 6)
    c.line(8, 2, 8, 8)
    c.line(8, 2, 6, 4)
    c.line(8, 2, 10, 4)


def png_bytes(rows):
    """An 8-bit RGBA PNG of rows top-down of (r, g, b, a)."""
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def png_icon(draw):
    c = Canvas(16)
    draw(c)
    return c.rgba()


PNGS = [
    ("cmd/undo.png", undo),
    ("cmd/redo.png", redo),
    ("cmd/hreverse.png", hreverse),
    ("cmd/clear_layer.png", clear_layer),
]

BMPS = [
    ("new_layer.bmp", new_layer),
    ("del_layer.bmp", del_layer),
    ("new_folder.bmp", new_folder),
    ("zoomin_s.bmp", lambda c: magnifier(c, True)),
    ("zoomout_s.bmp", lambda c: magnifier(c, False)),
    ("scale1.bmp", scale1),
    ("rotate_reset.bmp", rotate_reset),
    ("rotate_cw.bmp", lambda c: arrow_arc(c, True)),
    ("rotate_ccw.bmp", lambda c: arrow_arc(c, False)),
]


def main():
    folder = os.path.join(ROOT, "icon")
    os.makedirs(os.path.join(folder, "cmd"), exist_ok=True)
    for name, draw in PNGS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png_bytes(png_icon(draw)))
    for name, draw in BMPS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bmp_bytes(icon(draw)))


if __name__ == "__main__":
    main()
