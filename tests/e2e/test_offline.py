"""The service cannot be reached: the window shows the app's own failure page
(plain words, the address, a focused "Try again"), which has no bridge, and
the real page comes back by itself once the server answers. The figures
measured (seconds from the server's start to the real page) are printed; run
with -s to see them."""
import json
import os
import socket
import ssl
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from harness import App, FakePortal, PageServer, SessionBus


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Probe:
    """The failure page as the test shell's probe saw it, once per showing."""

    def __init__(self):
        fd, self.path = tempfile.mkstemp(prefix="lomira-failure-probe-")
        os.close(fd)
        self.seen = 0

    def env(self):
        return {"LOMIRA_TEST_FAILURE_PROBE": self.path}

    def next(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            lines = Path(self.path).read_text().splitlines()
            if len(lines) > self.seen:
                self.seen += 1
                return json.loads(lines[self.seen - 1])
            time.sleep(0.05)
        raise TimeoutError("the failure page was not shown")

    def count(self):
        return len(Path(self.path).read_text().splitlines())

    def close(self):
        os.unlink(self.path)


@pytest.fixture
def probe():
    p = Probe()
    yield p
    p.close()


def assert_no_bridge(page):
    # None of the bridge's globals, and a command sent straight to the "ipc"
    # scheme never leaves the page.
    assert page["globals"] == []
    assert "error" in page["ipc"], page["ipc"]
    assert page["url"] == "shell://failure/"
    assert page["buttons"] == ["Try again"]
    assert "Try again" in page["focused"] and page["focused"].startswith("<button")


def test_unreachable_start_page_recovers_by_itself(xserver, probe):
    port = free_port()
    url = f"http://127.0.0.1:{port}/desktop/real.html"
    app = App(xserver, url, env=probe.env())
    server = None
    try:
        page = probe.next()
        assert page["heading"] == "The server is not answering"
        assert f"127.0.0.1:{port} refused the connection." in page["text"]
        assert url in page["text"]
        assert "Trying again by itself in 2 seconds." in page["text"]
        assert_no_bridge(page)
        assert app.proc.poll() is None

        server = PageServer(port=port)
        started = time.time()
        report = server.wait_report(timeout=30)
        back = time.time() - started
        assert report == {"loaded": "/desktop/real.html", "version": "0.1.0"}
        print(f"\n[measured] start page back {back:.2f} s after the server started (automatic try)")
        assert back < 4
    finally:
        app.close()
        if server:
            server.close()


def test_try_again_with_the_keyboard_loads_at_once(xserver, probe):
    port = free_port()
    app = App(xserver, f"http://127.0.0.1:{port}/desktop/real.html", env=probe.env())
    server = None
    try:
        probe.next()
        second = probe.next(timeout=10)  # the first automatic try failed too: the next is 4 s away
        assert "Trying again by itself in 4 seconds." in second["text"]
        server = PageServer(port=port)
        started = time.time()
        app.key("Return")  # the focused "Try again"
        report = server.wait_report(timeout=30)
        back = time.time() - started
        assert report["loaded"] == "/desktop/real.html"
        print(f"\n[measured] Try again (Enter): page back {back:.2f} s after the key")
        assert back < 2.5
    finally:
        app.close()
        if server:
            server.close()


def test_server_error_for_the_page_shows_the_failure_page_then_recovers(xserver, server, probe):
    answers = {"count": 0}

    def flaky(handler):
        answers["count"] += 1
        if answers["count"] == 1:
            return 503, {"Content-Type": "text/html"}, b"<h1>Service Unavailable (the proxy's own page)</h1>"
        return 200, {"Content-Type": "text/html"}, (Path(__file__).parent / "pages/desktop/real.html").read_bytes()

    server.routes["/desktop/flaky.html"] = flaky
    # Script files are asked for relative to the page.
    app = App(xserver, server.url("desktop/flaky.html"), env=probe.env())
    try:
        page = probe.next()
        assert page["heading"] == "The service is having trouble"
        assert "HTTP 503" in page["text"]
        assert "Service Unavailable" not in page["text"]
        assert_no_bridge(page)
        report = server.wait_report(timeout=15)
        assert report == {"loaded": "/desktop/flaky.html", "version": "0.1.0"}
        assert answers["count"] == 2
    finally:
        app.close()


def test_untrusted_certificate_is_shown_as_such_without_a_way_past(xserver, probe, tmp_path):
    key, cert = tmp_path / "key.pem", tmp_path / "cert.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key), "-out",
                    str(cert), "-days", "1", "-subj", "/CN=127.0.0.1"], check=True, capture_output=True)
    server = PageServer()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    # The handshake in the request's own thread: a client that gives up on the
    # certificate must not hold up the server.
    server.httpd.socket = context.wrap_socket(server.httpd.socket, server_side=True, do_handshake_on_connect=False)
    url = f"https://127.0.0.1:{server.port}/desktop/real.html"
    app = App(xserver, url, env=probe.env())
    try:
        page = probe.next()
        assert page["heading"] == "This connection is not secure"
        assert "certificate was not accepted" in page["text"]
        assert url in page["text"]
        assert_no_bridge(page)
        for offer in ("continue", "proceed", "anyway", "exception", "accept the risk"):
            assert offer not in page["text"].lower()
        # The next automatic try meets the same certificate: the page stays.
        again = probe.next(timeout=10)
        assert again["heading"] == "This connection is not secure"
        with pytest.raises(TimeoutError):
            server.wait_report(timeout=0.5)
    finally:
        app.close()
        server.close()


def test_a_later_navigation_inside_the_service_is_handled_the_same_way(xserver, probe):
    server = PageServer()
    port = server.port
    app = App(xserver, server.url("desktop/real.html"), env=probe.env())
    try:
        assert server.wait_report()["loaded"] == "/desktop/real.html"
        server.close()  # the service goes away; the page follows a link
        server = None
        wid = app.window_id()
        xserver.xdotool("windowactivate", "--sync", wid, check=False)
        app.key("Tab")
        app.key("Return")
        page = probe.next()
        assert page["heading"] == "The server is not answering"
        assert f"http://127.0.0.1:{port}/desktop/real.html?second" in page["text"]
        assert_no_bridge(page)
        server = PageServer(port=port)
        report = server.wait_report(timeout=30)
        assert report == {"loaded": "/desktop/real.html?second", "version": "0.1.0"}
    finally:
        app.close()
        if server:
            server.close()


def test_the_network_coming_back_brings_the_page_back_at_once(xserver, probe):
    """The desktop's network monitor is real GLib: its portal implementation,
    fed by the fake portal on a private session bus."""
    bus = SessionBus()
    portal = FakePortal(bus, network="down")
    port = free_port()
    env = {**probe.env(), **bus.env(), "GTK_USE_PORTAL": "1", "GIO_USE_NETWORK_MONITOR": "portal"}
    app = App(xserver, f"http://127.0.0.1:{port}/desktop/real.html", env=env)
    server = None
    try:
        probe.next()
        second = probe.next(timeout=10)  # the first automatic try failed too: the next is 4 s away
        assert "Trying again by itself in 4 seconds." in second["text"]
        server = PageServer(port=port)
        started = time.time()
        portal.set_network(True)
        report = server.wait_report(timeout=30)
        back = time.time() - started
        assert report == {"loaded": "/desktop/real.html", "version": "0.1.0"}
        print(f"\n[measured] page back {back:.2f} s after the desktop reported the network back")
        assert back < 2
    finally:
        app.close()
        if server:
            server.close()
        portal.close()
        bus.close()


def test_a_page_of_another_origin_that_fails_gets_the_failure_page_too(xserver, server, probe):
    """The main frame's document of any web address gets the failure page and
    its retries; the page that comes back is judged by its own origin."""
    port = free_port()
    target = f"http://localhost:{port}/bridge/remote.html"
    app = App(xserver, server.url(f"bridge/goto.html#{target}"), env=probe.env())
    other = None
    try:
        page = probe.next()
        assert target in page["text"], page
        assert_no_bridge(page)
        other = PageServer(port=port)
        r = other.wait_report(timeout=30)
        assert r["page"] == target
        assert r["version"] == {"ok": False, "error": "Command plugin:app|version not allowed by ACL"}
    finally:
        app.close()
        if other:
            other.close()
