# SPDX-License-Identifier: MIT
"""pack / unpack and the array statistics on arrays of any stride."""
import ctypes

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
    empty = np.array([], dtype=LD)
    assert bits(tenreal.sum(empty)) == bits(LD(0))
    assert bits(tenreal.sum_square(empty)) == bits(LD(0))
    assert bits(tenreal.sum_mul(empty, empty)) == bits(LD(0))
    with np.errstate(invalid="ignore"):
        for f in (tenreal.mean, tenreal.variance, tenreal.geometric_mean):
            assert np.isnan(f(empty))
        assert all(np.isnan(v) for v in tenreal.maxmin(empty))
    # the sum starts from +0
    assert bits(tenreal.sum([-0.0])) == bits(LD(0))
    assert tenreal.mean([1, 2, 3, 4]) == 2.5 and tenreal.variance([1, 2, 3, 4]) == 1.25
