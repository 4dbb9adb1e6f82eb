#!/usr/bin/env python3
"""Writes the tool box's icons (resources/icon/normal/*.png, 16 x 16 with a transparent
background): one simple pictogram per tool.

Drawn with the stroke canvas of make_cursors.py and written as PNG by make_cmd_icons.py.  Run it
from anywhere; the files are committed, so the build does not need it.
"""
import math
import os

from make_cursors import Canvas, ROOT
from make_cmd_icons import png_bytes


def brush(c):
    # A round brush on a handle.
    c.line(13, 1, 7, 8)
    c.line(14, 2, 8, 9)
    c.circle(5, 11, 2)
    c.line(2, 14, 4, 12)


def erase(c):
    # A tilted block.
    c.line(2, 10, 8, 4)
    c.line(8, 4, 13, 9)
    c.line(13, 9, 7, 15)
    c.line(7, 15, 2, 10)
    c.line(5, 7, 10, 12)


def sel_frame(c):
    for x in range(1, 15, 2):
        c.dot(x, 1)
        c.dot(x, 14)
    for y in range(1, 15, 2):
        c.dot(1, y)
        c.dot(14, y)


def sel_brush(c):
    sel_frame(c)
    c.line(12, 3, 7, 8)
    c.circle(5, 10, 2)


def sel_erase(c):
    sel_frame(c)
    c.line(4, 9, 8, 5)
    c.line(8, 5, 11, 8)
    c.line(11, 8, 7, 12)
    c.line(7, 12, 4, 9)


def hand(c):
    # Four fingers and a thumb over a palm.
    for x in (4, 7, 10):
        c.line(x, 2, x, 8)
    c.line(13, 4, 13, 10)
    c.line(1, 7, 4, 11)
    c.line(4, 11, 5, 14)
    c.line(5, 14, 12, 14)
    c.line(12, 14, 13, 10)


def rotate(c):
    for i in range(30):
        a = math.radians(30 + 300 * i / 29)
        c.dot(round(8 + 5 * math.cos(a)), round(8 - 5 * math.sin(a)))
    c.line(12, 5, 12, 1)
    c.line(12, 5, 8, 5)


def zoom(c):
    c.circle(6, 6, 4)
    c.line(9, 9, 14, 14)
    c.line(10, 9, 14, 13)


def spuit(c):
    # A dropper: bulb, tube, tip.
    c.circle(12, 3, 2)
    c.line(10, 5, 4, 11)
    c.line(11, 6, 5, 12)
    c.line(4, 11, 2, 14)
    c.line(5, 12, 2, 14)


def move(c):
    c.line(8, 1, 8, 15)
    c.line(1, 8, 15, 8)
    c.line(8, 1, 6, 3)
    c.line(8, 1, 10, 3)
    c.line(8, 15, 6, 13)
    c.line(8, 15, 10, 13)
    c.line(1, 8, 3, 6)
    c.line(1, 8, 3, 10)
    c.line(15, 8, 13, 6)
    c.line(15, 8, 13, 10)


def gradation(c):
    # A frame whose stripes spread out to the right.
    c.rect(1, 3, 14, 12)
    for x in (3, 5, 8, 12):
        c.line(x, 5, x, 10)


def bucket(c):
    # A pail with its handle and a falling drop.
    c.line(2, 6, 11, 6)
    c.line(2, 6, 4, 14)
    c.line(11, 6, 9, 14)
    c.line(4, 14, 9, 14)
    c.line(3, 6, 6, 2)
    c.line(6, 2, 10, 6)
    c.line(14, 9, 14, 12)


def magic_wand(c):
    c.line(2, 14, 10, 6)
    c.line(3, 14, 11, 6)
    c.line(12, 1, 12, 5)
    c.line(10, 3, 14, 3)
    c.dot(15, 7)
    c.dot(8, 1)


def lasso(c):
    for i in range(40):
        a = 2 * math.pi * i / 40
        c.dot(round(8 + 6 * math.cos(a)), round(6 + 4 * math.sin(a)))
    c.line(5, 10, 4, 13)
    c.line(4, 13, 6, 15)


def lasso_fill(c):
    lasso(c)
    c.fill(5, 4, 11, 8)


def rect_sel(c):
    c.rect(2, 2, 10, 10)
    c.circle(10, 10, 4)


ICONS = [
    ("brush.png", brush),
    ("erase.png", erase),
    ("sel_brush.png", sel_brush),
    ("sel_erase.png", sel_erase),
    ("hand.png", hand),
    ("rotate.png", rotate),
    ("zoom.png", zoom),
    ("spuit.png", spuit),
    ("move.png", move),
    ("gradation.png", gradation),
    ("bucket.png", bucket),
    ("magic_wand.png", magic_wand),
    ("lasso.png", lasso),
    ("lasso_fill.png", lasso_fill),
    ("rect_sel.png", rect_sel),
]


def main():
    folder = os.path.join(ROOT, "icon", "normal")
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS:
        c = Canvas(16)
        draw(c)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png_bytes(c.rgba()))


if __name__ == "__main__":
    main()
