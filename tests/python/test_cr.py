# SPDX-License-Identifier: MIT
"""tenreal.cr: one ufunc per function of tenreal_cr's lists, each element
bit for bit the C call's result with the C call's flags (through ctypes on
the same library), under every rounding and precision the context sets."""
import ctypes
import os
import re
import zlib

import numpy as np
import pytest

import tenreal
from conftest import CLASS_TABLE, bits, from_bytes, random_bits, random_values, ref

try:
    import tenreal.cr as cr
except ImportError as e:
    cr, missing = None, e

needs_cr = pytest.mark.skipif(cr is None, reason="this build has no tenreal_cr")


def test_the_import_says_whether_the_build_has_the_library():
    if cr is None:
        assert "no correctly rounded library" in str(missing)
        assert "TENREAL_CR_LIBRARY" not in os.environ
    else:
        assert "TENREAL_CR_LIBRARY" in os.environ


def _lists():
    """The names in the header's TENREAL_CR_UNARY and TENREAL_CR_BINARY."""
    if cr is None:
        return {"UNARY": [], "BINARY": []}
    with open(os.environ["TENREAL_CR_HEADER"], encoding="utf-8") as f:
        text = f.read()
    out = {}
    for macro in ("UNARY", "BINARY"):
        m = re.search(r"#define\s+TENREAL_CR_" + macro + r"\(X\)((?:[^\n]*\\\n)*[^\n]*)", text)
        out[macro] = re.findall(r"X\((\w+)\)", m.group(1)) if m else []
    return out


LISTS = _lists()
# sincos, outside the lists, where the header declares it
EXTRA = ["sincos"] if cr is not None and re.search(r"\btenreal_cr_sincos\s*\(", open(
    os.environ["TENREAL_CR_HEADER"], encoding="utf-8").read()) else []
_lib = None


def lib():
    global _lib
    if _lib is None:
        _lib = ctypes.CDLL(os.environ["TENREAL_CR_LIBRARY"])
    return _lib


def oracle(name, *args):
    outs = [ctypes.create_string_buffer(10) for _ in range(2 if name == "sincos" else 1)]
    ref().tenreal_clear87()
    getattr(lib(), "tenreal_cr_" + name)(*[ctypes.create_string_buffer(a, 10) for a in args], *outs)
    flags = ref().tenreal_get_status() & 0x3F
    ref().tenreal_clear87()
    return [o.raw for o in outs], flags


@needs_cr
def test_every_listed_function_is_a_ufunc():
    assert set(cr.__all__) == set(LISTS["UNARY"]) | set(LISTS["BINARY"]) | set(EXTRA)
    for name in cr.__all__:
        assert isinstance(getattr(cr, name), np.ufunc)
        assert f"tenreal_cr_{name}" in getattr(cr, name).__doc__


MODES = [("nearest", 64), ("up", 64), ("down", 53), ("zero", 24)]


@needs_cr
@pytest.mark.parametrize("name", LISTS["UNARY"] + EXTRA + LISTS["BINARY"])
@pytest.mark.parametrize("mode,precision", MODES)
def test_bits_and_flags_as_the_c_call(name, mode, precision):
    rng = np.random.default_rng(zlib.crc32(name.encode()) + precision)
    values = CLASS_TABLE + random_bits(rng, 100) + bits(random_values(rng, 100, -10, 10))
    binary = name in LISTS["BINARY"]
    others = values[::-1] if binary else None
    with tenreal.rounding(mode), tenreal.precision(precision):
        args = (from_bytes(values), from_bytes(others)) if binary else (from_bytes(values),)
        with np.errstate(all="ignore"):
            got = getattr(cr, name)(*args)
        got = [bits(g) for g in got] if name == "sincos" else [bits(got)]
        for k, v in enumerate(values):
            want, flags = oracle(name, v, *([others[k]] if binary else []))
            assert [g[k] for g in got] == want, (name, v.hex())
            with tenreal.raised() as r, np.errstate(all="ignore"):
                getattr(cr, name)(*[from_bytes([a]) for a in ([v, others[k]] if binary else [v])])
            assert int(r.flags) == flags, (name, v.hex())
