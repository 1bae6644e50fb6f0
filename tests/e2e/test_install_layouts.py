"""The web process extension that carries the "ipc" message interface is found
in every layout the project produces: the build tree, a `cmake --install`
prefix and the .deb. Without it, the app says so once on standard error and a
page whose content-security policy blocks the "ipc" scheme gets a clear failure
instead of calls that never settle.

The product opens its compiled-in service address, so in the installed layouts
the test shell (the same program with a settable start address) stands in for
it, dropped beside the installed product: the extension is looked up from the
executable's own folder, so the copy finds what the product finds."""
import shutil
import subprocess

import pytest

from harness import App, BUILD_DIR, TESTSHELL

EXTENSION = "liblomira-web-extension.so"
MISSING_LINE = f"{EXTENSION} not found"
UNAVAILABLE = "the shell message handler is not available in this page"


def csp_page(xserver, server, binary):
    app = App(xserver, server.url("bridge/fallback-csp.html"), binary=binary)
    try:
        report = server.wait_report(timeout=60)
    finally:
        app.close()
        app.wait()
    assert "pageError" not in report, report["pageError"]
    return report, app.stderr


def installed_prefix(tmp_path):
    """`cmake --install` of the build tree into a fresh prefix."""
    prefix = tmp_path / "prefix"
    result = subprocess.run(["cmake", "--install", str(BUILD_DIR), "--prefix", str(prefix)], capture_output=True,
                            text=True, timeout=300)
    assert result.returncode == 0, result.stdout + result.stderr
    return prefix


@pytest.mark.parametrize("layout", ["build tree", "cmake --install", ".deb"])
def test_the_message_interface_works_in_every_layout(request, xserver, server, tmp_path, layout):
    if layout == "build tree":
        binary = TESTSHELL
    else:
        prefix = installed_prefix(tmp_path) if layout == "cmake --install" else request.getfixturevalue("deb")[1] / "usr"
        assert (prefix / "bin/lomira-ai").is_file()
        assert (prefix / "lib/lomira-ai/web-extensions" / EXTENSION).is_file()
        binary = prefix / "bin/lomira-ai-testshell"
        shutil.copy2(TESTSHELL, binary)
    report, stderr = csp_page(xserver, server, binary)
    assert report["first"] == {"ok": True, "value": "lomira-ai"}, report
    assert report["second"] == {"ok": True, "value": "0.1.0"}, report
    assert MISSING_LINE not in stderr


def test_without_the_extension_calls_fail_with_a_clear_text(deb, xserver, server, tmp_path):
    # The .deb's tree with the extension taken away.
    root = tmp_path / "root"
    shutil.copytree(deb[1], root, symlinks=True)
    shutil.rmtree(root / "usr/lib/lomira-ai/web-extensions")
    binary = root / "usr/bin/lomira-ai-testshell"
    shutil.copy2(TESTSHELL, binary)
    report, stderr = csp_page(xserver, server, binary)
    assert report == {"first": {"ok": False, "error": UNAVAILABLE}, "second": {"ok": False, "error": UNAVAILABLE}}
    lines = [line for line in stderr.splitlines() if MISSING_LINE in line]
    assert len(lines) == 1, stderr
