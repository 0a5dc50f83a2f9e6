import pytest

import kestrix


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
