"""Window and web view commands from a real page, checked against the X server.

The page tests/e2e/pages/window/driver.html runs the steps this test hands it
(through the /window/next route) and reports each outcome to /report.
"""
import itertools
import json
import queue
import subprocess
import time

import pytest

from harness import App, XServer

GRANT_REFUSED = "Command plugin:window|{} not allowed by ACL"


class Driver:
    """Runs commands in the driver page, one step at a time."""

    def __init__(self, server):
        self.server = server
        self.steps = queue.Queue()
        self.ids = itertools.count(1)
        server.routes["/window/next"] = self._next

    def _next(self, handler):
        try:
            step = self.steps.get(timeout=1)
        except queue.Empty:
            step = {}
        return 200, {"Content-Type": "application/json"}, json.dumps(step).encode()

    def step(self, step, timeout=20):
        step_id = next(self.ids)
        self.steps.put({"id": step_id, **step})
        return self.server.wait_report(timeout, match=lambda r: r.get("id") == step_id)

    def call(self, cmd, args=None):
        return self.step({"cmd": cmd, "args": {} if args is None else args})

    def ok(self, cmd, args=None):
        report = self.call(cmd, args)
        assert report["ok"], f"{cmd} {args}: {report}"
        return report["value"]

    def text(self, cmd, args=None):
        report = self.call(cmd, args)
        assert report["ok"], f"{cmd} {args}: {report}"
        return report["text"]

    def error(self, cmd, args=None):
        report = self.call(cmd, args)
        assert not report["ok"], f"{cmd} {args} succeeded: {report}"
        return report["error"]

    def clicks(self):
        return self.step({"clicks": True})["value"]

    def viewport(self):
        return self.step({"viewport": True})["value"]


def window(name):
    return f"plugin:window|{name}"


def webview(name):
    return f"plugin:webview|{name}"


def eventually(check, timeout=10, interval=0.1):
    """Retries `check` (which raises AssertionError) until it passes."""
    deadline = time.time() + timeout
    while True:
        try:
            return check()
        except AssertionError:
            if time.time() > deadline:
                raise
            time.sleep(interval)


def x_geometry(xserver, wid):
    """The client window's position (root coordinates) and size, as the X server
    reports them. xdotool gives the size; its position of a window that a window
    manager has reparented adds the offset inside the frame twice, so the
    position comes from xwininfo's absolute upper-left corner."""
    out = xserver.xdotool("getwindowgeometry", "--shell", wid)
    v = dict(line.split("=", 1) for line in out.splitlines())
    size = {"width": int(v["WIDTH"]), "height": int(v["HEIGHT"])}
    info = subprocess.run(["xwininfo", "-id", wid], env=xserver.env(), capture_output=True, text=True,
                          timeout=10).stdout
    fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    position = {"x": int(fields["Absolute upper-left X"]), "y": int(fields["Absolute upper-left Y"])}
    assert size == {"width": int(fields["Width"]), "height": int(fields["Height"])}
    return position, size


def frame_extents(xserver, wid):
    """(left, right, top, bottom) of the window manager's frame; zeros without one."""
    out = subprocess.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], env=xserver.env(), capture_output=True,
                         text=True, timeout=10).stdout
    if "=" not in out:
        return (0, 0, 0, 0)
    return tuple(int(n) for n in out.split("=", 1)[1].split(","))


@pytest.fixture
def start(server):
    apps = []

    def run(xserver, env=None):
        driver = Driver(server)
        app = App(xserver, server.url("window/driver.html"), env=env)
        apps.append(app)
        report = server.wait_report(match=lambda r: "loaded" in r)
        assert report["bridge"] == "object"
        return app, driver, app.window_id()

    yield run
    for app in apps:
        app.close()


def assert_matches_x_server(xserver, driver, wid, managed):
    position, size = x_geometry(xserver, wid)
    left, right, top, bottom = frame_extents(xserver, wid)
    if managed:
        assert top > 0, "the window manager gave the window no frame"
    assert driver.ok(window("inner_size")) == size
    assert driver.ok(window("inner_position")) == position
    assert driver.ok(window("outer_position")) == {"x": position["x"] - left, "y": position["y"] - top}
    assert driver.ok(window("outer_size")) == {"width": size["width"] + left + right,
                                               "height": size["height"] + top + bottom}
    return position, size


@pytest.mark.parametrize("managed", [True, False], ids=["window-manager", "bare-x-server"])
def test_window_geometry_and_state_match_the_x_server(request, start, managed):
    xserver = request.getfixturevalue("wm_xserver" if managed else "xserver")
    app, driver, wid = start(xserver)

    _, size = eventually(lambda: assert_matches_x_server(xserver, driver, wid, managed))
    assert size == {"width": 1280, "height": 800}
    assert driver.text(window("inner_size")) == '{"width":1280,"height":800}'
    assert list(driver.ok(window("outer_position"))) == ["x", "y"]

    assert driver.ok(window("title")) == "lomira.ai"
    assert driver.ok(window("scale_factor")) == 1
    assert driver.ok(window("theme")) in ("light", "dark")
    expected_flags = {"is_fullscreen": False, "is_minimized": False, "is_maximized": False, "is_decorated": True,
                      "is_resizable": True, "is_maximizable": True, "is_minimizable": True, "is_closable": True,
                      "is_visible": True, "is_enabled": True, "is_always_on_top": False}
    assert {name: driver.ok(window(name)) for name in expected_flags} == expected_flags
    assert driver.ok(window("is_focused")) in (True, False)

    # The target rule.
    for args in ({"label": None}, {"label": ""}, {"label": "main"}):
        assert driver.ok(window("title"), args) == "lomira.ai"
    assert driver.error(window("title"), {"label": "nope"}) == "window not found"
    assert driver.error(window("title"), {"label": 5}) == \
        "invalid args `label` for command `title`: invalid type: integer `5`, expected a string"
    assert driver.ok(window("get_all_windows"), {"label": 5}) == ["main"]

    # Refused by the access check before the module sees them.
    for name in ("set_title", "start_dragging"):
        assert driver.error(window(name), {"title": "x"}) == GRANT_REFUSED.format(name)


def test_displays_cursor_and_webviews(start, xserver):
    app, driver, wid = start(xserver)

    monitors = driver.ok(window("available_monitors"))
    assert len(monitors) == 1
    screen = monitors[0]
    assert list(screen) == ["name", "size", "position", "workArea", "scaleFactor"]
    assert list(screen["workArea"]) == ["position", "size"]
    assert screen["size"] == {"width": 1920, "height": 1080}
    assert screen["position"] == {"x": 0, "y": 0}
    assert screen["workArea"] == {"position": {"x": 0, "y": 0}, "size": {"width": 1920, "height": 1080}}
    assert screen["scaleFactor"] == 1
    assert isinstance(screen["name"], str) and screen["name"]  # GDK's model: the RandR output's name
    assert driver.ok(window("primary_monitor")) == screen
    assert driver.ok(window("current_monitor")) == screen
    # Moved off every display, the window is on none.
    xserver.xdotool("windowmove", "--sync", wid, "2000", "100")
    eventually(lambda: _expect(driver.ok(window("inner_position")), {"x": 2000, "y": 100}))
    assert driver.ok(window("current_monitor")) is None
    xserver.xdotool("windowmove", "--sync", wid, "1800", "100")
    eventually(lambda: _expect(driver.ok(window("current_monitor")), screen))

    assert driver.ok(window("monitor_from_point"), {"x": 1919.5, "y": 0}) == screen
    assert driver.ok(window("monitor_from_point"), {"x": 1920, "y": 10}) is None
    assert driver.ok(window("monitor_from_point"), {"x": -1, "y": 10}) is None
    assert driver.error(window("monitor_from_point"), {"x": 10}) == \
        "invalid args `y` for command `monitor_from_point`: command monitor_from_point missing required key y"

    xserver.xdotool("mousemove", "321", "123")
    eventually(lambda: _expect(driver.ok(window("cursor_position")), {"x": 321, "y": 123}))
    assert driver.error(window("cursor_position"), {"label": "nope"}) == "window not found"

    assert driver.text(webview("get_all_webviews")) == '[{"window_label":"main","label":"main"}]'
    inner = driver.ok(window("inner_size"))
    position = driver.ok(webview("webview_position"))
    view = driver.ok(webview("webview_size"))
    # The menu bar sits above the web view inside the window.
    assert position["x"] == 0 and 0 < position["y"] < 100
    assert view == {"width": inner["width"], "height": inner["height"] - position["y"]}
    # The engine's own view of its viewport agrees.
    viewport = driver.viewport()
    assert view == {"width": round(viewport["width"] * viewport["ratio"]),
                    "height": round(viewport["height"] * viewport["ratio"])}
    assert driver.ok(webview("webview_position"), {"label": ""}) == position
    assert driver.ok(webview("webview_size"), {"label": "main"}) == view
    assert driver.error(webview("webview_position"), {"label": "nope"}) == "webview not found"
    assert driver.error(webview("webview_size"), {"label": 5}) == \
        "invalid args `label` for command `webview_size`: invalid type: integer `5`, expected a string"
    assert driver.error(webview("internal_toggle_devtools")) == "Command internal_toggle_devtools not found"


def _expect(actual, expected):
    assert actual == expected, actual


def wait_maximized(driver, xserver, wid, maximized):
    def check():
        assert driver.ok(window("is_maximized")) is maximized
        position, size = x_geometry(xserver, wid)
        assert driver.ok(window("inner_size")) == size
        assert driver.ok(window("inner_position")) == position
        return position, size
    return eventually(check)


def test_toggle_maximize_twice_returns_to_the_size(start, wm_xserver):
    xserver = wm_xserver
    app, driver, wid = start(xserver)
    before = eventually(lambda: assert_matches_x_server(xserver, driver, wid, True))

    assert driver.ok(window("internal_toggle_maximize")) is None
    _, size = wait_maximized(driver, xserver, wid, True)
    assert size["width"] > 1280 and size["height"] > 800
    assert eventually(lambda: assert_matches_x_server(xserver, driver, wid, True))[1] == size

    assert driver.ok(window("internal_toggle_maximize"), {"label": "main"}) is None
    assert wait_maximized(driver, xserver, wid, False) == before

    # Toggles sent in a row, each as soon as the previous one is answered (well
    # before the window manager has carried the first one out), build on each
    # other: two leave the window as it was, three maximise it.
    toggle = [window("internal_toggle_maximize"), {}]
    assert driver.step({"sequence": [toggle] * 2})["value"] == [None, None]
    time.sleep(1.5)
    assert wait_maximized(driver, xserver, wid, False) == before
    assert driver.step({"sequence": [toggle] * 3})["value"] == [None] * 3
    time.sleep(1.5)
    assert wait_maximized(driver, xserver, wid, True)[1] == size
    assert driver.ok(window("internal_toggle_maximize")) is None
    assert wait_maximized(driver, xserver, wid, False) == before


def test_drag_region_double_click_toggles_maximize(start, wm_xserver):
    xserver = wm_xserver
    app, driver, wid = start(xserver)
    before = eventually(lambda: assert_matches_x_server(xserver, driver, wid, True))

    # A single press: swallowed by the drag-region script, its start_dragging
    # refused, and the window stays where it was.
    xserver.xdotool("mousemove", "--window", wid, "640", "500")
    xserver.xdotool("click", "1")
    seen = driver.clicks()
    assert seen["region"] == 1 and seen["regionDetails"] == [1]
    assert seen["window"] == 0 and seen["prevented"] == [True]
    time.sleep(0.5)
    assert x_geometry(xserver, wid) == before
    assert driver.ok(window("is_maximized")) is False

    # A double click toggles maximisation, and another one restores the window.
    time.sleep(1)  # well apart from the single press
    xserver.xdotool("click", "--repeat", "2", "--delay", "80", "1")
    wait_maximized(driver, xserver, wid, True)
    seen = driver.clicks()
    assert seen["regionDetails"] == [1, 2]
    assert seen["window"] == 1  # the second press is not swallowed

    time.sleep(1)
    xserver.xdotool("mousemove", "--window", wid, "640", "500")
    xserver.xdotool("click", "--repeat", "2", "--delay", "80", "1")
    assert wait_maximized(driver, xserver, wid, False) == before


def test_scale_factor_2_doubles_every_pixel_value(start):
    # A high-density desktop: GDK at scale 2 on a 3000x2000 pixel screen.
    xserver = XServer(width=3000, height=2000)
    app = None
    try:
        app, driver, wid = start(xserver, env={"GDK_SCALE": "2"})
        assert driver.ok(window("scale_factor")) == 2
        position, size = eventually(lambda: assert_matches_x_server(xserver, driver, wid, False))
        # 1280 by 800 logical pixels are 2560 by 1600 physical ones.
        assert size == {"width": 2560, "height": 1600}

        screen = driver.ok(window("primary_monitor"))
        assert screen["scaleFactor"] == 2
        assert screen["size"] == {"width": 3000, "height": 2000}
        assert screen["workArea"]["size"] == {"width": 3000, "height": 2000}
        # monitor_from_point compares logical pixels as given: the screen is
        # 1500 by 1000 of them.
        assert driver.ok(window("monitor_from_point"), {"x": 1499, "y": 999}) == screen
        assert driver.ok(window("monitor_from_point"), {"x": 1500, "y": 10}) is None

        xserver.xdotool("mousemove", "321", "123")
        eventually(lambda: _expect(driver.ok(window("cursor_position")), {"x": 321, "y": 123}))

        offset = driver.ok(webview("webview_position"))
        view = driver.ok(webview("webview_size"))
        assert offset["x"] == 0 and offset["y"] > 0 and offset["y"] % 2 == 0
        assert view == {"width": 2560, "height": 1600 - offset["y"]}
        viewport = driver.viewport()
        assert viewport["ratio"] == 2
        assert view == {"width": viewport["width"] * 2, "height": viewport["height"] * 2}
    finally:
        if app:
            app.close()
        xserver.close()
