#!/usr/bin/env python3
"""Draws Orvane's tray and program icons and writes them as .ico files.

    res/make_icons.py [OUT_DIR]      (default: res/icons beside this script)

Each picture is drawn from a few shapes (a rounded tile, a ring of two arrows, a badge) by
supersampling, and stored at every size the notification area asks for between 100 % and
300 % scaling: 16, 20, 24, 32, 40 and 48 pixels, 32-bit with alpha. Only the standard
library is used, so the pictures can be made again on any machine.
"""
import math
import os
import struct
import sys

SIZES = (16, 20, 24, 32, 40, 48)
SAMPLES = 6  # per axis and pixel

BLUE = (0x1F, 0x6F, 0xC8)
BLUE_EDGE = (0x10, 0x46, 0x8A)
GREY = (0x8A, 0x90, 0x98)
GREY_EDGE = (0x5A, 0x60, 0x68)
WHITE = (0xFF, 0xFF, 0xFF)
RED = (0xD8, 0x26, 0x1E)
RED_EDGE = (0x8C, 0x12, 0x0E)


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def in_arc(x, y, cx, cy, r0, r1, a0, a1):
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    if d < r0 or d > r1:
        return False
    a = math.degrees(math.atan2(-dy, dx)) % 360.0
    return (a - a0) % 360.0 <= (a1 - a0) % 360.0


def in_triangle(x, y, p, q, r):
    def side(a, b):
        return (x - b[0]) * (a[1] - b[1]) - (a[0] - b[0]) * (y - b[1])
    s1, s2, s3 = side(p, q), side(q, r), side(r, p)
    neg = s1 < 0 or s2 < 0 or s3 < 0
    pos = s1 > 0 or s2 > 0 or s3 > 0
    return not (neg and pos)


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy - r * math.sin(a))


class Picture:
    """A picture in unit coordinates (0..1 both ways, y down): a list of (test, colour)."""

    def __init__(self):
        self.layers = []

    def add(self, test, colour):
        self.layers.append((test, colour))

    def render(self, size):
        rows = []
        n = SAMPLES
        for py in range(size):
            row = []
            for px in range(size):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(n):
                    for sx in range(n):
                        x = (px + (sx + 0.5) / n) / size
                        y = (py + (sy + 0.5) / n) / size
                        colour = None
                        for test, c in self.layers:
                            if test(x, y):
                                colour = c
                        if colour is not None:
                            acc[0] += colour[0]
                            acc[1] += colour[1]
                            acc[2] += colour[2]
                            acc[3] += 1
                if acc[3]:
                    k = acc[3]
                    row.append((round(acc[0] / k), round(acc[1] / k), round(acc[2] / k),
                                round(255 * k / (n * n))))
                else:
                    row.append((0, 0, 0, 0))
            rows.append(row)
        return rows


def tile(pic, fill, edge):
    pic.add(lambda x, y: rounded_rect(x, y, 0.02, 0.02, 0.98, 0.98, 0.22), edge)
    pic.add(lambda x, y: rounded_rect(x, y, 0.08, 0.08, 0.92, 0.92, 0.17), fill)


def arrows(pic, turn, colour, heads=True):
    """Two arcs of a ring, each ending in an arrow head: the mirror going round."""
    cx = cy = 0.5
    r0, r1 = 0.19, 0.31
    for k in (0, 180):
        start = turn + k + 20
        end = turn + k + 150
        pic.add(lambda x, y, s=start, e=end: in_arc(x, y, cx, cy, r0, r1, s, e), colour)
        if heads:
            tip = polar(cx, cy, (r0 + r1) / 2, end + 32)
            outer = polar(cx, cy, r1 + 0.09, end)
            inner = polar(cx, cy, r0 - 0.09, end)
            pic.add(lambda x, y, t=tip, o=outer, i=inner: in_triangle(x, y, t, o, i), colour)


def badge(pic):
    """A red disc with a white exclamation mark in the lower right corner."""
    cx = cy = 0.7
    pic.add(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= 0.30 ** 2, WHITE)
    pic.add(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= 0.26 ** 2, RED)
    pic.add(lambda x, y: rounded_rect(x, y, cx - 0.045, cy - 0.19, cx + 0.045, cy + 0.05, 0.03),
            WHITE)
    pic.add(lambda x, y: (x - cx) ** 2 + (y - cy - 0.125) ** 2 <= 0.05 ** 2, WHITE)


def pictures():
    out = {}
    p = Picture()
    tile(p, BLUE, BLUE_EDGE)
    arrows(p, 0, WHITE)
    out["tray-automatic"] = p

    p = Picture()
    tile(p, GREY, GREY_EDGE)
    # The ring without its heads: nothing turns until the user starts it.
    arrows(p, 0, WHITE, heads=False)
    out["tray-manual"] = p

    for i in range(7):
        p = Picture()
        tile(p, BLUE, BLUE_EDGE)
        # The picture repeats after half a turn: seven frames make that half turn.
        arrows(p, -i * 180.0 / 7, WHITE)
        out["tray-frame%d" % i] = p

    p = Picture()
    tile(p, BLUE, BLUE_EDGE)
    arrows(p, 0, WHITE)
    badge(p)
    out["tray-failure"] = p
    return out


def in_polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        (xi, yi), (xj, yj) = pts[i], pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def page(pic, lines):
    """A sheet with a folded corner and `lines` rows of text."""
    edge = (0x60, 0x66, 0x70)
    pic.add(lambda x, y: in_polygon(x, y, [(0.16, 0.04), (0.64, 0.04), (0.86, 0.26),
                                           (0.86, 0.96), (0.16, 0.96)]), edge)
    pic.add(lambda x, y: in_polygon(x, y, [(0.22, 0.10), (0.60, 0.10), (0.80, 0.30),
                                           (0.80, 0.90), (0.22, 0.90)]), WHITE)
    for i in range(lines):
        top = 0.36 + i * 0.14
        pic.add(box(0.30, top, 0.72, top + 0.06), (0x8A, 0x90, 0x98))


def menu_pictures():
    """The tray menu's images, in the order the menu refers to them."""
    out = []
    p = Picture()  # 0 the project editor: a sheet and a pencil
    page(p, 4)
    p.add(lambda x, y: in_polygon(x, y, [(0.50, 0.86), (0.56, 0.66), (0.90, 0.32),
                                         (1.00, 0.42), (0.66, 0.76)]), (0xE0, 0x8A, 0x10))
    out.append(p)
    p = Picture()  # 1 properties: three sliders
    for i, knob in enumerate((0.35, 0.65, 0.45)):
        top = 0.18 + i * 0.30
        p.add(box(0.08, top + 0.05, 0.92, top + 0.13), (0x60, 0x66, 0x70))
        p.add(box(knob - 0.09, top - 0.04, knob + 0.09, top + 0.22), BLUE)
    out.append(p)
    p = Picture()  # 2 exit: the power symbol
    p.add(lambda x, y: in_arc(x, y, 0.5, 0.54, 0.28, 0.42, 120, 60), RED)
    p.add(box(0.43, 0.04, 0.57, 0.50), RED)
    out.append(p)
    p = Picture()  # 3 administrator mode: a shield
    shield = [(0.50, 0.02), (0.90, 0.16), (0.86, 0.58), (0.50, 0.98), (0.14, 0.58), (0.10, 0.16)]
    p.add(lambda x, y: in_polygon(x, y, shield), BLUE_EDGE)
    inner = [(0.50, 0.10), (0.82, 0.22), (0.78, 0.56), (0.50, 0.88), (0.22, 0.56), (0.18, 0.22)]
    p.add(lambda x, y: in_polygon(x, y, inner), BLUE)
    p.add(box(0.44, 0.24, 0.56, 0.72), WHITE)
    p.add(box(0.30, 0.40, 0.70, 0.52), WHITE)
    out.append(p)
    p = Picture()  # 4 the log: a sheet of lines
    page(p, 4)
    out.append(p)
    p = Picture()  # 5 select and run: a play triangle
    p.add(lambda x, y: in_triangle(x, y, (0.18, 0.08), (0.18, 0.92), (0.90, 0.50)),
          (0x1E, 0x8C, 0x3C))
    out.append(p)

    def question(p, colour):
        p.add(disc(0.5, 0.5, 0.48), colour)
        p.add(lambda x, y: in_arc(x, y, 0.5, 0.36, 0.10, 0.22, 320, 200), WHITE)
        p.add(box(0.44, 0.46, 0.56, 0.64), WHITE)
        p.add(disc(0.5, 0.78, 0.075), WHITE)
    p = Picture()  # 6 help
    question(p, BLUE)
    out.append(p)
    p = Picture()  # 7 Orvane's help: the program's tile
    tile(p, BLUE, BLUE_EDGE)
    arrows(p, 0, WHITE)
    out.append(p)
    return out


def strip_bmp(pics, size):
    """A 32-bit bitmap of the pictures side by side, alpha premultiplied, as menus want."""
    rendered = [pic.render(size) for pic in pics]
    width = size * len(rendered)
    pixels = b""
    for y in reversed(range(size)):
        for img in rendered:
            for r, g, b, a in img[y]:
                pixels += bytes((b * a // 255, g * a // 255, r * a // 255, a))
    info = struct.pack("<IiiHHIIiiII", 40, width, size, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def ico_bytes(images):
    """images: list of (size, rows of RGBA). A 32-bit BMP per size with its AND mask."""
    header = struct.pack("<HHH", 0, 1, len(images))
    entries = b""
    blobs = b""
    offset = 6 + 16 * len(images)
    for size, rows in images:
        mask_stride = ((size + 31) // 32) * 4
        bih = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                          size * size * 4 + mask_stride * size, 0, 0, 0, 0)
        pixels = b""
        mask = b""
        for row in reversed(rows):
            bits = 0
            line = b""
            for x, (r, g, b, a) in enumerate(row):
                pixels += bytes((b, g, r, a))
                if a == 0:
                    bits |= 1 << (7 - x % 8)
                if x % 8 == 7 or x == size - 1:
                    line += bytes((bits,))
                    bits = 0
            mask += line.ljust(mask_stride, b"\0")
        blob = bih + pixels + mask
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob),
                               offset)
        offset += len(blob)
        blobs += blob
    return header + entries + blobs


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(
        os.path.abspath(__file__)), "icons")
    os.makedirs(out, exist_ok=True)
    for name, pic in pictures().items():
        images = [(s, pic.render(s)) for s in SIZES]
        with open(os.path.join(out, name + ".ico"), "wb") as f:
            f.write(ico_bytes(images))
        print(os.path.join(out, name + ".ico"))
    with open(os.path.join(out, "menu.bmp"), "wb") as f:
        f.write(strip_bmp(menu_pictures(), 16))
    print(os.path.join(out, "menu.bmp"))


if __name__ == "__main__":
    main()
