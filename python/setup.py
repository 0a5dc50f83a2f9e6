"""Builds the kestrix wheel: the Python package with the plug-in, the host
library and the command reference inside it.

The libraries come from the project's CMake build, made in the wheel's own
build folder; the version is the project's, from VERSION.
"""

import os
import shutil
import subprocess
from pathlib import Path

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

ROOT = Path(__file__).resolve().parent.parent
# What the package carries besides its Python files: name in the package -> source.
CARRIED = {
    "commands.json": ROOT / "docs" / "commands.json",
    "solve-defaults.json": ROOT / "docs" / "solve-defaults.json",
    "LICENSE": ROOT / "LICENSE",
}
LIBRARIES = {"libkestrix.so": "kestrix", "libkestrix_host_c.so": "kestrix_host_c"}


class BuildWithLibraries(build_py):
    """build_py, then the libraries through CMake, then the carried files."""

    def run(self):
        super().run()
        package = Path(self.build_lib) / "kestrix"
        cmake_dir = Path(self.get_finalized_command("build").build_temp) / "cmake"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        for command in (
            ["cmake", "-S", str(ROOT), "-B", str(cmake_dir), "-DCMAKE_BUILD_TYPE=Release",
             "-DKESTRIX_TESTS=OFF"],
            ["cmake", "--build", str(cmake_dir), "--parallel", jobs, "--target", *LIBRARIES.values()],
        ):
            try:
                subprocess.run(command, check=True)
            except FileNotFoundError:
                raise SystemExit("building kestrix needs CMake, a C++17 compiler and lp_solve 5.5's "
                                 "development files (Debian: apt install cmake g++ liblpsolve55-dev)")
        for name in LIBRARIES:
            shutil.copyfile(cmake_dir / name, package / name)  # the file the link names
        for name, source in CARRIED.items():
            shutil.copyfile(source, package / name)


class BinaryDistribution(Distribution):
    """The wheel holds native libraries, so it is built for one platform."""

    def has_ext_modules(self):
        return True


setup(
    version=(ROOT / "VERSION").read_text().strip(),
    cmdclass={"build_py": BuildWithLibraries},
    distclass=BinaryDistribution,
)
