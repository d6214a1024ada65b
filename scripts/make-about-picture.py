#!/usr/bin/env python3
"""Draws the about box's picture, resources/ABOUT.png (120 x 300 pixels): a blue band that lightens
downwards, a written page with its corner folded and a quill across it. Drawn for Corvalen from these
shapes alone. Run it again after changing the drawing."""
import os
import struct
import zlib

W, H = 120, 300


def png(pixels):
    raw = b''.join(b'\x00' + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def main():
    top, bottom = (28, 62, 122), (150, 186, 228)
    pixels = [[mix(top, bottom, y / (H - 1)) for _ in range(W)] for y in range(H)]

    def put(x, y, c):
        if 0 <= x < W and 0 <= y < H:
            pixels[y][x] = c

    def rect(l, t, r, b, c):
        for y in range(t, b):
            for x in range(l, r):
                put(x, y, c)

    # The page, its shadow and its folded corner.
    rect(26, 96, 100, 196, (18, 40, 84))
    rect(22, 92, 96, 192, (255, 255, 255))
    for i in range(14):
        for x in range(96 - 14 + i, 96):
            put(x, 92 + i, mix(top, bottom, (92 + i) / (H - 1)))
        put(96 - 14 + i, 92 + i, (120, 140, 170))
        rect(82, 92 + i, 82 + i, 93 + i, (214, 224, 240))
    # Lines of text.
    for n, length in enumerate((50, 58, 44, 58, 52, 30, 56, 40)):
        rect(30, 114 + n * 9, 30 + length, 117 + n * 9, (120, 150, 200))
    # The quill: a golden vane narrowing to its nib, laid across the page.
    for t in range(0, 100):
        cx = 108 - t * 0.62
        cy = 40 + t * 1.45
        half = max(0.0, 7.0 * (1 - abs(t - 38) / 62))
        for k in range(-int(half), int(half) + 1):
            put(int(cx + k * 0.85), int(cy - k * 0.35), (234, 190, 72) if k else (150, 102, 30))
    for t in range(100, 112):
        put(int(108 - t * 0.62), int(40 + t * 1.45), (40, 40, 40))
    # A thin rule under the page.
    rect(22, 214, 98, 216, (255, 255, 255))

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, '..', 'resources', 'ABOUT.png'), 'wb') as out:
        out.write(png(pixels))


if __name__ == '__main__':
    main()
