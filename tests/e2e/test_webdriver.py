"""SHELL_WEBVIEW_AUTOMATION=true: the engine's WebDriver (WebKitWebDriver) drives
the app's own window, as a page developer's end-to-end tests would."""
import json
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

import pytest

from harness import TESTSHELL

DRIVER = shutil.which("WebKitWebDriver")


class WebDriver:
    """The few WebDriver endpoints the test needs, over plain HTTP."""

    def __init__(self, env):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        self.proc = subprocess.Popen([DRIVER, f"--port={self.port}"], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                self.call("GET", "/status")
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("WebKitWebDriver did not start")

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as response:
                return json.loads(response.read())["value"]
        except urllib.error.HTTPError as e:
            raise AssertionError(f"{method} {path}: {e.code} {e.read().decode()}")

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


@pytest.mark.skipif(DRIVER is None, reason="WebKitWebDriver (webkit2gtk-driver) is not installed")
def test_webdriver_drives_the_app_window(xserver, server):
    home = tempfile.mkdtemp(prefix="lomira-e2e-webdriver-")
    env = xserver.env()
    env.update({"SHELL_WEBVIEW_AUTOMATION": "true", "LOMIRA_TEST_START_URL": server.url("events/other.html"),
                "XDG_DATA_HOME": f"{home}/data", "XDG_CACHE_HOME": f"{home}/cache",
                "XDG_CONFIG_HOME": f"{home}/config", "GDK_BACKEND": "x11", "NO_AT_BRIDGE": "1"})
    driver = WebDriver(env)
    try:
        session = driver.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": str(TESTSHELL), "args": []}}}})
        sid = session["sessionId"]
        assert session["capabilities"]["browserName"] == "lomira-ai"
        # The session works in the app's own window, on its start page, with the bridge.
        assert driver.call("GET", f"/session/{sid}/url") == server.url("events/other.html")
        assert xserver.xdotool("search", "--onlyvisible", "--name", r"^lomira\.ai$", check=False)
        driver.call("POST", f"/session/{sid}/url", {"url": server.url("events/title.html")})
        # The page changes its own title 200 ms after loading: either is the document's title.
        assert driver.call("GET", f"/session/{sid}/title") in ("A title of the page", "Changed by the page")
        answer = driver.call("POST", f"/session/{sid}/execute/async", {"args": [], "script": """
            const done = arguments[arguments.length - 1];
            window.__SHELL_INTERNALS__.invoke('plugin:event|emit', { event: 'from-webdriver' })
              .then(function (v) { done({ ok: v }); }, function (e) { done({ error: e }); });"""})
        assert answer == {"ok": None}
        # Ending the session closes the window, and the app with it.
        driver.call("DELETE", f"/session/{sid}")
        deadline = time.time() + 10
        while time.time() < deadline and xserver.xdotool("search", "--name", r"^lomira\.ai$", check=False):
            time.sleep(0.2)
        assert not xserver.xdotool("search", "--name", r"^lomira\.ai$", check=False)
    finally:
        driver.close()
        shutil.rmtree(home, ignore_errors=True)

