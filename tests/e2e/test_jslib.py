"""The page library (js/, built into js/dist by the js.build test) used by
pages in the real app: every module, the error path, events, menus and a
channel; and once in an ordinary browser (headless Chromium), where it must
say that the page is not in the desktop app. Pages come from
tests/e2e/pages/jslib; the built bundle is served under /dist/."""
import json
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from harness import App, PageServer

DIST = Path(__file__).resolve().parents[2] / "js" / "dist"
NOT_DESKTOP = "This page is not running inside the lomira-ai desktop app."
APP_ID = "org.lomira.ai.desktop"


@pytest.fixture
def lib_server():
    if not (DIST / "index.js").is_file():
        pytest.fail("js/dist is not built: run `npm run build` in js/ (ctest's js.build does)")
    s = PageServer(mounts={"dist": DIST})
    yield s
    s.close()


def report(server, key, value=None, timeout=30):
    def match(r):
        return "pageError" in r or (key in r and (value is None or r[key] == value))
    r = server.wait_report(timeout=timeout, match=match)
    assert "pageError" not in r, r["pageError"]
    return r


def ok(value):
    return {"ok": value}


def err(text, command, kind):
    return {"error": text, "shellError": True, "command": command, "kind": kind}


def check_cases(cases, expected):
    """Compares each case with its expected outcome (a value, or a predicate)."""
    wrong = {}
    for name, want in expected.items():
        got = cases.get(name)
        good = want(got) if callable(want) else got == want
        if not good:
            wrong[name] = got
    assert not wrong, json.dumps(wrong, indent=1)
    assert set(cases) == set(expected), set(cases) ^ set(expected)


def test_every_module_through_the_library(wm_xserver, lib_server, tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    app = App(wm_xserver, lib_server.url("jslib/desktop.html"), env={"HOME": str(home)})
    try:
        first = report(lib_server, "cases")
        rid = first["createdRid"]
        size = first["cases"]["innerSize"]["ok"]
        monitor = {"name": lambda v: isinstance(v, str) and v,  # the platform's display name
                   "size": {"width": 1920, "height": 1080}, "position": {"x": 0, "y": 0},
                   "scaleFactor": 1}
        config_home = Path(app.tmp) / "config"  # the harness's XDG_CONFIG_HOME
        check_cases(first["cases"], {
            "isDesktop": ok(True),
            "name": ok("lomira-ai"), "version": ok("0.1.0"), "shellVersion": ok("2.10.3"),
            "identifier": ok(APP_ID), "bundleType": ok("app"),
            "windowLabel": ok("main"), "title": ok("lomira.ai"),
            "innerSize": lambda v: v["ok"]["width"] > 0 and list(v["ok"]) == ["width", "height"],
            "outerSizeCovers": ok(True),
            "innerPositionKeys": ok(["x", "y"]),
            "flags": ok({"visible": True, "decorated": True, "resizable": True, "fullscreen": False,
                         "minimized": False, "enabled": True, "closable": True, "alwaysOnTop": False}),
            "theme": lambda v: v["ok"] in ("light", "dark"),
            "scaleFactor": ok(1),
            "allWindows": ok(["main"]),
            "monitors": lambda v: len(v["ok"]) == 1 and all(
                f(v["ok"][0][k]) if callable(f) else v["ok"][0][k] == f for k, f in monitor.items()),
            "monitorKeys": ok(["name", "size", "position", "workArea", "scaleFactor"]),
            "primaryIsFirst": ok(True), "currentIsPrimary": ok(True),
            "monitorAtOrigin": ok(first["cases"]["monitors"]["ok"][0]["name"]),
            "monitorNowhere": ok(None),
            "cursorKeys": ok([["x", "number"], ["y", "number"]]),
            "webviewLabels": ok(["main", "main"]),
            "allWebviews": ok([["main", "main"]]),
            "webviewSize": lambda v: v["ok"]["width"] == size["width"] and 0 < v["ok"]["height"] <= size["height"],
            "webviewPositionKeys": ok(["x", "y"]),
            "home": ok(str(home)),
            "appConfig": ok(f"{config_home}/{APP_ID}/a/b"),
            "traversal": err("invalid args `path` for command `resolve_directory`: "
                             "cannot traverse directory, rewrite the path without the use of `../`",
                             "plugin:path|resolve_directory", "invalid-args"),
            "join": ok("b"), "joinNothing": ok("."), "normalize": ok("a/b/c/"), "dirname": ok("a/b"),
            "dirnameRoot": err("path does not have a parent", "plugin:path|dirname", "other"),
            "extname": ok("gz"), "basename": ok("b"), "isAbsolute": ok([True, False]),
            "separators": ok(["/", ":"]),
            "imageNew": ok([True, "number"]),
            "imageSize": ok({"width": 10, "height": 10}),
            "imageRgba": ok([7, 250]),
            "imageClose": ok(None),
            "imageCloseAgain": err(f"The resource id {rid} is invalid.", "plugin:resources|close", "unknown-resource"),
            "imageSizeAfterClose": err(f"The resource id {rid} is invalid.", "plugin:image|size", "unknown-resource"),
            "imageFromBytes": err("from_bytes is only supported when the build includes the ICO or PNG "
                                  "image-decoding feature", "plugin:image|from_bytes", "unsupported"),
            "unknownWindow": err("window not found", "plugin:window|title", "not-found"),
            "unknownWebview": err("webview not found", "plugin:webview|webview_size", "not-found"),
            "notAllowed": err("Command plugin:window|set_title not allowed by ACL", "plugin:window|set_title", "refused"),
            "trayModule": err("plugin tray not found", "plugin:tray|new", "not-found"),
            "notImplemented": err("Command internal_toggle_devtools not found",
                                  "plugin:webview|internal_toggle_devtools", "not-found"),
            "badEventName": err("invalid args `event` for command `emit`: Event name must include only "
                                "alphanumeric characters, `-`, `/`, `:` and `_`.", "plugin:event|emit", "invalid-args"),
        })
        assert first["shellErrorIsError"] is True

        # The event round trip: who heard which emission (order within one
        # emission is not defined).
        heard = report(lib_server, "heard")["heard"]
        by_payload = {}
        for entry in heard:
            payload = entry[2] if entry[0] == "any" else entry[1]
            by_payload.setdefault(json.dumps(payload), []).append(entry[0])
        assert {k: sorted(v) for k, v in by_payload.items()} == {
            '{"n": 1}': ["any", "once", "window"],  # emit: every listener, the window's too
            "2": ["any"],                           # emit_to Webview main: not the window's listener
            "3": ["window"],                        # emit_to AnyLabel main after the first unlisten
        }                                           # and nothing of the emission after the second
        any_ping = next(e for e in heard if e[0] == "any")
        assert any_ping[1] == "jslib-ping" and isinstance(any_ping[3], int)

        # A built-in event with its typed payload: the window is resized by hand.
        report(lib_server, "ready", "resize")
        wm_xserver.xdotool("windowsize", "--sync", app.window_id(), 900, 600)
        resized = report(lib_server, "resized")
        assert resized["event"] == "shell://resize"
        assert resized["resized"][-1] == resized["innerSizeNow"] == {"width": 900, "height": 600}
        assert app.proc.poll() is None
    finally:
        app.close()


def keys(xserver, *names):
    time.sleep(1.0)  # the context menu grabs the keyboard once it is mapped
    for name in names:
        xserver.xdotool("key", name)
        time.sleep(0.1)


def test_menus_popup_and_a_shared_channel(xserver, lib_server):
    app = App(xserver, lib_server.url("jslib/menu.html"))
    try:
        cases = report(lib_server, "cases")["cases"]
        check_cases(cases, {
            "kinds": ok([["MenuItem", "MenuItem", "first"], ["CheckMenuItem", "Check", "toggle"],
                         ["PredefinedMenuItem", "Predefined", cases["kinds"]["ok"][2][2]],
                         ["IconMenuItem", "Icon", "icon"],
                         ["Submenu", "Submenu", cases["kinds"]["ok"][4][2]]]),
            "firstText": ok("First"), "extraText": ok("Extra & more"), "copyText": ok("Copy it"),
            "setText": ok("First again"),
            "enabled": ok([False, True]),
            "subGet": ok("deep"), "notDeep": ok(None),
            "accelerator": ok(None), "iconSwap": ok(None),
            "appendAndRemove": ok(["Predefined", ["extra"]]),
            "notAChild": err("menu error: This menu item is not a child of this `Menu` or `Submenu`",
                             "plugin:menu|remove", "other"),
            "removeAtEnd": ok(None),
            "unknownRid": err("The resource id 4294967295 is invalid.", "plugin:menu|items", "unknown-resource"),
            "closeTwice": lambda v: v.get("shellError") and v["error"].startswith("The resource id "),
        })

        # Round 1: choose the check item; it flips before its action runs.
        assert report(lib_server, "open", 1)["checked"] is False
        keys(xserver, "Down", "Down", "Return")
        closed = report(lib_server, "closed", 1)
        assert closed["answer"] == "toggle" and closed["chosen"] == ["toggle"] and closed["checked"] is True
        # Round 2: Escape closes the menu; nothing is chosen.
        report(lib_server, "open", 2)
        keys(xserver, "Escape")
        closed = report(lib_server, "closed", 2)
        assert closed["answer"] is None and closed["chosen"] == ["toggle"] and closed["checked"] is True

        # Both shortcuts at once: the long id's message is fetched, the short
        # one's comes inline and may arrive first; the channel hands them over
        # in the order the items were chosen.
        assert report(lib_server, "ready", "shortcuts")["previous"] is True
        wid = app.window_id()
        xserver.xdotool("windowactivate", "--sync", wid, check=False)
        xserver.xdotool("windowfocus", "--sync", wid, check=False)
        xserver.xdotool("key", "--clearmodifiers", "--delay", "0", "ctrl+shift+k", "ctrl+shift+j")
        assert report(lib_server, "channel")["channel"] == ["long(2000000)", "short"]
        assert app.proc.poll() is None
    finally:
        app.close()


def test_outside_the_app_every_call_says_so(lib_server):
    chromium = shutil.which("chromium")
    if chromium is None:
        pytest.fail("chromium is not installed (scripts/install-deps.sh installs it)")
    profile = tempfile.mkdtemp(prefix="lomira-chromium-")
    browser = subprocess.Popen(
        [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         f"--user-data-dir={profile}", lib_server.url("jslib/browser.html")],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        r = report(lib_server, "cases", timeout=60)
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
            browser.wait()
        shutil.rmtree(profile, ignore_errors=True)
    assert r["isDesktop"] is False and r["expected"] == NOT_DESKTOP
    assert r["labels"] == ["main"]
    wrong = {name: c for name, c in r["cases"].items()
             if c.get("error") != NOT_DESKTOP or not c.get("shellError") or c.get("kind") != "not-desktop"}
    assert not wrong, wrong
    assert len(r["cases"]) == 14


EXAMPLE = Path(__file__).resolve().parents[2] / "js" / "examples" / "notes"


class PageLog:
    """The lines the example page writes to its log, as they arrive (their
    reports may overtake one another, so lines are looked for among all)."""

    def __init__(self, server):
        self.server = server
        self.lines = []

    def wait(self, line, timeout=30):
        deadline = time.time() + timeout
        while line not in self.lines:
            r = self.server.wait_report(timeout=max(0.1, deadline - time.time()))
            assert "pageError" not in r, r["pageError"]
            if "log" in r:
                assert not r["log"].startswith("failed:"), r["log"]
                self.lines.append(r["log"])
        return line

    def starting(self, prefix, timeout=30):
        deadline = time.time() + timeout
        while not any(l.startswith(prefix) for l in self.lines):
            r = self.server.wait_report(timeout=max(0.1, deadline - time.time()))
            if "log" in r:
                self.lines.append(r["log"])
        return next(l for l in self.lines if l.startswith(prefix))


def test_the_example_page_end_to_end(wm_xserver):
    """js/examples/notes, built by `npm run build:example` (ctest's
    js.example), used as a person would: the window resized, the context menu
    opened with real right clicks and chosen from with the keyboard (a check
    item, an item of a submenu, dismissed), the menu bar's shortcut, and a
    close request while there are unsaved changes: kept open when the
    question is dismissed, closed when its Close Window item is chosen."""
    if not (EXAMPLE / "dist" / "main.js").is_file():
        pytest.fail("the example is not built: run `npm run build:example` in js/ (ctest's js.example does)")
    server = PageServer(mounts={"dist": DIST, "notes": EXAMPLE})
    app = App(wm_xserver, server.url("jslib/notes.html"))
    try:
        log = PageLog(server)
        log.wait("ready")
        assert log.starting("size ") != "size 0x0"
        file = log.starting("file ")
        assert file.startswith("file /") and file.endswith(f"/{APP_ID}/notes.txt"), file
        log.wait("joined notes.txt")
        log.wait("error not-found: window not found")

        wid = app.window_id()
        wm_xserver.xdotool("windowsize", "--sync", wid, 900, 600)
        log.wait("resized 900x600")

        def right_click_and(*names):
            wm_xserver.xdotool("mousemove", "--window", wid, 300, 300)
            wm_xserver.xdotool("click", 3)
            keys(wm_xserver, *names)

        right_click_and("Down", "Return")  # the check item, on at first
        log.wait("chosen wrap (wrap off)")
        right_click_and("Down", "Down", "Right", "Down", "Return")  # Insert > Signature (the image icon)
        log.wait("chosen insert-signature (wrap off)")
        log.wait("close guarded")
        right_click_and("Escape")
        log.wait("chosen nothing (wrap off)")

        # A close request with unsaved changes asks; dismissing keeps the window.
        app.key("ctrl+w")
        log.wait("confirm close")
        keys(wm_xserver, "Escape")
        log.wait("close cancelled (dismissed)")
        assert app.proc.poll() is None and app.window_id()

        # The menu bar's shortcut saves: closing no longer asks...
        app.key("ctrl+s")
        log.wait("saved")
        log.wait("close not guarded")
        # ...until the next change; then choosing Close Window closes.
        right_click_and("Down", "Down", "Right", "Return")  # Insert > Date
        log.wait("chosen insert-date (wrap off)")
        app.key("ctrl+w")
        assert log.lines.count("confirm close") == 1
        deadline = time.time() + 30
        while log.lines.count("confirm close") < 2 and time.time() < deadline:
            r = server.wait_report(timeout=max(0.1, deadline - time.time()))
            if "log" in r:
                log.lines.append(r["log"])
        assert log.lines.count("confirm close") == 2, log.lines
        keys(wm_xserver, "Down", "Down", "Return")
        assert app.wait(20) == 0
    finally:
        app.close()
        server.close()
