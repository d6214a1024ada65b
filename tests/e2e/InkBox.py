#!/usr/bin/env python3
"""Prints the box "left top right bottom" of the pixels of a PNG screenshot, inside a given
rectangle, that differ from the rectangle's most common colour: the ink of a document's text.
Usage: InkBox.py FILE.png LEFT TOP RIGHT BOTTOM (right and bottom excluded)."""
import struct
import sys
import zlib
from collections import Counter


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG layout"
            step = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return rows


def main():
    rows = read_png(sys.argv[1])
    left, top, right, bottom = (int(v) for v in sys.argv[2:6])
    area = [(x, y) for y in range(top, bottom) for x in range(left, right)]
    background = Counter(rows[y][x] for x, y in area).most_common(1)[0][0]
    ink = [(x, y) for x, y in area if rows[y][x] != background]
    if not ink:
        print("0 0 0 0")
        return
    xs, ys = [x for x, _ in ink], [y for _, y in ink]
    print(min(xs), min(ys), max(xs) + 1, max(ys) + 1)


if __name__ == "__main__":
    main()
