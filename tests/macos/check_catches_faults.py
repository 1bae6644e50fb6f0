#!/usr/bin/env python3
"""Shows that the macOS backend checks fail where a Mac build would: each case
copies one backend file, plants one fault in the copy, runs a check on it and
expects it to fail with the message for that fault: clang's for the compile
check (check.sh), the unresolved name for the link check (link_check.py, run
on every backend file with the copy in place of the original). The untouched
files must pass too, so a failure is the fault's and nothing else's.

Usage: tests/macos/check_catches_faults.py
"""
import os
import pathlib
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


COMPILE, LINK = "check.sh", "link_check.py"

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


def check(kind, path):
    if kind == COMPILE:
        # One target is enough to show a fault; the full check covers both.
        env = dict(os.environ, MACOS_CHECK_TARGETS="arm64-apple-macos11")
        command = [str(HERE / COMPILE), str(path)]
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
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
