# SPDX-License-Identifier: MIT
"""Shared fixtures: a known x87 state for every test, the library through
ctypes as the reference, and a table of values of every class."""
import ctypes
import os
import struct

import numpy as np
import pytest

import tenreal

CW_DEFAULT = 0x037F


@pytest.fixture(autouse=True)
def known_fpu_state():
    """Every test starts and ends with all exceptions masked, 64-bit
    precision, rounding to nearest and no flag set."""
    lib = ref()
    lib.tenreal_loadcw(CW_DEFAULT)
    lib.tenreal_clear87()
    yield
    lib.tenreal_clear87()
    lib.tenreal_loadcw(CW_DEFAULT)


_lib = None


def ref():
    """libtenreal, loaded by ctypes from TENREAL_LIBRARY (the same library the
    extension uses, so the calls share its state)."""
    global _lib
    if _lib is None:
        _lib = ctypes.CDLL(os.environ.get("TENREAL_LIBRARY", "libtenreal.so.1"))
        for name in ("tenreal_storecw", "tenreal_get_status", "tenreal_exceptionflags"):
            getattr(_lib, name).restype = ctypes.c_uint32
        _lib.tenreal_loadcw.argtypes = [ctypes.c_uint32]
        _lib.tenreal_loadcw2.argtypes = [ctypes.c_uint32]
        _lib.tenreal_exceptionflags.argtypes = [ctypes.c_uint32]
    return _lib


def ext(sign, exponent, significand):
    """The 10 bytes of an x87 value."""
    return struct.pack("<QH", significand, (sign << 15) | exponent)


def from_bytes(values):
    """A longdouble array holding exactly these 10-byte patterns."""
    return tenreal.unpack(b"".join(values))


def bits(a):
    """The 10 value bytes of each element of a longdouble array, in C order."""
    a = np.ascontiguousarray(a, dtype=np.longdouble).reshape(-1)
    return [bytes(r) for r in a.view(np.uint8).reshape(-1, 16)[:, :10]]


def _positive_values():
    top = 1 << 63
    v = [
        ext(0, 0, 0),                        # +0
        ext(0, 0, 1),                        # smallest denormal
        ext(0, 0, top - 1),                  # largest denormal
        ext(0, 0, top | 5),                  # pseudo-denormal
        ext(0, 1, top),                      # smallest normal
        ext(0, 0x3FFF - 64, top),            # 2^-64
        ext(0, 0x3FFF - 1, top | (1 << 61)), # 0.625
        ext(0, 0x3FFF - 1, top),             # 0.5
        ext(0, 0x3FFF, top),                 # 1
        ext(0, 0x3FFF, top | (1 << 62)),     # 1.5
        ext(0, 0x4000, top),                 # 2
        ext(0, 0x4000, 0xC90FDAA22168C235),  # pi
        ext(0, 0x4000, top | (1 << 62)),     # 3
        ext(0, 0x4002, top | (1 << 61)),     # 10
        ext(0, 0x4005, 0xC8 << 56),          # 100
        ext(0, 0x4008, 0xFA << 56),          # 1000
        ext(0, 0x3FFF + 63, top),            # 2^63
        ext(0, 0x3FFF + 64, top),            # 2^64
        ext(0, 0x3FFF + 1000, top | 12345),  # about 1e301
        ext(0, 0x7FFE, (1 << 64) - 1),       # largest finite
        ext(0, 0x7FFF, top),                 # infinity
        ext(0, 0x7FFF, 0xC000000000000000),  # quiet NaN
        ext(0, 0x7FFF, 0xC000000000001234),  # quiet NaN with a payload
        ext(0, 0x7FFF, top | 1),             # signalling NaN
        ext(0, 0x7FFF, top | 0xBEEF),        # signalling NaN with a payload
        ext(0, 0x7FFF, 0x4000000000000000),  # pseudo-NaN (unsupported)
        ext(0, 0x3FFF, 0x4000000000000000),  # unnormal (unsupported)
    ]
    return v


def negate(b):
    return b[:9] + bytes([b[9] ^ 0x80])


CLASS_TABLE = [v for p in _positive_values() for v in (p, negate(p))]

# Values for the functions whose time grows with the argument (Bessel
# functions): nothing from 1024 to below 2^31.
def _exponent(v):
    return (struct.unpack("<QH", v)[1] & 0x7FFF) - 0x3FFF


SMALL_TABLE = [v for v in CLASS_TABLE if not 10 <= _exponent(v) <= 30]


def random_bits(rng, n):
    """n random 10-byte patterns: every class, unsupported encodings included."""
    return [bytes(r) for r in rng.integers(0, 256, size=(n, 10), dtype=np.uint8)]


def random_values(rng, n, low, high):
    """n random values in [low, high), with 64 significant bits."""
    a = rng.uniform(low, high, n).astype(np.longdouble)
    a += rng.uniform(-1, 1, n).astype(np.longdouble) * np.longdouble(2.0**-60) * a
    return a
