"""Events between shell and page: listen, emit, emit_to and unlisten through the
bridge, the matching rules, the window's own events, close requests kept open by
a listener, file drags, and the delivery latency of a resize."""
import ctypes
import socket
import statistics
import subprocess
import tempfile
import time

import pytest

from harness import App, Markers
from test_webview_behaviour import DragSource, drag_app, no_report

NAME_ERROR = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."


def events_app(xserver, server, case, query=""):
    app = App(xserver, server.url(f"events/events.html?case={case}{query}"))
    try:
        report = server.wait_report(timeout=30, match=lambda r: "pageError" in r or "listening" in r
                                    or case in ("table", "errors"))
        assert "pageError" not in report, report["pageError"]
        return app, report
    except BaseException:
        app.close()
        raise


def test_listen_emit_and_the_matching_table(xserver, server):
    app, r = events_app(xserver, server, "table")
    app.close()
    everyone = ["Any", "Any2", "AnyLabel", "App", "Webview", "WebviewWindow", "Window", "WindowOther"]
    assert r["ids"] == {"Any": 0, "App": 1, "AnyLabel": 2, "Window": 3, "Webview": 4, "WebviewWindow": 5,
                        "WindowOther": 6, "Any2": 7}
    assert r["reached"] == {
        "emit": everyone,
        "emit_to Any": everyone,
        "emit_to App": ["Any", "Any2", "App"],
        "emit_to AnyLabel": ["Any", "Any2", "AnyLabel", "Webview", "WebviewWindow", "Window"],
        "emit_to Window": ["Any", "Any2", "AnyLabel", "Window"],
        "emit_to Webview": ["Any", "Any2", "AnyLabel", "Webview"],
        "emit_to WebviewWindow": ["Any", "Any2", "AnyLabel", "WebviewWindow"],
        "emit_to WindowOther": ["Any", "Any2", "WindowOther"],
        "noPayload": everyone,
        "afterUnlisten": [name for name in everyone if name != "Window"],
    }
    # Every handler of one emission gets the same event object; its id is each
    # listener's own in turn.
    assert r["eventObjects"] == {"same": True, "event": "m", "payload": {"n": 1}}
    assert sorted(r["idCheck"]["seen"]) == [["a", r["idCheck"]["a"]], ["b", r["idCheck"]["b"]]]
    assert r["nullPayload"] is None


def test_bad_event_names_and_targets_get_the_argument_errors(xserver, server):
    app, r = events_app(xserver, server, "errors")
    app.close()
    assert r["space"] == {"error": f"invalid args `event` for command `listen`: {NAME_ERROR}"}
    assert r["dot"] == {"error": f"invalid args `event` for command `listen`: {NAME_ERROR}"}
    assert isinstance(r["goodName"].get("ok"), int), r["goodName"]
    assert r["emitDot"] == {"error": f"invalid args `event` for command `emit`: {NAME_ERROR}"}
    assert r["unlistenBad"] == {"error": f"invalid args `event` for command `unlisten`: {NAME_ERROR}"}
    assert r["badTarget"] == {"error": "invalid args `target` for command `listen`: missing field `label`"}
    assert r["badKind"] == {"error": "invalid args `target` for command `emit_to`: unknown variant `Everyone`, "
                                     "expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, "
                                     "`WebviewWindow`"}


WINDOW_TARGETS = {"Window", "Any", "WebviewWindow"}


def window_events(markers, name, ready=lambda heard: set(heard) >= WINDOW_TARGETS):
    """Reports of `name` by the target that heard them: those that arrive until
    `ready(heard)` holds (by default: each of the window's listeners heard it),
    then those that arrive before a marker sent after them."""
    def by_target(reports):
        heard = {}
        for r in reports:
            heard.setdefault(r["via"], []).append(r["payload"])
        return heard
    return by_target(markers.reports_until_marker(lambda r: r.get("event") == name,
                                                  lambda reports: ready(by_target(reports))))


def test_resize_and_move_reach_the_window_listeners(wm_xserver, server):
    markers = Markers(server)
    app, _ = events_app(wm_xserver, server, "window")
    try:
        wid = app.window_id()
        wm_xserver.xdotool("windowsize", "--sync", wid, 900, 600)
        resized = window_events(markers, "shell://resize", lambda heard: set(heard) >= WINDOW_TARGETS and all(
            heard[t][-1] == {"width": 900, "height": 600} for t in WINDOW_TARGETS))
        # The window's listeners ("Any" too); "AnyLabel" and "Webview" are left out.
        assert set(resized) == {"Window", "Any", "WebviewWindow"}
        assert resized["Window"][-1] == {"width": 900, "height": 600}
        assert resized["Any"] == resized["Window"] == resized["WebviewWindow"]

        wm_xserver.xdotool("windowmove", "--sync", wid, 100, 120)
        first = window_events(markers, "shell://move")
        wm_xserver.xdotool("windowmove", "--sync", wid, 150, 190)
        second = window_events(markers, "shell://move")
        assert set(first) == set(second) == {"Window", "Any", "WebviewWindow"}
        a, b = first["Window"][-1], second["Window"][-1]
        assert (b["x"] - a["x"], b["y"] - a["y"]) == (50, 70)
        assert all(isinstance(v, int) for v in (a["x"], a["y"]))
    finally:
        app.close()


def test_focus_and_blur(wm_xserver, server):
    markers = Markers(server)
    app, _ = events_app(wm_xserver, server, "window")
    source = DragSource(wm_xserver, [])
    try:
        wid = app.window_id()
        wm_xserver.xdotool("windowactivate", "--sync", wid, check=False)
        window_events(markers, "shell://focus", lambda heard: True)  # whatever focus it had before
        wm_xserver.xdotool("windowactivate", "--sync", source.wid, check=False)
        blurred = window_events(markers, "shell://blur")
        assert set(blurred) == {"Window", "Any", "WebviewWindow"} and blurred["Window"] == [None]
        wm_xserver.xdotool("windowactivate", "--sync", wid, check=False)
        focused = window_events(markers, "shell://focus")
        assert set(focused) == {"Window", "Any", "WebviewWindow"} and focused["Window"] == [None]
    finally:
        source.close()
        app.close()


@pytest.mark.parametrize("kind", ["Window", "WebviewWindow"])
def test_close_is_prevented_by_a_listener_on_the_window(wm_xserver, server, kind):
    markers = Markers(server)
    app, _ = events_app(wm_xserver, server, "close", f"&kind={kind}")
    try:
        for keys in ("ctrl+w", "alt+F4"):  # the menu's Close Window, then the window manager's close
            app.key(keys)
            assert server.wait_report(match=lambda r: "closeRequested" in r) == {"closeRequested": None}
            # The page still answers a marker after the request: its window is open.
            markers.reports_until_marker(lambda r: False)
            assert app.proc.poll() is None, keys
        # Quit still ends the application, without a close request.
        app.key("ctrl+q")
        assert app.wait(timeout=15) == 0
        no_report(server, lambda r: "closeRequested" in r, 1)
    finally:
        app.close()


@pytest.mark.parametrize("kind", ["Any", "AnyLabel"])
def test_close_is_not_prevented_by_other_listeners(wm_xserver, server, kind):
    app, _ = events_app(wm_xserver, server, "close", f"&kind={kind}")
    try:
        app.key("alt+F4")
        assert app.wait(timeout=15) == 0
    finally:
        app.close()


# ---- listeners end with their document ----------------------------------------------

def heard_by(by):
    """Whether a listener `by` has reported an event."""
    return lambda reports: any(r["by"] == by for r in reports)


def heard_reports(server, seconds):
    """The "heard" reports that arrive within `seconds` (for a document that
    cannot send markers)."""
    out = []
    deadline = time.time() + seconds
    while True:
        try:
            out.append(server.wait_report(timeout=max(0.05, deadline - time.time()), match=lambda r: "heard" in r))
        except TimeoutError:
            return out


@pytest.mark.parametrize("how", ["link", "reload", "other-origin", "error-page"])
def test_a_new_document_ends_the_listeners_of_the_earlier_one(wm_xserver, server, how):
    """A page listens to its window's close request and resize, then its main
    frame gets a new document. The close button closes the window again, and the
    new document, which planted the page-side listener table under the earlier
    identifiers, hears nothing meant for the earlier one."""
    with socket.socket() as s:  # a port nobody listens on, for the engine's error page
        s.bind(("127.0.0.1", 0))
        dead = s.getsockname()[1]
    markers = Markers(server)
    app = App(wm_xserver, server.url(f"events/leave.html?how={how}&dead={dead}"))
    try:
        first = server.wait_report(timeout=30, match=lambda r: "listening" in r or "pageError" in r)
        assert "listening" in first, first
        later = None
        if how == "error-page":
            time.sleep(2)  # nothing of ours runs in the engine's error page
        else:
            later = server.wait_report(timeout=30, match=lambda r: "planted" in r or "pageError" in r)
            assert "planted" in later, later
            # Only the service's own origin may listen.
            assert (later["own"] is None) == (how == "other-origin"), later
        wid = app.window_id()
        wm_xserver.xdotool("windowsize", "--sync", wid, 900, 600)
        if later and later["own"] is not None:  # a later document of ours that listens, and sends markers
            heard = markers.reports_until_marker(lambda r: "heard" in r, heard_by("own"))
        else:
            heard = heard_reports(server, 3)
        assert [r for r in heard if r["by"] != "own"] == []
        if later and later["own"] is not None:
            assert heard and {r["id"] for r in heard} == {later["own"]}, heard
        app.key("alt+F4")
        assert app.wait(timeout=15) == 0
        assert [r for r in heard_reports(server, 0.5) if r["by"] != "own"] == []
    finally:
        app.close()


def test_going_back_gives_a_new_document_that_listens_afresh(wm_xserver, server):
    """A page listens, leaves, and the user goes back to it: it is loaded anew
    (no back-forward cache keeps the old document, whose native records ended
    when it left) and its new listener hears the window's events."""
    markers = Markers(server)
    app = App(wm_xserver, server.url("events/bfcache-a.html"))
    try:
        first = server.wait_report(timeout=30, match=lambda r: r.get("shown") == 1 or "pageError" in r)
        assert first["persisted"] is False, first
        back = server.wait_report(timeout=30, match=lambda r: r.get("shown") == 2 or "pageError" in r)
        assert back["persisted"] is False, back
        wm_xserver.xdotool("windowsize", "--sync", app.window_id(), 900, 600)
        heard = markers.reports_until_marker(lambda r: "heard" in r, heard_by("visit 2"))
        assert heard and all(r == {"heard": "shell://resize", "by": "visit 2", "id": back["listening"]}
                             for r in heard), heard
    finally:
        app.close()


def test_listen_idle_navigate_resize_and_close_end_cleanly(wm_xserver, server):
    """A page listens for its window's events and stays idle long enough for
    WebKit to let go of the JavaScript context it keeps in the UI process for
    script results (about ten seconds); then it navigates, and the window is
    resized and closed. The app ends with status 0. In the ASan+UBSan build the
    release of that context once ended the app with status 1: a false report in
    JavaScriptCore's own shared pointers (see tests/sanitizers/ubsan.supp)."""
    markers = Markers(server)
    app = App(wm_xserver, server.url("events/leave.html?how=link&wait=14000"))
    try:
        assert "listening" in server.wait_report(timeout=30, match=lambda r: "listening" in r or "pageError" in r)
        later = server.wait_report(timeout=40, match=lambda r: "planted" in r or "pageError" in r)
        assert "planted" in later, later
        assert app.proc.poll() is None, app.wait()
        wm_xserver.xdotool("windowsize", "--sync", app.window_id(), 900, 600)
        heard = markers.reports_until_marker(lambda r: "heard" in r, heard_by("own"))
        assert heard and {r["id"] for r in heard} == {later["own"]}, heard
        app.key("alt+F4")
        assert app.wait(timeout=15) == 0, app.stderr
    finally:
        app.close()


@pytest.mark.parametrize("how", ["fragment", "download"])
def test_a_navigation_within_the_document_keeps_its_listeners(wm_xserver, server, how):
    server.routes["/attachment"] = lambda handler: (
        200, {"Content-Type": "application/octet-stream", "Content-Disposition": "attachment; filename=a.bin"},
        b"attached bytes")
    home = tempfile.mkdtemp(prefix="lomira-e2e-home-")
    markers = Markers(server)
    app = App(wm_xserver, server.url(f"events/leave.html?how={how}"), data_home=home, env={"HOME": home})
    try:
        ids = server.wait_report(timeout=30, match=lambda r: "listening" in r or "pageError" in r)["listening"]
        assert "leave.html" in server.wait_report(timeout=10, match=lambda r: "stayed" in r)["stayed"]
        wm_xserver.xdotool("windowsize", "--sync", app.window_id(), 900, 600)
        heard = markers.reports_until_marker(lambda r: "heard" in r, heard_by("first"))
        assert heard and all(r == {"heard": "shell://resize", "by": "first", "id": ids["resize"]} for r in heard)
        app.key("alt+F4")
        assert server.wait_report(match=lambda r: r.get("heard") == "shell://close-requested")["by"] == "first"
        markers.reports_until_marker(lambda r: False)  # the window is still open
        assert app.proc.poll() is None
        app.key("ctrl+q")
        assert app.wait(timeout=15) == 0
    finally:
        app.close()
        subprocess.run(["rm", "-rf", home])


# ---- file drags ------------------------------------------------------------------------

def shell_drag_events(server, seconds=3):
    out = []
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            r = server.wait_report(timeout=max(0.05, deadline - time.time()), match=lambda r: "shell" in r or "html" in r)
        except TimeoutError:
            break
        out.append(r)
        if r.get("shell") in ("shell://drag-drop", "shell://drag-leave"):
            break
    return out


def test_dragged_files_become_drag_events_with_absolute_paths(xserver, server, tmp_path):
    first = tmp_path / "first file.txt"
    second = tmp_path / "a folder"
    first.write_text("1")
    second.mkdir()
    source = DragSource(xserver, [first, second])
    app, wid, loaded = drag_app(xserver, server)
    try:
        assert loaded["listening"] is True, loaded
        source.drag_to(wid, 300, 300)
        events = shell_drag_events(server)
        assert not [e for e in events if "html" in e], events
        names = [e["shell"] for e in events]
        assert names[0] == "shell://drag-enter" and names[-1] == "shell://drag-drop"
        assert set(names[1:-1]) == {"shell://drag-over"}
        enter, drop = events[0]["payload"], events[-1]["payload"]
        assert enter["paths"] == drop["paths"] == [str(first), str(second)]
        for e in events[1:-1]:
            assert list(e["payload"]) == ["position"]
        # Points in the web view, from its top-left corner (the menu bar is above it).
        assert enter["position"]["x"] == 300 and 250 <= enter["position"]["y"] < 300
        assert drop["position"] == events[-2]["payload"]["position"]
        assert app.proc.poll() is None
        no_report(server, lambda r: "loaded" in r, 1)  # the file was not opened in the view
    finally:
        app.close()
        source.close()


def test_a_drag_that_leaves_gives_drag_leave(xserver, server, tmp_path):
    dragged = tmp_path / "f.txt"
    dragged.write_text("1")
    source = DragSource(xserver, [dragged])
    app, wid, loaded = drag_app(xserver, server)
    try:
        assert loaded["listening"] is True, loaded
        source.drag_to(wid, 300, 300, leave_after=True)
        events = shell_drag_events(server)
        names = [e["shell"] for e in events]
        assert names[0] == "shell://drag-enter" and names[-1] == "shell://drag-leave", names
        assert events[-1]["payload"] is None
        assert "shell://drag-drop" not in names
    finally:
        app.close()
        source.close()


# ---- latency ---------------------------------------------------------------------------

def test_resize_event_latency(xserver, server):
    """From the native resize of the window to the page's handler; median reported."""
    count = 60
    pinged = {}

    def ping(handler):
        pinged[int(handler.path.split("width=")[1])] = time.time()
        return 204, {}, b""
    server.routes["/ping"] = ping
    app, _ = events_app(xserver, server, "latency", f"&n={count}")
    try:
        wid = int(app.window_id())
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(xserver.display.encode())
        sent = {}
        for i in range(count):
            width = 900 + i
            sent[width] = time.time()
            x11.XResizeWindow(display, wid, width, 600 + (i % 2))
            x11.XFlush(display)
            time.sleep(0.15)
        x11.XCloseDisplay(display)
        seen = server.wait_report(timeout=30, match=lambda r: "latency" in r)["latency"]
        # The handler's own clock reading (the page's clock is coarsened to a
        # fraction of a millisecond), and, as an upper bound, the moment the
        # handler's request reached the test's server.
        latencies = sorted((s["at"] / 1000 - sent[s["width"]]) * 1000 for s in seen if s["width"] in sent)
        deadline = time.time() + 5
        while len(pinged) < count and time.time() < deadline:
            time.sleep(0.05)
        round_trips = sorted((pinged[w] - sent[w]) * 1000 for w in pinged if w in sent)
        assert len(latencies) == count
        median = statistics.median(latencies)
        print(f"\nresize -> page handler over {count} resizes: median {median:.2f} ms, "
              f"min {latencies[0]:.2f} ms, max {latencies[-1]:.2f} ms; "
              f"-> handler's request at the server: median {statistics.median(round_trips):.2f} ms")
        assert median < 250
    finally:
        app.close()


def test_dragging_an_element_of_the_page_gives_drag_events_without_paths(xserver, server):
    app, wid, loaded = drag_app(xserver, server)
    try:
        assert loaded["listening"] is True, loaded
        xd = xserver.xdotool
        xd("mousemove", "--window", wid, 100, 120)  # on the page's draggable element
        xd("mousedown", 1)
        for step in range(1, 12):
            xd("mousemove", "--window", wid, 100 + step * 30, 120 + step * 20)
            time.sleep(0.05)
        xd("mouseup", 1)
        events = shell_drag_events(server)
        names = [e.get("shell") for e in events if "shell" in e]
        assert names[0] == "shell://drag-enter" and names[-1] == "shell://drag-drop", events
        shell = [e for e in events if "shell" in e]
        assert shell[0]["payload"]["paths"] == [] and shell[-1]["payload"]["paths"] == []
        # The page may see its own element start and end a drag, but no drop target events.
        assert not [e for e in events if e.get("html") in ("dragenter", "dragover", "dragleave", "drop")], events
    finally:
        app.close()
