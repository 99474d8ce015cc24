#!/usr/bin/env python3
"""Puts screenshots side by side in one PNG, for the pictures in the README.

    tools/picture_strip.py OUT.png IN1.png IN2.png ... [--shrink N] [--gap PIXELS]

Only the standard library: reads 8-bit RGB or RGBA PNGs (as the game's --screenshot writes
them), shrinks each by averaging N x N blocks, and writes one RGB PNG.
"""

import argparse
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("%s: not a PNG" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit("%s: only 8-bit RGB or RGBA, not interlaced" % path)
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def shrink(rows, n):
    if n <= 1:
        return rows
    out = []
    for y in range(0, len(rows) - n + 1, n):
        line = []
        for x in range(0, len(rows[0]) - n + 1, n):
            total = [0, 0, 0]
            for dy in range(n):
                for dx in range(n):
                    p = rows[y + dy][x + dx]
                    total[0] += p[0]
                    total[1] += p[1]
                    total[2] += p[2]
            line.append(tuple(v // (n * n) for v in total))
        out.append(line)
    return out


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("pictures", nargs="+")
    parser.add_argument("--shrink", type=int, default=1)
    parser.add_argument("--gap", type=int, default=4)
    args = parser.parse_args()
    pictures = [shrink(read_png(p), args.shrink) for p in args.pictures]
    height = max(len(p) for p in pictures)
    white = (255, 255, 255)
    rows = [[] for _ in range(height)]
    for k, picture in enumerate(pictures):
        width = len(picture[0])
        for y in range(height):
            if k:
                rows[y].extend([white] * args.gap)
            rows[y].extend(picture[y] if y < len(picture) else [white] * width)
    write_png(args.out, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
