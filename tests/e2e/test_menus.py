"""Native menus from the page: a context menu built by the page and driven with
the keyboard, a check item that flips, the application menu replaced by the
page's menu and shortcuts set from the page. Pages come from
tests/e2e/pages/menu."""
import re
import subprocess
import time

import pytest

from harness import App


def start(xserver, server, page):
    app = App(xserver, server.url(page))
    try:
        app.window_id()
        return app
    except BaseException:
        app.close()
        raise


def report(server, key, value=None, timeout=30):
    def match(r):
        if "pageError" in r:
            return True
        return key in r and (value is None or r[key] == value)
    r = server.wait_report(timeout=timeout, match=match)
    assert "pageError" not in r, r["pageError"]
    return r


def channel_message(server, name, timeout=15):
    r = server.wait_report(timeout=timeout, match=lambda r: r.get("channel") == name or "pageError" in r)
    assert "pageError" not in r, r["pageError"]
    return r


def keys_in_menu(xserver, *keys):
    # The menu grabs the keyboard as it is mapped.
    xserver.wait_for_popups()
    time.sleep(0.05)
    for key in keys:
        xserver.xdotool("key", key)
        time.sleep(0.1)


def screen_colour_count(xserver, rgb):
    """How many pixels of the screen have exactly the colour `rgb`. (ImageMagick
    composes popup windows of other visuals into the picture; xwd -root does
    not.)"""
    picture = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=xserver.env(),
                             capture_output=True, check=True, timeout=60).stdout
    regex = re.compile(re.escape(bytes(rgb)))
    return sum(1 for m in regex.finditer(picture) if m.start() % 3 == 0)


def test_context_menu_chosen_with_the_keyboard(xserver, server):
    app = start(xserver, server, "menu/context.html")
    try:
        assert report(server, "open", 1)["checked"] is False
        keys_in_menu(xserver, "Down", "Return")  # the first item
        assert channel_message(server, "items") == {"channel": "items", "message": "first", "index": 0}
        closed = report(server, "closed", 1)
        assert closed["answer"] is None and closed["checked"] is False

        assert report(server, "open", 2)["checked"] is False
        keys_in_menu(xserver, "Down", "Down", "Return")  # the check item
        assert channel_message(server, "items") == {"channel": "items", "message": "toggle", "index": 1}
        closed = report(server, "closed", 2)
        assert closed["answer"] is None and closed["checked"] is True  # flipped before the message

        assert report(server, "done")["nowhere"] is None
        assert app.proc.poll() is None
    finally:
        app.close()


def test_escape_closes_the_context_menu_without_activation(xserver, server):
    app = start(xserver, server, "menu/context.html")
    try:
        report(server, "open", 1)
        keys_in_menu(xserver, "Escape")
        assert report(server, "closed", 1)["checked"] is False
        report(server, "open", 2)
        keys_in_menu(xserver, "Down", "Down", "Return")
        # Only the second round's choice reached the channel.
        assert channel_message(server, "items")["message"] == "toggle"
    finally:
        app.close()


def test_page_menu_replaces_the_application_menu(xserver, server):
    app = start(xserver, server, "menu/appmenu.html")
    try:
        installed = report(server, "installed")
        rid, item_id = installed["previous"]
        assert isinstance(rid, int) and item_id.isdigit()
        assert installed["firstOfPrevious"] == "lomira-ai"

        # A shortcut given on creation, and one set afterwards.
        app.key("ctrl+shift+k")
        assert channel_message(server, "items") == {"channel": "items", "message": "run", "index": 0}
        app.key("ctrl+alt+j")
        assert channel_message(server, "items") == {"channel": "items", "message": "later", "index": 1}

        # The replaced menu's Close Window shortcut is gone with it.
        app.key("ctrl+w")
        time.sleep(1.5)
        assert app.proc.poll() is None

        # The visible menu bar is the page's: its first menu's first item is
        # "Restore", which puts the replaced menu back.
        wid = app.window_id()
        xserver.xdotool("mousemove", "--window", wid, 12, 10)
        xserver.xdotool("click", 1)
        keys_in_menu(xserver, "Down", "Return")
        assert channel_message(server, "items")["message"] == "restore"
        restored = report(server, "restored")
        assert restored["answer"][1] != item_id  # the page's menu, handed back

        # Ctrl+W of the standard menu closes again.
        app.key("ctrl+w")
        assert app.wait(timeout=15) == 0
    finally:
        app.close()


def test_built_in_about_item_and_icons(xserver, server):
    app = start(xserver, server, "menu/predefined.html")
    try:
        report(server, "open")
        xserver.wait_for_popups()
        # The 12 by 12 red image as it is; the 64 by 64 green one scaled to 16 by 16 (once the menu is drawn).
        deadline = time.time() + 10
        while (red := screen_colour_count(xserver, (255, 0, 0))) < 144 and time.time() < deadline:
            time.sleep(0.1)
        assert red >= 144
        assert screen_colour_count(xserver, (0, 255, 0)) >= 200
        keys_in_menu(xserver, "Down", "Return")  # About
        assert report(server, "closed")["answer"] is None
        deadline = time.time() + 10
        while not xserver.xdotool("search", "--onlyvisible", "--name", "^About lomira-ai$", check=False):
            assert time.time() < deadline, "no About window"
            time.sleep(0.2)
        # Built-in items send nothing over the channel.
        try:
            message = channel_message(server, "items", timeout=1.5)
        except TimeoutError:
            message = None
        assert message is None
        assert app.proc.poll() is None
    finally:
        app.close()


def test_right_click_held_past_the_menu_keeps_it_open_for_the_choice(xserver, server):
    app = start(xserver, server, "menu/held.html")
    try:
        report(server, "ready")
        wid = app.window_id()
        for round_, (hold, item, offset) in enumerate([(0.15, "first", 15), (1.0, "second", 40)], start=1):
            # A right click as people make it: press, hold, release, with
            # the page's menu appearing at the pointer in between.
            xserver.xdotool("mousemove", "--window", wid, 300, 200 + 60 * round_)
            xserver.xdotool("mousedown", 3)
            report(server, "open", round_)
            time.sleep(hold)
            xserver.xdotool("mouseup", 3)
            with pytest.raises(TimeoutError):  # still open after the release
                server.wait_report(timeout=1.0, match=lambda r: r.get("closed") == round_)
            xserver.xdotool("mousemove_relative", "--", 40, offset)
            time.sleep(0.3)
            xserver.xdotool("click", 1)
            assert channel_message(server, "items")["message"] == item
            assert report(server, "closed", round_)["answer"] is None
        assert app.proc.poll() is None
    finally:
        app.close()


# Where the standard menu bar puts things in the window (GTK's default theme
# with the DejaVu fonts the tests install): the bar's height, the "Edit"
# title, and its items' rows once it is open.
MENU_BAR_HEIGHT = 25
EDIT_MENU_X = 133
EDIT_ITEMS_Y = {"Undo": 37, "Redo": 62, "Cut": 88, "Copy": 113, "Paste": 138, "Select All": 163}


def test_edit_menu_chosen_with_the_mouse_acts_on_the_focused_field(xserver, server):
    app = start(xserver, server, "menu/edit.html")
    try:
        wid = app.window_id()
        server.wait_report(match=lambda r: r.get("why") == "loaded")

        def field(name):
            # Fields sit 40 pixels from the page's edges, 64 apart, below the menu bar.
            y = {"a": 40 + 15, "b": 40 + 15 + 64}[name] + MENU_BAR_HEIGHT
            xserver.xdotool("mousemove", "--window", wid, 200, y)
            xserver.xdotool("click", 1)
            return server.wait_report(match=lambda r: r.get("focused") == name)

        def choose(item):
            xserver.wait_for_popups(present=False)  # the menu of the last choice has closed
            xserver.xdotool("mousemove", "--window", wid, EDIT_MENU_X, 10)
            xserver.xdotool("click", 1)
            xserver.wait_for_popups()
            xserver.xdotool("mousemove", "--window", wid, EDIT_MENU_X + 30, EDIT_ITEMS_Y[item])
            time.sleep(0.3)
            xserver.xdotool("click", 1)

        def state(**expected):
            return server.wait_report(match=lambda r: all(r.get(k) == v for k, v in expected.items()))

        field("a")
        choose("Select All")
        choose("Copy")
        field("b")
        choose("Paste")
        state(why="input", a="hello world", b="hello world")
        choose("Undo")
        state(why="input", b="")
        choose("Redo")
        state(why="input", b="hello world")
        field("a")
        choose("Select All")
        choose("Cut")
        state(why="input", a="", b="hello world")
        assert app.proc.poll() is None
    finally:
        app.close()


# way: (environment of the app, suffix of the page's name), as in test_bridge.py
WAYS = {"default": ({}, ""), "scheme": ({"LOMIRA_TEST_BRIDGE_WAY": "scheme"}, ""),
        "message": ({"LOMIRA_TEST_BRIDGE_WAY": "scheme"}, "-csp")}


@pytest.mark.parametrize("way", list(WAYS))
def test_menu_channels_end_with_their_document(xserver, server, way):
    """An application menu item of the app's page keeps its page channel; once
    the user has followed a link to another origin, choosing the item sends
    nothing to the new document, and no warning names the old channel."""
    env, suffix = WAYS[way]
    other = f"http://localhost:{server.port}/menu/leave{suffix}.html"
    app = App(xserver, server.url(f"menu/leave{suffix}.html?next={other}"), env=env)
    try:
        app.window_id()
        report(server, "installed")
        app.key("ctrl+shift+k")
        assert channel_message(server, "items") == {"channel": "items", "message": "delete-conversation-4711",
                                                    "index": 0}
        assert report(server, "ready")["ready"].startswith(other)
        app.key("ctrl+shift+k")
        r = report(server, "heard")
        assert app.proc.poll() is None
    finally:
        app.close()
    assert r["heard"] == [], r
    assert [w for w in r["warnings"] if "no callback" in w] == [], r


@pytest.mark.parametrize("way", list(WAYS))
def test_menus_no_native_menu_can_show_are_refused_at_once(xserver, server, way):
    """16 levels of submenus each holding the one below twice, and 100,000
    items in one submenu, are refused with the limit's text in moments, and
    the app answers on; 5,000 items and 10 such levels are shown."""
    env, suffix = WAYS[way]
    limit = "menu error: a menu cannot show more than 10000 items (a submenu counts for every place it is shown)"
    for query, key, ok in [("depth=16", "depth", False), ("items=100000", "items", False),
                           ("depth=10", "depth", True), ("items=5000", "items", True)]:
        app = App(xserver, server.url(f"menu/large{suffix}.html?{query}"), env=env)
        try:
            r = report(server, "after", timeout=60)
        finally:
            app.close()
        assert r["after"] == {"ok": True, "value": "0.1.0"}, (query, r)
        assert r[key]["ok"] is ok, (query, r)
        if not ok:
            assert r[key]["error"] == limit and r[key]["ms"] < 10000, (query, r)
        if key == "items":
            assert r[key]["count"] == (5000 if ok else 0), (query, r)
