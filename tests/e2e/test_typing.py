"""Typing a prompt: misspelt words are marked in the desktop's language and
corrected from the right-click menu, a language without a dictionary starts
all the same, and the Edit menu greys out what cannot be done. The page is
tests/e2e/pages/typing/prompt.html; the English dictionary comes from
scripts/install-deps.sh."""
import subprocess
import time

import pytest

from harness import App

MENU_BAR_HEIGHT = 25
MISSPELT = "I recieve teh answr"
CORRECT = "I receive the answer"


def start(xserver, server, lang="en_US.UTF-8"):
    app = App(xserver, server.url("typing/prompt.html"), env={"LANG": lang}, unset=("LANGUAGE", "LC_ALL",
                                                                                      "LC_MESSAGES"))
    try:
        wid = app.window_id()
        page = server.wait_report(match=lambda r: r.get("why") == "loaded")
        return app, wid, page
    except BaseException:
        app.close()
        raise


def type_prompt(xserver, server, wid, page, text):
    """Focuses the prompt, replaces its text with `text` and waits until the
    page has it."""
    xserver.xdotool("mousemove", "--window", wid, int(page["textLeft"]) + 300, MENU_BAR_HEIGHT + page["top"] + 30)
    xserver.xdotool("click", 1)
    if page.get("text"):
        xserver.xdotool("key", "ctrl+a", "BackSpace")
        server.wait_report(match=lambda r: r.get("text") == "")
    elif not page.get("focused"):
        server.wait_report(match=lambda r: r.get("focused"))
        page["focused"] = True
    xserver.xdotool("type", "--delay", "20", text + " ")
    page["text"] = server.wait_report(match=lambda r: r.get("text") == text + " ")["text"]


def marked_columns(xserver, wid, page):
    """The character columns of the prompt's first line over which red marks
    are drawn (an underline of the engine's spelling colour)."""
    time.sleep(1.0)  # checking runs after typing pauses
    png = subprocess.run(["import", "-window", wid, "png:-"], env=xserver.env(), capture_output=True, check=True,
                         timeout=60).stdout
    width = int(subprocess.run(["identify", "-format", "%w", "png:-"], input=png, capture_output=True,
                               check=True).stdout)
    rgb = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png, capture_output=True,
                         check=True).stdout
    top = MENU_BAR_HEIGHT + int(page["top"])
    columns = set()
    for y in range(top, top + 50):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        for x in range(int(page["textLeft"]), int(page["textLeft"] + 40 * page["charWidth"])):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if r > 150 and g < 100 and b < 100:
                columns.add(int((x - page["textLeft"]) // page["charWidth"]))
    return columns


def word_columns(text, words):
    out = set()
    for word in words:
        at = text.index(word)
        out |= set(range(at, at + len(word)))
    return out


def test_misspelt_words_are_marked_and_corrected_from_the_right_click_menu(wm_xserver, server):
    app, wid, page = start(wm_xserver, server)
    try:
        type_prompt(wm_xserver, server, wid, page, CORRECT)
        assert marked_columns(wm_xserver, wid, page) == set()

        type_prompt(wm_xserver, server, wid, page, MISSPELT)
        marked = marked_columns(wm_xserver, wid, page)
        misspelt = word_columns(MISSPELT, ["recieve", "teh", "answr"])
        # Marks lie under the misspelt words only, and under each of them.
        assert marked and marked <= misspelt, (sorted(marked), sorted(misspelt))
        for word in ["recieve", "teh", "answr"]:
            assert marked & word_columns(MISSPELT, [word]), word

        # Right-click "recieve"; the menu's first item is the first suggestion.
        column = MISSPELT.index("recieve") + 3
        wm_xserver.xdotool("mousemove", "--window", wid, int(page["textLeft"] + column * page["charWidth"]),
                           MENU_BAR_HEIGHT + page["top"] + 20)
        wm_xserver.xdotool("click", 3)
        time.sleep(1.0)
        wm_xserver.xdotool("key", "Down", "Return")
        corrected = server.wait_report(match=lambda r: r.get("why") == "input")
        assert corrected["text"] == "I receive teh answr ", corrected
        assert app.proc.poll() is None
    finally:
        app.close()


@pytest.mark.parametrize("lang", ["ja_JP.UTF-8", "xx_YY.UTF-8"])
def test_a_language_without_a_dictionary_still_opens_the_window(wm_xserver, server, lang):
    app, wid, page = start(wm_xserver, server, lang)
    try:
        # No dictionary of the desktop's language: nothing is marked, and
        # another language's dictionary is not taken instead.
        type_prompt(wm_xserver, server, wid, page, MISSPELT)
        assert marked_columns(wm_xserver, wid, page) == set()
        assert app.proc.poll() is None
    finally:
        app.close()


EDIT_MENU_X = 133
EDIT_ITEMS_Y = {"Undo": 37, "Redo": 62, "Cut": 88, "Copy": 113, "Paste": 138, "Select All": 163}


def edit_menu_sensitivity(xserver, wid):
    """Opens the Edit menu and reads each item's state from the screen: a
    sensitive item's label is drawn in the theme's dark text colour, a greyed
    one in a light grey. Closes the menu again."""
    xserver.xdotool("mousemove", "--window", wid, 0, 0)
    location = dict(part.split(":") for part in xserver.xdotool("getmouselocation").split()[:2])
    origin = int(location["x"]), int(location["y"])
    xserver.xdotool("mousemove", "--window", wid, EDIT_MENU_X, 10)
    xserver.xdotool("click", 1)
    time.sleep(1.0)
    xserver.xdotool("mousemove", "--window", wid, EDIT_MENU_X, 400)  # off the items: none highlighted
    time.sleep(0.3)
    png = subprocess.run(["import", "-window", "root", "png:-"], env=xserver.env(), capture_output=True, check=True,
                         timeout=60).stdout
    width = int(subprocess.run(["identify", "-format", "%w", "png:-"], input=png, capture_output=True,
                               check=True).stdout)
    rgb = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png, capture_output=True,
                         check=True).stdout
    xserver.xdotool("key", "Escape")
    time.sleep(0.3)
    states = {}
    for item, y in EDIT_ITEMS_Y.items():
        darkest = 255
        for row in range(origin[1] + y - 7, origin[1] + y + 8):
            for x in range(origin[0] + EDIT_MENU_X - 5, origin[0] + EDIT_MENU_X + 90):
                at = 3 * (row * width + x)
                darkest = min(darkest, max(rgb[at], rgb[at + 1], rgb[at + 2]))
        states[item] = darkest < 100
    return states


def test_edit_menu_greys_out_what_cannot_be_done(wm_xserver, server):
    xserver = wm_xserver
    app, wid, page = start(xserver, server)
    try:
        def expect(state, **items):
            got = edit_menu_sensitivity(xserver, wid)
            assert {k: got[k.replace("_", " ")] for k in items} == {k: v for k, v in items.items()}, (state, got)

        # The prompt focused and empty: nothing selected, nothing to undo.
        xserver.xdotool("mousemove", "--window", wid, int(page["textLeft"]) + 300, MENU_BAR_HEIGHT + page["top"] + 30)
        xserver.xdotool("click", 1)
        server.wait_report(match=lambda r: r.get("focused"))
        page["focused"] = True
        expect("empty", Undo=False, Redo=False, Cut=False, Copy=False, Paste=True)

        type_prompt(xserver, server, wid, page, "hello world")
        expect("typed", Undo=True, Redo=False, Cut=False, Copy=False, Paste=True, Select_All=True)
        # The shortcut of a greyed item (Redo) still reaches the page.
        xserver.xdotool("key", "ctrl+shift+z")
        key = server.wait_report(match=lambda r: r.get("why") == "key")
        assert (key["key"].lower(), key["ctrl"], key["shift"]) == ("z", True, True), key

        xserver.xdotool("key", "ctrl+a")
        server.wait_report(match=lambda r: r.get("why") == "select" and r["selection"] == "hello world ")
        expect("selected", Undo=True, Redo=False, Cut=True, Copy=True, Paste=True, Select_All=True)

        xserver.xdotool("key", "ctrl+z")
        server.wait_report(match=lambda r: r.get("why") == "input")
        expect("undone", Redo=True)
        assert app.proc.poll() is None
    finally:
        app.close()
