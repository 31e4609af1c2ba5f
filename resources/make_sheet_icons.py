#!/usr/bin/env python3
"""Writes the 16 x 16 button icons of the object property sheet as .ico files (32-bit colour with
its alpha, and the mask): label codes (517), clear (518) and link (592).

Usage: make_sheet_icons.py OUTPUT_FOLDER
"""
import os
import struct
import sys

PALETTE = {'.': None, '#': (0, 0, 0), 'r': (200, 30, 30), 'b': (20, 60, 170), 'g': (120, 120, 120),
           'w': (255, 255, 255), 'y': (250, 220, 90)}

# A label with a code tag: "~[" in a box.
LABEL_CODE = [
    "................",
    "................",
    "................",
    "..############..",
    "..#wwwwwwwwww#..",
    "..#w.bb.bb.ww#..",
    "..#wb..b..bww#..",
    "..#wwwwwwwwww#..",
    "..#wbbb..bbbw#..",
    "..#wbwwwwwwbw#..",
    "..#wbbb..bbbw#..",
    "..############..",
    "................",
    "................",
    "................",
    "................",
]
# A red cross.
CLEAR = [
    "................",
    "................",
    "..rr........rr..",
    "..rrr......rrr..",
    "...rrr....rrr...",
    "....rrr..rrr....",
    ".....rrrrrr.....",
    "......rrrr......",
    "......rrrr......",
    ".....rrrrrr.....",
    "....rrr..rrr....",
    "...rrr....rrr...",
    "..rrr......rrr..",
    "..rr........rr..",
    "................",
    "................",
]
# Two chain links.
LINK = [
    "................",
    "................",
    "........gggg....",
    ".......g....g...",
    "......g..gg..g..",
    ".....g..g..g.g..",
    "....gggg...g.g..",
    "...g..g...g.g...",
    "...g.g...gggg...",
    "..g.g..g..g.....",
    "..g.g...gg..g...",
    "..g..gg..g.g....",
    "...g....g.......",
    "....gggg........",
    "................",
    "................",
]


def ico(rows):
    size = 16
    pixels = b''
    mask = b''
    for row in reversed(rows):  # bottom-up
        bits = 0
        for x, c in enumerate(row):
            colour = PALETTE[c]
            if colour is None:
                pixels += b'\0\0\0\0'
                bits |= 0x8000 >> x
            else:
                r, g, b = colour
                pixels += bytes((b, g, r, 255))
        mask += struct.pack('>H', bits) + b'\0\0'  # rows padded to 32 bits
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 22)
    return directory + image


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, rows in (('label_code.ico', LABEL_CODE), ('clear.ico', CLEAR), ('link.ico', LINK)):
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        with open(os.path.join(out, name), 'wb') as f:
            f.write(ico(rows))


if __name__ == '__main__':
    main()
