# SPDX-License-Identifier: MIT
"""The import refuses a numpy whose longdouble is not the x87 format; the
check is run here on the facts other platforms would report."""
import numpy as np
import pytest

from tenreal import _format

X87_ONE = bytes([0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F])

PLATFORMS = {
    # machine, itemsize, nmant, bytes of 1.0
    "aarch64 Linux (binary128)": ("aarch64", 16, 112, bytes(14) + b"\xff\x3f"),
    "ppc64le (double-double)": ("ppc64le", 16, 105, bytes(16)),
    "Windows x64 (MSVC: long double is double)": ("AMD64", 8, 52,
                                                  bytes(6) + b"\xf0\x3f"),
    "x86-64 with a double longdouble": ("x86_64", 8, 52, bytes(6) + b"\xf0\x3f"),
    "x86-64 with a binary128 longdouble": ("x86_64", 16, 112, bytes(14) + b"\xff\x3f"),
    "x86 with a foreign layout": ("i686", 12, 63, bytes(12)),
}


@pytest.mark.parametrize("platform", sorted(PLATFORMS))
def test_other_formats_are_refused(platform):
    assert _format.longdouble_problem(*PLATFORMS[platform]) is not None


def test_this_machine_and_x87_layouts_pass():
    assert _format.longdouble_problem("x86_64", 16, 63, X87_ONE + bytes(6)) is None
    assert _format.longdouble_problem("i686", 12, 63, X87_ONE + bytes(2)) is None
    _format.check()


def test_the_import_error_says_why(monkeypatch):
    import platform
    monkeypatch.setattr(platform, "machine", lambda: "aarch64")
    with pytest.raises(ImportError, match="x87 80-bit .*aarch64"):
        _format.check()
    monkeypatch.setattr(platform, "machine", lambda: "x86_64")
    real_finfo = np.finfo
    monkeypatch.setattr(np, "finfo", lambda t: type("F", (), {"nmant": 52})()
                        if t is np.longdouble else real_finfo(t))
    with pytest.raises(ImportError, match="IEEE double"):
        _format.check()
