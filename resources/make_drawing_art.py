#!/usr/bin/env python3
"""Writes the map's pattern bitmaps and point-icon cursors, and drawing_art.rc that lists them.

Usage: make_drawing_art.py OUTPUT_DIR DRAWING_RESOURCES_CPP

Patterns are 8 x 8 pictures; the ones that are tinted are black and white only (white takes the
tint, black stays black). Cursors are 32 x 32 with the symbol in the top-left 13 x 15 pixels and
a black pixel on the hotspot (6, 7), where the point lies; the waypoint flag stands on (10, 20).
The output depends on nothing but this file and the icon table of DRAWING_RESOURCES_CPP.
"""
import os
import re
import struct
import sys

# ---- Patterns: one string per row, '.' white, '#' black, other letters from PALETTE --------

PALETTE = {
    '.': (255, 255, 255), '#': (0, 0, 0),
    'g': (150, 150, 150), 'l': (220, 220, 220), 'r': (220, 40, 40), 'y': (255, 245, 190),
    't': (230, 210, 170), 'b': (150, 100, 50), 'G': (60, 150, 60), 'p': (200, 235, 190),
    'o': (130, 140, 60), 's': (250, 235, 160), 'k': (200, 170, 110), 'h': (255, 215, 170),
    'O': (230, 140, 60), 'u': (200, 225, 240), 'v': (190, 200, 190),
}

PATTERNS = {
    # Crosses (cemetery).
    141: ["........", "...#....", "..###...", "...#....", "...#....", "........", "........", "........"],
    # Plain tint (water).
    142: ["........"] * 8,
    # Dots on pale yellow (university).
    143: ["yyyyyyyy", "yygyyyyy", "yyyyyyyy", "yyyyyyyy", "yyyyyyyy", "yyyyyygy", "yyyyyyyy", "yyyyyyyy"],
    # Red crosses (hospital).
    144: ["........", "..r.....", ".rrr....", "..r.....", "........", "......r.", ".....rrr", "......r."],
    # Brown diagonals on tan (reservation).
    145: ["bttttttt", "tbtttttt", "ttbttttt", "tttbtttt", "ttttbttt", "tttttbtt", "ttttttbt", "tttttttb"],
    # Tree rows (orchard).
    146: ["pppppppp", "ppGppppp", "pGGGpppp", "ppGppppp", "pppppppp", "ppppppGp", "pppppGGG", "ppppppGp"],
    # Specks (scrub).
    147: ["pppppppp", "poppppop", "pppppppp", "pppopppp", "pppppppp", "opppoppp", "pppppppp", "pppppppp"],
    # Short dashes (tundra).
    148: ["vvvvvvvv", "vggvvvvv", "vvvvvvvv", "vvvvvggv", "vvvvvvvv", "vvggvvvv", "vvvvvvvv", "gvvvvvvg"],
    # Grains (sand).
    149: ["ssssssss", "ssksssss", "ssssssss", "ssssskss", "ssssssss", "ksssssss", "ssssssss", "ssssksss"],
    # Houses (rural housing).
    150: ["hhhhhhhh", "hOOhhhhh", "hOOhhhhh", "hhhhhhhh", "hhhhhhhh", "hhhhhOOh", "hhhhhOOh", "hhhhhhhh"],
    # Dashed lines (intermittent water).
    151: ["........", "##..##..", "........", "........", "........", "..##..##", "........", "........"],
    # Dot grid (sports).
    152: ["#...#...", "........", "........", "........", "#...#...", "........", "........", "........"],
    # Sparse dots (national park).
    153: ["........", ".#......", "........", "........", "........", ".....#..", "........", "........"],
    # Tufts (wetland).
    154: ["........", ".#.#....", "..#.....", "........", "........", ".....#.#", "......#.", "........"],
    # Horizontal stripes.
    155: ["########", "........", "........", "........", "########", "........", "........", "........"],
    # Vertical stripes.
    156: ["#...#...", "#...#...", "#...#...", "#...#...", "#...#...", "#...#...", "#...#...", "#...#..."],
    # Trees (forest).
    157: ["........", "........", "...#....", "..###...", "........", "........", "........", "........"],
    158: ["llllllll", "lgllllll", "llllllll", "llllglll", "llllllll", "llllllll", "llglllll", "llllllgl"],
    159: ["uuuuuuuu", "uguuuuuu", "uuuuuuuu", "uuuuuguu", "uuuuuuuu", "uuuuuuuu", "uuuguuuu", "uuuuuuuu"],
    160: ["gl" * 4, "lg" * 4, "gl" * 4, "lg" * 4, "gl" * 4, "lg" * 4, "gl" * 4, "lg" * 4],
    161: ["llllgggg", "llllgggg", "llllgggg", "llllgggg", "ggggllll", "ggggllll", "ggggllll", "ggggllll"],
    200: ["g.......", ".g......", "..g.....", "...g....", "....g...", ".....g..", "......g.", ".......g"],
    # Diagonal hatch (military).
    201: ["#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"],
    202: [".......g", "......g.", ".....g..", "....g...", "...g....", "..g.....", ".g......", "g......."],
    203: ["g...g...", ".g.g.g.g", "..g...g.", ".g.g.g.g", "g...g...", ".g.g.g.g", "..g...g.", ".g.g.g.g"],
    210: ["gggggggg", "g......g", "g......g", "g......g", "g......g", "g......g", "g......g", "gggggggg"],
}


def bmp_file(rows):
    """A 24-bit BMP of the 8 x 8 picture (rows stored bottom-up)."""
    assert len(rows) == 8 and all(len(r) == 8 for r in rows), rows
    pixels = b''.join(bytes(c for rgb in (PALETTE[ch] for ch in row) for c in rgb[::-1]) for row in reversed(rows))
    header = struct.pack('<IiiHHIIiiII', 40, 8, 8, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    return struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset) + header + pixels


# ---- Cursors --------------------------------------------------------------------------------

def point_icon_list(source):
    """The 180 point-icon cursors in the order the map drawing set loads them (some appear twice),
    read from the program's own table so the two never differ."""
    with open(source, encoding='utf-8') as f:
        text = f.read()
    match = re.search(r'kPointIconResources\[kPointIconCount\]\s*=\s*\{([^}]*)\}', text)
    if not match:
        sys.exit('make_drawing_art: no kPointIconResources table in %s' % source)
    numbers = [int(n) for n in re.findall(r'\d+', match.group(1))]
    if len(numbers) != 180:
        sys.exit('make_drawing_art: %d point icons in %s, expected 180' % (len(numbers), source))
    return numbers


GENERIC_ICON = 100
WAYPOINT_ICON = 163

# Symbols of the Garmin point themes, in the order of the model's icon list (theme i is drawn
# on the cursor at position i of the point-icon list): shape, fill colour, letter.
THEMES = [
    ('circle6', (230, 70, 70), None),     # large city
    ('circle5', (235, 110, 70), None),    # medium city
    ('circle4', (240, 150, 70), None),    # small city
    ('circle3', (245, 200, 90), None),    # settlement
    ('dot', None, None),                  # name label
    ('square', (120, 170, 255), 'M'),     # marina
    ('diamond', (200, 130, 255), '!'),    # obstruction
    ('diamond', (160, 170, 255), 'W'),    # wreck
    ('diamond', (180, 150, 120), 'R'),    # rock
    ('circle4', (180, 220, 255), None),   # sounding
    ('square', (130, 210, 255), 'T'),     # tide
    ('square', (110, 210, 110), 'E'),     # highway exit
    ('square', (200, 200, 200), 'B'),     # business
    ('square', (255, 175, 90), 'R'),      # dining
    ('square', (170, 140, 235), 'H'),     # lodging
    ('square', (250, 225, 100), 'A'),     # attraction
    ('square', (240, 150, 205), 'E'),     # entertainment
    ('square', (120, 220, 220), 'S'),     # shopping
    ('square', (190, 190, 235), 'V'),     # services
    ('square', (250, 130, 130), 'F'),     # fuel
    ('triangle', (170, 200, 255), 'A'),   # airport
    ('square', (255, 230, 120), 'M'),     # post office
    ('square', (150, 220, 150), '$'),     # bank
    ('square', (110, 150, 255), 'P'),     # parking
    ('square', (120, 200, 255), 'I'),     # information
    ('square', (255, 120, 120), '!'),     # emergency, government
    ('square', (255, 255, 255), '+'),     # hospital
    ('circle6', (150, 230, 150), 'G'),    # golf
    ('circle6', (130, 190, 255), 'F'),    # fishing
    ('square', (120, 180, 255), 'R'),     # boat ramp
    ('triangle', (120, 200, 120), None),  # camping
    ('circle6', (120, 210, 120), 'P'),    # park
    ('square', (170, 220, 130), 'T'),     # picnic
    ('square', (255, 255, 255), '+'),     # first aid
    ('square', (200, 200, 255), 'W'),     # restroom
    ('square', (170, 220, 255), 'S'),     # shower
    ('circle6', (150, 210, 255), 'W'),    # drinking water
    ('square', (230, 230, 230), 'T'),     # telephone
    ('triangle', (255, 220, 130), None),  # scenic area
    ('triangle', (230, 240, 255), 'S'),   # skiing
    ('circle6', (110, 180, 255), 'S'),    # swimming
    ('square', (170, 170, 170), '='),     # dam
    ('triangle', (255, 200, 60), '!'),    # danger
    ('square', (255, 255, 255), 'K'),     # mile marker
    ('diamond', (255, 220, 120), 'B'),    # bell
    ('square', (110, 150, 255), 'D'),     # diving
    ('square', (60, 190, 60), None),      # daymark, green square
    ('triangle', (230, 60, 60), None),    # daymark, red triangle
    ('diamond', (255, 255, 255), None),   # daymark, white diamond
    ('diamond', (255, 220, 120), 'H'),    # horn
    ('diamond', (200, 160, 255), 'R'),    # radio beacon
    ('diamond', (255, 230, 90), None),    # navaid
    ('diamond', (210, 210, 210), None),   # unlit navaid
    ('square', (235, 200, 160), 'H'),     # house
    ('circle4', (150, 200, 255), None),   # depth spot
    ('triangle', (200, 160, 110), None),  # elevation spot
    ('square', (210, 190, 170), 'X'),     # man-made place
    ('circle5', (150, 200, 255), None),   # water feature
    ('triangle', (190, 170, 130), None),  # land feature
]
SPARE = ('circle5', (200, 200, 200), None)

# 3 x 5 letters, one string of three characters per row.
# The hotspot (6, 7) is the middle pixel of a letter; letters used here keep it set where they can.
FONT = {
    'A': [".#.", "#.#", "###", "#.#", "#.#"], 'B': ["##.", "#.#", "##.", "#.#", "##."],
    'D': ["##.", "#.#", "#.#", "#.#", "##."], 'E': ["###", "#..", "##.", "#..", "###"],
    'F': ["###", "#..", "##.", "#..", "#.."], 'G': [".##", "#..", "###", "#.#", ".##"],
    'H': ["#.#", "#.#", "###", "#.#", "#.#"], 'I': ["###", ".#.", ".#.", ".#.", "###"],
    'K': ["#.#", "#.#", "##.", "#.#", "#.#"], 'M': ["#.#", "###", "###", "#.#", "#.#"],
    'P': ["##.", "#.#", "##.", "#..", "#.."], 'R': ["##.", "#.#", "##.", "#.#", "#.#"],
    'S': [".##", "#..", ".#.", "..#", "##."], 'T': ["###", ".#.", ".#.", ".#.", ".#."],
    'V': ["#.#", "#.#", "#.#", "#.#", ".#."], 'W': ["#.#", "#.#", "###", "###", "#.#"],
    'X': ["#.#", "#.#", ".#.", "#.#", "#.#"], '!': [".#.", ".#.", ".#.", "...", ".#."],
    '+': ["...", ".#.", "###", ".#.", "..."], '=': ["...", "###", "...", "###", "..."],
    '$': [".##", "##.", ".#.", ".##", "##."], '?': ["##.", "..#", ".#.", "...", ".#."],
}

BLACK = (0, 0, 0)
FRAME = (40, 40, 40)


def inside(shape, x, y):
    """Whether pixel (x, y) of the 13 x 15 symbol area lies in the shape, and on its rim."""
    cx, cy = 6, 7
    dx, dy = x - cx, y - cy
    if shape.startswith('circle'):
        r = int(shape[6:])
        d = dx * dx + dy * dy
        return d <= r * r + r, d > (r - 1) * (r - 1) + (r - 1)
    if shape == 'square':
        ok = 0 <= x <= 12 and 1 <= y <= 13
        return ok, ok and (x in (0, 12) or y in (1, 13))
    if shape == 'diamond':
        d = abs(dx) + abs(dy)
        return d <= 6, d == 6
    if shape == 'triangle':
        # Apex at the top, base on row 13.
        half = (y - 1) // 2
        ok = 1 <= y <= 13 and abs(dx) <= half
        return ok, ok and (abs(dx) == half or y == 13)
    if shape == 'dot':
        return False, False
    raise ValueError(shape)


def symbol(shape, fill, letter):
    """The 32 x 32 picture: a dict of (x, y) -> colour; pixels not in it are transparent."""
    pixels = {}
    for y in range(15):
        for x in range(13):
            ok, rim = inside(shape, x, y)
            if ok:
                pixels[(x, y)] = FRAME if rim else fill
    if letter:
        for row, bits in enumerate(FONT[letter]):
            for col, ch in enumerate(bits):
                if ch == '#':
                    pixels[(5 + col, 5 + row)] = BLACK
    pixels[(6, 7)] = BLACK
    return pixels


def waypoint_flag():
    pixels = {}
    for y in range(4, 21):
        pixels[(10, y)] = BLACK
    for y in range(4, 11):
        for x in range(11, 20):
            rim = y in (4, 10) or x == 19
            pixels[(x, y)] = FRAME if rim else (255, 120, 0)
    return pixels


def cursor_file(pixels, hotspot):
    """A .cur file of one 32 x 32 24-bit image with its AND mask."""
    xor = bytearray()
    mask = bytearray()
    for y in range(31, -1, -1):
        bits = 0
        for x in range(32):
            r, g, b = pixels.get((x, y), BLACK)
            xor += bytes((b, g, r))
            bits = bits << 1 | (0 if (x, y) in pixels else 1)
        mask += struct.pack('>I', bits)
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', 32, 32, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    out = os.path.abspath(sys.argv[1])
    os.makedirs(out, exist_ok=True)
    lines = ["// Written by make_drawing_art.py: the map's pattern bitmaps and point-icon cursors.\n"]

    def write(name, data):
        path = os.path.join(out, name)
        with open(path, 'wb') as f:
            f.write(data)
        return path.replace('\\', '/')

    for number in sorted(PATTERNS):
        lines.append('%d BITMAP "%s"\n' % (number, write('pattern_%d.bmp' % number, bmp_file(PATTERNS[number]))))

    art = {GENERIC_ICON: symbol('square', (255, 90, 90), '?')}
    for position, number in enumerate(point_icon_list(sys.argv[2])):
        theme = THEMES[position] if position < len(THEMES) else SPARE
        art.setdefault(number, symbol(*theme))
    for number in sorted(art):
        path = write('cursor_%d.cur' % number, cursor_file(art[number], (6, 7)))
        lines.append('%d CURSOR "%s"\n' % (number, path))
    path = write('cursor_%d.cur' % WAYPOINT_ICON, cursor_file(waypoint_flag(), (10, 20)))
    lines.append('%d CURSOR "%s"\n' % (WAYPOINT_ICON, path))

    # The list last: the build depends on it, so it is complete only when every file is.
    with open(os.path.join(out, 'drawing_art.rc'), 'w') as f:
        f.writelines(lines)


if __name__ == '__main__':
    main()
