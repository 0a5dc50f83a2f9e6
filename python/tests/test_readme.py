"""The Python examples of the README and the guides run as they stand there."""

import doctest
import re
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
PAGES = ["README.md"] + sorted(str(p.relative_to(ROOT)) for p in (ROOT / "docs").glob("*.md"))
PAGES_WITH_EXAMPLES = [p for p in PAGES if "```pycon\n" in (ROOT / p).read_text(encoding="utf-8")]


def test_the_python_guide_and_the_readme_have_examples():
    assert {"README.md", "docs/python.md"} <= set(PAGES_WITH_EXAMPLES)


@pytest.mark.parametrize("page", PAGES_WITH_EXAMPLES)
def test_the_examples_print_what_the_page_shows(page, monkeypatch):
    text = (ROOT / page).read_text(encoding="utf-8")
    examples = "\n".join(re.findall(r"^```pycon\n(.*?)^```$", text, re.M | re.S))
    monkeypatch.chdir(ROOT)  # the tutorial reads examples/farm.lp
    test = doctest.DocTestParser().get_doctest(examples, {}, page, str(ROOT / page), 0)
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    report = []
    runner.run(test, out=report.append)
    assert runner.tries > 0 and runner.failures == 0, "".join(report)
