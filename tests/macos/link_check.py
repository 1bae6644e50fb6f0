#!/usr/bin/env python3
"""Checks here what a Mac's linker would check: that the macOS backend and the
portable core fit together symbol for symbol.

The backend files are compiled to Mach-O objects for arm64-apple-macos11 (by
check.sh, against our declarations of Apple's frameworks); the portable core
and the objects the product links beside it (main, lib, the product variant)
are compiled with clang and libc++, as on a Mac, by scripts/check-libcxx.sh.
Then, for symbols of our own code (names in `lomira::`):
  - every one a backend object needs is defined by a backend object or by the
    core, and
  - every one the core needs and does not define itself (create_platform, ...)
    is defined by a backend object.
A definition whose signature drifted from its declaration shows up as a
needed name nobody defines, which a syntax check cannot see.

The core is built for Linux, so the names are compared after one
normalisation for a real difference between the two ABIs: std::int64_t and
std::uint64_t are `long` and `unsigned long` on Linux but `long long` and
`unsigned long long` on macOS (both 64 bits wide), so "long long" is read as
"long" on both sides. Nothing else differs: both sides use libc++ (std::__1)
and the Itanium C++ names; Mach-O's leading underscore is dropped.

Usage: tests/macos/link_check.py [--core-build DIR] [file.mm ...]
       (default: build-libcxx in the source tree; every backend file)
"""
import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
BACKEND = ROOT / "src" / "platform" / "macos"
TARGET = "arm64-apple-macos11"


def tool(name):
    found = shutil.which(f"{name}-14") or shutil.which(name)
    if not found:
        sys.exit(f"link_check: {name}-14 is missing (Debian package llvm-14)")
    return found


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if done.returncode != 0:
        sys.exit(f"link_check: {' '.join(map(str, command))} failed:\n{done.stdout}{done.stderr}")
    return done.stdout


def normalise(name):
    # int64_t/uint64_t: `long long` on macOS, `long` on Linux.
    return re.sub(r"\blong long\b", "long", name)


def symbols(paths, mach_o):
    """Returns (defined, undefined) sets of demangled, normalised names of our
    own code, and for each undefined name the objects that need it."""
    raw = run([tool("llvm-nm"), "--portability", "--no-sort"] + [str(p) for p in paths])
    entries, current = [], ""
    for line in raw.splitlines():
        parts = line.split()
        # "name type [value size]"; archive and file headers end with ':'.
        if len(parts) < 2 or line.endswith(":"):
            if line.endswith(":"):
                current = line.rstrip(":")
            continue
        name, kind = parts[0], parts[1]
        if mach_o and name.startswith("_"):
            name = name[1:]
        entries.append((name, kind, current))
    demangled = run([tool("llvm-cxxfilt")], input="\n".join(e[0] for e in entries) + "\n").splitlines()
    defined, needed = set(), {}
    for (mangled, kind, where), name in zip(entries, demangled):
        if "lomira::" not in name:
            continue
        name = normalise(name)
        if kind == "U":
            needed.setdefault(name, set()).add(pathlib.Path(where.split("[")[0].split("(")[-1]).name)
        elif kind not in ("w", "v"):  # weak undefined: not needed to link
            defined.add(name)
    return defined, needed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--core-build", default=os.environ.get("LOMIRA_LIBCXX_BUILD_DIR", str(ROOT / "build-libcxx")))
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files = args.files or sorted(str(p) for p in BACKEND.glob("*.mm"))

    # The core with libc++: a no-op when scripts/check-libcxx.sh built it already.
    core_build = pathlib.Path(args.core_build)
    run(["bash", str(ROOT / "scripts" / "check-libcxx.sh"), str(core_build), "lomira_core", "lomira_app_objects"])
    core = [core_build / "liblomira_core.a"] + sorted((core_build / "CMakeFiles" / "lomira_app_objects.dir").rglob("*.o"))

    with tempfile.TemporaryDirectory(prefix="lomira-macos-link-") as tmp:
        env = dict(os.environ, MACOS_CHECK_TARGETS=TARGET, MACOS_CHECK_OBJECTS=tmp)
        run([str(HERE / "check.sh")] + files, env=env)
        objects = sorted(pathlib.Path(tmp, TARGET).glob("*.o"))
        mac_defined, mac_needed = symbols(objects, mach_o=True)
    core_defined, core_needed = symbols(core, mach_o=False)

    problems = []
    for name, users in sorted(mac_needed.items()):
        if name not in mac_defined and name not in core_defined:
            problems.append(f"undefined in the macOS backend: {name}\n    needed by {', '.join(sorted(users))}")
    for name, users in sorted(core_needed.items()):
        if name not in core_defined and name not in mac_defined:
            problems.append(f"not defined by the macOS backend: {name}\n    needed by {', '.join(sorted(users))}")
    for problem in problems:
        print(problem)
    provided = sorted(n for n in core_needed if n not in core_defined)
    print(f"macOS link check: {len(objects)} backend objects, {len(mac_needed)} names they need, "
          f"{len(provided)} the core needs from a backend; {len(problems)} unresolved")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
