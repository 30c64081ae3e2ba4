# SPDX-License-Identifier: MIT
"""tenreal: x87 double-extended arithmetic on numpy's np.longdouble arrays.

On x86-64 Linux np.longdouble is the x87 80-bit format.  The ufuncs here
(sin, cos, ..., power, hypot, gamma, jn, ndtr, ...) compute each element
with one call of the tenreal library: a short, fixed sequence of x87
instructions under the calling thread's control word.  Other input dtypes
are cast to longdouble by numpy's rules; results are longdouble.

Floating-point state:
  * the ufuncs run under the thread's x87 precision and rounding control,
    which rounding() and precision() set for a block;
  * overflow, invalid, divide and underflow reach numpy's own error
    handling (np.errstate, np.seterr); flags() reads the x87 sticky flags.

Text: to_text() and from_text() convert through the companion library
numtext (shortest round-trip text; correctly rounded reading, independent
of the locale).  pack() and unpack() convert to and from the library's
packed 10-byte layout.  sum(), mean(), variance() and the other statistics
reduce longdouble arrays of any stride.
"""
import contextlib as _contextlib
import enum as _enum

from . import _format

_format.check()

import numpy as _np  # noqa: E402

from . import _tenreal  # noqa: E402
from ._tenreal import (  # noqa: E402,F401
    arccos, arccosh, arcsin, arcsinh, arctan, arctan2, arctanh, cbrt, ceil,
    chdtr, chdtrc, copysign, cos, cosh, exp, exp2, fdtr, fdtrc, floor, fmod,
    gamma, hypot, jn, log, log2, log10, ndtr, ndtrc, nextafter, power,
    remainder, sin, sinh, sqrt, stdtr, stdtrc, tan, tanh,
    trunc, yn,
)

__all__ = [
    "arccos", "arccosh", "arcsin", "arcsinh", "arctan", "arctan2", "arctanh",
    "cbrt", "ceil", "chdtr", "chdtrc", "copysign", "cos", "cosh", "exp",
    "exp2", "fdtr", "fdtrc", "floor", "fmod", "gamma", "hypot", "jn", "log",
    "log2", "log10", "ndtr", "ndtrc", "nextafter", "power", "remainder",
    "sin", "sinh", "sqrt", "stdtr", "stdtrc", "tan", "tanh",
    "trunc", "yn",
    "Flag", "flags", "clear_flags", "control_word", "rounding", "precision",
    "to_text", "from_text", "pack", "unpack",
    "sum", "sum_square", "sum_mul", "mean", "geometric_mean", "variance",
    "maxmin", "version",
]


# ---- floating-point state ----

class Flag(_enum.IntFlag):
    """The x87 sticky exception flags (bits 0-5 of the status word)."""

    INVALID = 0x01
    DENORMAL = 0x02
    DIVIDE = 0x04
    OVERFLOW = 0x08
    UNDERFLOW = 0x10
    INEXACT = 0x20


def flags():
    """The x87 exception flags of this thread that are set, as a Flag.

    The flags are sticky: they stay set until clear_flags().  numpy clears
    the floating-point flags (the x87 ones included) when a ufunc starts and
    reads them when it ends, so after a ufunc call flags() shows what that
    call raised, INEXACT and DENORMAL included.
    """
    return Flag(_tenreal._get_status() & 0x3F)


def clear_flags():
    """Clears the x87 exception flags of this thread."""
    _tenreal._clear_status()


def control_word():
    """This thread's x87 control word, as the unit reports it (bit 6 set)."""
    return _tenreal._get_cw()


_ROUNDING = {"nearest": 0x0000, "down": 0x0400, "up": 0x0800, "zero": 0x0C00}
_PRECISION = {24: 0x0000, 53: 0x0200, 64: 0x0300}


@_contextlib.contextmanager
def _control(mask, bits):
    saved = _tenreal._get_cw()
    _tenreal._set_cw((saved & ~mask) | bits)
    try:
        yield
    finally:
        _tenreal._set_cw(saved)


def rounding(mode):
    """Context manager: the x87 rounding control for the block.

    mode: 'nearest' (ties to even), 'down' (toward -infinity), 'up' (toward
    +infinity) or 'zero'.  The caller's control word is put back on leaving
    the block, also when it is left by an exception.

    The setting belongs to the x87 unit of the calling thread, so it also
    affects numpy's own longdouble arithmetic (np.add and the others compile
    to x87 instructions) and the C library's long double functions, but not
    float64 work, which runs on SSE.

        with tenreal.rounding('up'):
            hi = tenreal.exp(x)
    """
    try:
        bits = _ROUNDING[mode]
    except (KeyError, TypeError):
        raise ValueError(
            f"rounding mode must be one of {sorted(_ROUNDING)}, not {mode!r}") from None
    return _control(0x0C00, bits)


def precision(bits):
    """Context manager: the x87 precision control for the block.

    bits: 24, 53 or 64, the significand length to which additions,
    subtractions, multiplications, divisions and square roots round (the
    tenreal functions and numpy's own longdouble arithmetic alike; float64
    work runs on SSE and is unaffected).  The caller's control word is put
    back on leaving the block, also when it is left by an exception.
    """
    try:
        pc = _PRECISION[bits]
    except (KeyError, TypeError):
        raise ValueError(f"precision must be 24, 53 or 64 bits, not {bits!r}") from None
    return _control(0x0300, pc)


# ---- text ----

def to_text(x):
    """The shortest text that reads back to exactly the same value.

    x: a number or an array-like, cast to longdouble by numpy's rules (so the
    Python float 0.1 is the double nearest 0.1, widened exactly, and its text
    shows all of it: '0.10000000000000000555').  A scalar gives a str, an
    array a numpy str array of the same shape.  The style is that of %LG:
    plain notation for decimal exponents from -4 to below max(6, digits),
    else 'd.dddE+XX'; 'INF', '-INF', 'NAN', 'NAN(0x<payload>)',
    'SNAN(0x<payload>)' and 'UNSUP(0x<20 hex digits>)' for the other
    encodings.  Written by the companion library numtext: exact, independent
    of the locale, raising no floating-point flag.
    """
    a = _np.asarray(x, dtype=_np.longdouble)
    texts = _tenreal._to_text(a)
    if texts.ndim == 0:
        return str(texts[()])
    return texts


def from_text(s):
    """The longdouble nearest to a decimal (or 0x hexadecimal) text.

    s: a str or bytes, or an array-like of them; a str gives an np.longdouble,
    an array a longdouble array of the same shape.  The text is read as C's
    strtold reads it in the C locale, whatever the program's locale: white
    space around it, a sign, digits with a '.' point and an exponent, 0x
    hexadecimal, 'inf'/'infinity', 'nan', 'nan(payload)', 'snan(payload)'
    (any case).  Correctly rounded to the 64-bit significand, ties to even,
    denormals at their own precision.  Too large a value gives the infinity
    of its sign and too small a one the rounded denormal or zero, as float()
    does.  Anything else (an empty text, trailing characters, a ',' point,
    characters outside ASCII) raises ValueError naming the text.
    """
    if isinstance(s, (str, bytes)) and (b"\0" if isinstance(s, bytes) else "\0") in s:
        raise ValueError(f"tenreal.from_text: not a number: {s!r}")
    a = _np.asarray(s)
    if a.dtype.kind not in "US":
        raise TypeError(f"tenreal.from_text expects str or bytes texts, not {a.dtype}")
    values = _tenreal._from_text(a)
    if values.ndim == 0:
        return values[()]
    return values


# ---- the packed 10-byte layout ----

def pack(a):
    """The values of a (any shape and stride, cast to longdouble) as bytes in
    the library's packed layout: 10 bytes per value, in C order, the layout
    of tenreal's arrays and of the 32-bit DLL.  Bit for bit: no NaN is
    quieted, nothing is rounded."""
    a = _np.ascontiguousarray(a, dtype=_np.longdouble).reshape(-1)
    return a.view(_np.uint8).reshape(-1, a.itemsize)[:, :10].tobytes()


def unpack(b):
    """Longdouble values from the packed 10-byte layout, bit for bit.

    b: bytes-like (bytes, bytearray, memoryview) of a multiple of 10 bytes,
    giving a 1-D array, or a uint8 array whose last axis has length 10,
    giving an array of the other axes' shape.  The 6 padding bytes of each
    longdouble are zero.
    """
    if isinstance(b, _np.ndarray):
        if b.dtype != _np.uint8:
            raise TypeError(f"tenreal.unpack expects uint8 bytes, not {b.dtype}")
        if b.ndim == 0 or b.shape[-1] != 10:
            raise ValueError("tenreal.unpack: the last axis of a uint8 array must have length 10")
        shape = b.shape[:-1]
        raw = _np.ascontiguousarray(b).reshape(-1, 10)
    else:
        raw = _np.frombuffer(memoryview(b).cast("B"), dtype=_np.uint8)
        if raw.size % 10:
            raise ValueError(
                f"tenreal.unpack: {raw.size} bytes is not a whole number of 10-byte values")
        shape = (raw.size // 10,)
        raw = raw.reshape(-1, 10)
    out = _np.zeros(shape, dtype=_np.longdouble)
    out.reshape(-1).view(_np.uint8).reshape(-1, out.itemsize)[:, :10] = raw
    return out


# ---- statistics ----

_INT32_MAX = 2**31 - 1


def _along(gufunc, arrays, axis, out):
    arrays = [_np.asarray(a, dtype=_np.longdouble) for a in arrays]
    if axis is None:
        arrays = [a.reshape(-1) for a in arrays]
        axis = -1
    for a in arrays:
        if a.ndim and a.shape[axis] > _INT32_MAX:
            raise ValueError(f"tenreal.{gufunc.__name__}: more than 2**31 - 1 elements")
    kwargs = {"axes": [(axis,)] * len(arrays) + [()] * gufunc.nout}
    if out is not None:
        kwargs["out"] = out
    result = gufunc(*arrays, **kwargs)
    return result


def _stat(gufunc, name):
    def stat(a, axis=None, out=None):
        return _along(gufunc, [a], axis, out)

    stat.__name__ = stat.__qualname__ = name
    stat.__doc__ = (
        f"{name}(a, axis=None, out=None)\n\n"
        "a: array-like, cast to longdouble; axis=None reduces the whole array in\n"
        "C order, an integer reduces along that axis.\n\n" + gufunc.__doc__.split("\n\n", 1)[-1])
    return stat


sum = _stat(_tenreal.sum, "sum")  # noqa: A001
sum_square = _stat(_tenreal.sum_square, "sum_square")
mean = _stat(_tenreal.mean, "mean")
geometric_mean = _stat(_tenreal.geometric_mean, "geometric_mean")
variance = _stat(_tenreal.variance, "variance")


def sum_mul(a, b, axis=None, out=None):
    return _along(_tenreal.sum_mul, [a, b], axis, out)


sum_mul.__doc__ = (
    "sum_mul(a, b, axis=None, out=None)\n\n"
    "a, b: array-likes of one shape, cast to longdouble; axis=None reduces the\n"
    "whole arrays in C order.\n\n" + _tenreal.sum_mul.__doc__.split("\n\n", 1)[-1])


def maxmin(a, axis=None):
    return _along(_tenreal.maxmin, [a], axis, None)


maxmin.__doc__ = (
    "maxmin(a, axis=None) -> (max, min)\n\n"
    "a: array-like, cast to longdouble; axis=None reduces the whole array in\n"
    "C order.\n\n" + _tenreal.maxmin.__doc__.split("\n\n", 1)[-1])


def version():
    """(tenreal's version word, numtext's version word or -1 when numtext
    cannot be loaded); major in the upper 16 bits, minor in the lower."""
    return _tenreal._version()
