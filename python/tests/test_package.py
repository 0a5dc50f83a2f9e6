"""The package as pip installs it: its libraries inside, found with no
environment variable; KESTRIX_LIBRARY overriding; the project's version."""

import importlib.metadata
import os
import shutil
import subprocess
import sys
from pathlib import Path

import kestrix

ROOT = Path(__file__).resolve().parents[2]
PACKAGE = Path(kestrix.__file__).parent


def python(code, cwd, **environment):
    env = {k: v for k, v in os.environ.items() if not k.startswith("KESTRIX")}
    env.update(environment)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, cwd=cwd, env=env)


SOLVE = ("import kestrix; r = kestrix.solve([-1, -2], A_ub=[[1, 1]], b_ub=[3]); "
         "print(r.status, round(r.fun, 9), list(r.x.round(9)))")


def test_the_installed_package_solves_with_no_environment_variable(tmp_path):
    done = python(SOLVE, tmp_path)
    assert (done.stdout, done.stderr) == ("0 -6.0 [0.0, 3.0]\n", "")


def test_the_package_carries_its_libraries_and_the_projects_version():
    assert sorted(p.name for p in PACKAGE.glob("*.so")) == ["libkestrix.so", "libkestrix_host_c.so"]
    version = (ROOT / "VERSION").read_text().strip()
    assert kestrix.__version__ == importlib.metadata.version("kestrix") == version
    for library in PACKAGE.glob("*.so"):
        assert b"/python/build/" not in library.read_bytes(), library


def test_kestrix_library_overrides_the_plugin_inside_the_package(tmp_path):
    missing = tmp_path / "libkestrix.so"
    done = python(SOLVE, tmp_path, KESTRIX_LIBRARY=str(missing))
    assert done.returncode == 1
    assert done.stderr.splitlines()[-1] == (f"OSError: cannot load the plug-in: {missing}: "
                                            "cannot open shared object file: No such file or directory")
    copy = tmp_path / "copy" / "libkestrix.so"
    copy.parent.mkdir()
    shutil.copyfile(PACKAGE / "libkestrix.so", copy)
    done = python(SOLVE + "; print(sum(str(__import__('pathlib').Path(" + repr(str(copy)) + ")) in line "
                  "for line in open('/proc/self/maps')) > 0)", tmp_path, KESTRIX_LIBRARY=str(copy))
    assert (done.stdout, done.stderr) == ("0 -6.0 [0.0, 3.0]\nTrue\n", "")
