#!/usr/bin/env python3
"""Draws the game's small sprites into assets/sprites/ (PNG, RGBA): the water
splash at the basins and the stove's flames, four pictures of a flip-book.
They are drawn here from a few shapes rather than kept as hand-made files,
so that anyone can make them again: run this after changing a shape."""
import math
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets/sprites"


def png(path, width, height, pixel):
    """pixel(x, y) gives (r, g, b, a) in 0..255 for the centre of each pixel."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x + 0.5, y + 0.5))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    path.write_bytes(data)


def over(under, top):
    """top over under, both (r, g, b, a) floats 0..1."""
    a = top[3] + under[3] * (1 - top[3])
    if a <= 0:
        return (0, 0, 0, 0)
    mix = lambda i: (top[i] * top[3] + under[i] * under[3] * (1 - top[3])) / a
    return (mix(0), mix(1), mix(2), a)


def soft(d, edge=1.0):
    """Coverage of a shape at signed distance d (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d / edge))


def to_bytes(c):
    return tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in c)


def splash(x, y):
    # Drops thrown up and to the right of the basin: mirrored, they lean left.
    drops = [(14, 34, 7), (24, 26, 5), (33, 18, 4), (40, 11, 3), (21, 14, 3), (38, 30, 4), (9, 20, 2.5)]
    c = (0, 0, 0, 0)
    for cx, cy, r in drops:
        d = math.hypot(x - cx, y - cy) - r
        cover = soft(d)
        if cover > 0:
            shine = 0.25 if math.hypot(x - (cx - r / 3), y - (cy - r / 3)) < r / 3 else 0.0
            c = over(c, (0.45 + shine, 0.75 + shine / 2, 1.0, 0.85 * cover))
    return to_bytes(c)


def flame(frame):
    # A teardrop whose tip sways and whose height breathes from picture to picture.
    sway = [0.0, 2.5, 0.5, -2.0][frame]
    tall = [36, 40, 34, 38][frame]
    def pixel(x, y):
        base_y, half = 44.0, 10.0
        t = (base_y - y) / tall  # 0 at the base, 1 at the tip
        if t < -0.25 or t > 1:
            return (0, 0, 0, 0)
        centre = 16 + sway * max(0.0, t) ** 1.5
        width = half * (1 - t) ** 0.8 if t >= 0 else half * math.sqrt(max(0.0, 1 - (t / 0.25) ** 2))
        d = abs(x - centre) - width
        cover = soft(d, 1.2)
        if cover <= 0:
            return (0, 0, 0, 0)
        heat = max(0.0, 1 - abs(x - centre) / max(width, 0.1)) * (1 - max(0.0, t))
        colour = (1.0, 0.35 + 0.55 * heat, 0.05 + 0.4 * heat * heat, 0.95 * cover)
        return to_bytes(colour)
    return pixel


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    png(OUT / "splash.png", 48, 48, splash)
    for i in range(4):
        png(OUT / f"flame{i}.png", 32, 48, flame(i))
    print("wrote", ", ".join(sorted(p.name for p in OUT.glob("*.png"))))


if __name__ == "__main__":
    main()
