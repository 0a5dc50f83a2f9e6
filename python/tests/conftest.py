from pathlib import Path

import pytest

import kestrix

SOURCE = Path(__file__).resolve().parents[1]


def pytest_configure(config):
    # The tests are of the package as installed, never of the source tree.
    if Path(kestrix.__file__).resolve().parent == SOURCE / "kestrix":
        pytest.exit(f"kestrix was imported from the source tree ({kestrix.__file__}): "
                    "the tests run on the installed package (make test-python)", returncode=2)


@pytest.fixture(autouse=True)
def fresh_plugin():
    """Every test starts on a freshly loaded plug-in with no models, printing to sys.stdout."""
    kestrix.unload()
    kestrix.set_output(None)
    yield
    kestrix.unload()
    kestrix.set_output(None)


@pytest.fixture
def printed():
    """The text the plug-in prints during the test, one entry per call that printed."""
    texts = []
    kestrix.set_output(texts.append)
    return texts
