"""Closing through the window manager, minimizing, and the About panel."""
import time

from harness import App


def start(xserver, server):
    app = App(xserver, server.url("index.html"))
    assert server.wait_report()["loaded"]
    return app


def test_close_button_ends_with_status_0(wm_xserver, server):
    app = start(wm_xserver, server)
    try:
        app.key("alt+F4")  # the window manager's close, as the close button does
        assert app.wait(timeout=15) == 0
    finally:
        app.close()


def test_minimizing_does_not_end_the_process(wm_xserver, server):
    app = start(wm_xserver, server)
    try:
        wid = app.window_id()
        wm_xserver.xdotool("windowminimize", "--sync", wid)
        time.sleep(1)
        assert app.proc.poll() is None
        wm_xserver.xdotool("windowactivate", "--sync", wid, check=False)
        wm_xserver.xdotool("key", "--clearmodifiers", "ctrl+q")
        assert app.wait(timeout=15) == 0
    finally:
        app.close()


def test_about_item_opens_the_about_dialog(xserver, server):
    app = start(xserver, server)
    try:
        app.key("F10")  # opens the application submenu
        time.sleep(0.5)
        xserver.xdotool("key", "Down")  # its first item: About lomira-ai
        time.sleep(0.3)
        xserver.xdotool("key", "Return")
        deadline = time.time() + 10
        found = ""
        while time.time() < deadline and not found:
            found = xserver.xdotool("search", "--name", "^About lomira-ai$", check=False)
            time.sleep(0.2)
        assert found
        assert app.proc.poll() is None
    finally:
        app.close()
