#!/usr/bin/env python3
"""Writes the built-in tip and texture pictures under resources/.

resources/brush_bitmap/: round tips, grey, black meaning full paint:
  円.png    a hard disc
  円2.png   a soft disc
  円3.png   a softer disc
  楕円2.png a soft ellipse
resources/texture/: a tileable paper texture, basic_paper.png (256 x 256) and
basic_paper512.png (512 x 512).

Everything is computed from fixed seeds, so running the script again gives the same files.
Usage: python3 scripts/make_brush_resources.py [repository root]
"""
import math
import os
import random
import struct
import sys
import zlib

TIP_SIDE = 256


def png_gray(path, width, height, rows):
    """Writes an 8-bit greyscale PNG; each row is a bytes object of `width` values."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    prev = bytes(width)
    for row in rows:
        # Filter by row: Sub or Up, whichever leaves the smaller residuals.
        sub = bytes((row[i] - (row[i - 1] if i else 0)) & 255 for i in range(width))
        up = bytes((row[i] - prev[i]) & 255 for i in range(width))
        cost = lambda r: sum(v if v < 128 else 256 - v for v in r)
        if cost(sub) <= cost(up):
            raw += b"\x01" + sub
        else:
            raw += b"\x02" + up
        prev = row
    data = (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def tip(path, rx, ry, soft):
    """A disc or ellipse of radii rx, ry (in units of the half side); `soft` is the width of
    the falloff as a share of the radius (0: a hard edge, antialiased over one pixel)."""
    n = TIP_SIDE
    c = (n - 1) / 2
    rows = []
    for y in range(n):
        row = bytearray(n)
        for x in range(n):
            # Distance in radii, sampled 4 x 4 inside the pixel for a clean edge.
            paint = 0.0
            for sy in range(4):
                for sx in range(4):
                    dx = (x - c + (sx - 1.5) / 4) / (rx * n / 2)
                    dy = (y - c + (sy - 1.5) / 4) / (ry * n / 2)
                    d = math.sqrt(dx * dx + dy * dy)
                    if soft == 0:
                        paint += 1.0 if d <= 1 else 0.0
                    else:
                        t = (1 - d) / soft
                        t = max(0.0, min(1.0, t))
                        paint += t * t * (3 - 2 * t)
            row[x] = 255 - int(round(255 * paint / 16))
        rows.append(bytes(row))
    png_gray(path, n, n, rows)


def value_noise(n, cells, rng):
    """Tileable smooth noise on an n x n grid from a cells x cells lattice, values 0..1."""
    lattice = [[rng.random() for _ in range(cells)] for _ in range(cells)]
    step = n / cells
    out = [[0.0] * n for _ in range(n)]
    for y in range(n):
        gy = y / step
        y0 = int(gy) % cells
        y1 = (y0 + 1) % cells
        fy = gy - int(gy)
        fy = fy * fy * (3 - 2 * fy)
        for x in range(n):
            gx = x / step
            x0 = int(gx) % cells
            x1 = (x0 + 1) % cells
            fx = gx - int(gx)
            fx = fx * fx * (3 - 2 * fx)
            a = lattice[y0][x0] + (lattice[y0][x1] - lattice[y0][x0]) * fx
            b = lattice[y1][x0] + (lattice[y1][x1] - lattice[y1][x0]) * fx
            out[y][x] = a + (b - a) * fy
    return out


def paper(path, n, seed):
    """Paper grain: broad cloudiness, finer tooth and a light grain, mostly light grey."""
    rng = random.Random(seed)
    octaves = [(n // 64, 0.45), (n // 16, 0.35), (n // 4, 0.2)]
    layers = [(value_noise(n, cells, rng), weight) for cells, weight in octaves]
    rows = []
    for y in range(n):
        row = bytearray(n)
        for x in range(n):
            v = sum(layer[y][x] * w for layer, w in layers)
            v = 150 + (v - 0.5) * 200 + rng.randint(-6, 6)
            # Coarse levels keep the file small; the tooth is what matters.
            v = int(max(0, min(255, v))) & ~3
            row[x] = v
        rows.append(bytes(row))
    png_gray(path, n, n, rows)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    tips = os.path.join(root, "resources", "brush_bitmap")
    textures = os.path.join(root, "resources", "texture")
    os.makedirs(tips, exist_ok=True)
    os.makedirs(textures, exist_ok=True)
    tip(os.path.join(tips, "円.png"), 0.98, 0.98, 0)
    tip(os.path.join(tips, "円2.png"), 0.98, 0.98, 0.5)
    tip(os.path.join(tips, "円3.png"), 0.98, 0.98, 1.0)
    tip(os.path.join(tips, "楕円2.png"), 0.98, 0.5, 0.5)
    paper(os.path.join(textures, "basic_paper.png"), 256, 20261214)
    paper(os.path.join(textures, "basic_paper512.png"), 512, 20261215)


if __name__ == "__main__":
    main()
