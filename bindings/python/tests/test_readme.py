"""The README's Python examples run as they are, in a folder laid out like a
native build's source tree, and print what their comments say."""

import os
import re

import pytest

from conftest import SOURCE, run_python

ASSETS = os.environ.get("ZENTIL_ASSETS")


def readme_examples():
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    section = text.split("## Using it from Python\n", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"```python\n(.*?)```", section, re.S)


@pytest.mark.skipif(not ASSETS, reason="ZENTIL_ASSETS names no sample assets")
@pytest.mark.parametrize("code", readme_examples(), ids=lambda code: code.split("\n", 1)[0][:40])
def test_readme_example_runs(tmp_path, code, monkeypatch):
    build = tmp_path / "build" / "native" / "share" / "zentil"
    build.mkdir(parents=True)
    (build / "assets").symlink_to(ASSETS)
    monkeypatch.chdir(tmp_path)
    done = run_python(code)
    assert done.returncode == 0, done.stderr
    # print(...)  # what it prints
    expected = [m.group(1).split(":")[0].strip() for m in re.finditer(r"^\s*print\(.*\)\s+# (.*)$", code, re.M)]
    printed = done.stdout.splitlines()
    for want in expected:
        assert want in printed, "%r not printed; got %r" % (want, printed)
