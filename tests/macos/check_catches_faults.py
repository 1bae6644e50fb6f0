#!/usr/bin/env python3
"""Shows that the macOS backend checks fail where a Mac build would: each case
copies one backend file, plants one fault in the copy, runs a check on it and
expects it to fail with the message for that fault: clang's for the compile
check (check.sh), the unresolved name for the link check (link_check.py, run
on every backend file with the copy in place of the original). The untouched
files must pass too, so a failure is the fault's and nothing else's.

The Apple build check (apple_build_check.py) is shown the same way on a copy
of the source tree with one fault planted in its build files or its
dependency lists.

Usage: tests/macos/check_catches_faults.py
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
BACKEND = ROOT / "src" / "platform" / "macos"


def remove_method(text, selector_start, next_marker):
    """Drops the method definition that starts with `selector_start` (its last
    occurrence: the definition, not a declaration) up to `next_marker`."""
    start = text.rindex(selector_start)
    end = text.index(next_marker, start + 1)
    return text[:start] + text[end:]


COMPILE, LINK, DELEGATE = "check.sh", "link_check.py", "delegate_check.py"

CASES = [
    (
        COMPILE,
        "a misspelt selector",
        "macos_scheme_handler.mm",
        lambda t: t.replace("[task didReceiveResponse:head]", "[task didRecieveResponse:head]"),
        "no known instance method for selector 'didRecieveResponse:'",
    ),
    (
        COMPILE,
        "a missing required protocol method",
        "macos_scheme_handler.mm",
        lambda t: remove_method(t, "- (void)webView:(WKWebView*)webView stopURLSchemeTask:", "- (void)forgetTask:"),
        "method 'webView:stopURLSchemeTask:' in protocol 'WKURLSchemeHandler' not implemented",
    ),
    (
        COMPILE,
        "a newer API without an availability check",
        "macos_webview_delegates.mm",
        lambda t: t.replace("if (@available(macOS 11.3, *)) {", "{"),
        "'shouldPerformDownload' is only available on macOS 11.3 or newer",
    ),
    (
        COMPILE,
        "an argument of the wrong type",
        "macos_webview.mm",
        lambda t: t.replace("[NSURLRequest requestWithURL:address]", "[NSURLRequest requestWithURL:ns_string(url)]"),
        "cannot initialize a parameter of type 'NSURL * _Nonnull' with an rvalue of type 'NSString *'",
    ),
    (
        COMPILE,
        "nil where a value is required",
        "macos_webview.mm",
        lambda t: t.replace("[content addUserScript:script];", "[content addUserScript:nil];"),
        "null passed to a callee that requires a non-null argument",
    ),
    (
        # Compiles (the protocol's methods are optional), and a Mac never calls it.
        DELEGATE,
        "a misspelt optional delegate method",
        "macos_window.mm",
        lambda t: t.replace("- (void)windowDidMove:(NSNotification*)notification {",
                            "- (void)windowDidEnterFullscreen:(NSNotification*)notification {\n}\n\n"
                            "- (void)windowDidMove:(NSNotification*)notification {"),
        "LMWindowDelegate defines -windowDidEnterFullscreen:, which no protocol it adopts",
    ),
    (
        # Compiles (it is another overload), but what the header declares and
        # the other files call is defined nowhere: only a link finds it.
        LINK,
        "a definition whose parameter type differs from its declaration",
        "macos_images.mm",
        lambda t: t.replace("NSImage* image_from_rgba(const config::Image& image, std::optional<double> max_side) {",
                            "NSImage* image_from_rgba(const config::Image& image, std::optional<float> max_side) {"),
        "undefined in the macOS backend: lomira::platform::macos::image_from_rgba("
        "lomira::config::Image const&, std::__1::optional<double>)",
    ),
]


APPLE = "apple_build_check.py"
DEPLOYMENT = 'set(CMAKE_OSX_DEPLOYMENT_TARGET "11.0" CACHE STRING "Oldest macOS the build runs on")\n'
ARCHITECTURES = 'set(CMAKE_OSX_ARCHITECTURES "arm64" CACHE STRING "The processor the macOS build is for")\n'
STATIC = "set(LOMIRA_TEXT_LIBRARIES lomira_static_ICU lomira_static_IDN)"
DYNAMIC = "set(LOMIRA_TEXT_LIBRARIES PkgConfig::ICU PkgConfig::IDN)"


def after_project(text, line):
    """Moves `line` from before project() to after it, where CMake no longer
    reads it for the compilers."""
    return text.replace(line, "").replace("  enable_language(OBJCXX)  # the macOS backend\n",
                                          "  enable_language(OBJCXX)  # the macOS backend\n  " + line)


# (name, {file: plant}, texts the output must hold, texts it must not)
APPLE_CASES = [
    (
        "libidn left out of the README's brew install",
        {"README.md": lambda t: t.replace(" icu4c libidn nlohmann-json", " icu4c nlohmann-json")},
        ["Missing dependency: the pkg-config module libidn", "README.md: configuring failed"],
        [".github/workflows/macos.yml: configuring failed"],
    ),
    (
        "libidn left out of the workflow's brew install",
        {".github/workflows/macos.yml": lambda t: t.replace(" icu4c libidn nlohmann-json", " icu4c nlohmann-json")},
        ["Missing dependency: the pkg-config module libidn", ".github/workflows/macos.yml: configuring failed"],
        ["README.md: configuring failed"],
    ),
    (
        "an ad-hoc signature with the hardened runtime over Homebrew's dynamic libraries",
        {"CMakeLists.txt": lambda t: t.replace(STATIC, DYNAMIC)},
        ["the signing step signs ad hoc with the hardened runtime", "dyld refuses",
         "opt/icu4c/lib/libicuuc.dylib"],
        [],
    ),
    (
        "the minimum system set after project()",
        {"CMakeLists.txt": lambda t: after_project(t, DEPLOYMENT)},
        ["compile lines do not name the minimum system -mmacosx-version-min=11.0",
         "the executable's link line: architectures ['arm64'], minimum system none"],
        ["do not name the architecture"],
    ),
    (
        "a minimum system written into Info.plist by hand",
        {"packaging/macos/Info.plist.in": lambda t: t.replace("@CMAKE_OSX_DEPLOYMENT_TARGET@", "12.0")},
        ["Info.plist's LSMinimumSystemVersion is '12.0', the compiler's minimum 11.0"],
        ["compile lines do not name"],
    ),
    (
        "the architecture left to the build machine",
        {"CMakeLists.txt": lambda t: t.replace(ARCHITECTURES, "")},
        ["compile lines do not name the architecture -arch arm64 alone"],
        ["do not name the minimum system"],
    ),
    (
        # Without the hardened runtime the signature fits again, but the
        # bundle still needs Homebrew's libraries where they were built.
        "Homebrew's dynamic libraries, signed without the hardened runtime",
        {"CMakeLists.txt": lambda t: t.replace(STATIC, DYNAMIC),
         "packaging/macos/macos.cmake": lambda t: t.replace(" --options runtime", "")},
        ["outside /usr/lib, /System and the bundle", "names the dynamic library", "opt/homebrew/lib/libidn.dylib"],
        ["signs ad hoc with the hardened runtime"],
    ),
]


def copy_tree(destination):
    """The sources without build folders, installed packages or git data."""
    def ignore(folder, names):
        top = pathlib.Path(folder) == ROOT
        return [n for n in names if n in ("node_modules", ".git", "dist", "__pycache__") or
                (top and n.startswith("build"))]
    shutil.copytree(ROOT, destination, ignore=ignore, symlinks=True)


def apple_check(source):
    run = subprocess.run([sys.executable, str(HERE / APPLE), "--source", str(source)],
                         capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def apple_cases(tmp):
    failures = 0
    for name, plants, expected, unexpected in APPLE_CASES:
        tree = pathlib.Path(tmp) / "tree"
        shutil.rmtree(tree, ignore_errors=True)
        copy_tree(tree)
        planted = True
        for relative, plant in plants.items():
            original = (tree / relative).read_text()
            broken = plant(original)
            planted = planted and broken != original
            (tree / relative).write_text(broken)
        if not planted:
            print(f"FAIL {name}: the fault could not be planted in {', '.join(plants)}")
            failures += 1
            continue
        status, output = apple_check(tree)
        missing = [e for e in expected if e not in output]
        extra = [u for u in unexpected if u in output]
        if status != 0 and not missing and not extra:
            print(f"ok   {name}: {expected[0]}")
        else:
            print(f"FAIL {name}: expected the Apple build check to fail with {missing} and without {extra}\n"
                  f"status {status}, output:\n{output}")
            failures += 1
    status, output = apple_check(ROOT)
    if status != 0:
        print(f"FAIL the untouched tree does not pass {APPLE}:\n{output}")
        failures += 1
    return failures


def check(kind, path):
    if kind == COMPILE:
        # One target is enough to show a fault; the full check covers both.
        env = dict(os.environ, MACOS_CHECK_TARGETS="arm64-apple-macos11")
        command = [str(HERE / COMPILE), str(path)]
    elif kind == DELEGATE:
        env = dict(os.environ)
        command = [sys.executable, str(HERE / DELEGATE), str(path)]
    else:
        env = dict(os.environ)
        others = [str(p) for p in sorted(BACKEND.glob("*.mm")) if p.name != pathlib.Path(path).name]
        command = [sys.executable, str(HERE / LINK)] + others + [str(path)]
    run = subprocess.run(command, capture_output=True, text=True, env=env)
    return run.returncode, run.stdout + run.stderr


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="lomira-macos-check-") as tmp:
        for kind, name, file_name, plant, expected in CASES:
            original = (BACKEND / file_name).read_text()
            broken = plant(original)
            if broken == original:
                print(f"FAIL {name}: the fault could not be planted in {file_name}")
                failures += 1
                continue
            # The copy sits beside nothing of its own: its includes resolve to the
            # real sources, so only the planted fault differs.
            copy = pathlib.Path(tmp) / file_name
            copy.write_text(broken)
            status, output = check(kind, copy)
            if status != 0 and expected in output:
                print(f"ok   {name}: {expected}")
            else:
                print(f"FAIL {name}: expected the check to fail with\n  {expected}\n"
                      f"status {status}, output:\n{output}")
                failures += 1
        # Sanity: the untouched files pass.
        for kind, file_name in sorted({(c[0], c[2]) for c in CASES}):
            status, output = check(kind, BACKEND / file_name)
            if status != 0:
                print(f"FAIL the untouched {file_name} does not pass {kind}:\n{output}")
                failures += 1
        failures += apple_cases(tmp)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
