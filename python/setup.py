"""Builds the kestrix wheel: the Python package with the plug-in, the host
library and the command reference inside it.

The libraries come from the project's CMake build, made in the wheel's own
build folder; the version is the project's, from VERSION. A distribution's
package build sets two variables: KESTRIX_CMAKE_BUILD, a CMake build of the
project already made, whose libraries are taken as they are (the project is
built once), and KESTRIX_SYSTEM_PLUGIN, by which the package carries no
plug-in and loads the one installed for the system (Debian's libkestrix1).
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
        libraries = {name: target for name, target in LIBRARIES.items()
                     if not (os.environ.get("KESTRIX_SYSTEM_PLUGIN") and target == "kestrix")}
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        commands = []
        cmake_dir = os.environ.get("KESTRIX_CMAKE_BUILD")
        if not cmake_dir:
            cmake_dir = Path(self.get_finalized_command("build").build_temp) / "cmake"
            commands.append(["cmake", "-S", str(ROOT), "-B", str(cmake_dir), "-DCMAKE_BUILD_TYPE=Release",
                             "-DKESTRIX_TESTS=OFF"])
        cmake_dir = Path(cmake_dir)
        commands.append(["cmake", "--build", str(cmake_dir), "--parallel", jobs,
                         "--target", *libraries.values()])
        for command in commands:
            try:
                subprocess.run(command, check=True)
            except FileNotFoundError:
                raise SystemExit("building kestrix needs CMake, a C++17 compiler and lp_solve 5.5's "
                                 "development files (Debian: apt install cmake g++ liblpsolve55-dev)")
        for name in libraries:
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
