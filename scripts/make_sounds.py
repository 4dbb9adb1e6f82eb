#!/usr/bin/env python3
"""Writes the command sounds (resources/wav/<name>.wav): one short tone a name, 16-bit PCM
mono at 11025 Hz.

Each sound is one or two notes with a soft start and a decaying end; the notes follow from the
name's place in the list, so related commands sound alike (tools high, layers in the middle,
files low).  Run it from anywhere; the files are committed, so the build does not need it.
"""
import math
import os
import struct
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "wav")
RATE = 11025

# (name, first note, second note or None), notes as semitones above A3 (220 Hz).
SOUNDS = [
    ("new_image", 0, 7), ("new_image2", 0, 12), ("open_image", 3, 7), ("save_image", 7, 3),
    ("save_image_as", 7, 0), ("close", 5, -2), ("undo", 12, 7), ("redo", 7, 12), ("copy", 9, None),
    ("cut", 10, 5), ("paste", 5, 10), ("erase", 2, -3), ("fill", 4, 11), ("canvas_size", 2, 9),
    ("tone_curve", 4, 8), ("tone_curve_hsv", 4, 11), ("new_layer", 12, 16), ("new_1bit_layer", 12, 14),
    ("new_8bit_layer", 12, 15), ("delete_layer", 16, 12), ("duplicate_layer", 14, 14),
    ("duplicate_folder", 11, 11), ("new_folder", 11, 16), ("merge_down_layer", 16, 9),
    ("dry_layer", 9, 4), ("extract_line", 14, 21), ("display_current_layer", 17, None),
    ("select_all", 19, 24), ("deselect", 24, 19), ("select_modify_expand", 19, 23),
    ("select_modify_contract", 23, 19), ("new_view", 2, 14), ("new_tab", 2, 11), ("zoomin", 14, 19),
    ("zoomout", 19, 14), ("hreverse", 17, 17), ("vreverse", 15, 15), ("brush_tool", 24, None),
    ("erase_tool", 22, None), ("sel_brush_tool", 26, None), ("sel_erase_tool", 25, None),
    ("spuit_tool", 27, None), ("bucket_tool", 21, None), ("lasso_tool", 28, None),
    ("gradation_tool", 20, 27), ("lasso_fill_tool", 28, 21), ("hand_tool", 18, None),
    ("zoom_tool", 29, None), ("rotate_tool", 23, 28), ("move_tool", 19, None), ("version", 0, 19),
    ("spuit_screen", 27, 31),
]


def note(semitones, seconds):
    freq = 220.0 * 2 ** (semitones / 12.0)
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        attack = min(1.0, i / (0.005 * RATE))
        decay = math.exp(-4.0 * t / seconds)
        out.append(0.35 * attack * decay * math.sin(2 * math.pi * freq * t))
    return out


def write(name, first, second):
    samples = note(first, 0.12 if second is not None else 0.2)
    if second is not None:
        samples += note(second, 0.16)
    data = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    with wave.open(os.path.join(ROOT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main():
    os.makedirs(ROOT, exist_ok=True)
    assert len(SOUNDS) == len({s[0] for s in SOUNDS}) == 52
    for name, first, second in SOUNDS:
        write(name, first, second)


if __name__ == "__main__":
    main()
