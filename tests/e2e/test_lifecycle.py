"""Closing through the window manager, minimizing, and the About panel."""
import shutil
import signal
import subprocess
import tempfile
import time

import pytest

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


# How the first run ends, right after its page has written: the Quit item's
# shortcut, the window manager's close (as the close button), or a signal from
# the system (a logout or shutdown sends SIGTERM; Ctrl+C in a terminal SIGINT).
ENDINGS = {
    "quit": lambda app: app.key("ctrl+q"),
    "close-button": lambda app: app.key("alt+F4"),
    "sigterm": lambda app: app.proc.send_signal(signal.SIGTERM),
    "sigint": lambda app: app.proc.send_signal(signal.SIGINT),
}


@pytest.mark.parametrize("ending", list(ENDINGS))
def test_storage_written_just_before_the_end_survives_a_restart(wm_xserver, server, ending):
    """The cookie, localStorage and IndexedDB written just before the
    application ends are there in the next run; every ending is a clean exit
    with status 0."""
    home = tempfile.mkdtemp(prefix="lomira-e2e-data-")
    try:
        first = App(wm_xserver, server.url(f"events/storage.html?value={ending}"), data_home=home)
        try:
            report = server.wait_report(timeout=30)
            assert report == {"before": {"cookie": "", "localStorage": None, "indexedDB": None},
                              "written": ending}, report
            first.window_id()
            ENDINGS[ending](first)
            assert first.wait(timeout=15) == 0, first.stderr
        finally:
            first.close()
        second = App(wm_xserver, server.url("events/storage.html?value=second"), data_home=home)
        try:
            report = server.wait_report(timeout=30)
            assert report["before"] == {"cookie": f"kept={ending}", "localStorage": ending, "indexedDB": ending}
        finally:
            second.close()
    finally:
        shutil.rmtree(home, ignore_errors=True)


def icon_found_in(screen, screen_width, icon, icon_size):
    """Whether the icon's opaque pixels appear, each within a few levels, at one
    place of the screen picture (RGBA rows of `screen_width`)."""
    opaque = [(x, y) for y in range(icon_size) for x in range(icon_size)
              if icon[(y * icon_size + x) * 4 + 3] == 255]
    assert len(opaque) > icon_size * icon_size // 4
    ax, ay = opaque[len(opaque) // 2]  # an anchor pixel in the middle of the artwork
    anchor = icon[(ay * icon_size + ax) * 4:(ay * icon_size + ax) * 4 + 3]
    rows = len(screen) // (screen_width * 4)
    for sy in range(ay, rows - (icon_size - ay)):
        for sx in range(ax, screen_width - (icon_size - ax)):
            at = (sy * screen_width + sx) * 4
            if screen[at:at + 3] != anchor:
                continue
            ox, oy = sx - ax, sy - ay
            if all(all(abs(screen[((oy + y) * screen_width + ox + x) * 4 + c] - icon[(y * icon_size + x) * 4 + c]) <= 2
                       for c in range(3)) for x, y in opaque[::7]):
                return True
    return False


def test_about_dialog_shows_the_app_icon(xserver, server):
    """The About dialog's logo is the app's own icon, the one its window
    carries (128 pixels, as GTK shows a logo), found pixel by pixel in a
    picture of the dialog."""
    from harness import BUILD_DIR
    icon = subprocess.run(["convert", str(BUILD_DIR / "packaging" / "icons" / "128x128.png"), "-depth", "8",
                           "rgba:-"], capture_output=True, check=True, timeout=60).stdout
    assert len(icon) == 128 * 128 * 4
    app = start(xserver, server)
    try:
        app.key("F10")
        time.sleep(0.5)
        xserver.xdotool("key", "Down")
        time.sleep(0.3)
        xserver.xdotool("key", "Return")
        deadline = time.time() + 10
        dialog = ""
        while time.time() < deadline and not dialog:
            dialog = xserver.xdotool("search", "--onlyvisible", "--name", "^About lomira-ai$", check=False)
            time.sleep(0.2)
        assert dialog
        time.sleep(1.0)  # drawn
        geometry = xserver.xdotool("getwindowgeometry", "--shell", dialog.splitlines()[0])
        width = int(dict(l.split("=") for l in geometry.split())["WIDTH"])
        picture = subprocess.run(["import", "-window", dialog.splitlines()[0], "-depth", "8", "rgba:-"],
                                 env=xserver.env(), capture_output=True, check=True, timeout=60).stdout
        assert len(picture) % (width * 4) == 0
        assert icon_found_in(picture, width, icon, 128)
    finally:
        app.close()
