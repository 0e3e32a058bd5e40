#!/usr/bin/env python3
"""Draws the few service pictures the scenes use (rating stars, the icons of
the cross-promotion button) into assets/sprites/ as small PNG files. Plain
geometry, antialiased by supersampling; run it again after changing a shape."""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "assets" / "sprites"
SIZE = 64
SS = 4  # samples per pixel side


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                     chunk(b"IEND", b""))


def inside_polygon(x, y, pts):
    c = False
    for i in range(len(pts)):
        x1, y1 = pts[i]
        x2, y2 = pts[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c


def draw(layers):
    """layers: list of (test(x, y) -> bool, (r, g, b, a)), back to front."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / SIZE
                    y = (py + (sy + 0.5) / SS) / SIZE
                    col = (0, 0, 0, 0)
                    for test, c in layers:
                        if test(x, y):
                            col = c
                    a = col[3] / 255
                    acc[0] += col[0] * a
                    acc[1] += col[1] * a
                    acc[2] += col[2] * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def star(cx=0.5, cy=0.53, outer=0.46, inner=0.19):
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded(x0, y0, x1, y1, r):
    def test(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return test


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    big, small = star(), star(outer=0.36, inner=0.145)
    edge = (120, 128, 150, 255)
    png(OUT / "star_white.png", draw([(lambda x, y: inside_polygon(x, y, big), edge),
                                      (lambda x, y: inside_polygon(x, y, small), (235, 238, 245, 255))]))
    png(OUT / "star_yellow.png", draw([(lambda x, y: inside_polygon(x, y, big), (214, 150, 20, 255)),
                                       (lambda x, y: inside_polygon(x, y, small), (255, 205, 40, 255))]))
    tile = rounded(0.04, 0.04, 0.96, 0.96, 0.18)
    # A garden: a flower on green.
    petals = [circle(0.5 + 0.16 * math.cos(a), 0.45 + 0.16 * math.sin(a), 0.12)
              for a in [k * math.pi * 2 / 5 for k in range(5)]]
    png(OUT / "promo_garden.png", draw([(tile, (70, 150, 80, 255))] + [(p, (250, 240, 250, 255)) for p in petals] +
                                       [(circle(0.5, 0.45, 0.09), (250, 200, 40, 255)),
                                        (rounded(0.47, 0.58, 0.53, 0.86, 0.02), (40, 100, 50, 255))]))
    # City cars: a car on blue.
    png(OUT / "promo_cars.png", draw([(tile, (60, 110, 190, 255)),
                                      (rounded(0.16, 0.46, 0.84, 0.68, 0.06), (230, 60, 50, 255)),
                                      (rounded(0.30, 0.32, 0.70, 0.50, 0.06), (230, 60, 50, 255)),
                                      (rounded(0.35, 0.36, 0.65, 0.46, 0.03), (200, 230, 250, 255)),
                                      (circle(0.32, 0.70, 0.08), (30, 30, 35, 255)),
                                      (circle(0.68, 0.70, 0.08), (30, 30, 35, 255))]))
    # Kitchen time: a pot on orange.
    png(OUT / "promo_kitchen.png", draw([(tile, (220, 120, 40, 255)),
                                         (rounded(0.22, 0.42, 0.78, 0.80, 0.08), (70, 70, 80, 255)),
                                         (rounded(0.14, 0.38, 0.86, 0.46, 0.03), (90, 90, 100, 255)),
                                         (rounded(0.44, 0.28, 0.56, 0.38, 0.03), (90, 90, 100, 255)),
                                         (circle(0.38, 0.20, 0.05), (245, 245, 245, 200)),
                                         (circle(0.56, 0.14, 0.06), (245, 245, 245, 160))]))


if __name__ == "__main__":
    main()
