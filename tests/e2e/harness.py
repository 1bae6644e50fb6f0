"""End-to-end harness: a private X server, a page server on 127.0.0.1 and the
real app binary.

Pages report back to the test by POSTing JSON to /report on the page server;
tests wait for those reports with `server.wait_report()`.
"""
import http.server
import json
import os
import queue
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

BUILD_DIR = Path(os.environ.get("LOMIRA_BUILD_DIR", Path(__file__).resolve().parents[2] / "build"))
PAGES_DIR = Path(__file__).resolve().parent / "pages"
TESTSHELL = BUILD_DIR / "lomira-ai-testshell"
PRODUCT = BUILD_DIR / "lomira-ai"


def alternating(programs, runs):
    """(run, program) for `runs` runs of every program in turn, the order
    reversed every other run, so that a change in the machine's speed falls on
    all of them alike."""
    programs = list(programs)
    for run in range(runs):
        for program in programs if run % 2 == 0 else programs[::-1]:
            yield run, program


def _sanitizer():
    """The sanitizer the build under test was made with, or None."""
    try:
        for line in (BUILD_DIR / "CMakeCache.txt").read_text().splitlines():
            if line.startswith("LOMIRA_SANITIZE:"):
                value = line.split("=", 1)[1]
                return value if value in ("address", "thread") else None
    except OSError:
        pass
    return None


SANITIZER = _sanitizer()


class XServer:
    """Xvfb on a free display, optionally with a window manager."""

    def __init__(self, width=1920, height=1080, window_manager=False):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        # The first key that xdotool sends through the XTEST device makes the
        # server switch the core keyboard to that device and tell every client
        # that the keyboard changed; a window manager then drops and re-takes
        # its key bindings, and a key that lands in between (Alt+F4) reaches
        # the focused window instead. One key before any client connects makes
        # the switch while nobody listens.
        self.xdotool("key", "shift")
        self.wm = None
        if window_manager:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self._wait_for_window_manager()

    def _wait_for_window_manager(self, timeout=10):
        """Until the window manager has taken the screen: it names its check
        window on the root window once it has selected the root's events."""
        deadline = time.time() + timeout
        while True:
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env(),
                                 capture_output=True, text=True, timeout=10).stdout
            if "window id" in out:
                return
            if self.wm.poll() is not None or time.time() > deadline:
                raise RuntimeError("the window manager did not start")
            time.sleep(0.02)

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env(), capture_output=True,
                                text=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError(f"xdotool {args} failed: {result.stderr}")
        return result.stdout.strip()

    def find_window(self, name, timeout=10):
        """The X id of a visible window whose title matches `name`, or None
        when none shows within `timeout` seconds."""
        deadline = time.time() + timeout
        while True:
            found = self.xdotool("search", "--onlyvisible", "--name", name, check=False)
            if found:
                return found.split()[0]
            if time.time() >= deadline:
                return None
            time.sleep(0.2)

    def popups(self):
        """The mapped override-redirect windows on the screen (menus and other
        popups), by X id."""
        out = []
        for wid in self.xdotool("search", "--onlyvisible", "--maxdepth", "1", "--name", "", check=False).split():
            info = subprocess.run(["xwininfo", "-id", wid], env=self.env(), capture_output=True, text=True,
                                  timeout=30).stdout
            if "Override Redirect State: yes" in info:
                out.append(wid)
        return out

    def wait_for_popups(self, present=True, timeout=15):
        """Until a popup is mapped (or, with `present` false, until none is)."""
        deadline = time.time() + timeout
        while bool(self.popups()) != present:
            if time.time() > deadline:
                raise TimeoutError("a popup was mapped" if not present else "no popup was mapped")
            time.sleep(0.02)

    def close(self):
        for p in (self.wm, self.proc):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()


class _Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def _route(self):
        return self.server.owner.routes.get(self.path.split("?")[0])

    def do_GET(self):
        route = self._route()
        if route is not None:
            status, headers, body = route(self)
        else:
            path = self.path.split("?")[0].lstrip("/") or "index.html"
            root = self.server.owner.root
            for prefix, folder in self.server.owner.mounts.items():
                if path.startswith(prefix + "/"):
                    root, path = Path(folder), path[len(prefix) + 1:]
                    break
            file = (root / path).resolve()
            if not file.is_relative_to(root.resolve()) or not file.is_file():
                status, headers, body = 404, {"Content-Type": "text/plain"}, b"not found"
            else:
                ctype = "text/html" if file.suffix == ".html" else "application/javascript" \
                    if file.suffix == ".js" else "application/octet-stream"
                status, headers, body = 200, {"Content-Type": ctype}, file.read_bytes()
        self.send_response(status)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        data = self.rfile.read(length)
        if self.path.startswith("/report"):
            try:
                self.server.owner.reports.put(json.loads(data))
            except ValueError:
                self.server.owner.reports.put({"unparsable": data.decode("utf-8", "replace")})
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_OPTIONS(self):
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Headers", "*")
        self.send_header("Content-Length", "0")
        self.end_headers()


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A document that left (or a request the engine cancelled) closes its
        # connection before the answer is written: not a fault of the test.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


class PageServer:
    """Serves a folder on 127.0.0.1 and collects the pages' reports."""

    def __init__(self, root=PAGES_DIR, host="127.0.0.1", port=0, mounts=None):
        self.root = Path(root)
        # URL prefix (without slashes) -> folder served under it, beside root.
        self.mounts = dict(mounts or {})
        self.reports = queue.Queue()
        self.routes = {}
        self.httpd = _Server((host, port), _Handler)
        self.httpd.owner = self
        self.port = self.httpd.server_address[1]
        self.host = host
        # A short poll: close() waits for the loop to see it.
        self.thread = threading.Thread(target=self.httpd.serve_forever, kwargs={"poll_interval": 0.02}, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return f"http://{self.host}:{self.port}/{path.lstrip('/')}"

    def wait_report(self, timeout=20, match=None):
        """The next report (for which `match(report)` holds, when given)."""
        deadline = time.time() + timeout
        while True:
            remaining = deadline - time.time()
            if remaining <= 0:
                raise TimeoutError("no report from the page")
            try:
                report = self.reports.get(timeout=remaining)
            except queue.Empty:
                raise TimeoutError("no report from the page")
            if match is None or match(report):
                return report

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Markers:
    """Markers the test sends down the path of the page's events: a page that
    runs `relayMarkers()` (pages/events/lib.js) asks /marker for the next one,
    emits it through the shell and reports {"marker": n} from its listener. A
    report the page made before that one reaches the test before it."""

    def __init__(self, server):
        self.server = server
        self.sent = 0
        self.changed = threading.Condition()
        server.routes["/marker"] = self._answer

    def _answer(self, handler):
        after = int(handler.path.split("after=")[1])
        with self.changed:
            self.changed.wait_for(lambda: self.sent > after, timeout=10)
            return 200, {"Content-Type": "text/plain"}, str(self.sent).encode()

    def send(self):
        with self.changed:
            self.sent += 1
            self.changed.notify_all()
            return self.sent

    def reports_until_marker(self, match, ready=lambda reports: True, timeout=20):
        """Reports for which `match` holds: those that arrive until `ready(reports)`
        holds (or `timeout` passes), then those that arrive before a marker sent
        after them comes back."""
        reports = []
        deadline = time.time() + timeout
        try:
            while not ready(reports):
                reports.append(self.server.wait_report(timeout=deadline - time.time(), match=match))
        except TimeoutError:
            return reports
        n = self.send()
        while True:
            r = self.server.wait_report(timeout=timeout, match=lambda r: r.get("marker") == n or match(r))
            if r.get("marker") == n:
                return reports
            reports.append(r)


class App:
    """The app binary running in `xserver`."""

    def __init__(self, xserver, start_url=None, binary=TESTSHELL, args=(), env=None, data_home=None, unset=()):
        self.xserver = xserver
        self.tmp = tempfile.mkdtemp(prefix="lomira-e2e-")
        home = data_home or self.tmp
        full_env = xserver.env()
        full_env.update({
            "XDG_DATA_HOME": str(Path(home) / "data"),
            "XDG_CACHE_HOME": str(Path(home) / "cache"),
            "XDG_CONFIG_HOME": str(Path(home) / "config"),
            "NO_AT_BRIDGE": "1",
            "GDK_BACKEND": "x11",
        })
        if start_url is not None:
            full_env["LOMIRA_TEST_START_URL"] = start_url
        full_env.update(env or {})
        for name in unset:
            full_env.pop(name, None)
        self.proc = subprocess.Popen([str(binary), *args], env=full_env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        self._out = None

    def wait(self, timeout=20):
        try:
            out, err = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
            raise
        self._out = (out.decode(errors="replace"), err.decode(errors="replace"))
        return self.proc.returncode

    @property
    def stderr(self):
        return self._out[1] if self._out else ""

    def window_id(self, timeout=20):
        """The X id of the app's top-level window titled "lomira.ai"."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            out = self.xserver.xdotool("search", "--onlyvisible", "--pid", self.proc.pid, "--name", r"^lomira\.ai$",
                                       check=False)
            if out:
                return out.splitlines()[0]
            if self.proc.poll() is not None:
                raise RuntimeError(f"app exited early with {self.proc.returncode}")
            time.sleep(0.1)
        raise TimeoutError("app window did not appear")

    def key(self, keys):
        wid = self.window_id()
        self.xserver.xdotool("windowactivate", "--sync", wid, check=False)
        self.xserver.xdotool("windowfocus", "--sync", wid, check=False)
        self.xserver.xdotool("key", "--clearmodifiers", keys)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


class SessionBus:
    """A private D-Bus session bus (Debian's dbus-daemon), for tests of what the
    app does where a desktop session bus runs. With `config` the bus reads that
    configuration file (to add service folders, say); the bus and the services
    it starts share a process session of their own, which close() ends."""

    def __init__(self, config="/usr/share/dbus-1/session.conf"):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
             "--address=unix:tmpdir=/tmp", f"--print-address={write_fd}"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            self.address = f.readline().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon did not start")

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def close(self):
        # The bus and the services it started.
        try:
            os.killpg(self.proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()


class FakePortal:
    """tools/fake_portal.py on `bus`: the desktop portal's colour scheme and
    network monitor, changed by the test."""

    def __init__(self, bus, colour_scheme=0, network="up"):
        # Debian's python3, which has python3-gi.
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", str(Path(__file__).resolve().parent / "tools" / "fake_portal.py"),
             str(colour_scheme), network],
            env={**os.environ, **bus.env()}, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            raise RuntimeError("the fake portal did not start")

    def _say(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().strip()
        if answer != line:
            raise RuntimeError(f"the fake portal answered {answer!r} to {line!r}")

    def set_colour_scheme(self, value):
        self._say(f"set {value}")

    def set_network(self, up):
        self._say("network up" if up else "network down")

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(10)
