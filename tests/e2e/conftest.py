import pytest

from harness import XServer, PageServer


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
