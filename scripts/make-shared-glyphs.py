#!/usr/bin/env python3
"""Draws the program's own small pictures into resources/:
SHAREDGLYPHS.png, the strip of shared glyphs (23 glyphs of 16 x 16 pixels, then 11 of 21 x 16,
on olive, the colour that stands for transparent), and CAT.bmp, the 1-bit silhouette the sample
pictures of the wrap and position dialogs mask through. Run it again after changing a glyph."""
import os
import struct
import zlib

OLIVE = (128, 128, 0)
NARROW, WIDE, HIGH = 23, 11, 16
WIDTH = NARROW * 16 + WIDE * 21

# Colours by letter; '.' is transparent.
PALETTE = {
    '.': OLIVE, 'k': (0, 0, 0), 'w': (255, 255, 255), 'd': (80, 80, 80), 'g': (170, 170, 170),
    'l': (215, 215, 215), 'o': (96, 72, 16), 'y': (240, 200, 80), 'Y': (255, 232, 150),
    'G': (0, 170, 0), 'r': (210, 30, 30), 'b': (40, 80, 200), 'B': (140, 170, 240), 'p': (150, 60, 160),
    'n': (120, 70, 30), 'a': (250, 170, 40),
}

def blank(width):
    return [['.'] * width for _ in range(HIGH)]

def rect(g, l, t, r, b, c):
    for y in range(max(0, t), min(HIGH, b)):
        for x in range(max(0, l), min(len(g[0]), r)):
            g[y][x] = c

def frame(g, l, t, r, b, c):
    rect(g, l, t, r, t + 1, c); rect(g, l, b - 1, r, b, c)
    rect(g, l, t, l + 1, b, c); rect(g, r - 1, t, r, b, c)

def line(g, x0, y0, x1, y1, c):
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        if 0 <= y0 < HIGH and 0 <= x0 < len(g[0]):
            g[y0][x0] = c
        if x0 == x1 and y0 == y1:
            break
        e2 = 2 * err
        if e2 >= dy:
            err += dy; x0 += sx
        if e2 <= dx:
            err += dx; y0 += sy

def disc(g, cx, cy, radius, c):
    for y in range(HIGH):
        for x in range(len(g[0])):
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                g[y][x] = c

def closed_folder(g):
    rect(g, 1, 3, 7, 5, 'y'); frame(g, 1, 3, 7, 5, 'o')
    rect(g, 1, 5, 15, 14, 'y'); frame(g, 1, 4, 15, 14, 'o')

def open_folder(g):
    closed_folder(g)
    for y in range(7, 14):
        rect(g, 3 + (14 - y) // 3, y, 16 - (14 - y) // 3, y + 1, 'Y')
    rect(g, 3, 13, 15, 14, 'o')

def fixed_drive(g):
    rect(g, 1, 6, 15, 12, 'g'); frame(g, 1, 6, 15, 12, 'd'); rect(g, 11, 9, 13, 10, 'G')

def removable_drive(g):
    rect(g, 1, 5, 15, 12, 'g'); frame(g, 1, 5, 15, 12, 'd'); rect(g, 4, 7, 12, 8, 'd'); rect(g, 11, 10, 13, 11, 'G')

def page(g, l=3, r=13):
    rect(g, l, 1, r, 15, 'w'); frame(g, l, 1, r, 15, 'd')

def note(g, c):
    # A musical note: a head and a stem.
    disc(g, 6, 11, 2, c); rect(g, 8, 3, 9, 11, c); rect(g, 8, 3, 12, 4, c)

def cross(g, c, l=3, t=3, r=12, b=12):
    line(g, l, t, r, b, c); line(g, l + 1, t, r + 1, b, c)
    line(g, r, t, l, b, c); line(g, r + 1, t, l + 1, b, c)

def tick(g, c, dx=0):
    line(g, 3 + dx, 8, 6 + dx, 11, c); line(g, 3 + dx, 9, 6 + dx, 12, c)
    line(g, 6 + dx, 11, 12 + dx, 4, c); line(g, 6 + dx, 12, 12 + dx, 5, c)

def sound_none(g):
    note(g, 'g')

def sound_scheme(g):
    note(g, 'b')

def sound_scheme_off(g):
    note(g, 'B'); line(g, 2, 14, 14, 2, 'r')

def sound_user(g):
    note(g, 'G')

def sound_user_off(g):
    note(g, 'G'); line(g, 2, 14, 14, 2, 'r')

def recovery_available(g):
    page(g); line(g, 5, 5, 10, 5, 'd'); line(g, 5, 8, 10, 8, 'd'); disc(g, 11, 11, 3, 'a')

def recovery_restored(g):
    page(g); line(g, 5, 5, 10, 5, 'd'); tick(g, 'G', 1)

def encrypted(g):
    frame(g, 5, 2, 11, 9, 'd'); rect(g, 3, 7, 13, 15, 'a'); frame(g, 3, 7, 13, 15, 'n'); rect(g, 7, 10, 9, 13, 'n')

def dictionary(g):
    rect(g, 2, 2, 14, 15, 'b'); frame(g, 2, 2, 14, 15, 'k'); rect(g, 4, 3, 5, 14, 'B'); rect(g, 7, 5, 12, 6, 'w')

def spell_mark(g):
    tick(g, 'G'); line(g, 1, 14, 14, 14, 'r')

def eraser(g):
    for i in range(6):
        line(g, 2 + i, 10 - i, 6 + i, 14 - i, 'p' if i < 3 else 'w')
    line(g, 2, 10, 8, 4, 'd'); line(g, 11, 7, 7, 11, 'd')

def pencil(g):
    for i in range(3):
        line(g, 3 + i, 12 - 0, 12 + i, 3, 'a')
    line(g, 2, 14, 4, 12, 'k'); line(g, 12, 2, 14, 4, 'r')

def red_cross(g):
    cross(g, 'r')

def paragraph_letter(g):
    rect(g, 2, 2, 6, 7, 'k'); rect(g, 6, 2, 7, 14, 'k'); rect(g, 8, 2, 9, 14, 'k'); rect(g, 6, 2, 10, 3, 'k')
    rect(g, 11, 9, 12, 14, 'b'); rect(g, 14, 9, 15, 14, 'b'); rect(g, 11, 9, 15, 10, 'b'); rect(g, 11, 11, 15, 12, 'b')

def down_triangle(g):
    for i in range(5):
        rect(g, 4 + i, 6 + i, 12 - i, 7 + i, 'k')

def up_triangle(g):
    for i in range(5):
        rect(g, 4 + i, 10 - i, 12 - i, 11 - i, 'k')

def colour_mode(g):
    disc(g, 7, 8, 6, 'l'); rect(g, 7, 0, 16, 16, '.'); disc(g, 8, 8, 6, 'd'); rect(g, 0, 0, 8, 16, '.')
    for y in range(HIGH):
        for x in range(8):
            if (x - 8) ** 2 + (y - 8) ** 2 <= 36:
                g[y][x] = 'Y'
    frame(g, 1, 1, 15, 15, '.')

def spare(g):
    frame(g, 1, 1, 15, 15, 'd')

NARROW_GLYPHS = [
    closed_folder, open_folder, fixed_drive, removable_drive, spare,
    sound_none, sound_scheme, sound_scheme_off, sound_user, sound_user_off,
    recovery_available, recovery_restored, encrypted, dictionary, spell_mark,
    eraser, pencil, red_cross, paragraph_letter, down_triangle, up_triangle, spare, colour_mode,
]
assert len(NARROW_GLYPHS) == NARROW

def abc(g, c):
    # "ABC" in a 3 x 5 pixel face, then the state's mark at the right.
    letters = ["010101111111", "101101101100", "111110101100", "101101101100", "101111111111"]
    for y, row in enumerate(letters):
        for x, bit in enumerate(row):
            if bit == '1':
                g[3 + y][1 + x + x // 3] = c

def spell_state(mark):
    def draw(g):
        abc(g, 'd')
        mark(g)
    return draw

def no_check(g):
    pass

def clean(g):
    for i in range(3):
        line(g, 13, 11 + i - 2, 15, 13 + i - 2, 'G')
    line(g, 15, 13, 20, 6, 'G'); line(g, 15, 12, 20, 5, 'G')

def no_checker(g):
    disc(g, 17, 10, 3, 'a'); rect(g, 17, 8, 18, 11, 'k'); rect(g, 17, 12, 18, 13, 'k')

def misspelled(g):
    for x in range(1, 16):
        g[10 + (x % 2)][x] = 'r'

def running(step):
    def draw(g):
        for i in range(6):
            c = 'b' if i == step else 'B'
            x = 14 + (i % 3) * 2
            y = 6 + (i // 3) * 3
            rect(g, x, y, x + 2, y + 2, c)
    return draw

WIDE_GLYPHS = [spell_state(no_check), spell_state(no_check), spell_state(clean), spell_state(no_checker),
               spell_state(misspelled)] + [spell_state(running(s)) for s in range(6)]
assert len(WIDE_GLYPHS) == WIDE

def strip():
    rows = [[] for _ in range(HIGH)]
    for draw in NARROW_GLYPHS:
        g = blank(16); draw(g)
        for y in range(HIGH):
            rows[y] += g[y]
    for draw in WIDE_GLYPHS:
        g = blank(21); draw(g)
        for y in range(HIGH):
            rows[y] += g[y]
    assert all(len(r) == WIDTH for r in rows)
    return rows

def png(rows):
    raw = b''.join(b'\0' + bytes(v for c in row for v in PALETTE[c]) for row in rows)
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', len(rows[0]), len(rows), 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

def cat():
    """A sitting cat seen from the side, 64 x 64, set pixels black."""
    size = 64
    def inside(x, y):
        def ell(cx, cy, rx, ry):
            return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
        body = ell(30, 44, 17, 17)
        head = ell(38, 20, 11, 10)
        ears = (y >= 6 and y <= 14 and ((x >= 29 and x <= 33 and y >= 6 + (33 - x) * 0 and x - 29 >= (14 - y) * 0.5) or
                                          (x >= 42 and x <= 47 and 47 - x >= (14 - y) * 0.6)))
        tail = (abs(y - (58 - (x - 46) * 0.6)) <= 2 and 44 <= x <= 60) or (abs(x - 59) <= 2 and 36 <= y <= 50)
        paws = 40 <= x <= 46 and 50 <= y <= 61
        return body or head or ears or tail or paws
    stride = ((size + 31) // 32) * 4
    bits = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(stride)
        for x in range(size):
            if not inside(x, y):
                row[x // 8] |= 0x80 >> (x % 8)  # white where the cat is not
        bits += row
    table = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    header = struct.pack('<IiiHHIIiiII', 40, size, size, 1, 1, 0, len(bits), 0, 0, 2, 0)
    offset = 14 + len(header) + len(table)
    return b'BM' + struct.pack('<IHHI', offset + len(bits), 0, 0, offset) + header + table + bytes(bits)

def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources')
    with open(os.path.join(here, 'SHAREDGLYPHS.png'), 'wb') as f:
        f.write(png(strip()))
    with open(os.path.join(here, 'CAT.bmp'), 'wb') as f:
        f.write(cat())

main()
