"""The page's web content process ends or stops answering: its document's
records end, the page comes back by itself once, then the app's own page
offers "Reload"; a page that does not answer gets a question, wait or reload."""
import os
import signal
import time
from pathlib import Path

import pytest

from harness import App
from test_events import heard_reports
from test_offline import Probe


@pytest.fixture
def probe():
    p = Probe()
    yield p
    p.close()


def web_processes(app):
    """The pids of the app's WebKitWebProcess children."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        comm = stat[stat.index("(") + 1:stat.rindex(")")]
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        if ppid == app.proc.pid and comm.startswith("WebKitWebProces"):
            found.append(int(entry.name))
    return found


def web_process(app, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        pids = web_processes(app)
        if len(pids) == 1:
            return pids[0]
        time.sleep(0.1)
    if app.proc.poll() is not None:
        app.wait()
    raise TimeoutError(f"no single web process: {web_processes(app)}; app {app.proc.poll()}: {app.stderr[-2000:]}")


def end_web_process(app):
    os.kill(web_process(app), signal.SIGKILL)  # as the kernel's out-of-memory killer does


def counted_documents(server):
    count = {"n": 0}

    def route(_handler):
        count["n"] += 1
        return 200, {"Content-Type": "text/plain"}, str(count["n"]).encode()

    server.routes["/crash-document"] = route
    return count


def start(xserver, server, env=None, query=""):
    count = counted_documents(server)
    app = App(xserver, server.url("events/crash.html" + query), env=env)
    first = server.wait_report(timeout=30, match=lambda r: "listening" in r or "pageError" in r)
    assert "listening" in first and first["version"] == "0.1.0", first
    return app, count


@pytest.mark.parametrize("env", [{}, {"LOMIRA_TEST_BRIDGE_WAY": "scheme"}], ids=["default", "scheme"])
def test_an_ended_web_process_ends_the_document_and_the_page_comes_back(wm_xserver, server, env):
    app, _ = start(wm_xserver, server, env=env, query="?settle=4000")
    try:
        end_web_process(app)
        started = time.time()
        planted = server.wait_report(timeout=30, match=lambda r: "planted" in r or "pageError" in r)
        assert planted.get("own") is not None, planted
        print(f"\n[measured] page back through the bridge {time.time() - started:.2f} s after its web process ended")
        # The ended document's calls, answered after it ended, never reach
        # this one.
        again = server.wait_report(timeout=30, match=lambda r: "again" in r or "pageError" in r)
        assert again.get("again") == 2 and again["version"] == "0.1.0", again
        assert again["warnings"] == [], again
        # The dead document's resize listener is never called: the new one
        # planted the page-side table under its identifiers and hears only
        # its own.
        wm_xserver.xdotool("windowsize", "--sync", app.window_id(), 900, 600)
        heard = heard_reports(server, 3)
        assert heard and [r for r in heard if r["by"] != "own"] == [], heard
        # Its close-requested listener no longer keeps the window open.
        app.key("alt+F4")
        assert app.wait(timeout=15) == 0, app.stderr
        lines = [l for l in app.stderr.splitlines() if "web process ended" in l]
        assert len(lines) == 1 and "(crashed)" in lines[0] and "loading it again" in lines[0], app.stderr
    finally:
        app.close()


def test_a_page_that_ends_again_soon_gets_the_stopped_page_and_enter_reloads(xserver, server, probe):
    app, count = start(xserver, server, env=probe.env())
    try:
        end_web_process(app)
        again = server.wait_report(timeout=30, match=lambda r: "again" in r or "pageError" in r)
        assert again.get("again") == 2, again
        end_web_process(app)  # within the 30 s window: no automatic reload
        page = probe.next(timeout=20)
        assert page["heading"] == "The page stopped unexpectedly", page
        assert server.url("events/crash.html") in page["text"]
        assert page["url"] == "shell://failure/" and page["globals"] == []
        assert page["buttons"] == ["Reload"]
        assert "Reload" in page["focused"] and page["focused"].startswith("<button")
        assert "Trying again" not in page["text"]
        time.sleep(2)
        assert count["n"] == 2  # nothing reloaded by itself
        app.key("Return")
        back = server.wait_report(timeout=30, match=lambda r: "again" in r or "pageError" in r)
        assert back.get("again") == 3 and back["version"] == "0.1.0", back
        app.key("ctrl+q")
        assert app.wait(timeout=15) == 0
        lines = [l for l in app.stderr.splitlines() if "web process ended" in l]
        assert len(lines) == 2, app.stderr
        assert "loading it again" in lines[0] and "not reloading" in lines[1], lines
    finally:
        app.close()


QUESTION = "^The page is not responding$"


def wait_for_question(app, xserver, seconds=30):
    """The "not responding" question's window, once the hung page has had keys
    that it cannot answer."""
    started = time.time()
    found = None
    while time.time() - started < seconds and not found:
        app.key("a")
        found = xserver.find_window(QUESTION, 0.5)
    assert found, "no question about the page"
    return found


def hang(app, xserver, seconds):
    """Stops the web process for `seconds`, poking the view so the engine
    notices, then lets it go on."""
    pid = web_process(app)
    os.kill(pid, signal.SIGSTOP)
    try:
        deadline = time.time() + seconds
        while time.time() < deadline:
            app.key("a")  # input the web process must acknowledge
            time.sleep(0.5)
    finally:
        os.kill(pid, signal.SIGCONT)


def test_a_short_hang_says_nothing_and_a_long_one_asks_until_the_page_answers(xserver, server):
    app, _ = start(xserver, server)
    try:
        hang(app, xserver, 4)
        assert xserver.find_window(QUESTION, 6) is None
        assert app.proc.poll() is None, (app.wait(), app.stderr[-3000:])
        pid = web_process(app)
        os.kill(pid, signal.SIGSTOP)
        try:
            started = time.time()
            wait_for_question(app, xserver)
            print(f"\n[measured] question shown {time.time() - started:.1f} s into the hang")
        finally:
            os.kill(pid, signal.SIGCONT)
        deadline = time.time() + 15
        while time.time() < deadline and xserver.find_window(QUESTION, 0.2):
            time.sleep(0.3)
        assert xserver.find_window(QUESTION, 0.2) is None, "the question stayed after the page answered"
        assert web_process(app) == pid  # the page was left as it was
        assert app.proc.poll() is None
    finally:
        app.close()


def test_reload_in_the_question_ends_the_hung_process_and_loads_the_page(xserver, server):
    app, count = start(xserver, server)
    pid = web_process(app)
    try:
        os.kill(pid, signal.SIGSTOP)
        found = wait_for_question(app, xserver)
        xserver.xdotool("windowfocus", "--sync", found, check=False)
        xserver.xdotool("key", "--clearmodifiers", "alt+r")  # the question's "Reload"
        again = server.wait_report(timeout=30, match=lambda r: "again" in r or "pageError" in r)
        assert again.get("again") == 2 and again["version"] == "0.1.0", again
        assert pid not in web_processes(app)
        assert xserver.find_window(QUESTION, 0.2) is None
        app.key("ctrl+q")
        assert app.wait(timeout=15) == 0
        lines = [l for l in app.stderr.splitlines() if "web process ended" in l]
        assert len(lines) == 1 and "(ended by the app)" in lines[0], app.stderr
    finally:
        if pid in web_processes(app):
            os.kill(pid, signal.SIGCONT)
        app.close()


def test_ending_the_app_while_the_question_shows_ends_with_0(xserver, server):
    # A key the page does not handle reaches the menu's shortcuts only once the
    # web process says so: a stopped process keeps Ctrl+Q from the app. The
    # system's request to end (as at logout) does not wait for it.
    app, _ = start(xserver, server)
    pid = web_process(app)
    try:
        os.kill(pid, signal.SIGSTOP)
        wait_for_question(app, xserver)
        app.proc.send_signal(signal.SIGTERM)
        deadline = time.time() + 15
        while time.time() < deadline and app.proc.poll() is None:
            time.sleep(0.1)
        ended = app.proc.poll()
    finally:
        os.kill(pid, signal.SIGCONT)  # it holds the app's standard error open
    try:
        assert ended == 0, (ended, app.wait(timeout=15), app.stderr)
    finally:
        app.close()
