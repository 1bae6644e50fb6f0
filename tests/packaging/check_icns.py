#!/usr/bin/env python3
"""Checks the macOS bundle icon that packaging/make_icons.py writes: the
container's magic and length, one entry per type with the length it claims,
and in each entry a PNG of exactly the size its type stands for (so that the
Finder and the Dock pick the right image for each size).

usage: check_icns.py
"""
import pathlib
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXPECTED = {b"icp4": 16, b"icp5": 32, b"ic11": 32, b"ic12": 64, b"ic07": 128, b"ic13": 256, b"ic08": 256,
            b"ic14": 512, b"ic09": 512}


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    length, kind = struct.unpack(">I4s", data[8:16])
    assert kind == b"IHDR" and length == 13, "no IHDR first"
    header = data[16:29]
    crc = struct.unpack(">I", data[29:33])[0]
    assert zlib.crc32(b"IHDR" + header) & 0xFFFFFFFF == crc, "IHDR checksum"
    width, height, depth, colour = struct.unpack(">IIBB", header[:10])
    assert (depth, colour) == (8, 6), "not 8-bit RGBA"
    return width, height


def main():
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp) / "lomira-ai.icns"
        subprocess.run([sys.executable, str(ROOT / "packaging" / "make_icons.py"), "--icns", str(out)], check=True)
        data = out.read_bytes()
    assert data[:4] == b"icns", "magic"
    assert struct.unpack(">I", data[4:8])[0] == len(data), "the file's length"
    seen = {}
    at = 8
    while at < len(data):
        kind, length = struct.unpack(">4sI", data[at:at + 8])
        assert length > 8 and at + length <= len(data), f"entry {kind} overruns the file"
        seen[kind] = png_size(data[at + 8:at + length])
        at += length
    assert at == len(data), "trailing bytes"
    assert set(seen) == set(EXPECTED), f"types {sorted(seen)}"
    for kind, size in EXPECTED.items():
        assert seen[kind] == (size, size), f"{kind.decode()}: {seen[kind]} instead of {size}x{size}"
    print(f"icns: {len(seen)} images, {len(data)} bytes")


if __name__ == "__main__":
    main()
