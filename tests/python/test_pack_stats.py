# SPDX-License-Identifier: MIT
"""pack / unpack and the array statistics on arrays of any stride."""
import ctypes
import sys
import warnings

import numpy as np
import pytest

import tenreal
from conftest import CLASS_TABLE, bits, from_bytes, random_bits, random_values, ref

LD = np.longdouble


def test_pack_unpack_every_class_bit_for_bit():
    rng = np.random.default_rng(11)
    values = CLASS_TABLE + random_bits(rng, 500)
    packed = b"".join(values)
    a = tenreal.unpack(packed)
    assert a.dtype == LD and a.shape == (len(values),)
    assert bits(a) == values
    assert (a.view(np.uint8).reshape(-1, 16)[:, 10:] == 0).all()     # clean padding
    assert tenreal.pack(a) == packed
    # any stride and shape, C order
    grid = from_bytes(values[:60]).reshape(6, 10)
    assert tenreal.pack(grid.T[::2]) == b"".join(bits(grid.T[::2]))
    # bytes-likes and uint8 arrays
    assert bits(tenreal.unpack(bytearray(packed))) == values
    assert bits(tenreal.unpack(memoryview(packed))) == values
    u8 = np.frombuffer(packed, np.uint8).reshape(-1, 2, 10)
    assert tenreal.unpack(u8).shape == (len(values) // 2, 2)
    assert tenreal.pack(tenreal.unpack(u8)) == packed
    # other dtypes are cast first
    assert tenreal.pack([1.0, 2]) == tenreal.pack(np.array([1, 2], dtype=LD))


def test_unpack_refuses_what_is_not_whole_values():
    with pytest.raises(ValueError, match="10-byte"):
        tenreal.unpack(b"\0" * 15)
    with pytest.raises(ValueError, match="length 10"):
        tenreal.unpack(np.zeros((3, 8), np.uint8))
    with pytest.raises(TypeError):
        tenreal.unpack(np.zeros((3, 10), np.int16))
    assert tenreal.unpack(b"").shape == (0,)


def _ref_stat(name, *arrays):
    """The library function on packed copies, through ctypes."""
    lib = ref()
    bufs = [ctypes.create_string_buffer(tenreal.pack(a), max(1, 10 * a.size)) for a in arrays]
    n = arrays[0].size
    out = ctypes.create_string_buffer(10)
    if name == "maxmin":
        out2 = ctypes.create_string_buffer(10)
        lib.tenreal_maxmin(bufs[0], n, out, out2)
        return out.raw, out2.raw
    getattr(lib, "tenreal_" + name)(*bufs, n, out)
    return out.raw


STATS = {"sum": "sum", "sum_square": "sum_square", "mean": "mean_a",
         "geometric_mean": "mean_g", "variance": "variance"}


@pytest.mark.parametrize("name", sorted(STATS))
def test_statistics_match_the_library_on_strided_arrays(name):
    rng = np.random.default_rng(len(name))
    base = random_values(rng, 3000, 0.01, 100)
    with np.errstate(all="ignore"):
        for a in (base, base[::7], base[::-3], base.reshape(50, 60)[:, ::2].T):
            got = getattr(tenreal, name)(a)
            assert bits(got) == [_ref_stat(STATS[name], a.reshape(-1))]
        # along an axis
        m = base.reshape(30, 100)
        got = getattr(tenreal, name)(m, axis=0)
        assert got.shape == (100,)
        assert bits(got) == [_ref_stat(STATS[name], m[:, j].copy()) for j in range(100)]
        # every class goes through the arithmetic unscreened
        odd = from_bytes(CLASS_TABLE)
        assert bits(getattr(tenreal, name)(odd)) == [_ref_stat(STATS[name], odd)]


def test_sum_mul_and_maxmin():
    rng = np.random.default_rng(2)
    a = random_values(rng, 1000, -10, 10)
    b = random_values(rng, 2000, -10, 10)[::2]
    assert bits(tenreal.sum_mul(a, b)) == [_ref_stat("sum_mul", a, b)]
    got = tenreal.sum_mul(a.reshape(10, 100), b.reshape(10, 100), axis=1)
    assert bits(got) == [_ref_stat("sum_mul", a[i * 100:(i + 1) * 100], b[i * 100:(i + 1) * 100])
                         for i in range(10)]
    mx, mn = tenreal.maxmin(a[::3])
    assert (bits(mx)[0], bits(mn)[0]) == _ref_stat("maxmin", a[::3])
    with np.errstate(invalid="ignore"):
        mx, mn = tenreal.maxmin([3, np.nan, 1])       # the NaN replaced 3, then 1 the NaN
    assert mx == 1 and mn == 1


def test_statistics_of_nothing():
    """The C functions write nothing for no element: the sums give +0 (they
    start from it), the others the library's default NaN, raising nothing."""
    empty = np.array([], dtype=LD)
    nan = tenreal._tenreal.DEFAULT_NAN
    with np.errstate(all="raise"), tenreal.raised() as r:
        assert bits(tenreal.sum(empty)) == bits(LD(0))
        assert bits(tenreal.sum_square(empty)) == bits(LD(0))
        assert bits(tenreal.sum_mul(empty, empty)) == bits(LD(0))
        for f in (tenreal.mean, tenreal.variance, tenreal.geometric_mean):
            assert bits(f(empty)) == [nan]
        assert [bits(v)[0] for v in tenreal.maxmin(empty)] == [nan, nan]
        assert bits(tenreal.mean(np.zeros((3, 0), LD), axis=1)) == [nan] * 3
        assert bits(tenreal.mean([1.0, 2.0], where=[False, False])) == [nan]
    assert r.flags == tenreal.Flag(0)
    # the sum starts from +0
    assert bits(tenreal.sum([-0.0])) == bits(LD(0))
    assert tenreal.mean([1, 2, 3, 4]) == 2.5 and tenreal.variance([1, 2, 3, 4]) == 1.25


def _rows_ref(name, a, axes, where=None):
    """The reference: the library on each row of the reduced axes, laid out
    in C order of those axes, one ctypes call per row."""
    a = np.asarray(a, dtype=LD)
    kept = [i for i in range(a.ndim) if i not in axes]
    t = a.transpose(kept + list(axes))
    outer = t.shape[:len(kept)]
    flat = t.reshape(int(np.prod(outer, dtype=int)), -1)
    w = None if where is None else np.broadcast_to(where, a.shape).transpose(kept + list(axes)).reshape(flat.shape)
    out = []
    for i, row in enumerate(flat):
        row = row if w is None else row[w[i]]
        out.append(_ref_stat(STATS[name], row.copy()) if row.size else None)
    return out, outer


AXES = [None, 0, 1, 2, -1, (0, 2), (2, 0), (1, 2), (), (0, 1, 2)]


@pytest.mark.parametrize("axis", AXES, ids=[repr(a) for a in AXES])
@pytest.mark.parametrize("name", ["sum", "mean", "variance"])
def test_axes_keepdims_out_and_where(name, axis):
    rng = np.random.default_rng(5)
    a = random_values(rng, 60, -10, 10).reshape(3, 4, 5)[:, ::-1, :]
    axes = tuple(range(3)) if axis is None else tuple(x % 3 for x in (axis if isinstance(axis, tuple) else (axis,)))
    f = getattr(tenreal, name)
    want, outer = _rows_ref(name, a, axes)
    got = f(a, axis=axis)
    assert np.shape(got) == outer
    assert bits(got) == want
    kept = f(a, axis=axis, keepdims=True)
    assert kept.shape == tuple(1 if i in axes else a.shape[i] for i in range(3))
    assert bits(kept) == want
    out = np.empty(outer, dtype=LD)
    assert f(a, axis=axis, out=out) is out and bits(out) == want
    mask = rng.integers(0, 2, a.shape).astype(bool)
    wantw, _ = _rows_ref(name, a, axes, mask)
    empty = bits(LD(0))[0] if name == "sum" else tenreal._tenreal.DEFAULT_NAN
    assert bits(f(a, axis=axis, where=mask)) == [w if w is not None else empty for w in wantw]
    # a masked array: the unmasked elements, the result masked where none is left
    m = np.ma.masked_array(a, mask=~mask)
    r = f(m, axis=axis)
    if outer:
        assert isinstance(r, np.ma.MaskedArray)
        assert list(np.ma.getmaskarray(r).reshape(-1)) == [w is None for w in wantw]
        assert [b for b, w in zip(bits(r.data), wantw) if w is not None] == [w for w in wantw if w is not None]
    elif wantw[0] is None:
        assert r is np.ma.masked
    else:
        assert bits(r) == wantw
    # dtype: the x87 result, cast
    assert f(a, axis=axis, dtype=np.float64).dtype == np.float64


def test_masked_arrays_as_numpy_reduces_them():
    m = np.ma.masked_array([1, 2, 3], mask=[0, 1, 0])
    assert tenreal.sum(m) == 4 == np.ma.sum(m)
    assert tenreal.mean(m) == 2 == np.ma.mean(m)
    mx, mn = tenreal.maxmin(np.ma.masked_array([[5, 9], [1, 2]], mask=[[0, 1], [1, 1]]), axis=1)
    assert mx[0] == 5 and mn[0] == 5 and mx[1] is np.ma.masked and mn[1] is np.ma.masked
    assert tenreal.sum(np.ma.masked_array([1, 2], mask=[1, 1])) is np.ma.masked
    a, b = np.ma.masked_array([1, 2, 3], mask=[0, 0, 1]), np.ma.masked_array([4, 5, 6], mask=[1, 0, 0])
    assert tenreal.sum_mul(a, b) == 10


def test_axis_errors_are_numpys():
    a = np.zeros((2, 3), LD)
    axis_error = getattr(np, "exceptions", np).AxisError
    for bad in (2, -3, (0, 2)):
        with pytest.raises(axis_error):
            tenreal.sum(a, axis=bad)
    with pytest.raises(ValueError, match="duplicate"):
        tenreal.mean(a, axis=(1, -1))
    with pytest.raises(TypeError):
        tenreal.sum(a, axis=1.0)
    with pytest.raises(ValueError, match="shape"):
        tenreal.sum(a, axis=0, out=np.zeros(2, LD))
    with pytest.raises(TypeError):
        tenreal.variance(a, ddof=0.5)
    with pytest.raises(ValueError, match="tuple of 2"):
        tenreal.maxmin(a, axis=0, out=np.zeros(3, LD))
    mx, mn = np.zeros(3, LD), np.zeros(3, LD)
    assert tenreal.maxmin(a + [[1, 2, 3], [0, 5, 1]], axis=0, out=(mx, mn)) == (mx, mn)
    assert mx.tolist() == [1, 5, 3] and mn.tolist() == [0, 2, 1]


def test_sum_mul_broadcasts_with_an_axis():
    rng = np.random.default_rng(9)
    a = random_values(rng, 12, -5, 5).reshape(3, 4)
    b = random_values(rng, 4, -5, 5)
    got = tenreal.sum_mul(a, b, axis=1)
    assert bits(got) == [_ref_stat("sum_mul", a[i].copy(), b) for i in range(3)]
    got = tenreal.sum_mul(a, b[:3, None] if False else random_values(rng, 3, -5, 5)[:, None], axis=0)
    assert got.shape == (4,)


@pytest.mark.parametrize("ddof", [1, 2, -1, 3, 4, 100])
def test_variance_ddof_is_the_librarys_steps(ddof):
    """variance with ddof: the mean, the deviations, the sum of their squares
    and one division by n - ddof, each a library call (here through ctypes);
    the same steps with ddof 0 give tenreal_variance's bits."""
    lib = ref()
    rng = np.random.default_rng(ddof + 10)
    for mode in ("nearest", "up"):
        for a in (random_values(rng, 4, -3, 3), random_values(rng, 33, 0, 1e6)):
            with tenreal.rounding(mode):
                got = tenreal.variance(a, ddof=ddof)
                n = a.size
                buf = ctypes.create_string_buffer(tenreal.pack(a), 10 * n)
                mean = ctypes.create_string_buffer(10)
                lib.tenreal_mean_a(buf, n, mean)
                for k in range(n):
                    elem = ctypes.c_char_p(ctypes.addressof(buf) + 10 * k)
                    lib.tenreal_esub(elem, mean, elem)
                s, d, want = (ctypes.create_string_buffer(10) for _ in range(3))
                lib.tenreal_sum_square(buf, n, s)
                if n - ddof <= 0:
                    assert bits(got) == [tenreal._tenreal.DEFAULT_NAN]
                    continue
                lib.tenreal_longto(n - ddof, d)
                lib.tenreal_ediv(s, d, want)
                assert bits(got) == [want.raw]
                lib.tenreal_longto(n, d)
                lib.tenreal_ediv(s, d, want)
                assert bits(tenreal.variance(a)) == [want.raw]      # ddof 0: the same steps
    assert tenreal.variance([1, 2, 3, 4], ddof=1) == LD(5) / 3


def test_warnings_point_at_the_callers_line():
    x = tenreal.from_text(["1e3000", "1"])
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        tenreal.sum_square(x); line = sys._getframe().f_lineno  # noqa: E702
    assert [(w.filename, w.lineno) for w in caught] == [(__file__, line)]
    assert "overflow encountered in sum_square" in str(caught[0].message)
    calls = []
    with np.errstate(over="call", call=lambda *args: calls.append(args)):
        tenreal.sum_square(x)
    assert calls == [("overflow", 2)]
    # raised, as numpy's ufuncs do, after out holds the result
    out = np.zeros((), LD)
    with np.errstate(over="raise"), pytest.raises(FloatingPointError):
        tenreal.sum_square(x, out=out)
    assert np.isposinf(out)


def test_sum_order_is_documented():
    for name in ("sum", "sum_square", "sum_mul", "mean"):
        doc = getattr(tenreal, name).__doc__
        assert "index order" in doc and "np.sum" in doc, name
