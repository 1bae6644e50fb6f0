"""How the web view behaves toward the user: new windows, downloads, the built-in
scheme, the title, browsing data, links, keys, the back and forward buttons,
file drags, the camera prompt and the file chooser."""
import os
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from harness import App, BUILD_DIR

DRAG_SOURCE = BUILD_DIR / "tests" / "e2e" / "tools" / "drag-source"


def start(xserver, server, page, **kw):
    app = App(xserver, server.url("events/" + page), **kw)
    report = server.wait_report(match=lambda r: "loaded" in r)
    return app, report


def click(xserver, app, x=640, y=400, button=1):
    wid = app.window_id()
    xserver.xdotool("mousemove", "--window", wid, x, y)
    xserver.xdotool("click", button)


def no_report(server, match, seconds):
    try:
        report = server.wait_report(timeout=seconds, match=match)
    except TimeoutError:
        return True
    raise AssertionError(f"unexpected report {report}")


def visible_windows(xserver, app):
    out = xserver.xdotool("search", "--onlyvisible", "--pid", app.proc.pid, "--name", ".", check=False)
    return out.split()


def test_window_open_gets_no_window(xserver, server):
    app, _ = start(xserver, server, "window-open.html")
    try:
        click(xserver, app)
        assert server.wait_report(match=lambda r: r.get("kind") == "window.open") == \
            {"kind": "window.open", "isNull": True}
        no_report(server, lambda r: r.get("loaded") == "other", 1.5)
        assert len(visible_windows(xserver, app)) == 1
    finally:
        app.close()


def test_link_with_target_blank_does_nothing(xserver, server):
    app, _ = start(xserver, server, "blank-link.html")
    try:
        click(xserver, app)
        report = server.wait_report(match=lambda r: r.get("kind") == "still-here" or r.get("loaded") == "other")
        assert report["kind"] == "still-here"
        assert report["href"].endswith("/events/blank-link.html")
        assert len(visible_windows(xserver, app)) == 1
    finally:
        app.close()


@pytest.mark.parametrize("y, link", [(100, "attribute"), (600, "attachment")])
def test_downloads_are_cancelled(xserver, server, y, link):
    server.routes["/attachment"] = lambda handler: (
        200, {"Content-Type": "application/octet-stream", "Content-Disposition": "attachment; filename=attached.bin"},
        b"attached bytes")
    home = tempfile.mkdtemp(prefix="lomira-e2e-home-")
    app, _ = start(xserver, server, "download.html", data_home=home, env={"HOME": home})
    try:
        click(xserver, app, 640, y)
        report = server.wait_report(match=lambda r: r.get("kind") == "still-here")
        assert report["link"] == link
        assert report["href"].endswith("/events/download.html")
        time.sleep(0.5)
        saved = [p.name for p in Path(home).rglob("*") if p.is_file() and
                 ("saved-by-attribute" in p.name or "attached" in p.name or p.name.startswith("payload"))]
        assert saved == []
        assert app.proc.poll() is None
    finally:
        app.close()
        subprocess.run(["rm", "-rf", home])


def test_shell_scheme_answers_500_for_a_missing_asset(xserver, server):
    app = App(xserver, server.url("events/shell-scheme.html"))
    try:
        assert server.wait_report() == {"status": 500, "body": "asset not found: /index.html",
                                        "contentType": "text/plain"}
    finally:
        app.close()


def test_window_title_stays_whatever_the_page_title(xserver, server):
    app = App(xserver, server.url("events/title.html"))
    try:
        assert server.wait_report() == {"title": "Changed by the page"}
        time.sleep(0.3)
        assert xserver.xdotool("getwindowname", app.window_id()) == "lomira.ai"
    finally:
        app.close()


def test_cookie_and_storage_survive_a_restart(xserver, server):
    home = tempfile.mkdtemp(prefix="lomira-e2e-data-")
    try:
        first = App(xserver, server.url("events/cookie.html?value=first-run"), data_home=home)
        try:
            assert server.wait_report() == {"before": "", "after": "kept=first-run"}
            first.key("ctrl+q")
            assert first.wait(timeout=15) == 0
        finally:
            first.close()
        second = App(xserver, server.url("events/cookie.html?value=second-run"), data_home=home)
        try:
            assert server.wait_report()["before"] == "kept=first-run"
        finally:
            second.close()
        # Another data folder starts empty.
        third = App(xserver, server.url("events/cookie.html?value=third-run"))
        try:
            assert server.wait_report()["before"] == ""
        finally:
            third.close()
    finally:
        subprocess.run(["rm", "-rf", home])


def test_link_to_another_site_navigates_inside_the_view(xserver, server):
    app, _ = start(xserver, server, "link-away.html")
    try:
        click(xserver, app)
        report = server.wait_report(match=lambda r: r.get("loaded") == "away")
        assert report["origin"] == f"http://localhost:{server.port}"
        assert len(visible_windows(xserver, app)) == 1
        if report["bridge"] != "undefined" and "invoke" in report:
            # Another origin is remote to the access decision: its commands are refused.
            assert "error" in report["invoke"]
    finally:
        app.close()


def test_a_key_the_page_handles_does_not_reach_the_menu(xserver, server):
    app, _ = start(xserver, server, "keys.html?handle=w")
    try:
        app.key("ctrl+w")
        assert server.wait_report(match=lambda r: "handled" in r) == {"handled": "ctrl+w"}
        time.sleep(1)
        assert app.proc.poll() is None  # Close Window did not run
        app.key("ctrl+q")               # unhandled by the page: the menu's Quit
        assert app.wait(timeout=15) == 0
    finally:
        app.close()


def test_tab_moves_focus_to_links_too(xserver, server):
    app, _ = start(xserver, server, "focus.html")
    try:
        app.key("Tab")  # from the text field to the link, before the button
        assert server.wait_report(match=lambda r: "focused" in r and r["focused"] != "field") == {"focused": "link"}
    finally:
        app.close()


# ---- back and forward buttons ---------------------------------------------------------

def history_app(xserver, server, query=""):
    app = App(xserver, server.url("events/history-a.html" + query))
    assert server.wait_report(match=lambda r: "page" in r) == {"page": "a"}
    assert server.wait_report(match=lambda r: "page" in r) == {"page": "b"}
    return app


def mouse_events(server, count):
    return [server.wait_report(match=lambda r: "event" in r)["event"] for _ in range(count)]


def test_back_button_dispatches_mouse_events_and_goes_back_then_forward(xserver, server):
    app = history_app(xserver, server)
    try:
        wid = app.window_id()
        xserver.xdotool("mousemove", "--window", wid, 300, 250)
        time.sleep(0.2)
        xserver.xdotool("click", 8)
        down, up = mouse_events(server, 2)
        assert server.wait_report(match=lambda r: "page" in r and "event" not in r) == {"page": "a"}
        assert (down["type"], up["type"]) == ("mousedown", "mouseup")
        for e, buttons in ((down, 8), (up, 0)):
            assert e["button"] == 3
            assert e["buttons"] == buttons
            assert e["isTrusted"] is False and e["viewIsWindow"] is True
            assert e["bubbles"] and e["cancelable"] and e["composed"] and e["cancelBubble"] is False
            assert e["detail"] == 1
            assert not (e["ctrlKey"] or e["metaKey"] or e["shiftKey"] or e["altKey"])
            assert e["x"] == e["clientX"] == e["layerX"] == e["pageX"] == 300
            assert e["y"] == e["clientY"] == e["layerY"] == e["pageY"]
            assert 200 < e["y"] < 250  # below the menu bar
            assert e["screenX"] == e["windowScreenX"] + e["x"] and e["screenY"] == e["windowScreenY"] + e["y"]
            assert e["target"] == "BODY"
        # The page saw no real button press: no click, no auxclick, no left mousedown.
        no_report(server, lambda r: "event" in r, 0.5)

        xserver.xdotool("click", 9)  # forward again
        assert server.wait_report(match=lambda r: "page" in r and "event" not in r) == {"page": "b"}
    finally:
        app.close()


def test_back_button_does_nothing_when_the_page_prevents_the_mouseup(xserver, server):
    app = history_app(xserver, server, "?prevent=1")
    try:
        wid = app.window_id()
        xserver.xdotool("mousemove", "--window", wid, 300, 250)
        xserver.xdotool("keydown", "ctrl")
        xserver.xdotool("click", 8)
        xserver.xdotool("keyup", "ctrl")
        down, up = mouse_events(server, 2)
        assert down["ctrlKey"] and up["ctrlKey"]
        no_report(server, lambda r: r.get("page") == "a", 2)
    finally:
        app.close()


# ---- file drags ------------------------------------------------------------------------

class DragSource:
    """The helper window offering `paths` as a drag, placed at the screen's top-left."""

    def __init__(self, xserver, paths):
        self.xserver = xserver
        self.proc = subprocess.Popen([str(DRAG_SOURCE), *map(str, paths)], env=xserver.env(),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        self.wid = ""
        while time.time() < deadline and not self.wid:
            self.wid = xserver.xdotool("search", "--onlyvisible", "--pid", self.proc.pid, "--name",
                                       "^drag source$", check=False).split("\n")[0]
            time.sleep(0.1)
        assert self.wid, "drag source did not appear"
        xserver.xdotool("windowmove", "--sync", self.wid, 0, 0)

    def drag_to(self, wid, x, y, leave_after=False):
        xd = self.xserver.xdotool
        xd("mousemove", "--sync", 100, 100)
        xd("mousedown", 1)
        for step in range(1, 8):
            xd("mousemove", "--sync", 100 + step * 20, 100 + step * 10)
            time.sleep(0.05)
        for step in range(6):
            xd("mousemove", "--window", wid, x + step * 5, y + step * 5)
            time.sleep(0.1)
        if leave_after:
            xd("mousemove", "--sync", 100, 100)  # back over the source
            time.sleep(0.3)
        xd("mouseup", 1)

    def close(self):
        self.proc.terminate()
        self.proc.wait(5)


def drag_app(xserver, server, query=""):
    app, report = start(xserver, server, "drag.html" + query)
    wid = app.window_id()
    xserver.xdotool("windowmove", "--sync", wid, 400, 0)
    time.sleep(0.3)
    return app, wid, report


def test_dropped_file_does_not_reach_the_page_as_html_drag_and_drop(xserver, server, tmp_path):
    dragged = tmp_path / "dragged file.txt"
    dragged.write_text("x")
    source = DragSource(xserver, [dragged])
    app, wid, _ = drag_app(xserver, server)
    try:
        source.drag_to(wid, 300, 300)
        no_report(server, lambda r: "html" in r or "loaded" in r, 2)
        assert app.proc.poll() is None
    finally:
        app.close()
        source.close()


# ---- camera and microphone ------------------------------------------------------------

def find_window(xserver, name, timeout=10):
    found = xserver.find_window(name, timeout)
    if found is None:
        raise TimeoutError(f"no window named {name!r}")
    return found


@pytest.mark.parametrize("answer, expected", [("Escape", {"denied": "NotAllowedError"}),
                                              ("alt+a", {"granted": ["audio", "video"]})])
def test_camera_and_microphone_are_put_to_the_user_naming_the_origin(wm_xserver, server, answer, expected):
    app, _ = start(wm_xserver, server, "media.html")
    try:
        wid = app.window_id()
        wm_xserver.xdotool("windowactivate", "--sync", wid, check=False)
        click(wm_xserver, app)
        origin = f"http://127.0.0.1:{server.port}"
        prompt = find_window(wm_xserver, f"^Allow {origin} to use your camera and microphone\\?$")
        wm_xserver.xdotool("windowactivate", "--sync", prompt, check=False)
        wm_xserver.xdotool("key", "--clearmodifiers", answer)
        assert server.wait_report(match=lambda r: "granted" in r or "denied" in r) == expected
    finally:
        app.close()


# ---- file chooser ------------------------------------------------------------------------

@pytest.mark.parametrize("query, title, typed, files", [
    ("", "Select File", "{home}/one.txt\n", ["one.txt"]),
    ("?multiple=1", "Select Files", "{home}/two.txt\n", ["two.txt"]),
    ("?directory=1", "Select Folder", "sub", ["sub/inner.txt"]),
])
def test_file_chooser_follows_the_input(xserver, server, tmp_path, query, title, typed, files):
    (tmp_path / "one.txt").write_text("1")
    (tmp_path / "two.txt").write_text("2")
    (tmp_path / "sub").mkdir()
    (tmp_path / "sub" / "inner.txt").write_text("i")
    app, _ = start(xserver, server, "file-chooser.html" + query, env={"HOME": str(tmp_path)})
    try:
        click(xserver, app)
        dialog = find_window(xserver, f"^{title}$")
        xserver.xdotool("windowfocus", "--sync", dialog, check=False)
        text = typed.format(home=tmp_path)
        if text.startswith("/"):
            xserver.xdotool("key", "ctrl+l")
            time.sleep(0.3)
        xserver.xdotool("type", text.rstrip("\n"))
        time.sleep(0.5)
        xserver.xdotool("key", "Return" if text.endswith("\n") else "alt+s")
        assert server.wait_report(match=lambda r: "files" in r or "cancelled" in r) == {"files": files}
    finally:
        app.close()


def test_cancelled_file_chooser_hands_no_files(xserver, server):
    app, _ = start(xserver, server, "file-chooser.html")
    try:
        click(xserver, app)
        dialog = find_window(xserver, "^Select File$")
        xserver.xdotool("windowfocus", "--sync", dialog, check=False)
        xserver.xdotool("key", "Escape")
        assert server.wait_report(match=lambda r: "files" in r or "cancelled" in r) == {"cancelled": True}
    finally:
        app.close()
