import subprocess

import pytest

from harness import BUILD_DIR, XServer, PageServer


@pytest.fixture
def xserver():
    x = XServer()
    yield x
    x.close()


@pytest.fixture
def wm_xserver():
    x = XServer(window_manager=True)
    yield x
    x.close()


@pytest.fixture
def server():
    s = PageServer()
    yield s
    s.close()


@pytest.fixture(scope="session")
def deb(tmp_path_factory):
    """The .deb built by CPack from the build tree, and its files extracted."""
    for needed in [BUILD_DIR / "lomira-ai", BUILD_DIR / "packaging" / "icons" / "256x256.png"]:
        assert needed.exists(), f"{needed} is missing: build the default target first"
    out = tmp_path_factory.mktemp("deb")
    result = subprocess.run(["cpack", "-G", "DEB", "-B", str(out), "--config", str(BUILD_DIR / "CPackConfig.cmake")],
                            capture_output=True, text=True, timeout=600)
    assert result.returncode == 0, result.stdout + result.stderr
    packages = list(out.glob("lomira-ai_*.deb"))
    assert len(packages) == 1, list(out.iterdir())
    root = out / "root"
    subprocess.run(["dpkg-deb", "-x", str(packages[0]), str(root)], check=True)
    return packages[0], root
