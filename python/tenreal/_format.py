# SPDX-License-Identifier: MIT
"""Whether numpy's longdouble is the x87 double-extended format."""

# 1.0 in the x87 format: significand 0x8000000000000000 (explicit integer
# bit), exponent word 0x3FFF, little-endian, in the first 10 bytes.
X87_ONE = bytes([0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F])


def longdouble_problem(machine, itemsize, nmant, one_bytes):
    """Why np.longdouble is not the x87 format here, or None when it is.

    machine: platform.machine(); itemsize: np.dtype(np.longdouble).itemsize;
    nmant: np.finfo(np.longdouble).nmant; one_bytes: np.longdouble(1).tobytes().
    """
    if machine.lower() not in ("x86_64", "amd64", "i386", "i486", "i586", "i686", "x86"):
        return f"this is a {machine} machine, without an x87 unit"
    if nmant != 63:
        if nmant == 52:
            kind = "an IEEE double (53-bit significand), as with MSVC"
        elif nmant == 112:
            kind = "IEEE quadruple precision (113-bit significand)"
        else:
            kind = f"a format with a {nmant + 1}-bit significand"
        return f"numpy's longdouble is {kind}, not the x87 80-bit format"
    if itemsize < 10 or bytes(one_bytes[:10]) != X87_ONE:
        return "numpy's longdouble does not hold 1.0 as the x87 80-bit format does"
    return None


def check():
    """Raises ImportError with the reason when np.longdouble is not x87."""
    import platform

    import numpy as np

    problem = longdouble_problem(
        platform.machine(),
        np.dtype(np.longdouble).itemsize,
        np.finfo(np.longdouble).nmant,
        np.array([1], dtype=np.longdouble).tobytes(),
    )
    if problem:
        raise ImportError(
            "tenreal needs numpy's np.longdouble to be the x87 80-bit "
            f"double-extended format: {problem}"
        )
