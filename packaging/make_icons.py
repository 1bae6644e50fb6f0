#!/usr/bin/env python3
"""Draws the application icon (a rounded teal tile with a white "L", the same
artwork as the compiled-in window icon) as PNG files of the given sizes, or as
the macOS icon file of an application bundle.

usage: make_icons.py OUTPUT_DIR SIZE...   writes OUTPUT_DIR/<SIZE>x<SIZE>.png
       make_icons.py --icns FILE.icns     writes the bundle's icon file

An .icns file is the magic "icns" and the file's length (32-bit big-endian),
then one entry per image: a four-character type, the entry's length (header
included, 32-bit big-endian) and the image as PNG data. The types name the
size each image is for (ICNS_TYPES below).
"""
import struct
import sys
import zlib
from pathlib import Path

SAMPLES = 4  # per axis, for smooth edges


def pixel(u, v):
    """The artwork's colour at (u, v) in the 32-unit design grid, or None."""
    dx = max(4 - u, u - 28, 0)
    dy = max(4 - v, v - 28, 0)
    if dx * dx + dy * dy > 16:
        return None
    if (10 <= u < 14 and 7 <= v < 25) or (10 <= u < 23 and 21 <= v < 25):
        return (255, 255, 255)
    return (16, min(255, int(120 + v * 2)), min(255, int(140 + u)))


def draw(size):
    scale = size / 32.0
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter type: none
        for x in range(size):
            r = g = b = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = pixel((x + (sx + 0.5) / SAMPLES) / scale, (y + (sy + 0.5) / SAMPLES) / scale)
                    if c:
                        r, g, b, covered = r + c[0], g + c[1], b + c[2], covered + 1
            if covered:
                row += bytes((r // covered, g // covered, b // covered, 255 * covered // (SAMPLES * SAMPLES)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# Type -> pixel size of the PNG it holds. "@2x" types are the high-density
# images of the point size half as large.
ICNS_TYPES = [
    (b"icp4", 16),   # 16 points
    (b"icp5", 32),   # 32 points
    (b"ic11", 32),   # 16 points @2x
    (b"ic12", 64),   # 32 points @2x
    (b"ic07", 128),  # 128 points
    (b"ic13", 256),  # 128 points @2x
    (b"ic08", 256),  # 256 points
    (b"ic14", 512),  # 256 points @2x
    (b"ic09", 512),  # 512 points
]


def icns():
    images = {size: png(size, draw(size)) for size in sorted({size for _, size in ICNS_TYPES})}
    entries = b"".join(kind + struct.pack(">I", 8 + len(images[size])) + images[size] for kind, size in ICNS_TYPES)
    return b"icns" + struct.pack(">I", 8 + len(entries)) + entries


def main(argv):
    if len(argv) == 3 and argv[1] == "--icns":
        out = Path(argv[2])
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_bytes(icns())
        return
    if len(argv) < 3:
        sys.exit(__doc__)
    out = Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in map(int, argv[2:]):
        (out / f"{size}x{size}.png").write_bytes(png(size, draw(size)))


if __name__ == "__main__":
    main(sys.argv)
