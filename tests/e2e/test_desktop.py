"""What a Linux desktop user expects of the window beyond the page: one store
whatever the executable is called, one running instance, X11 on a Wayland
session, the app's own icon, and the desktop's light or dark preference."""
import importlib.util
import os
import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from harness import App, FakePortal, PRODUCT, TESTSHELL, SessionBus

ROOT = Path(__file__).resolve().parents[2]
TOOLS = Path(__file__).resolve().parent / "tools"


@pytest.fixture
def home():
    path = tempfile.mkdtemp(prefix="lomira-e2e-home-")
    yield path
    shutil.rmtree(path, ignore_errors=True)


@pytest.fixture
def bus():
    b = SessionBus()
    yield b
    b.close()


# ---- one store -----------------------------------------------------------------------


def test_a_renamed_executable_opens_the_same_store(xserver, server, home):
    link = Path(home) / "bin" / "some-other-name"
    link.parent.mkdir()
    link.symlink_to(TESTSHELL)
    first = App(xserver, server.url("events/cookie.html?value=under-its-own-name"), data_home=home)
    try:
        assert server.wait_report() == {"before": "", "after": "kept=under-its-own-name"}
        first.key("ctrl+q")
        assert first.wait(timeout=15) == 0
    finally:
        first.close()
    second = App(xserver, server.url("events/cookie.html?value=renamed"), binary=link, data_home=home)
    try:
        assert server.wait_report()["before"] == "kept=under-its-own-name"
    finally:
        second.close()
    assert sorted(os.listdir(Path(home) / "data")) == ["lomira-ai-testshell"]


def test_the_product_keeps_its_folder_whatever_its_name(xserver, home):
    link = Path(home) / "bin" / "renamed-lomira"
    link.parent.mkdir()
    link.symlink_to(PRODUCT)
    app = App(xserver, binary=link, data_home=home)
    try:
        app.window_id()
        deadline = time.time() + 15
        while not (Path(home) / "data" / "lomira-ai").exists():
            assert time.time() < deadline, os.listdir(Path(home))
            time.sleep(0.2)
        assert os.listdir(Path(home) / "data") == ["lomira-ai"]
    finally:
        app.close()


# ---- one instance ----------------------------------------------------------------------


def window_state(xserver, wid):
    return subprocess.run(["xprop", "-id", str(wid), "_NET_WM_STATE"], env=xserver.env(), capture_output=True,
                          text=True).stdout


def test_a_second_start_raises_the_running_window_over_the_session_bus(wm_xserver, server, home, bus):
    first = App(wm_xserver, server.url("events/focus.html"), data_home=home, env=bus.env())
    second = None
    try:
        wid = first.window_id()
        server.wait_report(match=lambda r: r.get("loaded") == "focus")
        wm_xserver.xdotool("windowminimize", "--sync", wid)
        assert "_NET_WM_STATE_HIDDEN" in window_state(wm_xserver, wid)

        started = time.time()
        second = App(wm_xserver, server.url("events/other.html"), data_home=home, env=bus.env())
        assert second.wait(timeout=15) == 0
        print(f"\n[measured] second start handed over and ended in {time.time() - started:.2f} s")
        assert second.stderr == ""
        deadline = time.time() + 10
        while "_NET_WM_STATE_HIDDEN" in window_state(wm_xserver, wid):
            assert time.time() < deadline, "the running window was not raised"
            time.sleep(0.1)
        assert wm_xserver.xdotool("getactivewindow") == wid
        assert first.proc.poll() is None
        # The second start never loaded its page anywhere.
        with pytest.raises(TimeoutError):
            server.wait_report(timeout=1, match=lambda r: r.get("loaded") == "other")
    finally:
        first.close()
        if second:
            second.close()


def test_without_a_bus_a_second_start_says_so_and_ends(xserver, server, home):
    first = App(xserver, server.url("events/focus.html"), data_home=home, unset=("DBUS_SESSION_BUS_ADDRESS",))
    try:
        first.window_id()
        second = App(xserver, server.url("events/focus.html"), data_home=home, unset=("DBUS_SESSION_BUS_ADDRESS",))
        try:
            assert second.wait(timeout=15) == 0
            assert second.stderr == "lomira-ai is already running\n"
        finally:
            second.close()
        assert first.proc.poll() is None
        # Another home is another store: it starts.
        other = App(xserver, server.url("events/other.html"), unset=("DBUS_SESSION_BUS_ADDRESS",))
        try:
            other.window_id()
        finally:
            other.close()
        # Once the first has ended, the store is free again.
        first.key("ctrl+q")
        assert first.wait(timeout=15) == 0
        third = App(xserver, server.url("events/focus.html"), data_home=home, unset=("DBUS_SESSION_BUS_ADDRESS",))
        try:
            third.window_id()
        finally:
            third.close()
    finally:
        first.close()


# ---- Wayland sessions --------------------------------------------------------------------


@pytest.fixture
def wayland(tmp_path):
    """A headless Wayland compositor (weston) beside the X server."""
    if not shutil.which("weston"):
        pytest.fail("weston is not installed (scripts/install-deps.sh installs it)")
    runtime = tmp_path / "runtime"
    runtime.mkdir(mode=0o700)
    socket = "lomira-test-wayland"
    proc = subprocess.Popen(["weston", "--backend=headless-backend.so", f"--socket={socket}", "--idle-time=0"],
                            env={**os.environ, "XDG_RUNTIME_DIR": str(runtime)}, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    deadline = time.time() + 15
    while not (runtime / socket).exists():
        assert proc.poll() is None and time.time() < deadline, "weston did not start"
        time.sleep(0.1)
    yield {"WAYLAND_DISPLAY": socket, "XDG_RUNTIME_DIR": str(runtime), "XDG_SESSION_TYPE": "wayland"}
    proc.terminate()
    proc.wait(10)


def test_on_a_wayland_session_the_window_opens_through_x11(xserver, server, wayland):
    app = App(xserver, server.url("events/other.html"), env=wayland, unset=("GDK_BACKEND",))
    try:
        app.window_id()  # on the X server
    finally:
        app.close()
    # The compositor is real: told to, GTK opens the window there instead, and
    # the X server never sees it.
    app = App(xserver, server.url("events/other.html"), env={**wayland, "GDK_BACKEND": "wayland"})
    try:
        with pytest.raises(TimeoutError):
            app.window_id(timeout=4)
        assert app.proc.poll() is None
    finally:
        app.close()


# ---- the window's icon ---------------------------------------------------------------------


def net_wm_icons(xserver, wid):
    out = subprocess.run(["xprop", "-id", str(wid), "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"],
                         env=xserver.env(), capture_output=True, text=True, check=True).stdout
    numbers = [int(n) for n in re.findall(r"\d+", out.split("=", 1)[1])]
    icons = {}
    while numbers:
        w, h = numbers[0], numbers[1]
        icons[(w, h)] = numbers[2:2 + w * h]
        numbers = numbers[2 + w * h:]
    return icons


def test_the_window_carries_the_app_icon_in_every_size(xserver, server):
    spec = importlib.util.spec_from_file_location("make_icons", ROOT / "packaging" / "make_icons.py")
    make_icons = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(make_icons)
    app = App(xserver, server.url("events/other.html"))
    try:
        icons = net_wm_icons(xserver, app.window_id())
        assert sorted(icons) == [(32, 32), (128, 128), (256, 256)]
        # The 32-pixel one is the artwork make_icons.py draws, pixel for pixel
        # (ARGB cardinals; fully transparent pixels carry no colour).
        raw = make_icons.draw(32)
        row = 1 + 32 * 4
        for y in range(32):
            for x in range(32):
                r, g, b, a = raw[y * row + 1 + x * 4:y * row + 1 + x * 4 + 4]
                got = icons[(32, 32)][y * 32 + x]
                expected = (a << 24) | (r << 16) | (g << 8) | b
                assert got == expected or (a == 0 and got >> 24 == 0), (x, y, hex(got), hex(expected))
    finally:
        app.close()


# ---- light and dark ------------------------------------------------------------------------


def theme_report(server, timeout=20):
    r = server.wait_report(timeout=timeout, match=lambda r: "theme" in r or "error" in r)
    assert "error" not in r, r
    return r


def test_light_desktop_light_window(xserver, server):
    app = App(xserver, server.url("desktop/theme.html"), unset=("GTK_THEME",))
    try:
        assert theme_report(server) == {"theme": "light", "dark": False}
    finally:
        app.close()


@pytest.mark.parametrize("how", ["GTK_THEME", "settings.ini", "theme name"])
def test_dark_desktop_dark_window_and_page(xserver, server, home, how):
    env = {}
    if how == "GTK_THEME":
        env["GTK_THEME"] = "Adwaita:dark"
    else:
        config = Path(home) / "config" / "gtk-3.0"
        config.mkdir(parents=True)
        line = "gtk-application-prefer-dark-theme=1" if how == "settings.ini" else "gtk-theme-name=Adwaita-Dark"
        (config / "settings.ini").write_text(f"[Settings]\n{line}\n")
    app = App(xserver, server.url("desktop/theme.html"), data_home=home, env=env)
    try:
        assert theme_report(server) == {"theme": "dark", "dark": True}
    finally:
        app.close()


def test_the_settings_portal_decides_and_its_changes_reach_the_page(xserver, server, bus):
    portal = FakePortal(bus, 1)  # prefer dark, while GTK's own settings say light
    app = App(xserver, server.url("desktop/theme.html"), env=bus.env(), unset=("GTK_THEME",))
    try:
        assert theme_report(server) == {"theme": "dark", "dark": True}
        started = time.time()
        portal.set_colour_scheme(2)  # prefer light
        assert server.wait_report(match=lambda r: "changed" in r)["changed"] == "light"
        print(f"\n[measured] theme change reached the page {time.time() - started:.2f} s after the portal's signal")
        assert server.wait_report(match=lambda r: "media" in r) == {"media": False}  # prefers-color-scheme
        portal.set_colour_scheme(2)  # the same again: no event
        portal.set_colour_scheme(1)
        assert server.wait_report(match=lambda r: "changed" in r)["changed"] == "dark"
        assert server.wait_report(match=lambda r: "media" in r) == {"media": True}
        portal.set_colour_scheme(0)  # no preference: GTK's settings (light)
        assert server.wait_report(match=lambda r: "changed" in r)["changed"] == "light"
        assert server.wait_report(match=lambda r: "media" in r) == {"media": False}
        with pytest.raises(TimeoutError):  # one event per change, none for the repeated value
            server.wait_report(timeout=1, match=lambda r: "changed" in r)
    finally:
        app.close()
        portal.close()
