"""Start-up on a session bus whose desktop portal is not running yet: the
first page does not wait for the portal to be started, and the portal's
colour scheme reaches the page once it answers. Pages come from
tests/e2e/pages/desktop."""
import shutil
import tempfile
import time
from pathlib import Path

import pytest

from harness import App, SessionBus

FAKE_PORTAL = Path(__file__).resolve().parent / "tools" / "fake_portal.py"
PORTAL_START_SECONDS = 3


class ActivatingBus:
    """A private session bus that starts the desktop portal on demand, as
    desktops do: with `portal` "late" the portal takes a few seconds to claim
    its name, preferring dark; with "never" it never claims it; with None the
    bus knows no portal at all."""

    def __init__(self, portal):
        self.dir = Path(tempfile.mkdtemp(prefix="lomira-e2e-bus-"))
        services = self.dir / "services"
        services.mkdir()
        # The portal reads commands from its standard input and ends with it:
        # a pipe that stays open keeps it running.
        command = {"late": f"sleep {PORTAL_START_SECONDS}; sleep 600 | exec /usr/bin/python3 {FAKE_PORTAL} 1",
                   "never": "exec sleep 600"}.get(portal)
        if command:
            (services / "org.freedesktop.portal.Desktop.service").write_text(
                f"[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/sh -c '{command}'\n")
        config = self.dir / "session.conf"
        config.write_text(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><include>/usr/share/dbus-1/session.conf</include><servicedir>{services}</servicedir></busconfig>
""")
        self.bus = SessionBus(config)

    def env(self):
        return self.bus.env()

    def close(self):
        self.bus.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def first_theme(xserver, server, bus):
    """The app's theme as its first page reports it, and how long after the
    start that report came."""
    started = time.monotonic()
    app = App(xserver, server.url("desktop/theme.html"), env=bus.env(), unset=("GTK_THEME",))
    try:
        r = server.wait_report(timeout=30, match=lambda r: "theme" in r or "error" in r)
        assert "error" not in r, r
        return app, r, time.monotonic() - started
    except BaseException:
        app.close()
        raise


@pytest.mark.parametrize("portal", ["late", "never"], ids=["portal starts late", "portal never starts"])
def test_the_first_page_does_not_wait_for_the_portal_to_start(xserver, server, portal):
    plain = ActivatingBus(portal=None)
    try:
        app, _, without_portal = first_theme(xserver, server, plain)
        app.close()
    finally:
        plain.close()

    bus = ActivatingBus(portal=portal)
    try:
        app, first, waiting = first_theme(xserver, server, bus)
        try:
            print(f"\n[measured] first page {without_portal:.2f} s without a portal, {waiting:.2f} s while one starts")
            # Asking the portal must not hold the page up while it is started.
            assert waiting < without_portal + 1.0
            assert first == {"theme": "light", "dark": False}
            if portal == "late":
                # Once started, the portal's preference (dark) decides.
                r = server.wait_report(timeout=PORTAL_START_SECONDS + 10, match=lambda r: "changed" in r)
                assert r["changed"] == "dark"
                assert server.wait_report(match=lambda r: "media" in r) == {"media": True}
            assert app.proc.poll() is None
        finally:
            app.close()
    finally:
        bus.close()
