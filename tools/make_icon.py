#!/usr/bin/env python3
"""Draws the game's icon: a wall with a figure-shaped opening, as a 64x64 PNG.

    tools/make_icon.py            write assets/Icons/posewall.png
    tools/make_icon.py --check    exit 1 if the committed file differs from what would be written
    tools/make_icon.py --size 512 --out FILE    the same picture at another size (the web page's)
"""

import argparse
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "Icons", "posewall.png")
SIZE = 64
SAMPLES = 4

BACKGROUND_TOP = (0.40, 0.72, 0.98)
BACKGROUND_BOTTOM = (0.20, 0.45, 0.85)
WALL = (1.00, 0.55, 0.22)
FIGURE = (0.10, 0.12, 0.22)

# The figure's limbs as capsules (x0, y0, x1, y1, radius) on a 0..1 square, y up: arms up in a Y.
LIMBS = [
    (0.50, 0.40, 0.50, 0.60, 0.075),  # body
    (0.50, 0.58, 0.30, 0.78, 0.035),  # left arm
    (0.50, 0.58, 0.70, 0.78, 0.035),  # right arm
    (0.48, 0.40, 0.36, 0.18, 0.040),  # left leg
    (0.52, 0.40, 0.64, 0.18, 0.040),  # right leg
    (0.50, 0.71, 0.50, 0.71, 0.065),  # head
]


def segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    denom = dx * dx + dy * dy
    t = 0.0 if denom == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / denom))
    return math.hypot(px - (x0 + dx * t), py - (y0 + dy * t))


def rounded_box(px, py, half, radius):
    qx = abs(px - 0.5) - (half - radius)
    qy = abs(py - 0.5) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def colour_at(x, y):
    """Straight RGBA at a point of the 0..1 square, y up."""
    if rounded_box(x, y, 0.48, 0.14) > 0:
        return (0.0, 0.0, 0.0, 0.0)
    if any(segment_distance(x, y, *limb[:4]) < limb[4] + 0.035 for limb in LIMBS):
        if any(segment_distance(x, y, *limb[:4]) < limb[4] for limb in LIMBS):
            return FIGURE + (1.0,)
        return tuple(BACKGROUND_BOTTOM[i] + (BACKGROUND_TOP[i] - BACKGROUND_BOTTOM[i]) * y
                     for i in range(3)) + (1.0,)
    return WALL + (1.0,)


def pixels(size=SIZE, samples=SAMPLES):
    rows = []
    for row in range(size):
        line = bytearray([0])  # filter: none
        for col in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (col + (sx + 0.5) / samples) / size
                    y = 1.0 - (row + (sy + 0.5) / samples) / size
                    r, g, b, a = colour_at(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            rgb = [c / acc[3] if acc[3] > 0 else 0.0 for c in acc[:3]]
            line += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in rgb + [alpha])
        rows.append(bytes(line))
    return b"".join(rows)


def png(raw, size=SIZE):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--size", type=int, default=SIZE, help="side in pixels")
    parser.add_argument("--out", help="file to write (with --size)")
    args = parser.parse_args()
    if args.out:
        # Large icons are smooth enough with fewer samples a pixel, and far quicker to draw.
        samples = SAMPLES if args.size <= SIZE else 2
        with open(args.out, "wb") as f:
            f.write(png(pixels(args.size, samples), args.size))
        return 0
    data = png(pixels())
    if args.check:
        try:
            with open(OUT, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if not same:
            print("differs from the generator: " + os.path.relpath(OUT, ROOT))
            return 1
        return 0
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
