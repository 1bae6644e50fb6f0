"""Path, image and resources commands over the real bridge; the Debian package:
its contents, and the bundle type that an executable installed from it reports.
Pages come from tests/e2e/pages/path."""
import os
import shutil
import struct
import subprocess
import sys
from pathlib import Path

import pytest

from harness import App, BUILD_DIR, TESTSHELL

PATCH_TOOL = Path(__file__).resolve().parents[2] / "packaging" / "patch_bundle_type.py"
APP_ID = "org.lomira.ai.desktop"
NUMBERS = ", ".join(str(n) for n in range(1, 24))
MARKER = b"__SHELL_BUNDLE_TYPE_VAR_"


def ok(value):
    return {"ok": True, "value": value}


def err(text):
    return {"ok": False, "error": text}


def run_page(xserver, server, page, **kw):
    app = App(xserver, server.url(page), **kw)
    try:
        report = server.wait_report(timeout=60)
        assert "pageError" not in report, report["pageError"]
        return app, report
    except BaseException:
        app.close()
        raise


def test_path_image_and_resources_commands(xserver, server, tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    app, r = run_page(xserver, server, "path/commands.html", env={"HOME": str(home)})
    config_home = Path(app.tmp) / "config"  # the harness's XDG_CONFIG_HOME
    app.close()

    assert r["home"] == ok(str(home))
    assert r["appConfig"] == ok(f"{config_home}/{APP_ID}/a/b")
    assert r["absolute"] == ok("/etc/hosts")
    # The test shell runs from the build tree: its folder is the resource folder.
    assert r["resource"] == ok(f"{BUILD_DIR.resolve()}/_root_/etc/hosts")
    assert r["outOfRange"] == err("invalid args `directory` for command `resolve_directory`: "
                                  f"invalid value: 24, expected one of: {NUMBERS}")
    assert r["traversal"] == err("invalid args `path` for command `resolve_directory`: "
                                 "cannot traverse directory, rewrite the path without the use of `../`")
    assert r["join"] == ok("b") and r["joinEmpty"] == ok(".")
    assert r["normalize"] == ok("a/b/c/")
    assert r["resolve"] == ok(os.path.join(os.getcwd(), "y"))
    assert r["dirname"] == err("path does not have a parent")
    assert r["extname"] == ok("gz") and r["basename"] == ok("b") and r["isAbsolute"] == ok(True)
    assert r["sep"] == {"sep": "/", "delimiter": ":"}

    rid = r["created"]["value"]
    assert r["created"]["ok"] and isinstance(rid, int) and 0 <= rid < 2 ** 32
    assert r["otherId"] != rid
    assert r["size"] == ok({"width": 10, "height": 10})
    assert r["rgba"] == ok([7, 250])
    assert r["rgbaMissing"] == err("invalid args `rid` for command `rgba`: command rgba missing required key rid")
    assert r["fromBytes"] == err(
        "from_bytes is only supported when the build includes the ICO or PNG image-decoding feature")
    assert r["closeFirst"] == ok(None)
    assert r["closeSecond"] == err(f"The resource id {rid} is invalid.")
    assert r["sizeAfterClose"] == err(f"The resource id {rid} is invalid.")
    assert r["bundleType"] == ok("app")


# ---- the Debian package ----------------------------------------------------------

def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", path
    return struct.unpack(">II", data[16:24])


def test_deb_holds_the_installed_application(deb):
    package, root = deb
    fields = {f: subprocess.run(["dpkg-deb", "-f", str(package), f], capture_output=True, text=True,
                                check=True).stdout.strip()
              for f in ["Package", "Version", "Architecture", "Depends", "Section"]}
    assert fields["Package"] == "lomira-ai" and fields["Version"] == "0.1.0"
    assert fields["Architecture"] == subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                                    text=True).stdout.strip()
    for dependency in ["libwebkit2gtk-4.1-0", "libgtk-3-0", "libicu72"]:
        assert dependency in fields["Depends"]

    usr = root / "usr"
    desktop = usr / "share/applications" / f"{APP_ID}.desktop"
    metainfo = usr / "share/metainfo" / f"{APP_ID}.metainfo.xml"
    result = subprocess.run(["desktop-file-validate", str(desktop)], capture_output=True, text=True)
    assert result.returncode == 0 and "error" not in result.stdout, result.stdout
    entry = desktop.read_text()
    assert "\nExec=lomira-ai\n" in entry and f"\nIcon={APP_ID}\n" in entry
    result = subprocess.run(["appstreamcli", "validate", "--no-net", str(metainfo)], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    for size in [32, 128, 256]:
        assert png_size(usr / f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png") == (size, size)
    assert (usr / "share/lomira-ai").is_dir()
    assert (usr / "lib/lomira-ai/web-extensions/liblomira-web-extension.so").is_file()

    # The executable is marked as installed from a Debian package, and links.
    product = usr / "bin/lomira-ai"
    data = product.read_bytes()
    assert data.count(MARKER + b"DEB") == 1 and data.count(MARKER + b"UNK") == 0
    assert os.access(product, os.X_OK)
    ldd = subprocess.run(["ldd", str(product)], capture_output=True, text=True)
    assert ldd.returncode == 0 and "not found" not in ldd.stdout, ldd.stdout


def test_executable_installed_from_the_deb_reports_deb(deb, xserver, server):
    # The product opens its compiled-in service address, so the test shell (the
    # same program with a settable start address) stands in for it: dropped
    # into the extracted package beside the product and marked the way the
    # package build marks the product.
    _, root = deb
    shell = root / "usr/bin/lomira-ai-testshell"
    shutil.copy2(TESTSHELL, shell)
    result = subprocess.run([sys.executable, str(PATCH_TOOL), str(shell), "DEB"], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr

    app, r = run_page(xserver, server, "path/bundle.html", binary=shell)
    app.close()
    assert r["bundleType"] == ok("deb")
    # Installed: the resource folder is <prefix>/share/lomira-ai.
    assert r["resource"] == ok(str((root / "usr/share/lomira-ai").resolve()))

    # Marking again finds no unmarked marker, and a file without one fails too.
    for target in [shell, root / "usr/share/applications" / f"{APP_ID}.desktop"]:
        result = subprocess.run([sys.executable, str(PATCH_TOOL), str(target), "DEB"], capture_output=True, text=True)
        assert result.returncode == 1 and "exactly once, found it 0 times" in result.stderr, result.stderr
    result = subprocess.run([sys.executable, str(PATCH_TOOL), str(shell), "ZIP"], capture_output=True, text=True)
    assert result.returncode == 1 and "unknown bundle type" in result.stderr
