#!/usr/bin/env python3
"""Checks here what CMake generates for a Mac: configures the project for
Darwin on this machine, as a Mac user does it, and reads the result.

A Mac is made of parts of our own, in a temporary folder:
  - a Homebrew prefix that holds only what `brew install` was asked for: a
    fake `brew` pours each formula of FORMULAS (placeholder libraries, the
    pkg-config and CMake package files the real formula installs);
  - an SDK folder with placeholder stubs of the system's libraries and
    frameworks;
  - the system's tools CMake looks for on a Mac (sw_vers, codesign,
    install_name_tool), doing nothing;
  - toolchain.cmake: CMake's Darwin platform with clang for the Apple target,
    finding packages only in that prefix and SDK; nothing is linked.
The dependency and configure commands are taken from README.md ("Building
and running on a Mac") and from .github/workflows/macos.yml (the
"Dependencies" and "Configure" steps) and run as written, each in its own
fake Mac, so neither list can drift from what the build needs. Then, from
what CMake generated:
  - every compile line names arm64 (`-arch arm64`, and no other architecture)
    and macOS 11.0 as its minimum (`-mmacosx-version-min=11.0`);
  - the link line of lomira-ai.app's executable names no dynamic library
    outside /usr/lib, /System and the bundle: ld64 resolves each `-l` as a Mac
    would (in each -L folder, then the SDK; a .tbd or .dylib before a .a);
  - every library from outside the build is one a listed formula installed;
  - the signing step fits what the executable loads: with the hardened
    runtime (library validation) and an ad-hoc signature, which has no Team
    ID, it may load system libraries only.

Usage: tests/macos/apple_build_check.py [--source DIR] [--keep DIR]
       (default: this tree; --keep leaves the fake Macs in DIR to look at)
Needs: cmake, ninja, clang, llvm-ar, pkg-config.
"""
import argparse
import json
import os
import pathlib
import plistlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
MIN_SYSTEM = "11.0"
ARCH = "arm64"

PLACEHOLDER = "placeholder: nothing here is linked\n"


def pc_file(name, prefix, version, libs, private="", description=""):
    return (f"prefix={prefix}\nlibdir=${{prefix}}/lib\nincludedir=${{prefix}}/include\n\n"
            f"Name: {name}\nDescription: {description or name}\nVersion: {version}\n"
            f"Libs: -L${{libdir}} {libs}\n" + (f"Libs.private: {private}\n" if private else "") +
            "Cflags: -I${includedir}\n")


def cmake_package(name, version, targets):
    """A package configuration file defining imported static libraries
    (name, archive) or header-only interface targets (name, None)."""
    text = ""
    for target, archive in targets:
        if archive:
            text += (f"if(NOT TARGET {target})\n  add_library({target} STATIC IMPORTED)\n"
                     f"  set_target_properties({target} PROPERTIES IMPORTED_LOCATION "
                     f"\"${{CMAKE_CURRENT_LIST_DIR}}/../../{archive}\"\n"
                     f"    INTERFACE_INCLUDE_DIRECTORIES \"${{CMAKE_CURRENT_LIST_DIR}}/../../../include\")\nendif()\n")
        else:
            text += (f"if(NOT TARGET {target})\n  add_library({target} INTERFACE IMPORTED)\n"
                     f"  set_target_properties({target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "
                     f"\"${{CMAKE_CURRENT_LIST_DIR}}/../../../include\")\nendif()\n")
    version_file = (f"set(PACKAGE_VERSION {version})\n"
                    "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n"
                    "  set(PACKAGE_VERSION_COMPATIBLE FALSE)\nelse()\n"
                    "  set(PACKAGE_VERSION_COMPATIBLE TRUE)\nendif()\n")
    return {f"{name}Config.cmake": text, f"{name}ConfigVersion.cmake": version_file}


def formula_files(prefix):
    """What each formula puts under the Homebrew prefix, as far as this
    project's build looks: {formula: {relative path: text}}. Keg-only
    formulas live under opt/<formula>."""
    icu = prefix / "opt" / "icu4c"
    files = {
        "cmake": {}, "ninja": {}, "pkg-config": {}, "pkgconf": {},
        "icu4c": {
            "opt/icu4c/lib/pkgconfig/icu-uc.pc": pc_file(
                "icu-uc", icu, "77.1", "-licuuc -licudata", "-lpthread -lm",
                "International Components for Unicode: Common and Data libraries"),
            "opt/icu4c/include/unicode/uidna.h": PLACEHOLDER,
        },
        "libidn": {
            "lib/pkgconfig/libidn.pc": pc_file("libidn", prefix, "1.42", "-lidn", "-liconv",
                                               "IETF stringprep, nameprep, punycode, IDNA text processing."),
            "include/punycode.h": PLACEHOLDER,
        },
        "nlohmann-json": {"include/nlohmann/json.hpp": PLACEHOLDER},
        "googletest": {"include/gtest/gtest.h": PLACEHOLDER},
    }
    for lib in ("icuuc", "icudata"):
        for suffix in (".a", ".dylib"):
            files["icu4c"][f"opt/icu4c/lib/lib{lib}{suffix}"] = PLACEHOLDER
    for suffix in (".a", ".dylib"):
        files["libidn"][f"lib/libidn{suffix}"] = PLACEHOLDER
    for name, text in cmake_package("nlohmann_json", "3.11.3", [("nlohmann_json::nlohmann_json", None)]).items():
        files["nlohmann-json"][f"share/cmake/nlohmann_json/{name}"] = text
    gtest = [(f"GTest::{lib}", f"lib/lib{lib}.a") for lib in ("gtest", "gtest_main", "gmock", "gmock_main")]
    for name, text in cmake_package("GTest", "1.15.2", gtest).items():
        files["googletest"][f"lib/cmake/GTest/{name}"] = text
    for _, archive in gtest:
        files["googletest"][archive] = PLACEHOLDER
    return files


PTHREAD_H = """#pragma once
#define NULL ((void*)0)
typedef struct lomira_fake_thread* pthread_t;
typedef struct lomira_fake_thread_attr pthread_attr_t;
int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg);
int pthread_detach(pthread_t thread);
int pthread_cancel(pthread_t thread);
int pthread_join(pthread_t thread, void** value);
int pthread_atfork(void (*prepare)(void), void (*parent)(void), void (*child)(void));
void pthread_exit(void* value);
"""

SDK_LIBRARIES = ("System", "pthread", "m", "iconv", "c++", "objc")
SDK_FRAMEWORKS = ("Foundation", "AppKit", "WebKit", "CoreGraphics", "Network", "CoreFoundation")


def make_mac(base):
    """The fake Mac under `base`: returns (environment, prefix, sdk)."""
    prefix = base / "opt" / "homebrew"
    (prefix / "lib" / "pkgconfig").mkdir(parents=True)
    sdk = base / "sdk" / "MacOSX.sdk"
    (sdk / "usr" / "include").mkdir(parents=True)
    for lib in SDK_LIBRARIES:
        (sdk / "usr" / "lib" / f"lib{lib}.tbd").parent.mkdir(parents=True, exist_ok=True)
        (sdk / "usr" / "lib" / f"lib{lib}.tbd").write_text(PLACEHOLDER)
    # CMake's thread check compiles a use of POSIX threads (they are in
    # libSystem on a Mac): the POSIX declarations it calls.
    (sdk / "usr" / "include" / "pthread.h").write_text(PTHREAD_H)
    for framework in SDK_FRAMEWORKS:
        (sdk / "System" / "Library" / "Frameworks" / f"{framework}.framework").mkdir(parents=True)
    tools = base / "bin"
    tools.mkdir()
    scripts = {
        "sw_vers": "#!/bin/sh\necho 14.5\n",
        "codesign": "#!/bin/sh\nexit 0\n",
        "install_name_tool": "#!/bin/sh\nexit 0\n",
        "brew": f"#!/bin/sh\nexec {shlex.quote(sys.executable)} {shlex.quote(str(pathlib.Path(__file__).resolve()))}"
                f" --brew {shlex.quote(str(prefix))} \"$@\"\n",
    }
    for name, text in scripts.items():
        (tools / name).write_text(text)
        (tools / name).chmod(0o755)
    env = dict(os.environ)
    env.update({
        "PATH": f"{tools}:{env.get('PATH', '/usr/bin:/bin')}",
        "CMAKE_TOOLCHAIN_FILE": str(HERE / "apple_build" / "toolchain.cmake"),
        "LOMIRA_FAKE_SDK": str(sdk),
        "LOMIRA_FAKE_ROOT": str(base),
        "LOMIRA_FAKE_CLANG": shutil.which("clang-14") or shutil.which("clang") or "clang",
        "LOMIRA_FAKE_CLANGXX": shutil.which("clang++-14") or shutil.which("clang++") or "clang++",
        # Homebrew's pkg-config searches its own prefix, never this machine's.
        "PKG_CONFIG_LIBDIR": str(prefix / "lib" / "pkgconfig"),
        "HOMEBREW_PREFIX": str(prefix),
    })
    for name in ("PKG_CONFIG_PATH", "CMAKE_PREFIX_PATH", "SDKROOT", "MACOSX_DEPLOYMENT_TARGET",
                 "CMAKE_OSX_ARCHITECTURES", "CMAKE_GENERATOR", "CC", "CXX", "OBJCXX"):
        env.pop(name, None)
    return env, prefix, sdk


def brew(prefix, args):
    """The fake brew: `--prefix [formula]` and `install formula...`."""
    prefix = pathlib.Path(prefix)
    if args and args[0] == "--prefix":
        print(prefix / "opt" / args[1] if len(args) > 1 else prefix)
        return 0
    if args and args[0] == "install":
        known = formula_files(prefix)
        for formula in args[1:]:
            if formula not in known:
                print(f"brew (fake): no formula {formula!r} in apple_build_check.py's FORMULAS", file=sys.stderr)
                return 1
            for relative, text in known[formula].items():
                path = prefix / relative
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            with open(prefix / "poured", "a") as poured:
                poured.write(formula + "\n")
        return 0
    print(f"brew (fake): unsupported: {args}", file=sys.stderr)
    return 1


# ---- the commands a Mac user runs ------------------------------------------------------

def readme_commands(source):
    text = (source / "README.md").read_text()
    section = text.split("### Building and running on a Mac", 1)
    if len(section) != 2:
        raise SystemExit("apple_build_check: README.md has no \"### Building and running on a Mac\" section")
    block = re.search(r"```sh\n(.*?)```", section[1], re.S)
    if not block:
        raise SystemExit("apple_build_check: no ```sh block in the README's \"Building and running on a Mac\"")
    return [line.split("  #")[0].strip() for line in block.group(1).splitlines() if line.strip()]


def workflow_commands(source):
    """The run scripts of the Dependencies and Configure steps, line by line
    (continuations joined)."""
    text = (source / ".github" / "workflows" / "macos.yml").read_text()
    steps = re.split(r"\n\s*- (?=name:)", text)
    commands = []
    for wanted in ("Dependencies", "Configure"):
        step = next((s for s in steps if re.match(rf"name:\s*{wanted}\s*\n", s)), None)
        if step is None:
            raise SystemExit(f"apple_build_check: the workflow has no step named {wanted}")
        run = re.search(r"\n(\s*)run:\s*(\|)?(.*?)(?=\n\1\S|\Z)", step, re.S)
        if not run:
            raise SystemExit(f"apple_build_check: the workflow's {wanted} step has no run")
        body = run.group(3)
        commands += [line.strip() for line in body.replace("\\\n", " ").splitlines() if line.strip()]
    return commands


def configure_commands(commands, source, build):
    """The commands up to and including the configure (cmake -S), with the
    source and build folders put in; the build and run lines after it are
    left out (nothing is built here)."""
    chosen = []
    for command in commands:
        if re.match(r"cmake\s+-S\s", command):
            if " -S . " not in command or " -B build " not in command:
                raise SystemExit(f"apple_build_check: expected `cmake -S . -B build ...`, found: {command}")
            chosen.append(command.replace(" -S . ", f" -S {shlex.quote(str(source))} ")
                          .replace(" -B build ", f" -B {shlex.quote(str(build))} "))
            return chosen
        chosen.append(command)
    raise SystemExit("apple_build_check: no `cmake -S . -B build` configure command found")


def brew_list(commands):
    for command in commands:
        if command.startswith("brew install "):
            return command.split()[2:]
    raise SystemExit("apple_build_check: no `brew install` line")


# ---- reading what CMake generated ----------------------------------------------------------

def ninja_build_statement(build, output_suffix):
    """The variables of the build statement whose first output ends with
    `output_suffix` in build.ninja (the link of that file)."""
    lines = (build / "build.ninja").read_text().splitlines()
    for index, line in enumerate(lines):
        if line.startswith("build ") and line.split(":")[0].split()[1].endswith(output_suffix):
            variables = {"rule": line.split(":", 1)[1].split()[0]}
            for more in lines[index + 1:]:
                if not more.startswith("  "):
                    break
                name, _, value = more.strip().partition(" = ")
                variables[name] = value
            return variables
    return None


def compile_line_faults(build, source):
    entries = json.loads((build / "compile_commands.json").read_text())
    if not entries:
        return ["compile_commands.json lists no compile line"]
    wrong_arch, wrong_minimum = [], []
    for entry in entries:
        words = shlex.split(entry["command"])
        archs = [words[i + 1] for i, w in enumerate(words[:-1]) if w == "-arch"]
        minimum = [w.split("=", 1)[1] for w in words if w.startswith("-mmacosx-version-min=")]
        name = os.path.relpath(entry["file"], source)
        if archs != [ARCH]:
            wrong_arch.append(f"{name} ({' '.join(archs) or 'none'})")
        if minimum != [MIN_SYSTEM]:
            wrong_minimum.append(f"{name} ({' '.join(minimum) or 'none'})")
    faults = []
    if wrong_arch:
        faults.append(f"{len(wrong_arch)} of {len(entries)} compile lines do not name the architecture "
                      f"-arch {ARCH} alone, e.g. " + ", ".join(wrong_arch[:3]))
    if wrong_minimum:
        faults.append(f"{len(wrong_minimum)} of {len(entries)} compile lines do not name the minimum system "
                      f"-mmacosx-version-min={MIN_SYSTEM}, e.g. " + ", ".join(wrong_minimum[:3]))
    return faults


def resolve_l(name, search_dirs, sdk):
    """Where ld64 finds -l<name>: in each -L folder in order, then the SDK's
    usr/lib; in a folder a .tbd or .dylib is taken before a .a."""
    for folder in list(search_dirs) + [sdk / "usr" / "lib"]:
        for suffix in (".tbd", ".dylib", ".a"):
            candidate = pathlib.Path(folder) / f"lib{name}{suffix}"
            if candidate.exists():
                return candidate
    return None


def link_inputs(link, build, sdk):
    """The libraries on the executable's link line: [(written as, path or None)]."""
    words = shlex.split(link.get("LINK_FLAGS", "") + " " + link.get("LINK_PATH", "") + " " +
                        link.get("LINK_LIBRARIES", ""))
    search_dirs, inputs = [], []
    i = 0
    while i < len(words):
        word = words[i]
        if word.startswith("-L"):
            search_dirs.append(word[2:] or words[i + 1])
            i += 1 if word[2:] else 2
            continue
        if word in ("-framework", "-weak_framework"):
            inputs.append((f"-framework {words[i + 1]}", "framework"))
            i += 2
            continue
        if word.startswith("-Wl,-framework,"):
            inputs.append((word, "framework"))
        elif word.startswith("-l"):
            inputs.append((word, resolve_l(word[2:], search_dirs, sdk)))
        elif re.search(r"\.(a|dylib|tbd|so)(\.\d+)*$", word):
            path = pathlib.Path(word)
            inputs.append((word, path if path.is_absolute() else build / path))
        i += 1
    return inputs


def is_system(path, sdk):
    text = str(path)
    return (text.startswith("/usr/lib/") or text.startswith("/System/") or text.startswith(str(sdk) + "/"))


def link_faults(build, prefix, sdk, poured):
    faults = []
    link = ninja_build_statement(build, "lomira-ai.app/Contents/MacOS/lomira-ai")
    if link is None:
        return ["build.ninja has no link of lomira-ai.app/Contents/MacOS/lomira-ai"], [], None
    words = shlex.split(link.get("FLAGS", "") + " " + link.get("LINK_FLAGS", ""))
    archs = [words[i + 1] for i, w in enumerate(words[:-1]) if w == "-arch"]
    minimum = [w.split("=", 1)[1] for w in words if w.startswith("-mmacosx-version-min=")]
    if archs != [ARCH] or minimum != [MIN_SYSTEM]:
        faults.append(f"the executable's link line: architectures {archs or 'none'}, minimum system "
                      f"{minimum or 'none'} (expected -arch {ARCH} -mmacosx-version-min={MIN_SYSTEM})")
    files = formula_files(prefix)
    owner = {str(prefix / relative): formula for formula, entries in files.items() for relative in entries}
    loaded = []  # dynamic libraries the executable loads, other than frameworks
    for written, path in link_inputs(link, build, sdk):
        if path == "framework":
            continue
        if path is None:
            faults.append(f"the executable's link line names {written}, which no -L folder or the SDK holds")
            continue
        if str(path).startswith(str(build) + "/"):
            continue  # our own libraries
        if path.suffix in (".dylib", ".tbd", ".so"):
            loaded.append(path)
            if not is_system(path, sdk):
                named = "" if written == str(path) else f" ({written})"
                faults.append(f"the executable's link line names the dynamic library {path}{named}: "
                              "outside /usr/lib, /System and the bundle, a Mac without it cannot start the app")
        if not is_system(path, sdk):
            formula = owner.get(str(path))
            if formula is None or formula not in poured:
                faults.append(f"the executable links {path}, which no formula of the list installs")
    return faults, loaded, link


def signing_faults(link, loaded, sdk):
    post = (link or {}).get("POST_BUILD", "")
    commands = [shlex.split(part) for part in post.split("&&")]
    signs = [c for c in commands if c and c[0].endswith("codesign")]
    if not signs:
        return ["the executable's post-build step does not sign lomira-ai.app"]
    faults = []
    for words in signs:
        identity = words[words.index("--sign") + 1] if "--sign" in words else None
        options = words[words.index("--options") + 1].split(",") if "--options" in words else []
        entitlements = words[words.index("--entitlements") + 1] if "--entitlements" in words else None
        validation = "runtime" in options
        if entitlements and "com.apple.security.cs.disable-library-validation" in pathlib.Path(entitlements).read_text():
            validation = False
        foreign = [p for p in loaded if not is_system(p, sdk)]
        if validation and foreign and identity == "-":
            faults.append("the signing step signs ad hoc with the hardened runtime (library validation), "
                          f"which admits only Apple's libraries and the executable's Team ID, and an ad-hoc "
                          f"signature has none: dyld refuses {', '.join(map(str, foreign))}")
    return faults


# ---- one fake Mac per list -------------------------------------------------------------------

def bundle_faults(build):
    """The bundle's Info.plist, as CMake wrote it, names the minimum system the
    compiler was given (a Mac older than that would start an app it cannot run,
    or refuse one it could)."""
    plist = build / "lomira-ai.app" / "Contents" / "Info.plist"
    if not plist.exists():
        return ["the build tree has no lomira-ai.app/Contents/Info.plist"]
    minimum = plistlib.loads(plist.read_bytes()).get("LSMinimumSystemVersion")
    if minimum != MIN_SYSTEM:
        return [f"Info.plist's LSMinimumSystemVersion is {minimum!r}, the compiler's minimum {MIN_SYSTEM}"]
    return []


def check_list(name, commands, source, base):
    env, prefix, sdk = make_mac(base)
    build = base / "build"
    chosen = configure_commands(commands, source, build)
    script = "set -e\n" + "\n".join(chosen) + "\n"
    run = subprocess.run(["bash", "-c", script], cwd=base, env=env, capture_output=True, text=True)
    if run.returncode != 0:
        # CMake's first error line names what is missing.
        errors = [l for l in (run.stdout + run.stderr).splitlines() if l.strip()]
        return [f"{name}: configuring failed:\n" + "\n".join("    " + l for l in errors[-25:])]
    poured = set((prefix / "poured").read_text().split()) if (prefix / "poured").exists() else set()
    faults = compile_line_faults(build, source)
    more, loaded, link = link_faults(build, prefix, sdk, poured)
    faults += more
    faults += signing_faults(link, loaded, sdk)
    faults += bundle_faults(build)
    return [f"{name}: {f}".replace(str(base), "<fake Mac>") for f in faults]


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--brew":
        return brew(sys.argv[2], sys.argv[3:])
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", default=str(ROOT))
    parser.add_argument("--keep", metavar="DIR", help="make the fake Macs in DIR and keep them")
    args = parser.parse_args()
    source = pathlib.Path(args.source).resolve()
    faults = []
    with tempfile.TemporaryDirectory(prefix="lomira-apple-build-") as tmp:
        if args.keep:
            tmp = args.keep
            shutil.rmtree(tmp, ignore_errors=True)
        for name, commands in (("README.md", readme_commands(source)),
                               (".github/workflows/macos.yml", workflow_commands(source))):
            base = pathlib.Path(tmp) / name.replace("/", "_")
            base.mkdir(parents=True)
            faults += check_list(name, commands, source, base)
    for fault in faults:
        print(f"FAIL {fault}")
    if faults:
        return 1
    print(f"Apple build: README.md and the workflow configure lomira-ai.app for {ARCH} macOS {MIN_SYSTEM}, "
          "linking no library outside the system, signed to fit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
