"""Start-up, the main window, closing, quitting and the fatal start-up paths."""
import subprocess

import pytest

from harness import App, TESTSHELL, PRODUCT


def start(xserver, server, **kw):
    app = App(xserver, server.url("index.html"), **kw)
    report = server.wait_report()
    assert report["loaded"]
    return app


def test_main_window_title_and_size_and_arguments_ignored(xserver, server):
    app = start(xserver, server, args=["--width", "10", "https://example.invalid/", "-h"])
    try:
        wid = app.window_id()
        geometry = xserver.xdotool("getwindowgeometry", "--shell", wid)
        values = dict(line.split("=") for line in geometry.splitlines())
        assert (values["WIDTH"], values["HEIGHT"]) == ("1280", "800")
        assert xserver.xdotool("getwindowname", wid) == "lomira.ai"
    finally:
        app.close()


@pytest.mark.parametrize("keys", ["ctrl+w", "ctrl+q"])
def test_close_and_quit_shortcuts_end_with_status_0(xserver, server, keys):
    app = start(xserver, server)
    try:
        app.window_id()
        app.key(keys)
        assert app.wait(timeout=15) == 0
    finally:
        app.close()


@pytest.mark.parametrize("fault, line", [
    ("context", "the generated shell context failed during creation"),
    ("running", "error while running lomira application: Runtime("),
    ("setup", "Failed to setup app: injected fault"),
])
def test_injected_faults_end_with_status_101(xserver, server, fault, line):
    app = App(xserver, server.url("index.html"), env={"LOMIRA_TEST_FAULT": fault})
    try:
        assert app.wait(timeout=20) == 101
        assert line in app.stderr
        assert xserver.xdotool("search", "--name", r"^lomira\.ai$", check=False) == ""
    finally:
        app.close()


def test_product_binary_ignores_the_test_environment(xserver, server):
    # The product reads no environment variable: no fault is injected and the
    # start address stays the compiled-in one (unreachable here, so the engine
    # shows its error page and the app keeps running).
    app = App(xserver, server.url("index.html"), binary=PRODUCT, env={"LOMIRA_TEST_FAULT": "context"})
    try:
        app.window_id()
        assert app.proc.poll() is None
        with pytest.raises(TimeoutError):
            server.wait_report(timeout=3)
        assert app.proc.poll() is None
    finally:
        app.close()
