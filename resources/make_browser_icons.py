#!/usr/bin/env python3
"""Writes the file browser's tree pictures: five 16 x 15 pictures side by side (80 x 15, 24 bits),
pure green (0, 255, 0) where the tree's background shows through.

Usage: make_browser_icons.py OUTPUT.bmp
Pictures by position: 0 open folder, 1 closed folder, 2 program, 3 and 4 any other file.
"""
import struct
import sys

PALETTE = {
    '.': (0, 255, 0), '#': (0, 0, 0), 'k': (128, 96, 0), 'y': (255, 215, 90), 'Y': (255, 240, 170),
    'w': (255, 255, 255), 'g': (128, 128, 128), 'l': (200, 200, 200), 'b': (0, 0, 160), 'c': (90, 160, 230),
}

OPEN_FOLDER = [
    "................",
    ".kkkkk..........",
    "kYYYYYk.........",
    "kYyyyyYkkkkkk...",
    "kYyyyyyyyyyyk...",
    "kYyykkkkkkkkkkkk",
    "kYykYYYYYYYYYYk.",
    "kYkYyyyyyyyyyyk.",
    "kYkYyyyyyyyyyk..",
    "kkYyyyyyyyyyyk..",
    "kkYyyyyyyyyyk...",
    "kYyyyyyyyyyyk...",
    "kkkkkkkkkkkkk...",
    "................",
    "................",
]
CLOSED_FOLDER = [
    "................",
    "................",
    ".kkkkk..........",
    "kYYYYYk.........",
    "kYyyyyykkkkkkk..",
    "kYYYYYYYYYYYYk..",
    "kYyyyyyyyyyyyk..",
    "kYyyyyyyyyyyyk..",
    "kYyyyyyyyyyyyk..",
    "kYyyyyyyyyyyyk..",
    "kYyyyyyyyyyyyk..",
    "kYyyyyyyyyyyyk..",
    "kkkkkkkkkkkkkk..",
    "................",
    "................",
]
PROGRAM = [
    "................",
    "################",
    "#bbbbbbbbbbbb#w#",
    "#bbbbbbbbbbbb###",
    "################",
    "#wwwwwwwwwwwwwg#",
    "#wccccwwwwwwwwg#",
    "#wccccwwwwwwwwg#",
    "#wwwwwwwllllwwg#",
    "#wccccwwwwwwwwg#",
    "#wccccwwllllwwg#",
    "#wwwwwwwwwwwwwg#",
    "#gggggggggggggg#",
    "################",
    "................",
]
FILE = [
    "...#########....",
    "...#wwwwwww##...",
    "...#wwwwwww#w#..",
    "...#wwwwwww####.",
    "...#wllllllwww#.",
    "...#wwwwwwwwww#.",
    "...#wlllllllll#.",
    "...#wwwwwwwwww#.",
    "...#wlllllllll#.",
    "...#wwwwwwwwww#.",
    "...#wlllllllll#.",
    "...#wwwwwwwwww#.",
    "...#wwwwwwwwww#.",
    "...############.",
    "................",
]
PICTURES = [OPEN_FOLDER, CLOSED_FOLDER, PROGRAM, FILE, FILE]


def main():
    width, height = 16 * len(PICTURES), 15
    for picture in PICTURES:
        assert len(picture) == height and all(len(row) == 16 for row in picture)
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for picture in PICTURES:
            for ch in picture[y]:
                r, g, b = PALETTE[ch]
                row += bytes((b, g, r))
        pixels += row + bytes(stride - len(row))
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    with open(sys.argv[1], 'wb') as f:
        f.write(struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset) + header + pixels)


if __name__ == '__main__':
    main()
