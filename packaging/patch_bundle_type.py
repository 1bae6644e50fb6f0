#!/usr/bin/env python3
"""Marks an executable with the kind of package it is installed from.

The program carries the 27-byte marker __SHELL_BUNDLE_TYPE_VAR_UNK and reports
its bundle type from the marker's last three letters. This tool rewrites the
marker in place (same length, same file, mode kept) so that it ends in TYPE.

usage: patch_bundle_type.py EXECUTABLE TYPE     TYPE: DEB, RPM, APP, MSI or NSS

Fails (exit status 1) unless the unpatched marker occurs exactly once.
"""
import sys

MARKER = b"__SHELL_BUNDLE_TYPE_VAR_UNK"
TYPES = ("DEB", "RPM", "APP", "MSI", "NSS")


def patch(path, kind):
    if kind not in TYPES:
        raise SystemExit(f"patch_bundle_type: unknown bundle type {kind!r}; expected one of {', '.join(TYPES)}")
    with open(path, "r+b") as f:
        data = f.read()
        count = data.count(MARKER)
        if count != 1:
            raise SystemExit(f"patch_bundle_type: {path}: expected the marker {MARKER.decode()} exactly once, "
                             f"found it {count} times")
        offset = data.index(MARKER)
        f.seek(offset + len(MARKER) - 3)
        f.write(kind.encode())
    print(f"patch_bundle_type: {path}: bundle type {kind} at offset {offset}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    patch(sys.argv[1], sys.argv[2])
