# SPDX-License-Identifier: MIT
"""The pip build of the Python package (pyproject.toml): CMake builds the
extension from the tenreal source tree around this folder, for the
interpreter running this build and its numpy, with the libraries it needs
(libtenreal, libnumtext, and libtenreal_cr where the tree has it) copied
beside it; the extension finds them there ($ORIGIN).  The wheel is thus
self-contained and independent of an installed libtenreal.

Environment: CMAKE (the cmake program), CMAKE_BUILD_PARALLEL_LEVEL (jobs),
TENREAL_CMAKE_BUILD_DIR (where CMake builds; default: setuptools' build
folder)."""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


def version():
    """The project's version, from its CMakeLists.txt."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(tenreal VERSION (\d+\.\d+\.\d+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        cmake = os.environ.get("CMAKE", "cmake")
        build = Path(os.environ.get("TENREAL_CMAKE_BUILD_DIR") or Path(self.build_temp) / "cmake")
        build.mkdir(parents=True, exist_ok=True)
        subprocess.run([
            cmake, "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
            "-DTENREAL_BUILD_TESTS=OFF", "-DTENREAL_BUILD_DEMOS=OFF",
            "-DTENREAL_BUILD_BENCHMARKS=OFF", "-DTENREAL_PYTHON_BUNDLE=ON",
            f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(4, os.cpu_count() or 1))
        subprocess.run([cmake, "--build", str(build), "--target", "tenreal_python", "-j", jobs],
                       check=True)
        package = build / "python" / "tenreal"
        target = Path(self.get_ext_fullpath(ext.name)).parent
        target.mkdir(parents=True, exist_ok=True)
        for f in package.iterdir():
            if f.suffix == ".so" or ".so." in f.name:
                if f.is_symlink():
                    continue                      # the versioned file itself goes in
                shutil.copy2(f, target / f.name)
        built = Path(self.get_ext_fullpath(ext.name))
        if not built.exists():
            raise RuntimeError(f"CMake did not build {built.name} in {package}")


setup(
    version=version(),
    packages=["tenreal"],
    ext_modules=[Extension("tenreal._tenreal", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
