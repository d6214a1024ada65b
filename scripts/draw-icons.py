#!/usr/bin/env python3
"""Draws the command pictures of the command bars as SVG on a 24-unit grid, in a few flat colours.

Each picture is built from the shapes below (pages, folders, lines of text, arrows, table grids,
letters drawn as strokes) so that the set stays coherent; nothing is taken from another program,
theme or font. Writes resources/icons/<symbol>.svg (or the name FILE_NAMES gives) and resources/icons/ICONS.txt (the strip order:
one command symbol, or the number of a picture of no command, and its file per line). Run it again
after changing a picture.
"""
import os
import sys

INK, BLUE, RED, GREEN, YELLOW, GREY, WHITE = "#2b3a55", "#2f7fd6", "#d64541", "#3a9d5d", "#e8b33c", "#8a94a6", "#ffffff"

# ---- a stroke alphabet on a 4 x 6 box (x right, y down)
STROKES = {
    "A": ["0,6 2,0 4,6", "1,4 3,4"], "B": ["0,0 0,6 3,6 4,5 4,4 3,3 0,3", "0,0 3,0 4,1 3,3"],
    "C": ["4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5"], "D": ["0,0 0,6 3,6 4,4 4,2 3,0 0,0"],
    "E": ["4,0 0,0 0,6 4,6", "0,3 3,3"], "F": ["4,0 0,0 0,6", "0,3 3,3"],
    "G": ["4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3 2,3"], "H": ["0,0 0,6", "4,0 4,6", "0,3 4,3"],
    "I": ["1,0 3,0", "2,0 2,6", "1,6 3,6"], "J": ["4,0 4,5 3,6 1,6 0,5"],
    "K": ["0,0 0,6", "4,0 0,4", "1,3 4,6"], "L": ["0,0 0,6 4,6"], "M": ["0,6 0,0 2,3 4,0 4,6"],
    "N": ["0,6 0,0 4,6 4,0"], "O": ["1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"],
    "P": ["0,6 0,0 3,0 4,1 4,2 3,3 0,3"], "R": ["0,6 0,0 3,0 4,1 4,2 3,3 0,3", "2,3 4,6"],
    "S": ["4,1 3,0 1,0 0,1 0,2 4,4 4,5 3,6 1,6 0,5"], "T": ["0,0 4,0", "2,0 2,6"],
    "U": ["0,0 0,5 1,6 3,6 4,5 4,0"], "V": ["0,0 2,6 4,0"], "W": ["0,0 1,6 2,3 3,6 4,0"],
    "X": ["0,0 4,6", "4,0 0,6"], "Z": ["0,0 4,0 0,6 4,6"], "a": ["1,2 3,2 4,3 4,6", "4,4 1,4 0,5 1,6 4,6"],
    "1": ["1,1 2,0 2,6", "1,6 3,6"], "2": ["0,1 1,0 3,0 4,1 4,2 0,6 4,6"], "3": ["0,0 4,0 2,2 4,4 3,6 0,6"],
    "%": ["0,6 4,0", "0.5,0.5 1.5,0.5", "2.5,5.5 3.5,5.5"], "+": ["2,1 2,5", "0,3 4,3"], "-": ["0,3 4,3"],
    "i": ["2,2.5 2,6", "2,0.2 2,0.6"], "?": ["0,1 1,0 3,0 4,1 4,2 2,3 2,4", "2,5.5 2,6"], "!": ["2,0 2,4", "2,5.5 2,6"],
}


def text(chars, x, y, size=1.0, colour=INK, width=1.6):
    """Letters drawn as strokes from (x, y), each 4 x 6 units times size, 1.2 units apart."""
    out = []
    for i, c in enumerate(chars):
        for stroke in STROKES[c]:
            pts = []
            for p in stroke.split():
                px, py = (float(v) for v in p.split(","))
                pts.append(f"{x + (px + i * 5.2) * size:.2f},{y + py * size:.2f}")
            out.append(f'<polyline points="{" ".join(pts)}" fill="none" stroke="{colour}" '
                       f'stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>')
    return "".join(out)


def rect(x, y, w, h, fill, stroke=None, r=0):
    s = f' stroke="{stroke}" stroke-width="1.2"' if stroke else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"{s}/>'


def line(x1, y1, x2, y2, colour=INK, w=1.5):
    return f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{colour}" stroke-width="{w}" stroke-linecap="round"/>'


def path(d, fill="none", stroke=INK, w=1.5):
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"/>'


def circle(cx, cy, r, fill, stroke=None):
    s = f' stroke="{stroke}" stroke-width="1.4"' if stroke else ""
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{s}/>'


# ---- shapes
def page(lines=3, colour=WHITE):
    out = path("M5 2.5H14L19 7.5V21.5H5Z", colour, INK, 1.3) + path("M14 2.5V7.5H19", "none", INK, 1.1)
    for i in range(lines):
        out += line(7.5, 10 + i * 3, 16.5, 10 + i * 3, GREY, 1.2)
    return out


def folder():
    return path("M2.5 6.5H9L11 8.5H21.5V19.5H2.5Z", YELLOW, INK, 1.3)


def project():
    """A folder holding documents: two pages stand out of its front."""
    return (rect(4.5, 3.5, 8, 10, WHITE, INK) + rect(10.5, 2.5, 8, 10, WHITE, INK)
            + line(12.5, 5.5, 16.5, 5.5, GREY, 1) + path("M2.5 9.5H21.5V20.5H2.5Z", YELLOW, INK, 1.3))


def disk():
    return rect(3.5, 3.5, 17, 17, BLUE, INK, 1.5) + rect(7, 3.5, 10, 6, WHITE) + rect(6.5, 13, 11, 7.5, WHITE)


def printer():
    return rect(6.5, 3.5, 11, 6, WHITE, INK) + rect(2.5, 9.5, 19, 8, GREY, INK, 1.5) + rect(6.5, 14.5, 11, 6, WHITE, INK)


def envelope():
    return rect(2.5, 5.5, 19, 13, WHITE, INK, 1) + path("M2.5 6L12 13L21.5 6", "none", INK, 1.3)


def lens(cx=10, cy=10):
    return circle(cx, cy, 5.5, WHITE, INK) + line(cx + 4, cy + 4, cx + 10, cy + 10, INK, 2.6)


def scissors():
    return circle(7, 17, 3, "none", RED) + circle(17, 17, 3, "none", RED) + line(9, 15, 16, 3, INK, 1.6) + line(15, 15, 8, 3, INK, 1.6)


def clipboard():
    return rect(4.5, 4.5, 15, 17, YELLOW, INK, 1.5) + rect(8.5, 2.5, 7, 4, GREY, INK, 1) + rect(7.5, 9, 9, 10, WHITE)


def arrow_back(colour=BLUE):
    return path("M19 17C19 10 14 8 8 8", "none", colour, 2.4) + path("M10.5 4L6.5 8L10.5 12", "none", colour, 2.4)


def arrow_forward(colour=BLUE):
    return path("M5 17C5 10 10 8 16 8", "none", colour, 2.4) + path("M13.5 4L17.5 8L13.5 12", "none", colour, 2.4)


def arrow(direction, colour=BLUE, x=12, y=12, n=6):
    d = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}[direction]
    tip = (x + d[0] * n, y + d[1] * n)
    tail = (x - d[0] * n, y - d[1] * n)
    side = (d[1] * 3.5, d[0] * 3.5)
    back = (tip[0] - d[0] * 4, tip[1] - d[1] * 4)
    return line(*tail, *tip, colour, 2.2) + path(
        f"M{back[0] + side[0]} {back[1] + side[1]}L{tip[0]} {tip[1]}L{back[0] - side[0]} {back[1] - side[1]}", "none", colour, 2.2)


def align(kind):
    out = ""
    widths = [16, 11, 16, 9] if kind != "justify" else [16, 16, 16, 10]
    for i, w in enumerate(widths):
        x = {"left": 4, "center": 12 - w / 2, "right": 20 - w, "justify": 4}[kind]
        out += line(x, 5 + i * 4.5, x + w, 5 + i * 4.5, INK, 1.8)
    return out


def bullets(numbers=False, levels=False):
    out = ""
    for i in range(3):
        indent = 3 * i if levels else 0
        if numbers:
            out += text("123"[i], 2.5 + indent, 3.5 + i * 6.5, 0.55, BLUE, 1.2)
        else:
            out += circle(4.5 + indent, 6 + i * 6, 1.8, BLUE)
        out += line(9 + indent, 6 + i * 6, 21, 6 + i * 6, INK, 1.8)
    return out


def grid(cols=3, rows=3, colour=WHITE):
    out = rect(2.5, 4.5, 19, 15, colour, INK, 0.5)
    for c in range(1, cols):
        x = 2.5 + 19 * c / cols
        out += line(x, 4.5, x, 19.5, INK, 1)
    for r in range(1, rows):
        y = 4.5 + 15 * r / rows
        out += line(2.5, y, 21.5, y, INK, 1)
    return out + rect(2.5, 4.5, 19, 4, BLUE)


def picture():
    return rect(2.5, 4.5, 19, 15, WHITE, INK, 1) + path("M3 19L9 11L13 16L16 13L21 19Z", GREEN, "none", 0) + circle(16, 8.5, 2, YELLOW)


def chain():
    return rect(2.5, 9, 10, 6, "none", BLUE, 3) + rect(11.5, 9, 10, 6, "none", BLUE, 3) + line(8, 12, 16, 12, BLUE, 1.8)


def star():
    return path("M12 2.5L14.6 8.8L21.4 9.3L16.2 13.7L17.8 20.4L12 16.8L6.2 20.4L7.8 13.7L2.6 9.3L9.4 8.8Z", YELLOW, INK, 1.1)


def gear():
    teeth = "".join(line(12, 12, 12 + 9 * c, 12 + 9 * s, GREY, 3.4) for c, s in
                    [(1, 0), (-1, 0), (0, 1), (0, -1), (.7, .7), (-.7, .7), (.7, -.7), (-.7, -.7)])
    return teeth + circle(12, 12, 6, GREY) + circle(12, 12, 2.5, WHITE)


def globe():
    return circle(12, 12, 9, BLUE, INK) + path("M12 3C7 8 7 16 12 21C17 16 17 8 12 3Z", "none", WHITE, 1.2) + line(3.5, 12, 20.5, 12, WHITE, 1.2)


def help_mark():
    return circle(12, 12, 9.5, BLUE) + text("?", 10, 8.5, 1.0, WHITE, 2.0)


def columns(n):
    w = (17 - (n - 1) * 2) / n
    out = ""
    for i in range(n):
        x = 3.5 + i * (w + 2)
        for k in range(5):
            out += line(x, 4 + k * 4, x + w, 4 + k * 4, INK, 1.6)
    return out


def ruler(vertical=False):
    if vertical:
        return rect(8.5, 2.5, 7, 19, YELLOW, INK) + "".join(line(8.5, 5 + i * 3, 12 if i % 2 else 13.5, 5 + i * 3, INK, 1) for i in range(6))
    return rect(2.5, 8.5, 19, 7, YELLOW, INK) + "".join(line(5 + i * 3, 8.5, 5 + i * 3, 12 if i % 2 else 13.5, INK, 1) for i in range(6))


def window(split=None):
    out = rect(2.5, 3.5, 19, 17, WHITE, INK, 1) + rect(2.5, 3.5, 19, 4, BLUE)
    if split == "h":
        out += line(2.5, 13.5, 21.5, 13.5, INK, 1.6)
    if split == "v":
        out += line(12, 7.5, 12, 20.5, INK, 1.6)
    return out


def two_windows(kind):
    if kind == "h":
        return rect(2.5, 2.5, 19, 8.5, WHITE, INK) + rect(2.5, 13, 19, 8.5, WHITE, INK)
    if kind == "v":
        return rect(2.5, 2.5, 8.5, 19, WHITE, INK) + rect(13, 2.5, 8.5, 19, WHITE, INK)
    return rect(2.5, 2.5, 13, 11, WHITE, INK) + rect(8.5, 9.5, 13, 11, WHITE, INK)


def pilcrow_small():
    """A small paragraph mark at the bottom right, as the special-character codes write it."""
    return path("M17 10V21M20 10V21M20 10H16.5A2.6 2.6 0 0 0 16.5 15.2H17", "none", INK, 1.5)


def pilcrow():
    return path("M10 4V20M14 4V20M10 4H17M10 4C5 4 5 12 10 12", "none", INK, 1.8)


def highlighter(colour):
    return rect(3, 17.5, 18, 4, colour) + path("M8 15L15 4L19 7L12 17L8 17Z", GREY, INK, 1.2)


def brush():
    return rect(6, 2.5, 14, 6, YELLOW, INK, 1) + line(13, 8.5, 13, 12, INK, 1.8) + path("M13 12H8V21", "none", INK, 2.4)


def clock():
    return circle(12, 12, 9, WHITE, INK) + path("M12 6V12L16 14", "none", INK, 1.8)


def calendar():
    return rect(3.5, 4.5, 17, 16, WHITE, INK, 1) + rect(3.5, 4.5, 17, 4.5, RED) + text("1", 10, 11, 0.8, INK, 1.5)


def omega():
    return path("M5 20H9V17C5 15 5 6 12 6C19 6 19 15 15 17V20H19", "none", INK, 1.9)


def eye():
    return path("M2 12C6 5 18 5 22 12C18 19 6 19 2 12Z", WHITE, INK, 1.4) + circle(12, 12, 3.5, BLUE)


def fullscreen():
    return path("M3 9V3H9M15 3H21V9M21 15V21H15M9 21H3V15", "none", INK, 2.2)


def board():
    return rect(2.5, 3.5, 7, 17, BLUE, INK, 1) + rect(9.5, 3.5, 12, 17, WHITE, INK, 1)


def header_footer():
    return page(0) + rect(6.5, 4.5, 7, 2.5, BLUE) + rect(6.5, 17.5, 11, 2.5, BLUE)


def spot():
    return rect(2.5, 3.5, 19, 17, GREY) + rect(2.5, 9.5, 19, 5, YELLOW)


def sigma():
    return path("M18 5H6L12 12L6 19H18", "none", INK, 2)


def check():
    return path("M4 13L9 18L20 6", "none", GREEN, 2.6)


def badge(kind, x=17, y=17):
    if kind == "plus":
        return circle(x, y, 5, GREEN) + line(x - 2.6, y, x + 2.6, y, WHITE, 1.8) + line(x, y - 2.6, x, y + 2.6, WHITE, 1.8)
    if kind == "minus":
        return circle(x, y, 5, RED) + line(x - 2.6, y, x + 2.6, y, WHITE, 1.8)
    if kind == "x":
        return circle(x, y, 5, RED) + line(x - 2, y - 2, x + 2, y + 2, WHITE, 1.8) + line(x + 2, y - 2, x - 2, y + 2, WHITE, 1.8)
    if kind == "check":
        return circle(x, y, 5, GREEN) + path(f"M{x - 2.5} {y}L{x - .5} {y + 2}L{x + 2.6} {y - 2}", "none", WHITE, 1.6)
    if kind == "edit":
        return path(f"M{x - 4} {y + 4}L{x - 4} {y + 1.5}L{x + 2} {y - 4.5}L{x + 4.5} {y - 2}L{x - 1.5} {y + 4}Z", YELLOW, INK, 1.1)
    if kind == "copy":
        return rect(x - 4.5, y - 4.5, 7, 8, WHITE, BLUE) + rect(x - 2, y - 2, 7, 8, WHITE, BLUE)
    if kind == "select":
        return rect(x - 4.5, y - 4.5, 9, 9, "none", BLUE, 0.5) + path(f"M{x - 4.5} {y - 1}V{y - 4.5}H{x - 1}", "none", INK, 1.4)
    if kind == "refresh":
        return circle(x, y, 5, WHITE, BLUE) + path(f"M{x + 3} {y - 5}L{x + 3.8} {y - 1.5}L{x + .5} {y - 2}", "none", BLUE, 1.4)
    if kind == "off":
        return circle(x, y, 5, GREY) + line(x - 3, y + 3, x + 3, y - 3, WHITE, 1.8)
    if kind == "zip":
        return rect(x - 4, y - 5, 8, 10, YELLOW, INK) + line(x, y - 5, x, y + 1, INK, 1.6)
    if kind == "up":
        return circle(x, y, 5, BLUE) + path(f"M{x - 2.5} {y + 1}L{x} {y - 2}L{x + 2.5} {y + 1}", "none", WHITE, 1.8)
    if kind == "down":
        return circle(x, y, 5, BLUE) + path(f"M{x - 2.5} {y - 1}L{x} {y + 2}L{x + 2.5} {y - 1}", "none", WHITE, 1.8)
    if kind == "left":
        return circle(x, y, 5, BLUE) + path(f"M{x + 1} {y - 2.5}L{x - 2} {y}L{x + 1} {y + 2.5}", "none", WHITE, 1.8)
    if kind == "right":
        return circle(x, y, 5, BLUE) + path(f"M{x - 1} {y - 2.5}L{x + 2} {y}L{x - 1} {y + 2.5}", "none", WHITE, 1.8)
    if kind == "star":
        return circle(x, y, 5, YELLOW) + circle(x, y, 2, WHITE)
    if kind == "web":
        return circle(x, y, 5, BLUE) + line(x - 5, y, x + 5, y, WHITE, 1) + path(f"M{x} {y - 5}C{x - 3} {y} {x - 3} {y} {x} {y + 5}", "none", WHITE, 1)
    if kind == "mail":
        return rect(x - 5, y - 3.5, 10, 7, WHITE, INK) + path(f"M{x - 5} {y - 3}L{x} {y + .5}L{x + 5} {y - 3}", "none", INK, 1)
    if kind == "page":
        return rect(x - 4, y - 5, 8, 10, WHITE, INK) + line(x - 2, y - 1, x + 2, y - 1, GREY, 1) + line(x - 2, y + 2, x + 2, y + 2, GREY, 1)
    if kind == "disk":
        return rect(x - 5, y - 5, 10, 10, BLUE, INK, 1) + rect(x - 3, y - 5, 6, 3.5, WHITE) + rect(x - 3, y + .5, 6, 4.5, WHITE)
    if kind == "lens":
        return circle(x - 1, y - 1, 3.2, WHITE, INK) + line(x + 1.5, y + 1.5, x + 4.5, y + 4.5, INK, 2)
    if kind == "gear":
        return circle(x, y, 5, GREY) + circle(x, y, 2, WHITE)
    raise KeyError(kind)


def letters(chars, colour=INK, size=None):
    size = size or (2.4 if len(chars) == 1 else 1.7 if len(chars) == 2 else 1.1)
    w = (len(chars) * 5.2 - 1.2) * size
    return text(chars, 12 - w / 2, 12 - 3 * size, size, colour, 2.0 if len(chars) == 1 else 1.7)


def note(kind):
    return page(2) + text(kind, 14, 14, 0.9, BLUE, 1.5)


def section(kind=""):
    out = line(3, 12, 21, 12, BLUE, 1.6) + rect(4.5, 2.5, 15, 7, WHITE, INK) + rect(4.5, 14.5, 15, 7, WHITE, INK)
    return out + (text(kind, 10, 15.5, 0.8, RED, 1.4) if kind else "")


def toc():
    return page(0) + "".join(line(7.5, 9 + i * 3, 12 + (i % 2) * 2, 9 + i * 3, INK, 1.2) + line(15, 9 + i * 3, 16.5, 9 + i * 3, GREY, 1.2) for i in range(4))


def dropcap():
    return text("A", 3, 4, 1.5, BLUE, 2) + "".join(line(12, 5 + i * 4, 21, 5 + i * 4, INK, 1.5) for i in range(2)) + "".join(line(3, 15 + i * 4, 21, 15 + i * 4, INK, 1.5) for i in range(2))


def rule():
    return line(3, 12, 21, 12, INK, 2.4) + line(5, 6, 19, 6, GREY, 1.2) + line(5, 18, 19, 18, GREY, 1.2)


def spacing(kind):
    out = "".join(line(9, 7 + i * 5, 21, 7 + i * 5, INK, 1.6) for i in range(3))
    return out + path("M5 3V21M3 5L5 3L7 5M3 19L5 21L7 19", "none", BLUE, 1.4) + (text(kind, 2, 20, 0.5, RED, 1.2) if kind else "")


def indent(more):
    out = "".join(line(3, 4 + i * 5, 21, 4 + i * 5, INK, 1.6) for i in (0, 3)) + "".join(line(11, 4 + i * 5, 21, 4 + i * 5, INK, 1.6) for i in (1, 2))
    return out + (path("M3 9L7 11.5L3 14Z", BLUE, BLUE, 1) if more else path("M8 9L4 11.5L8 14Z", BLUE, BLUE, 1))


def case_letters():
    return text("A", 2, 7, 1.5, INK, 2) + text("a", 13, 8, 1.4, BLUE, 2)


def sort(descending):
    return text("A" if not descending else "Z", 3, 3, 0.9, INK, 1.5) + text("Z" if not descending else "A", 3, 14, 0.9, INK, 1.5) + arrow("down", BLUE, 17, 12, 8)


def collapse(expand):
    return rect(4.5, 4.5, 15, 15, WHITE, INK, 1.5) + line(8, 12, 16, 12, INK, 2) + (line(12, 8, 12, 16, INK, 2) if expand else "")


def sidebyside():
    return two_windows("v") + path("M6 12H18M15 9L18 12L15 15M9 9L6 12L9 15", "none", BLUE, 1.4)


def lang():
    return rect(2.5, 5.5, 13, 10, WHITE, INK, 1) + text("FR", 4, 8, 0.5, BLUE, 1.2) + badge("web", 16, 16)


def hyphen():
    return text("a", 2, 8, 1.2, INK, 1.8) + line(10, 14, 14, 14, RED, 2.2) + text("a", 16, 8, 1.2, INK, 1.8)


def abc():
    return text("ABC", 2, 4, 0.85, INK, 1.6) + check()


def typing():
    return rect(2.5, 7.5, 19, 10, WHITE, INK, 1.5) + "".join(rect(4.5 + i * 4, 9.5, 3, 2.5, GREY) for i in range(4)) + rect(7, 13.5, 10, 2.5, GREY)


def address():
    return rect(3.5, 3.5, 15, 18, WHITE, INK, 1) + circle(11, 10, 3, BLUE) + path("M6 18C7 13 15 13 16 18", BLUE, "none", 0) + line(18.5, 6, 21, 6, INK, 2) + line(18.5, 11, 21, 11, INK, 2)


def insert_bank():
    return clipboard() + badge("plus")


def zoom():
    return lens() + line(7, 10, 13, 10, INK, 1.6) + line(10, 7, 10, 13, INK, 1.6)


def envelopes():
    return envelope() + badge("page", 18, 6)


def stats():
    return rect(4, 13, 4, 8, BLUE) + rect(10, 8, 4, 13, GREEN) + rect(16, 4, 4, 17, RED) + line(2.5, 21, 21.5, 21, INK, 1.4)


def wrap_text(front):
    base = "".join(line(3, 4 + i * 4, 21, 4 + i * 4, GREY, 1.6) for i in range(5))
    shape = rect(7.5, 7.5, 9, 9, BLUE if front else GREEN, INK, 1)
    return base + shape if front else shape + base


def colour_bar(glyph, colour):
    return glyph + rect(3, 18.5, 18, 3.5, colour)


def underline_glyph():
    return letters("S", INK, 2.0) + line(6, 20.5, 18, 20.5, INK, 1.8)


def headings(body=False):
    """An outline: two headings in blue, their body lines in grey when asked."""
    out = line(3, 5, 15, 5, BLUE, 2.4) + line(7, 14, 18, 14, BLUE, 2.4)
    if body:
        out += line(7, 9.5, 21, 9.5, GREY, 1.3) + line(10, 18.5, 21, 18.5, GREY, 1.3)
    return out


def bookmark():
    return path("M7 3H17V21L12 16L7 21Z", RED, INK, 1.2)


def index_marks():
    return page(0) + text("A", 7, 6, 0.6, BLUE, 1.3) + text("Z", 7, 13, 0.6, BLUE, 1.3)


def styles():
    return letters("A", BLUE, 1.2) + text("a", 14, 13, 0.8, INK, 1.4)


def palette():
    return rect(2.5, 3.5, 19, 17, WHITE, INK, 1.5) + rect(5, 6, 6, 5, RED) + rect(13, 6, 6, 5, BLUE) + rect(5, 13, 6, 5, GREEN) + rect(13, 13, 6, 5, YELLOW)


def fragments():
    return rect(2.5, 4.5, 12, 6, "none", BLUE, 0.5) + rect(8.5, 13.5, 12, 6, "none", BLUE, 0.5) + line(4.5, 7.5, 12.5, 7.5, INK, 1.4) + line(10.5, 16.5, 18.5, 16.5, INK, 1.4)


# ---- the pictures: command id -> drawing
P = {}


def read_command_ids():
    """The command ids by their symbols, from the command table (id, tab, symbol, tab, name)."""
    table = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "commands", "COMMANDHINTS.txt")
    ids = {}
    with open(table, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if not line.startswith("#") and len(fields) >= 2 and fields[0].isdigit():
                ids[fields[1]] = int(fields[0])
    return ids


COMMAND_IDS = read_command_ids()
COMMAND_SYMBOLS = {i: symbol for symbol, i in COMMAND_IDS.items()}


def Id(symbol):
    """The id of a command named by its symbol in the command table."""
    return COMMAND_IDS[symbol]


def add(ids, drawing):
    """Draws the picture of commands named by symbol (or, for pictures of no command, by number)."""
    for i in ids if isinstance(ids, (list, tuple)) else [ids]:
        P[Id(i) if isinstance(i, str) else i] = drawing


# File
add("FileNew", page(3)); add("FileOpen", folder() + arrow("up", BLUE, 14, 13, 4)); add("OpenTemplate", folder() + badge("page", 16, 15))
add("BackupOptions", disk() + badge("gear")); add("FileCloseAll", window() + badge("x")); add("FileSave", disk())
add("FileSaveAs", disk() + badge("edit")); add("ZipDocument", page(2) + badge("zip")); add("FileSaveAll", disk() + badge("plus"))
add("SaveAsWebPage", page(2) + badge("web")); add("SaveAsEbook", page(2) + text("E", 8, 10, 0.9, BLUE, 1.5)); add("BatchConversion", page(1) + badge("right", 16, 8) + badge("page"))
add("DocumentProperties", page(2) + text("i", 15, 13, 1.0, BLUE, 1.6) if False else page(2) + badge("gear")); add("PageSetup", page(0) + rect(7.5, 6.5, 9, 12, "none", BLUE))
add("ToggleOrientation", page(0) + path("M8 17C8 11 12 9 16 9M14 7L16 9L14 11", "none", BLUE, 1.6)); add("FilePrint", printer()); add("PrintPreview", page(2) + badge("lens"))
add("SendByEmail", envelope()); add("Statistics", stats()); add("Options", gear())
add("FormatPainter", brush()); add("Magnifier", lens(10, 10) + "" ); add("Highlighting", highlighter(YELLOW)); add("FontColourMode", colour_bar(letters("A", INK, 1.9), RED))
add("SpellCheck", abc()); add("AutoCorrect", letters("A", INK, 1.6) + badge("check")); add("TypingAssistance", typing()); add("Hyphenation", hyphen())
add("Envelopes", envelopes()); add("AddToFavorites", star())
# Projects: new, open, save, save as, close with the documents, close keeping them (a page stays out)
add("ProjectNew", project() + badge("star")); add("ProjectOpen", project() + badge("up")); add("ProjectSave", project() + badge("disk"))
add("ProjectSaveAs", project() + badge("edit")); add("ProjectClose", project() + badge("x")); add("ProjectCloseKeepDocuments", folder() + badge("page", 7, 8) + badge("x"))
# Edit
add("EditClear", page(2) + badge("x")); add("EditCopy", badge("copy", 12, 11) + ""); add("EditPaste", clipboard()); add("EditCut", scissors())
add("CollectorCopy", badge("copy", 10, 10) + badge("plus")); add("CollectorCut", scissors() + badge("plus")); add("CollectorClear", insert_bank().replace(GREEN, RED) + badge("x"))
add("CollectorPaste", clipboard() + badge("down")); add("CollectorStoresEverything", clipboard() + badge("star")); add("DuplicateSelection", badge("copy", 9, 9) + badge("copy", 15, 15))
add("InsertDateTime", calendar() + badge("gear")); add("InsertDate", calendar()); add("InsertTime", clock()); add("InsertPageNumber", page(0) + text("1", 10, 10, 0.9, BLUE, 1.6))
add("InsertPageCount", page(0) + text("3", 10, 10, 0.9, BLUE, 1.6)); add("InsertSpecialCharacter", omega()); add("InsertHorizontalRule", rule()); add("InsertDropCap", dropcap())
add("InsertPicture", picture()); add("InsertFile", page(2) + arrow("right", BLUE, 9, 16, 5)); add("InsertField", rect(2.5, 7.5, 19, 9, GREY, INK) + text("{}" if False else "A", 9, 9, 0.8, WHITE, 1.5))
add("Find", lens()); add("SaveSelection", badge("select", 12, 12) + badge("plus")); add("SavePictureAs", picture() + badge("edit"))
add("SelectAll", badge("select", 12, 12) + rect(3.5, 3.5, 17, 17, "none", BLUE, 0.5)); add("InvertSelection", badge("select", 12, 12) + path("M4 20L20 4", "none", RED, 1.6))
add("Undo", arrow_back()); add("Redo", arrow_forward()); add("UndoAll", arrow_back() + badge("plus", 18, 19)); add("RedoAll", arrow_forward() + badge("plus", 18, 19))
add("JoinParagraphs", pilcrow() + badge("plus")); add("SplitParagraphs", pilcrow() + badge("minus")); add("SortAscending", sort(False)); add("SortDescending", sort(True))
add("ChangeCase", case_letters()); add("CalculateToClipboard", sigma()); add("GoToDialog", arrow("right", BLUE, 12, 12, 8) + line(3, 4, 3, 20, INK, 2))
add("NewBookmark", path("M7 3H17V21L12 16L7 21Z", RED, INK, 1.2)); add("InsertHyperlink", chain()); add("EditHyperlink", chain() + badge("edit")); add("OpenHyperlink", chain() + badge("right"))
add("LinkHistoryBack", arrow("left")); add("LinkHistoryForward", arrow("right")); add("SelectHyperlink", chain() + badge("select")); add("CopyHyperlink", chain() + badge("copy"))
add("DisableHyperlink", chain() + badge("off")); add("HyperlinkToUrl", chain() + text("U", 14, 14, 0.8, RED, 1.4)); add("DeleteHyperlink", chain() + badge("x"))
add("InsertContents", toc()); add("EditContents", toc() + badge("edit")); add("UpdateContents", toc() + badge("refresh")); add("UpdateContentsPageNumbers", toc() + text("1", 15, 15, 0.8, RED, 1.4))
add("SelectContents", toc() + badge("select")); add("CopyContents", toc() + badge("copy")); add("DisableContents", toc() + badge("off")); add("DeleteContents", toc() + badge("x"))
add("UpdateFields", rect(2.5, 7.5, 19, 9, GREY, INK) + badge("refresh")); add("InsertNote", note("1")); add("InsertFootnote", note("1")); add("InsertEndnote", note("i"))
add("ConvertToFootnote", note("1") + badge("up")); add("ConvertToEndnote", note("i") + badge("down")); add("SwapNotes", note("1") + badge("right")); add("DeleteNotes", note("1") + badge("x"))
add("DeleteFootnote", note("1") + badge("minus")); add("DeleteEndnote", note("i") + badge("minus")); add("NoteOptions", note("1") + badge("gear")); add("ShowFootnote", note("1") + badge("right"))
add("ShowEndnote", note("i") + badge("right")); add("SelectFootnoteReference", note("1") + badge("select")); add("SelectEndnoteReference", note("i") + badge("select"))
add("SelectFootnote", note("1") + badge("lens")); add("SelectEndnote", note("i") + badge("lens")); add("InsertAddresses", address()); add("AddSelectionToInserts", insert_bank())
add("IndexDialog", page(0) + text("A", 7, 6, 0.6, BLUE, 1.3) + text("Z", 7, 13, 0.6, BLUE, 1.3)); add("NewIndexEntry", page(0) + text("A", 7, 6, 0.6, BLUE, 1.3) + badge("plus"))
for i, b in zip(range(Id("EditIndex"), Id("DeleteIndex") + 1), ["edit", "refresh", "select", "copy", "off", "x"]):
    add(i, page(0) + text("A", 7, 6, 0.6, BLUE, 1.3) + text("Z", 7, 13, 0.6, BLUE, 1.3) + badge(b))
# View
add("ShowFormattingMarks", pilcrow()); add("ShowMarginBounds", page(0) + rect(7.5, 9.5, 9, 9, "none", RED)); add("ShowHorizontalRuler", ruler()); add("ShowVerticalRuler", ruler(True))
add("ToggleClipCollector", clipboard() + badge("lens")); add("ControlBoard", board()); add("FullScreen", fullscreen()); add("HeaderFooter", header_footer())
add("ToggleDocumentText", header_footer() + badge("off")); add("SameAsPrevious", header_footer() + badge("copy")); add("SwitchHeaderFooter", header_footer() + badge("down"))
add("PreviousHeaderFooter", header_footer() + badge("left")); add("NextHeaderFooter", header_footer() + badge("right")); add("CloseHeaderFooter", header_footer() + badge("x"))
add("ShowOtherSelections", badge("select", 8, 8) + badge("select", 16, 16)); add("ToggleWhiteSpace", page(0) + line(5, 12, 19, 12, BLUE, 1.4))
add("Spot", spot()); add("SpotOptions", spot() + badge("gear")); add("Split", window("h"))
add("SwapPanes", two_windows("h") + path("M17 5V19M14 16L17 19L20 16", "none", BLUE, 1.4)); add("SplitOptions", window("h") + badge("gear"));
# Paragraph
add("ParagraphFormat", pilcrow() + badge("gear")); add("CopyParagraphFormat", pilcrow() + badge("copy")); add("PasteParagraphFormat", pilcrow() + badge("down"))
add("AlignLeft", align("left")); add("AlignCentre", align("center")); add("AlignRight", align("right")); add("AlignJustify", align("justify"))
add("IncreaseLeftIndent", indent(True)); add("DecreaseLeftIndent", indent(False)); add("ToggleFirstLineIndent", indent(True) + text("1", 15, 15, 0.6, RED, 1.2))
add("LineSpacingSingle", spacing("1")); add("LineSpacingOneAndHalf", spacing("")); add("LineSpacingDouble", spacing("2")); add("SpaceBeforeAfter", spacing("") + badge("gear"))
add("ResetParagraphFormat", pilcrow() + badge("refresh")); add("KeepWithNext", pilcrow() + chain().replace(BLUE, GREEN) if False else pilcrow() + badge("plus", 18, 6))
add("KeepLinesTogether", pilcrow() + badge("minus", 18, 6)); add("PageBreakBefore", page(1) + line(3, 20, 21, 20, RED, 1.6)); add("ParagraphBorders", rect(3.5, 3.5, 17, 17, "none", INK, 0) + align("justify"))
add("DocumentStyles", letters("A", BLUE, 1.2) + text("a", 14, 13, 0.8, INK, 1.4)); add("UpdateStyle", letters("A", BLUE, 1.2) + badge("refresh"))
add("Bullets", bullets()); add("Numbering", bullets(True)); add("OutlineList", bullets(True, True))
add("IncreaseListLevel", bullets() + badge("right")); add("DecreaseListLevel", bullets() + badge("left")); add("ListLevelUp", bullets(True) + badge("up")); add("ListLevelDown", bullets(True) + badge("down"))
add("StartNewList", bullets(True) + badge("plus")); add("ContinuePreviousList", bullets(True) + badge("right")); add("ShrinkBullets", bullets() + badge("minus")); add("GrowBullets", bullets() + badge("plus"))
add("ShrinkNumbers", bullets(True) + badge("minus")); add("GrowNumbers", bullets(True) + badge("plus")); add("RemoveList", bullets() + badge("x")); add("ConvertToManualList", bullets(True) + badge("edit"))
add("BulletSymbol", bullets() + badge("star")); add("BulletPicture", bullets() + badge("page")); add("CopyBulletPicture", bullets() + badge("copy")); add("DeleteListFormat", bullets() + badge("off"))
add("RemoveNumbers", bullets(True) + badge("off")); add("EditListFormat", bullets() + badge("gear")); add("EditListFormatMenu", bullets(True) + badge("gear")); add("SelectListInDocument", bullets() + badge("edit"))
add("SelectList", bullets(True) + badge("select")); add("RestartBulletList", bullets() + badge("refresh")); add("SelectListLevel", bullets(True, True) + badge("select"))
# Font
add("FontFormat", letters("A", INK, 1.8) + badge("gear")); add("CopyFontFormat", letters("A", INK, 1.8) + badge("copy")); add("PasteFontFormat", letters("A", INK, 1.8) + badge("down"))
add("Bold", letters("G", INK)); add("Italic", text("I", 6, 5, 2.0, INK, 2.0).replace('points="', 'transform="skewX(-12) translate(3 0)" points="'))
add("UnderlineColour", colour_bar(underline_glyph(), BLUE)); add("Underline", underline_glyph()); add("Strikeout", letters("B", INK, 2.0) + line(4, 12, 20, 12, RED, 1.8))
add("DoubleStrikeout", letters("B", INK, 2.0) + line(4, 10.5, 20, 10.5, RED, 1.4) + line(4, 13.5, 20, 13.5, RED, 1.4))
add("Superscript", text("X", 3, 9, 1.4, INK, 1.8) + text("2", 13, 3, 0.8, BLUE, 1.5)); add("Subscript", text("X", 3, 5, 1.4, INK, 1.8) + text("2", 13, 14, 0.8, BLUE, 1.5))
add("SmallCaps", text("A", 2, 6, 1.6, INK, 1.8) + text("A", 12, 11, 0.9, INK, 1.6)); add("AllCaps", letters("AA", INK))
add("ShrinkFontOnePoint", letters("A", INK, 1.6) + badge("minus", 18, 6)); add("GrowFontOnePoint", letters("A", INK, 1.6) + badge("plus", 18, 6))
add("ShrinkToFewerPages", page(1) + badge("minus")); add("ResetFontFormat", letters("A", INK, 1.6) + badge("refresh"))
add("CondenseText", letters("A", INK, 1.6) + path("M2 20H9M15 20H22M6 18L9 20L6 22M18 18L15 20L18 22", "none", BLUE, 1.2))
add("ExpandText", letters("A", INK, 1.6) + path("M2 20H9M15 20H22M5 18L2 20L5 22M19 18L22 20L19 22", "none", BLUE, 1.2))
add("RaiseText", letters("A", INK, 1.6) + badge("up", 18, 6)); add("LowerText", letters("A", INK, 1.6) + badge("down", 18, 18)); add("TextLanguage", lang())
# Pictures, rules, sections, tables
add("PastePicture", picture() + badge("down")); add("SelectPicture", picture() + badge("select")); add("CopyPicture", picture() + badge("copy")); add("DeletePicture", picture() + badge("x"))
add("ReduceColours", picture() + badge("minus")); add("BringToFront", wrap_text(True)); add("SendToBack", wrap_text(False))
add("RuleFormat", rule() + badge("gear")); add("SelectRule", rule() + badge("select")); add("DeleteRule", rule() + badge("x"))
add("DropCapFormat", dropcap() + badge("gear")); add("SelectDropCap", dropcap() + badge("select")); add("DeleteDropCap", dropcap() + badge("x"))
add("Columns", columns(2)); add("ChangeSectionBreak", section() + badge("gear")); add("MergeSectionWithPrevious", section("1")); add("MergeSectionWithNext", section("2")); add("SectionProperties", section() + badge("edit"))
add("PageNumberFormat", page(0) + text("12", 8, 15, 0.7, BLUE, 1.4) + badge("gear", 17, 7)); add("InsertPageNumbers", page(0) + text("12", 8, 15, 0.7, BLUE, 1.4))
add("InsertTable", grid()); add("TableInsertMenu", grid() + badge("plus")); add("TableSelectMenu", grid() + badge("select")); add("TableProperties", grid() + badge("gear"))
add("Gridlines", grid(3, 3, WHITE).replace(f'stroke="{INK}" stroke-width="1"', f'stroke="{GREY}" stroke-width="1" stroke-dasharray="1.5 1.5"'))
add("MergeCells", grid(2, 2) + badge("minus")); add("SplitCells", grid(2, 2) + badge("plus")); add("SplitTable", grid(3, 2) + line(2, 12, 22, 12, RED, 2))
add("DeleteCells", grid() + badge("x")); add("EqualizeRows", grid(2, 3) + path("M18 6V18M16 8L18 6L20 8M16 16L18 18L20 16", "none", RED, 1.2))
add("EqualizeColumns", grid(3, 2) + path("M6 17H18M8 15L6 17L8 19M16 15L18 17L16 19", "none", RED, 1.2)); add("TableToText", grid() + badge("right"))
add("CellAlignment", grid() + align("center").replace(INK, BLUE)); add("CellShading", colour_bar(grid(), YELLOW)); add("RepeatHeaderRow", grid() + badge("refresh"))
# Windows, help
add("Cascade", two_windows("cascade")); add("TileHorizontally", two_windows("h")); add("TileVertically", two_windows("v")); add("SideBySideWith", sidebyside())
add("SynchronousScrolling", sidebyside() + badge("refresh")); add("ResetSideBySide", sidebyside() + badge("check")); add("SwapSideBySide", two_windows("v") + path("M6 12H18", "none", RED, 1.6))
add("CloseSideBySide", sidebyside() + badge("x")); add("Help", help_mark()); add("WebSite", globe())
# The control board: its pages and the buttons under them
add("BoardPageFirstElement", headings(True)); add("BoardPageBookmarks", bookmark()); add("BoardPageSections", section())
add(["BoardPageLists", "ListDialog"], bullets(True, True)); add("BoardPageRevealFormatting", pilcrow_small() + letters("A", INK, 1.3) + badge("lens"))
add("BoardPageSelection", fragments()); add("BoardPageFormatPalette", palette()); add("BoardPageInserts", insert_bank())
add("OutlinePromote", headings() + badge("left")); add("OutlineDemote", headings() + badge("right")); add("OutlineDeleteHeadings", headings() + badge("x"))
add("OutlineDeleteHeadingsAndBody", headings(True) + badge("x")); add("OutlineHeadingsToBody", headings() + badge("down"))
add("OutlineSelectHeadings", headings() + badge("select")); add("OutlineSelectHeadingsAndBody", headings(True) + badge("select"))
add("NewBookmarkFromList", bookmark() + badge("plus")); add("RenameBookmark", bookmark() + badge("edit")); add("DeleteBookmark", bookmark() + badge("x"))
add("LinkSelectionToBookmark", bookmark() + badge("select", 16, 8) + chain().replace(BLUE, GREEN) if False else bookmark() + badge("web")); add("ShowBookmark", bookmark() + badge("lens"))
add("SortBookmarksByName", sort(False)); add("SortBookmarksByPosition", text("1", 3, 3, 0.9, INK, 1.5) + text("2", 3, 14, 0.9, INK, 1.5) + arrow("down", BLUE, 17, 12, 8))
add("SortIndexMarksByPosition", text("1", 3, 3, 0.9, INK, 1.5) + text("2", 3, 14, 0.9, INK, 1.5) + arrow("down", GREEN, 17, 12, 8))
add("NewIndexEntryFromList", index_marks() + badge("plus")); add("EditIndexEntry", index_marks() + badge("edit")); add("DeleteIndexEntry", index_marks() + badge("x"))
add("AutoIndex", index_marks() + badge("star")); add("GoToIndexEntry", index_marks() + badge("right"))
add("Sections", section() + badge("gear")); add("DeleteSection", section() + badge("x")); add("SelectSectionInDocument", section() + badge("select"))
add("NewStyle", styles() + badge("plus")); add("EditStyle", styles() + badge("edit")); add("DeleteStyle", styles() + badge("x")); add("ImportStyles", styles() + badge("down"))
add("ApplyStyle", styles() + badge("check")); add("SelectStyleParagraphs", styles() + badge("select"))
add("NewListFormatForSelection", bullets() + badge("plus")); add("ApplyListFormat", bullets() + badge("check")); add("IncludeSelectionInList", bullets() + badge("down"))
add("FindSameFontFormat", letters("A", INK, 1.6) + badge("lens")); add("FindSameParagraphFormat", pilcrow() + badge("lens"))
add("FindSameFormat", pilcrow_small() + letters("A", INK, 1.3) + badge("lens")); add("CompareFormats", letters("AA", INK) + badge("check"))
add("ProtectSelections", fragments() + badge("check")); add("AddProtectedFragment", fragments() + badge("plus")); add("RemoveProtectedFragment", fragments() + badge("minus"))
add("DeleteProtectedFragments", fragments() + badge("x")); add("CopyProtectedFragments", fragments() + badge("copy")); add("SelectProtectedFragments", fragments() + badge("select"))
add("NewFormatTemplate", palette() + badge("plus")); add("MouseCopyFormat", brush() + badge("copy")); add("EditFormatTemplate", palette() + badge("edit"))
add("DeleteFormatTemplate", palette() + badge("x")); add("ApplyFormatTemplate", palette() + badge("check")); add("PainterFromTemplate", brush() + badge("down"))
add(["ResetFormatPalette", "ListGalleryRestore"], palette() + badge("refresh"))
add("PlaceInsert", insert_bank() + badge("down", 17, 6)); add("EditInsert", clipboard() + badge("edit")); add("RenameInsert", clipboard() + text("A", 14, 13, 0.8, BLUE, 1.4))
add("DeleteInsert", clipboard() + badge("x")); add("CopyInsert", clipboard() + badge("copy")); add("InsertCollectionOptions", clipboard() + badge("gear"))
# Interface glyphs: the band's scroll buttons and the arrow of split buttons
add("ScrollBackHorizontalPicture", path("M14 6L8 12L14 18", "none", INK, 2.2)); add("ScrollOnHorizontalPicture", path("M10 6L16 12L10 18", "none", INK, 2.2))
add("ScrollBackVerticalPicture", path("M6 14L12 8L18 14", "none", INK, 2.2)); add("ScrollOnVerticalPicture", path("M6 10L12 16L18 10", "none", INK, 2.2))
add("SplitButtonArrowPicture", path("M9 10.5H15L12 14Z", INK, INK, 1))
# The close button of the document tab bar
add(1000000000, path("M7 7L17 17M17 7L7 17", "none", INK, 2.6))
# The zoom buttons of the previews
add(1000000024, lens() + badge("plus"))
# The find page's buttons: its search options and its special characters
add(1000000026, gear() + badge("down"))
add(1000000019, path("M5 12L9 5L13 12", "none", BLUE, 2.4) + pilcrow_small())
# The dialogs' small picture buttons: the character table beside an edit; the correction popup's
# exception (a word list gaining one) and its options
add(1000000018, omega())
# The envelope dialog's address book buttons: a book with a person on its cover
add(1000000017, rect(4.5, 2.5, 15, 19, BLUE, INK, 1.5) + line(7.5, 3, 7.5, 21, INK, 1.2)
    + circle(13.5, 9, 2.6, WHITE) + path("M9.5 17.5C9.5 13.5 17.5 13.5 17.5 17.5Z", WHITE, WHITE, 1))
add(1000000020, "".join(circle(3.5, y, 1.6, BLUE) + line(7, y, 16, y, INK, 2) for y in (5, 10, 15)) + badge("plus", 17, 18))
add(1000000021, rect(3.5, 2.5, 17, 19, WHITE, INK, 1) + "".join(
    path(f"M6 {y}L7.8 {y + 1.8}L11 {y - 1.6}", "none", GREEN, 1.8) + line(13, y, 18, y, INK, 1.6) for y in (7, 12, 17)))

# The envelope feeds of the envelope dialog: the printer's slot at the top, the envelope entering it
# (wide for kinds 0 to 2, upright for 3 to 5; at the left, in the middle or at the right), its front
# with the address and the stamp when it goes in face up, its back with the flap when face down.


def envelope_feed(kind, face_up):
    wide = kind < 3
    w, h = (14, 9) if wide else (9, 14)
    x = (2, 12 - w / 2, 22 - w)[kind % 3]
    y = 5.5
    out = rect(1.5, 2, 21, 2.5, GREY, INK)
    out += rect(x, y, w, h, WHITE if face_up else "#e9edf3", INK)
    if face_up:
        if wide:
            out += rect(x + w - 3.5, y + 1, 2.5, 2.5, RED)
            out += line(x + 4.5, y + 5, x + 10.5, y + 5, BLUE, 1) + line(x + 4.5, y + 7, x + 9, y + 7, BLUE, 1)
        else:
            out += rect(x + w - 3.5, y + h - 3.5, 2.5, 2.5, RED)
            out += line(x + 4, y + 4.5, x + 4, y + 10.5, BLUE, 1) + line(x + 2, y + 4.5, x + 2, y + 9, BLUE, 1)
    elif wide:
        out += path(f"M{x} {y}L{x + w / 2} {y + h * 0.6}L{x + w} {y}", "none", INK, 1)
    else:
        out += path(f"M{x} {y}L{x + w * 0.6} {y + h / 2}L{x} {y + h}", "none", INK, 1)
    cx = x + w / 2
    return out + path(f"M{cx} {y + h + 3.5}V{y + h + 0.8}M{cx - 1.6} {y + h + 2.2}L{cx} {y + h + 0.6}L{cx + 1.6} {y + h + 2.2}",
                      "none", BLUE, 1.2)


# "ENVFEED": pictures 0 to 5 face up, 6 to 11 face down, from 1000000030 on.
for _face in (True, False):
    for _kind in range(6):
        add(1000000030 + (0 if _face else 6) + _kind, envelope_feed(_kind, _face))


def border_preset(cols, rows, outside, inside):
    """A preset of the table border preview: the cells' edges in light grey, the preset's lines in ink."""
    out = f'<rect x="3" y="3" width="18" height="18" fill="{WHITE}"/>'
    inner = [(3 + 18 * c / cols, 3, 3 + 18 * c / cols, 21) for c in range(1, cols)]
    inner += [(3, 3 + 18 * r / rows, 21, 3 + 18 * r / rows) for r in range(1, rows)]
    for x1, y1, x2, y2 in inner:
        out += line(x1, y1, x2, y2, INK if inside else GREY, 2 if inside else 0.8)
    colour, width = (INK, 2) if outside else (GREY, 0.8)
    return out + f'<rect x="3" y="3" width="18" height="18" fill="none" stroke="{colour}" stroke-width="{width}"/>'


# The presets below the table border preview, by preview layout: 1 x 1 (none, all), then 2 x 1, 1 x 2 and
# 2 x 2 (none, inside, outside, all).
_preset = 1000000001
for _cols, _rows in ((1, 1), (2, 1), (1, 2), (2, 2)):
    for _outside, _inside in (((False, False), (True, True)) if _cols * _rows == 1
                              else ((False, False), (False, True), (True, False), (True, True))):
        add(_preset, border_preset(_cols, _rows, _outside, _inside))
        _preset += 1


# A picture whose file takes the name of what it draws rather than its command's symbol.
FILE_NAMES = {"InsertSpecialCharacter": "InsertSymbol"}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    order = sorted(i for i in P if i < 151000) + sorted(i for i in P if i >= 151000)
    with open(os.path.join(out, "ICONS.txt"), "w") as index:
        index.write("# The strip order of the command pictures: the command's symbol (resources/commands/COMMANDHINTS.txt),\n"
                    "# a tab, the SVG file; the pictures of no command go by their number, from 1000000000 on.\n"
                    "# Written by scripts/draw-icons.py.\n")
        for i in order:
            svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                   + P[i] + "</svg>\n")
            name = COMMAND_SYMBOLS.get(i, str(i))
            file_name = FILE_NAMES.get(name, name)
            with open(os.path.join(out, f"{file_name}.svg"), "w") as f:
                f.write(svg)
            index.write(f"{name}\t{file_name}.svg\n")
    print(f"{len(order)} pictures", file=sys.stderr)


if __name__ == "__main__":
    main()
