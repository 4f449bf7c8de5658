#!/usr/bin/env python3
"""Draws the application icon (packaging/lifespan.png, 256 x 256): a road of
month lines running to the horizon under a sky, with the belly at its start.
Plain Python (zlib), so that it runs anywhere; rerun after changing the look."""
import struct
import sys
import zlib

N = 256


def pixel(x, y):
    # Rounded square mask.
    r = 40
    cx = min(max(x, r), N - 1 - r)
    cy = min(max(y, r), N - 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    horizon = 96
    if y < horizon:  # sky, lighter towards the horizon
        t = y / horizon
        return (int(120 + 60 * t), int(180 + 40 * t), int(235 + 10 * t), 255)
    # Ground.
    col = (110, 170, 90, 255)
    # The road: a trapezoid from 20 px wide at the horizon to 200 px at the bottom.
    t = (y - horizon) / (N - horizon)
    half = 10 + 90 * t
    if abs(x - N / 2) <= half:
        col = (230, 140, 70, 255)
        # Month lines: equally spaced in depth, so closer together near the horizon.
        depth = 1.0 / (0.08 + t)
        if (depth * 3.0) % 1.0 < 0.18 and abs(x - N / 2) <= half * 0.85:
            col = (250, 240, 225, 255)
    # The belly at the road's start.
    bx, by, br = N / 2, 205, 34
    if (x - bx) ** 2 + ((y - by) * 1.3) ** 2 <= br * br:
        shade = 1.0 - 0.25 * ((x - bx + 12) ** 2 + (y - by + 12) ** 2) / (br * br * 2)
        col = (int(245 * shade), int(170 * shade), int(165 * shade), 255)
    return col


def main(path):
    rows = b"".join(b"\0" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(N)) for y in range(N))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "packaging/lifespan.png")
