#!/usr/bin/env python3
"""Writes the tool cursors (resources/cursor/*.cur, 32 x 32, 32-bit with alpha and a hot spot)
and the layer panel's icons (resources/icon/*.bmp, 16 x 16, 24-bit).

Each picture is drawn from a few strokes: a black line with a white halo so that it shows on
every colour.  Run it from anywhere; the files are committed, so the build does not need it.
"""
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
N = 32


class Canvas:
    def __init__(self, size=N):
        self.size = size
        self.ink = [[0] * size for _ in range(size)]  # 0 empty, 1 black

    def dot(self, x, y):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.ink[y][x] = 1

    def line(self, x0, y0, x1, y1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))

    def rect(self, x0, y0, x1, y1):
        self.line(x0, y0, x1, y0)
        self.line(x1, y0, x1, y1)
        self.line(x1, y1, x0, y1)
        self.line(x0, y1, x0, y0)

    def circle(self, cx, cy, r):
        for i in range(96):
            a = 2 * math.pi * i / 96
            self.dot(round(cx + r * math.cos(a)), round(cy + r * math.sin(a)))

    def fill(self, x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            self.line(x0, y, x1, y)

    def rgba(self):
        """Rows top-down of (r, g, b, a): black ink, a white halo around it, the rest clear."""
        out = [[(0, 0, 0, 0)] * self.size for _ in range(self.size)]
        for y in range(self.size):
            for x in range(self.size):
                if self.ink[y][x]:
                    out[y][x] = (0, 0, 0, 255)
                    continue
                near = any(
                    0 <= x + dx < self.size and 0 <= y + dy < self.size and self.ink[y + dy][x + dx]
                    for dx in (-1, 0, 1) for dy in (-1, 0, 1))
                if near:
                    out[y][x] = (255, 255, 255, 255)
        return out


def cross(c, x=15, y=15, r=5):
    c.line(x - r, y, x - 2, y)
    c.line(x + 2, y, x + r, y)
    c.line(x, y - r, x, y - 2)
    c.line(x, y + 2, x, y + r)


def plus(c, x, y):
    c.line(x - 2, y, x + 2, y)
    c.line(x, y - 2, x, y + 2)


def minus(c, x, y):
    c.line(x - 2, y, x + 2, y)


def pen(c):
    c.line(1, 1, 12, 12)
    c.line(3, 0, 14, 11)
    c.line(0, 3, 11, 14)
    c.line(11, 14, 14, 11)


def eraser(c):
    c.rect(2, 2, 12, 8)
    c.line(2, 8, 2, 2)
    c.fill(2, 5, 12, 8)


def lasso(c):
    c.circle(17, 10, 7)
    c.line(12, 15, 4, 24)
    c.line(4, 24, 1, 31)


def cursors():
    """(file name, hot spot x, y, drawing)."""
    def zoom(c):
        c.circle(12, 12, 8)
        c.line(18, 18, 26, 26)
        c.line(19, 18, 27, 26)
        plus(c, 12, 12)

    def rotate(c):
        for i in range(64):
            a = math.pi * 0.25 + 1.5 * math.pi * i / 64
            c.dot(round(15 + 9 * math.cos(a)), round(15 + 9 * math.sin(a)))
        c.line(21, 8, 24, 4)
        c.line(21, 8, 26, 9)
        c.dot(15, 15)

    def hand(c):
        # The no-paint cursor: a circle with a bar through it.
        c.circle(15, 15, 10)
        c.line(8, 8, 22, 22)
        c.line(9, 8, 23, 22)

    def brush(c):
        pen(c)
        cross(c, 15, 15, 0)

    def brush_lm(c):
        pen(c)
        c.rect(18, 18, 28, 28)
        c.fill(20, 20, 26, 26)

    def erase_lm(c):
        eraser(c)
        c.rect(18, 18, 28, 28)

    def selbrush(c):
        pen(c)
        for x in range(16, 30, 2):
            c.dot(x, 18)
            c.dot(x, 28)
        plus(c, 23, 23)

    def selerase(c):
        eraser(c)
        for x in range(16, 30, 2):
            c.dot(x, 18)
            c.dot(x, 28)
        minus(c, 23, 23)

    def move(c):
        c.line(15, 3, 15, 27)
        c.line(3, 15, 27, 15)
        for (x, y, dx, dy) in ((15, 3, 1, 1), (15, 27, 1, -1), (3, 15, 1, 1), (27, 15, -1, 1)):
            if x == 15:
                c.line(x, y, x - 3, y + 3 * dy)
                c.line(x, y, x + 3, y + 3 * dy)
            else:
                c.line(x, y, x + 3 * dx, y - 3)
                c.line(x, y, x + 3 * dx, y + 3)

    def spuit(c):
        c.line(1, 30, 10, 21)
        c.line(10, 21, 20, 11)
        c.line(12, 23, 22, 13)
        c.rect(19, 6, 25, 12)
        c.fill(22, 2, 28, 8)

    def bucket(c):
        c.rect(8, 10, 20, 22)
        c.line(8, 10, 14, 4)
        c.line(20, 10, 26, 4)
        c.line(3, 28, 6, 24)
        c.dot(3, 29)

    def mwand(c):
        c.line(2, 29, 18, 13)
        c.line(3, 30, 19, 14)
        plus(c, 23, 7)
        c.dot(27, 12)
        c.dot(17, 4)

    def sel(c):
        cross(c)
        c.rect(18, 18, 28, 28)
        plus(c, 23, 23)

    def sel_minus(c):
        cross(c)
        c.rect(18, 18, 28, 28)
        minus(c, 23, 23)

    def with_mark(draw, mark):
        def f(c):
            draw(c)
            mark(c, 26, 26)
        return f

    def lasso_fill(mark):
        def f(c):
            lasso(c)
            c.fill(14, 7, 20, 13)
            mark(c, 26, 26)
        return f

    return [
        ("zoom.cur", 12, 12, zoom),
        ("rotate.cur", 15, 15, rotate),
        ("hand.cur", 15, 15, hand),
        ("brush.cur", 0, 0, brush),
        ("erase.cur", 2, 8, eraser),
        ("brush_lm.cur", 0, 0, brush_lm),
        ("erase_lm.cur", 2, 8, erase_lm),
        ("selbrush.cur", 0, 0, selbrush),
        ("selerase.cur", 2, 8, selerase),
        ("move.cur", 15, 15, move),
        ("spuit.cur", 1, 30, spuit),
        ("bucket.cur", 3, 29, bucket),
        ("mwand.cur", 2, 29, mwand),
        ("lasso_plus.cur", 1, 31, with_mark(lasso, plus)),
        ("lasso_minus.cur", 1, 31, with_mark(lasso, minus)),
        ("lasso_fill_plus.cur", 1, 31, lasso_fill(plus)),
        ("lasso_fill_minus.cur", 1, 31, lasso_fill(minus)),
        ("sel.cur", 15, 15, sel),
        ("sel_minus.cur", 15, 15, sel_minus),
    ]


def cur_bytes(pixels, hot_x, hot_y):
    """An icon directory of type 2 with one 32 x 32 32-bit DIB (alpha) and its AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for row in reversed(pixels):
        for (r, g, b, a) in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    image = header + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


def bmp_bytes(rows):
    """A bottom-up 24-bit BMP file of rows top-down of (r, g, b)."""
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        data += line
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    return head + info + bytes(data)


def icon(draw):
    c = Canvas(16)
    draw(c)
    face = (236, 236, 236)
    return [[(40, 40, 40) if c.ink[y][x] else face for x in range(16)] for y in range(16)]


def icons():
    def eye_open(c):
        for i in range(32):
            a = math.pi * i / 31
            c.dot(round(8 + 6 * math.cos(a)), round(8 - 4 * math.sin(a)))
            c.dot(round(8 + 6 * math.cos(a)), round(8 + 4 * math.sin(a)))
        c.fill(7, 7, 9, 9)

    def eye_closed(c):
        for i in range(32):
            a = math.pi * i / 31
            c.dot(round(8 + 6 * math.cos(a)), round(8 + 3 * math.sin(a)))

    def folder_open(c):
        c.line(1, 4, 5, 4)
        c.line(5, 4, 6, 5)
        c.line(6, 5, 12, 5)
        c.line(1, 4, 1, 13)
        c.line(1, 13, 12, 13)
        c.line(12, 5, 12, 7)
        c.line(3, 7, 15, 7)
        c.line(3, 7, 1, 13)
        c.line(15, 7, 12, 13)

    def folder_close(c):
        c.line(1, 4, 5, 4)
        c.line(5, 4, 6, 5)
        c.line(6, 5, 14, 5)
        c.rect(1, 6, 14, 13)
        c.line(1, 4, 1, 6)

    return [
        ("layer_visible0.bmp", eye_closed),
        ("layer_visible1.bmp", eye_open),
        ("folder_open.bmp", folder_open),
        ("folder_close.bmp", folder_close),
    ]


def main():
    os.makedirs(os.path.join(ROOT, "cursor"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "icon"), exist_ok=True)
    for name, hx, hy, draw in cursors():
        c = Canvas()
        draw(c)
        with open(os.path.join(ROOT, "cursor", name), "wb") as f:
            f.write(cur_bytes(c.rgba(), hx, hy))
    for name, draw in icons():
        with open(os.path.join(ROOT, "icon", name), "wb") as f:
            f.write(bmp_bytes(icon(draw)))


if __name__ == "__main__":
    main()
