# SPDX-License-Identifier: MIT
"""tenreal: x87 double-extended arithmetic on numpy's np.longdouble arrays.

On x86-64 Linux np.longdouble is the x87 80-bit format.  The ufuncs here
(sin, cos, ..., power, hypot, gamma, jn, ndtr, ...) compute each element
with one call of the tenreal library: a short, fixed sequence of x87
instructions.  Other input dtypes are cast to longdouble by numpy's rules;
results are longdouble.  Each ufunc's docstring names the library function
it calls and carries that function's contract from the C header (domain,
flags, accuracy).

Floating-point state:
  * the ufuncs and the statistics run under the rounding and precision of
    the current context: rounding() and precision() set them for a block,
    per thread and per asyncio task (context variables); to nearest with
    64 bits elsewhere;
  * invalid, divide, overflow and underflow reach numpy's own error
    handling (np.errstate, np.seterr); raised() shows every flag the calls
    in a block raised; flags() reads the unit's sticky flags;
  * tenreal's loops mask every exception while they run; where the unit's
    word leaves one unmasked, numpy's own x87 work outside them (its
    longdouble arithmetic, the casts of a ufunc's inputs and outputs to
    other dtypes) traps as it would without tenreal.

Text: to_text() and from_text() convert through the companion library
numtext (shortest round-trip text; correctly rounded reading, independent
of the locale).  pack() and unpack() convert to and from the library's
packed 10-byte layout.  sum(), mean(), variance() and the other statistics
reduce longdouble arrays along any axes, as numpy's reductions do.

tenreal.cr (import tenreal.cr), where the build has it: the correctly
rounded functions as ufuncs.
"""
import enum as _enum
import operator as _operator
import warnings as _warnings

from . import _format

_format.check()

import numpy as _np  # noqa: E402

from . import _tenreal  # noqa: E402

# The ufuncs, as the extension defines them.
_UFUNCS = sorted(k for k, v in vars(_tenreal).items() if isinstance(v, _np.ufunc))
globals().update({k: getattr(_tenreal, k) for k in _UFUNCS})

__all__ = _UFUNCS + [
    "Flag", "flags", "clear_flags", "raised", "control_word", "current_word",
    "rounding", "precision", "to_text", "from_text", "pack", "unpack",
    "sum", "sum_square", "sum_mul", "mean", "geometric_mean", "variance",
    "maxmin", "version",
]

_LD = _np.longdouble
_AxisError = getattr(_np, "exceptions", _np).AxisError


# ---- floating-point state ----

class Flag(_enum.IntFlag):
    """The x87 exception flags (bits of the status word, as tenreal.h
    names them).  str() and repr() give the names."""

    INVALID = _tenreal.SW_IE
    DENORMAL = _tenreal.SW_DE
    DIVIDE = _tenreal.SW_ZE
    OVERFLOW = _tenreal.SW_OE
    UNDERFLOW = _tenreal.SW_UE
    INEXACT = _tenreal.SW_PE

    __str__ = _enum.Flag.__str__


def flags():
    """The x87 sticky exception flags of this thread's unit, as a Flag.

    They stay set until clear_flags(), and record what any x87 code of the
    thread raised, numpy's own longdouble arithmetic included.  numpy
    clears INVALID, DIVIDE, OVERFLOW and UNDERFLOW as each ufunc starts and
    never clears INEXACT or DENORMAL, so after a ufunc call the first four
    are that call's and the last two accumulate (importing numpy already
    sets both).  To see what given calls raised, use raised().
    """
    return Flag(_tenreal._get_status() & _tenreal.SW_FLAGS)


def clear_flags():
    """Clears the x87 exception flags of this thread's unit."""
    _tenreal._clear_status()


class raised:
    """Context manager: the flags tenreal's functions raised inside the block.

        with tenreal.raised() as r:
            y = tenreal.exp(x)
        if r.flags & tenreal.Flag.OVERFLOW: ...

    r.flags (a Flag) holds every flag the ufuncs, statistics and
    conversions called by this thread inside the block raised, INEXACT and
    DENORMAL included, whatever numpy clears between calls; the flags of
    numpy's own arithmetic are not counted.  Blocks nest (an outer block
    counts what inner ones saw) and an object may be reused.
    """

    def __init__(self):
        self.flags = Flag(0)
        self._outer = []

    def __enter__(self):
        self._outer.append(_tenreal._take_raised())
        self.flags = Flag(0)
        return self

    def __exit__(self, *exc):
        inner = _tenreal._take_raised()
        self.flags = Flag(inner)
        _tenreal._add_raised(self._outer.pop() | inner)
        return False


def control_word():
    """This thread's x87 control word, as the unit reports it: the fields
    it keeps of a loaded word and the reserved bit it reports as one
    (tenreal.h's TENREAL_CW_FIELDS and TENREAL_CW_READS_AS_ONE)."""
    return _tenreal._get_cw()


def current_word():
    """The control word tenreal's functions run under here: the unit's word
    with the rounding and precision of the current context."""
    return _tenreal._current_word()


_ROUNDING = {"nearest": _tenreal.CW_RC_NEAREST, "down": _tenreal.CW_RC_DOWN,
             "up": _tenreal.CW_RC_UP, "zero": _tenreal.CW_RC_ZERO}
_PRECISION = {24: _tenreal.CW_PC_24, 53: _tenreal.CW_PC_53, 64: _tenreal.CW_PC_64}


class _Block:
    """A rounding() or precision() block (reusable, reentrant)."""

    __slots__ = ("_mask", "_bits", "_text")

    def __init__(self, mask, bits, text):
        self._mask, self._bits, self._text = mask, bits, text

    def __enter__(self):
        _tenreal._word_enter(self._mask, self._bits)
        return self

    def __exit__(self, *exc):
        _tenreal._word_exit()
        return False

    def __repr__(self):
        return f"tenreal.{self._text}"


def rounding(mode):
    """Context manager: the rounding of tenreal's functions for the block.

    mode: 'nearest' (ties to even), 'down' (toward -infinity), 'up' (toward
    +infinity) or 'zero'.  The setting is a context variable: it holds for
    the calls of this thread or asyncio task inside the block (and for
    threads run in a copy of its context, as asyncio.to_thread does), not
    for other tasks or threads, and ends with the block, whatever the order
    in which interleaved blocks of different tasks end.  Elsewhere the
    functions round to nearest.  The object may be reused:

        up = tenreal.rounding('up')
        with up:
            hi = tenreal.exp(x)

    The block also loads the rounding into this thread's x87 unit, so
    numpy's own longdouble arithmetic (np.add and the others compile to x87
    instructions) and direct library calls follow it as well, but only as
    far as the unit goes: across an await another task's block may change
    it, and a thread created inside a block starts with its creator's unit
    (tenreal's functions in that thread still round to nearest unless its
    context says otherwise).  float64 work runs on SSE and is unaffected.
    """
    try:
        bits = _ROUNDING[mode]
    except (KeyError, TypeError):
        raise ValueError(
            f"rounding mode must be one of {sorted(_ROUNDING)}, not {mode!r}") from None
    return _Block(_tenreal.CW_RC, bits, f"rounding({mode!r})")


def precision(bits):
    """Context manager: the precision control of tenreal's functions for the
    block.

    bits: 24, 53 or 64, the significand length to which additions,
    subtractions, multiplications, divisions and square roots round.  A
    context variable, as for rounding(), and loaded into the unit for
    numpy's own longdouble arithmetic likewise; 64 bits elsewhere.
    """
    try:
        pc = _PRECISION[bits]
    except (KeyError, TypeError):
        raise ValueError(
            f"precision must be one of {sorted(_PRECISION)} bits, not {bits!r}") from None
    return _Block(_tenreal.CW_PC, pc, f"precision({bits!r})")


# numpy's error handling for the flags of the functions that are not ufuncs
# (the statistics), in numpy's order and words, at the caller's line; the
# codes an errcall gets are numpy's own.
try:
    from numpy._core import umath as _umath  # numpy 2
except ImportError:
    from numpy.core import umath as _umath
_NUMPY_ERRORS = (
    (_tenreal.SW_ZE, "divide", "divide by zero", _umath.FPE_DIVIDEBYZERO),
    (_tenreal.SW_OE, "over", "overflow", _umath.FPE_OVERFLOW),
    (_tenreal.SW_UE, "under", "underflow", _umath.FPE_UNDERFLOW),
    (_tenreal.SW_IE, "invalid", "invalid value", _umath.FPE_INVALID),
)


def _report(raised_flags, name, stacklevel):
    if not raised_flags & (_tenreal.SW_ZE | _tenreal.SW_OE | _tenreal.SW_UE | _tenreal.SW_IE):
        return
    modes = _np.geterr()
    for bit, key, text, code in _NUMPY_ERRORS:
        if not raised_flags & bit or modes[key] == "ignore":
            continue
        message = f"{text} encountered in {name}"
        mode = modes[key]
        if mode == "warn":
            _warnings.warn(message, RuntimeWarning, stacklevel=stacklevel)
        elif mode == "raise":
            raise FloatingPointError(message)
        elif mode == "call":
            _np.geterrcall()(text, code)
        elif mode == "print":
            print(f"Warning: {message}")
        elif mode == "log":
            _np.geterrcall().write(f"Warning: {message}\n")


# ---- text ----

def _check_nul(s):
    """A str or bytes with a NUL is no number (numpy's arrays would drop a
    trailing one)."""
    if isinstance(s, (str, bytes)):
        if (b"\0" if isinstance(s, bytes) else "\0") in s:
            raise ValueError(f"tenreal.from_text: not a number: {s!r}")
        return
    if isinstance(s, _np.ndarray):
        return
    items = _np.asarray(s, dtype=object)
    for index, t in enumerate(items.flat):
        if isinstance(t, (str, bytes)) and (b"\0" if isinstance(t, bytes) else "\0") in t:
            raise ValueError(f"tenreal.from_text: not a number at index {index}: {t!r}")


def to_text(x):
    """The shortest text that reads back to exactly the same value.

    x: a number or an array-like, cast to longdouble by numpy's rules (so the
    Python float 0.1 is the double nearest 0.1, widened exactly, and its text
    shows all of it: '0.10000000000000000555').  A scalar gives a str, an
    array a numpy str array of the same shape.  from_text() reads every text
    back to the same bits, the unsupported encodings' UNSUP(...) included.
    Written by the companion library numtext, without the GIL; RuntimeError
    when it cannot be loaded.
    """
    texts = _tenreal._to_text(_np.asarray(x, dtype=_LD))
    if texts.ndim == 0:
        return str(texts[()])
    return texts


def from_text(s):
    """The longdouble nearest to a decimal (or 0x hexadecimal) text.

    s: a str or bytes, or an array-like of them (any byte order); a str
    gives an np.longdouble, an array a longdouble array of the same shape.
    The text is read as C's strtold reads it in the C locale, whatever the
    program's locale: white space around it, a sign, digits with a '.' point
    and an exponent, 0x hexadecimal, 'inf'/'infinity', 'nan',
    'nan(payload)', 'snan(payload)' (any case), and the 'UNSUP(0x<20 hex
    digits>)' that to_text() writes for an unsupported encoding (its 10
    bytes as they stand).  Too large a value gives the infinity of its sign
    and too small a one the rounded denormal or zero, as float() does.
    Anything else (an empty text, trailing characters, a ',' point, a NUL,
    characters outside ASCII) raises ValueError naming the text.  numpy's
    arrays cannot hold a trailing NUL: an array element ends at its last
    character that is not NUL.  Read by numtext, without the GIL;
    RuntimeError when it cannot be loaded.
    """
    _check_nul(s)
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
    a = _np.ascontiguousarray(a, dtype=_LD).reshape(-1)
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
    out = _np.zeros(shape, dtype=_LD)
    out.reshape(-1).view(_np.uint8).reshape(-1, out.itemsize)[:, :10] = raw
    return out


# ---- statistics ----

def _axes(axis, ndim, name):
    if axis is None:
        return tuple(range(ndim))
    items = axis if isinstance(axis, tuple) else (axis,)
    out = []
    for ax in items:
        try:
            ax = _operator.index(ax)
        except TypeError:
            raise TypeError(f"tenreal.{name}: axis must be an integer, a tuple of integers "
                            f"or None, not {axis!r}") from None
        if not -ndim <= ax < ndim:
            raise _AxisError(ax, ndim)
        out.append(ax % ndim if ndim else ax)
    if len(set(out)) != len(out):
        raise ValueError(f"tenreal.{name}: duplicate value in 'axis'")
    return tuple(out)


def _statistic(code, name, arrays, axis, dtype, out, keepdims, where, ddof=0):
    """The library's statistic along the axes: the reduced axes of each
    argument become the rows the extension reduces, in C order."""
    masked = any(isinstance(a, _np.ma.MaskedArray) for a in arrays)
    masks = [_np.ma.getmaskarray(a) for a in arrays] if masked else []
    arrays = [_np.asarray(_np.ma.getdata(a) if masked else a, dtype=_LD) for a in arrays]
    if len(arrays) > 1:
        arrays = list(_np.broadcast_arrays(*arrays))
    shape = arrays[0].shape
    ndim = len(shape)
    reduced = _axes(axis, ndim, name)
    kept = [i for i in range(ndim) if i not in reduced]
    outer = tuple(shape[i] for i in kept)
    m = int(_np.prod(outer, dtype=_np.int64))
    n = int(_np.prod([shape[i] for i in reduced], dtype=_np.int64))
    if n > _tenreal.INT32_MAX:
        raise ValueError(f"tenreal.{name}: more than 2**31 - 1 elements in one reduction")
    order = kept + list(reduced)

    def rows(a):
        return a.transpose(order).reshape(m, n)

    select = None
    if where is not True:
        select = _np.broadcast_to(_np.asarray(where, dtype=bool), shape)
    if masked:
        valid = ~_np.logical_or.reduce([_np.broadcast_to(k, shape) for k in masks])
        select = valid if select is None else select & valid
    sel_rows = None if select is None else rows(select)
    result = _tenreal._stat(code, rows(arrays[0]), rows(arrays[1]) if len(arrays) > 1 else None,
                            sel_rows, ddof)
    values, raised_flags = result[:-1], result[-1]

    out_shape = tuple(1 if i in reduced else shape[i] for i in range(ndim)) if keepdims else outer
    values = [v.reshape(out_shape) for v in values]
    if dtype is not None:
        values = [v.astype(dtype) for v in values]
    empty = None
    if masked:
        counts = (_np.ones((m, n), bool) if sel_rows is None else sel_rows).any(axis=1)
        empty = ~counts.reshape(out_shape)
    outs = out if isinstance(out, tuple) or out is None else (out,)
    if outs is not None:
        if len(outs) != len(values):
            raise ValueError(f"tenreal.{name}: out must be a tuple of {len(values)} arrays")
        for o, v in zip(outs, values):
            if not isinstance(o, _np.ndarray) or o.shape != v.shape:
                raise ValueError(f"tenreal.{name}: out must be an array of shape {v.shape}")
            _np.copyto(o, v, casting="same_kind")
        values = list(outs)
    elif not out_shape:
        values = [v[()] for v in values]
    # as numpy's ufuncs: out holds the results when an error is raised
    _report(raised_flags, name, stacklevel=4)
    if masked:
        if out_shape:
            values = [_np.ma.MaskedArray(v, mask=empty) for v in values]
        elif empty:
            values = [_np.ma.masked for _ in values]
    return tuple(values) if len(values) > 1 else values[0]


_STAT_PARAMETERS = """
a: array-like, cast to longdouble (a masked array: only its unmasked
    elements, as np.ma's reductions; where none is left the result is
    masked).
axis: None (every axis), an int or a tuple of ints; the reduced axes are
    read in C order, as a.transpose(kept + reduced) lays them out.
    An axis out of range raises numpy's AxisError.
dtype: the dtype of the result, which is computed in the x87 format and
    then cast by numpy (the running value is always an x87 register).
out: an array of the result's shape to write into (cast by numpy's
    'same_kind' rule); it is returned.
keepdims: keep the reduced axes with length 1.
where: a bool array-like broadcast against a; only the elements where it
    is True take part.
A reduction with no element gives {empty}, raising nothing.  Invalid,
divide, overflow and underflow reach np.errstate at the caller's line.
Runs without the GIL, under the context's rounding and precision.
"""

_SUM_ORDER = """
The order: the library adds the terms (the elements; for sum_square and
sum_mul their squares and products, each rounded too) in index order, one
after the other, each step rounded once under the context's rounding to its
precision of p bits (u = 2**-p to nearest, 2**(1 - p) rounding down, up or
toward zero; 2**-64 by default), so the error bound grows with the count n:
|error| <= (n - 1) * u * sum(|a|) for sum, n * u * sum(|terms|) with the
rounded squares and products, to first order (random rounding errors grow
more like sqrt(n)).  Where the library's order is not needed, numpy's
pairwise summation on the same format has a bound that grows with log2(n)
instead of n, far smaller for long sums:
np.sum(np.asarray(a, dtype=np.longdouble)).
"""


def _doc(name, signature, what, empty, order=False):
    return (f"{signature}\n\n{what}\n" + _STAT_PARAMETERS.format(empty=empty)
            + (_SUM_ORDER if order else "") + "\n" + _tenreal._docs[name])


def sum(a, axis=None, dtype=None, out=None, keepdims=False, where=True):  # noqa: A001
    return _statistic(_tenreal.ST_SUM, "sum", [a], axis, dtype, out, keepdims, where)


def sum_square(a, axis=None, dtype=None, out=None, keepdims=False, where=True):
    return _statistic(_tenreal.ST_SUM_SQUARE, "sum_square", [a], axis, dtype, out, keepdims,
                      where)


def sum_mul(a, b, axis=None, dtype=None, out=None, keepdims=False, where=True):
    return _statistic(_tenreal.ST_SUM_MUL, "sum_mul", [a, b], axis, dtype, out, keepdims, where)


def mean(a, axis=None, dtype=None, out=None, keepdims=False, where=True):
    return _statistic(_tenreal.ST_MEAN, "mean", [a], axis, dtype, out, keepdims, where)


def geometric_mean(a, axis=None, dtype=None, out=None, keepdims=False, where=True):
    return _statistic(_tenreal.ST_GEOMETRIC_MEAN, "geometric_mean", [a], axis, dtype, out,
                      keepdims, where)


def variance(a, axis=None, dtype=None, out=None, ddof=0, keepdims=False, where=True):
    try:
        ddof = _operator.index(ddof)
    except TypeError:
        raise TypeError(f"tenreal.variance: ddof must be an integer, not {ddof!r}") from None
    return _statistic(_tenreal.ST_VARIANCE, "variance", [a], axis, dtype, out, keepdims, where,
                      ddof)


def maxmin(a, axis=None, dtype=None, out=None, keepdims=False, where=True):
    return _statistic(_tenreal.ST_MAXMIN, "maxmin", [a], axis, dtype, out, keepdims, where)


sum.__doc__ = _doc("sum", "sum(a, axis=None, dtype=None, out=None, keepdims=False, where=True)",
                   "Sum of the elements along the axes.", "+0", order=True)
sum_square.__doc__ = _doc(
    "sum_square", "sum_square(a, axis=None, dtype=None, out=None, keepdims=False, where=True)",
    "Sum of the squares of the elements along the axes.", "+0", order=True)
sum_mul.__doc__ = _doc(
    "sum_mul", "sum_mul(a, b, axis=None, dtype=None, out=None, keepdims=False, where=True)",
    "Sum of the products a * b along the axes; a and b broadcast against each other (and\n"
    "masks combine).", "+0", order=True)
mean.__doc__ = _doc("mean", "mean(a, axis=None, dtype=None, out=None, keepdims=False, where=True)",
                    "Arithmetic mean along the axes.", "the default NaN", order=True)
geometric_mean.__doc__ = _doc(
    "geometric_mean",
    "geometric_mean(a, axis=None, dtype=None, out=None, keepdims=False, where=True)",
    "Geometric mean along the axes.", "the default NaN")
variance.__doc__ = _doc(
    "variance",
    "variance(a, axis=None, dtype=None, out=None, ddof=0, keepdims=False, where=True)",
    "Variance along the axes with divisor n - ddof (ddof=0: the population variance,\n"
    "tenreal_variance; other ddof: the same steps of the library, the mean (tenreal_mean_a),\n"
    "the deviations (tenreal_esub), the sum of their squares (tenreal_sum_square) and one\n"
    "division (tenreal_ediv) by n - ddof; n - ddof <= 0 gives the default NaN).",
    "the default NaN", order=True)
maxmin.__doc__ = _doc(
    "maxmin", "maxmin(a, axis=None, dtype=None, out=None, keepdims=False, where=True)"
    " -> (max, min)",
    "Largest and smallest element along the axes (out: a tuple of two arrays).",
    "the default NaN in both")
to_text.__doc__ += "\n" + _tenreal._docs["to_text"]
from_text.__doc__ += "\n" + _tenreal._docs["from_text"]


def version():
    """(tenreal's version word, numtext's version word or -1 when numtext
    cannot be loaded); major in the upper 16 bits, minor in the lower."""
    return _tenreal._version()
