# SPDX-License-Identifier: MIT
"""Each ufunc against the library function it calls (through ctypes), bit for
bit: a table of every class of value, random bit patterns, random values,
strides, broadcasting, out= and where=."""
import ctypes
import math
import os
import re
import zlib

import numpy as np
import pytest

import tenreal
from conftest import (CLASS_TABLE, SMALL_TABLE, bits, from_bytes,
                      random_bits, random_values, ref)

UNARY = {
    "sin": "tenreal_sin", "cos": "tenreal_cos", "tan": "tenreal_tan",
    "arcsin": "tenreal_asin", "arccos": "tenreal_acos", "arctan": "tenreal_atan",
    "sinh": "tenreal_sinh", "cosh": "tenreal_cosh", "tanh": "tenreal_tanh",
    "arcsinh": "tenreal_asinh", "arccosh": "tenreal_acosh", "arctanh": "tenreal_atanh",
    "exp": "tenreal_exp", "exp2": "tenreal_pow2", "log": "tenreal_ln",
    "log2": "tenreal_log2", "log10": "tenreal_log", "sqrt": "tenreal_sqrt",
    "cbrt": "tenreal_cbrt", "floor": "tenreal_floor", "ceil": "tenreal_ceil",
    "gamma": "tenreal_gamma", "ndtr": "tenreal_dist_normal_d",
    "ndtrc": "tenreal_dist_normal_u", "pow10": "tenreal_pow10", "factorial": "tenreal_fact",
}
BINARY = {
    "arctan2": "tenreal_atan2", "power": "tenreal_pow", "hypot": "tenreal_hypot",
    "fmod": "tenreal_efmod", "remainder": "tenreal_efmod_ieee",
    "nextafter": "tenreal_nextafter", "logxy": "tenreal_logxy",
}
ORDER_X = {"jn": "tenreal_jn", "yn": "tenreal_yn", "stdtr": "tenreal_dist_t_d",
           "stdtrc": "tenreal_dist_t_u", "chdtr": "tenreal_dist_chi_d",
           "chdtrc": "tenreal_dist_chi_u"}
TWO_DF_X = {"fdtr": "tenreal_dist_f_d", "fdtrc": "tenreal_dist_f_u"}

DEFAULT_NAN = bytes([0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F])


def _buf(b):
    return ctypes.create_string_buffer(bytes(b), 10)


def _status():
    return ref().tenreal_get_status() & 0x3F


def oracle(name, *args):
    """Result bytes and flags of the library call behind ufunc `name` for one
    element (integers as Python ints, values as 10-byte patterns)."""
    lib = ref()
    out = ctypes.create_string_buffer(10)
    lib.tenreal_clear87()
    if name in UNARY:
        getattr(lib, UNARY[name])(_buf(args[0]), out)
    elif name in BINARY:
        getattr(lib, BINARY[name])(_buf(args[0]), _buf(args[1]), out)
    elif name in ORDER_X:
        n, x = args
        if -2**31 <= n < 2**31:
            getattr(lib, ORDER_X[name])(ctypes.c_int32(n), _buf(x), out)
        else:
            out.raw = DEFAULT_NAN
    elif name in TWO_DF_X:
        m, n, x = args
        if -2**31 <= m < 2**31 and -2**31 <= n < 2**31:
            getattr(lib, TWO_DF_X[name])(ctypes.c_int32(m), ctypes.c_int32(n), _buf(x), out)
        else:
            out.raw = DEFAULT_NAN
    elif name == "copysign":
        lib.tenreal_copysign(_buf(args[1]), _buf(args[0]), out)
    elif name == "trunc":
        # toward zero: floor for the sign bit clear, ceil for it set
        fn = lib.tenreal_ceil if bytes(args[0])[9] & 0x80 else lib.tenreal_floor
        fn(_buf(args[0]), out)
    else:
        raise KeyError(name)
    flags = _status()
    lib.tenreal_clear87()
    return out.raw, flags


def expected(name, *columns):
    return [oracle(name, *row)[0] for row in zip(*columns)]


@pytest.fixture(autouse=True)
def quiet():
    with np.errstate(all="ignore"):
        yield


@pytest.mark.parametrize("name", sorted(UNARY) + ["trunc"])
def test_unary_every_class_bits_and_flags(name):
    ufunc = getattr(tenreal, name)
    for v in CLASS_TABLE:
        want, want_flags = oracle(name, v)
        tenreal.clear_flags()
        got = ufunc(from_bytes([v]))
        got_flags = int(tenreal.flags())
        assert bits(got) == [want], (name, v.hex())
        assert got_flags == want_flags, (name, v.hex())


@pytest.mark.parametrize("name", sorted(BINARY) + ["copysign"])
def test_binary_every_pair_of_classes(name):
    x = from_bytes(CLASS_TABLE)
    got = getattr(tenreal, name)(x[:, None], x[None, :])        # broadcasting
    rows = [(a, b) for a in CLASS_TABLE for b in CLASS_TABLE]
    assert bits(got) == [oracle(name, a, b)[0] for a, b in rows]


@pytest.mark.parametrize("name", sorted(ORDER_X))
def test_integer_argument_every_class(name):
    orders = [0, 1, 2, 3, 5, 10, 25, -1, -2, -7, 2**31 - 1 if name in ("jn", "yn") else 30,
              -2**31, 2**31, -2**40]
    if name not in ("jn", "yn"):
        orders = [o for o in orders if abs(o) < 2**31 - 1 or abs(o) >= 2**31]
    rows = [(n, v) for n in orders for v in SMALL_TABLE
            if not (abs(n) == 2**31 - 1)]
    n = np.array([r[0] for r in rows], dtype=np.int64)
    x = from_bytes([r[1] for r in rows])
    got = getattr(tenreal, name)(n, x)
    assert bits(got) == [oracle(name, *r)[0] for r in rows]


@pytest.mark.parametrize("name", sorted(TWO_DF_X))
def test_two_degrees_of_freedom_every_class(name):
    dfs = [1, 2, 3, 4, 7, 12, 0, -3, 2**31]
    rows = [(m, n, v) for m in dfs for n in dfs for v in CLASS_TABLE[::3]]
    m = np.array([r[0] for r in rows], dtype=np.int64)
    n = np.array([r[1] for r in rows], dtype=np.int64)
    x = from_bytes([r[2] for r in rows])
    assert bits(getattr(tenreal, name)(m, n, x)) == [oracle(name, *r)[0] for r in rows]


@pytest.mark.parametrize("name", sorted(UNARY) + ["trunc"])
def test_unary_random_bits_and_values(name):
    rng = np.random.default_rng(zlib.crc32(name.encode()))
    patterns = random_bits(rng, 400)
    values = bits(random_values(rng, 400, -30, 30)) + bits(random_values(rng, 200, -1, 1))
    if name == "gamma":
        values += bits(random_values(rng, 200, 0, 1700))
    got = getattr(tenreal, name)(from_bytes(patterns + values))
    assert bits(got) == expected(name, patterns + values)


@pytest.mark.parametrize("name", sorted(BINARY) + ["copysign"])
def test_binary_random_bits_and_values(name):
    rng = np.random.default_rng(zlib.crc32(name.encode()))
    a = random_bits(rng, 300) + bits(random_values(rng, 300, -50, 50))
    b = random_bits(rng, 300) + bits(random_values(rng, 300, -50, 50))
    got = getattr(tenreal, name)(from_bytes(a), from_bytes(b))
    assert bits(got) == expected(name, a, b)


def test_toolkit_random_values():
    rng = np.random.default_rng(16)
    x = random_values(rng, 300, -40, 40)
    n = rng.integers(-10, 30, 300)
    for name in ORDER_X:
        assert bits(getattr(tenreal, name)(n, x)) == expected(name, n.tolist(), bits(x)), name
    m = rng.integers(1, 15, 300)
    for name in TWO_DF_X:
        assert bits(getattr(tenreal, name)(m, n, x)) == \
            expected(name, m.tolist(), n.tolist(), bits(x)), name


def test_remainder_is_the_ieee_remainder():
    # the quotient rounded to nearest, ties to even (math.remainder), not
    # numpy's floor remainder
    cases = [(5, 3, -1), (-5, 3, 1), (7, 2, -1), (5, 2, 1), (6, -3, 0), (-6, 3, -0.0), (1, np.inf, 1)]
    for a, b, want in cases:
        got = tenreal.remainder(np.longdouble(a), np.longdouble(b))
        assert bits(got) == bits(np.longdouble(want)), (a, b)
        assert bits(got) == bits(np.longdouble(math.remainder(a, b))), (a, b)


def test_strides_and_out():
    rng = np.random.default_rng(3)
    base = random_values(rng, 3000, -5, 5)
    x = base[::3]
    out_base = np.full(2 * x.size, 7, dtype=np.longdouble)
    out = out_base[::-2]
    r = tenreal.sin(x, out=out)
    assert r is out
    assert bits(out) == expected("sin", bits(x))
    assert (out_base[-2::-2] == 7).all()
    # 2-D, transposed and sliced
    m = base[:2400].reshape(40, 60).T[::2, 1::3]
    assert bits(tenreal.exp(m)) == expected("exp", bits(m))
    # in place, the output being the first input
    y = base.copy()
    want = expected("power", bits(y), bits(base[::-1]))
    tenreal.power(y, base[::-1], out=y)
    assert bits(y) == want


def test_where_keeps_the_output_elsewhere():
    x = np.linspace(-2, 2, 9, dtype=np.longdouble)
    mask = np.array([True, False] * 4 + [True])
    out = np.full_like(x, 42)
    tenreal.arctan(x, out=out, where=mask)
    assert bits(out[mask]) == expected("arctan", bits(x[mask]))
    assert (out[~mask] == 42).all()


def test_reduce_accumulate_and_outer():
    x = np.array([3, 4, 12, 84], dtype=np.longdouble)
    running = [bits(x[0])[0]]
    for v in bits(x[1:]):
        running.append(oracle("hypot", running[-1], v)[0])
    assert bits(tenreal.hypot.accumulate(x)) == running
    assert bits(tenreal.hypot.reduce(x)) == running[-1:]
    assert tenreal.hypot.reduce(np.array([], dtype=np.longdouble)) == 0     # identity 0
    o = tenreal.power.outer(x[:2], x[:3])
    assert o.shape == (2, 3)
    assert bits(o) == expected("power", [b for b in bits(x[:2]) for _ in range(3)],
                               bits(x[:3]) * 2)


def test_other_dtypes_are_cast_to_longdouble():
    d = np.array([0.5, 1.25, -3.0, 1e-310])
    for arg in (d, d.astype(np.float32), [0.5, 2], np.arange(5), np.arange(5, dtype=np.uint64)):
        r = tenreal.sqrt(arg)
        assert r.dtype == np.longdouble
        assert bits(r) == bits(tenreal.sqrt(np.asarray(arg).astype(np.longdouble)))
    s = tenreal.sin(1.0)
    assert type(s) is np.longdouble and bits(s) == expected("sin", bits(np.longdouble(1)))
    # integer arguments of the toolkit: any integer dtype, and floats that
    # hold integers; other floats are refused
    assert tenreal.jn(np.int8(2), 1.5) == tenreal.jn(2, np.longdouble(1.5))
    assert bits(tenreal.jn(2.0, 1.5)) == bits(tenreal.jn(2, 1.5))
    with pytest.raises(ValueError, match="integers, not 2.5"):
        tenreal.jn(2.5, 1.5)
    # results may go to another float dtype by numpy's casting rules
    out = np.empty(4)
    tenreal.sqrt(np.arange(4), out=out)
    assert out.tolist() == [0, 1, np.sqrt(2), np.sqrt(3)]


def _header_comment(function):
    """The comment block nearest above the declaration of function in
    tenreal.h, whitespace and comment markers removed."""
    with open(os.environ["TENREAL_HEADER"], encoding="utf-8") as f:
        text = f.read()
    head = text[:re.search(r"TENREAL_CALL " + function + r"\(", text).start()]
    block = head[head.rindex("/*"):head.rindex("*/")]
    return _words(block)


def _words(text):
    return " ".join(w for w in re.sub(r"/\*|\*/|^\s*\*", " ", text, flags=re.M).split()
                    if set(w) != {"-"})


CALLS = dict(UNARY, **BINARY, **ORDER_X, **TWO_DF_X, trunc="tenreal_floor",
             copysign="tenreal_copysign", sincos="tenreal_sincos", modf="tenreal_modf",
             frexp="tenreal_frexp", ldexp="tenreal_ldexp")


@pytest.mark.parametrize("name", sorted(CALLS))
def test_every_ufunc_carries_its_functions_contract(name):
    """The figures are the C header's, word for word, and nothing else
    states one: no measured figure of the layer's own."""
    doc = getattr(tenreal, name).__doc__
    assert CALLS[name] in doc
    assert _header_comment(CALLS[name]) in _words(doc)
    assert "Measured on" not in doc
    import pydoc
    assert CALLS[name] in pydoc.render_doc(getattr(tenreal, name))


def test_every_exported_ufunc_is_tested():
    ufuncs = {k for k, v in vars(tenreal).items() if isinstance(v, np.ufunc)}
    assert ufuncs == set(CALLS)
    assert set(tenreal.__all__) >= ufuncs


@pytest.mark.parametrize("name", sorted(UNARY) + ["trunc"])
def test_unary_in_place(name):
    rng = np.random.default_rng(zlib.crc32(name.encode()) + 1)
    x = np.concatenate([random_values(rng, 200, -20, 20), from_bytes(CLASS_TABLE)])
    want = expected(name, bits(x))
    assert getattr(tenreal, name)(x, out=x) is x
    assert bits(x) == want


@pytest.mark.parametrize("name", sorted(BINARY) + ["copysign"])
def test_binary_in_place(name):
    rng = np.random.default_rng(zlib.crc32(name.encode()) + 2)
    a = np.concatenate([random_values(rng, 200, -20, 20), from_bytes(CLASS_TABLE)])
    b = np.concatenate([random_values(rng, 200, -20, 20), from_bytes(CLASS_TABLE[::-1])])
    ufunc = getattr(tenreal, name)
    want = bits(ufunc(a, b))
    for which in (0, 1):
        x, y = a.copy(), b.copy()
        ufunc(x, y, out=(x, y)[which])
        assert bits((x, y)[which]) == want, which


@pytest.mark.parametrize("mode,bits_", [("down", 53), ("up", 24), ("zero", 64)])
def test_loops_run_under_the_callers_rounding_and_precision(mode, bits_):
    rng = np.random.default_rng(bits_)
    x = bits(random_values(rng, 100, -20, 20)) + CLASS_TABLE
    y = bits(random_values(rng, 100, -20, 20)) + CLASS_TABLE[::-1]
    with tenreal.rounding(mode), tenreal.precision(bits_):
        for name in sorted(UNARY) + ["trunc"]:
            assert bits(getattr(tenreal, name)(from_bytes(x))) == expected(name, x), name
        for name in sorted(BINARY):
            got = getattr(tenreal, name)(from_bytes(x), from_bytes(y))
            assert bits(got) == expected(name, x, y), name


def _two_outputs(function, v):
    """The library's two stores for one element: (first, second) as it
    stores them."""
    lib = ref()
    a, b = ctypes.create_string_buffer(10), ctypes.create_string_buffer(10)
    lib.tenreal_clear87()
    getattr(lib, function)(_buf(v), a, b)
    flags = _status()
    lib.tenreal_clear87()
    return a.raw, b.raw, flags


@pytest.mark.parametrize("name", ["sincos", "modf", "frexp"])
def test_two_output_ufuncs_every_class_and_random(name):
    rng = np.random.default_rng(zlib.crc32(name.encode()))
    values = CLASS_TABLE + random_bits(rng, 300) + bits(random_values(rng, 300, -1e4, 1e4))
    first, second = getattr(tenreal, name)(from_bytes(values))
    lib = ref()
    for k, v in enumerate(values):
        if name == "frexp":
            e = ctypes.c_int32()
            sig = ctypes.create_string_buffer(10)
            lib.tenreal_frexp(_buf(v), ctypes.byref(e), sig)
            assert bits(first[k]) == [sig.raw] and second[k] == e.value, v.hex()
            assert second.dtype == np.int32
            continue
        a, b, _ = _two_outputs("tenreal_" + name, v)
        if name == "modf":            # numpy's order: (fractional, integral)
            a, b = b, a
        assert (bits(first[k]), bits(second[k])) == ([a], [b]), v.hex()


def test_two_output_flags():
    for name, v in (("sincos", bits(np.longdouble(np.inf))[0]), ("modf", bits(np.longdouble(2.5))[0]),
                    ("frexp", bits(np.longdouble(np.inf))[0])):
        want = _two_outputs("tenreal_" + name, v)[2] if name != "frexp" else None
        with tenreal.raised() as r:
            getattr(tenreal, name)(from_bytes([v]))
        if want is not None:
            assert int(r.flags) == want, name
        else:
            assert tenreal.Flag.INVALID in r.flags


LDEXP_EXPONENTS = [0, 1, -1, 63, -64, 16383, -16383, 16445, -16446, 2**31 - 1, -2**31, 2**31, -2**40]


def test_ldexp_every_class_and_exponent():
    lib = ref()
    rows = [(v, n) for v in SMALL_TABLE for n in LDEXP_EXPONENTS]
    x = from_bytes([r[0] for r in rows])
    n = np.array([r[1] for r in rows], dtype=np.int64)
    got = bits(tenreal.ldexp(x, n))
    for k, (v, e) in enumerate(rows):
        out = ctypes.create_string_buffer(10)
        if -2**31 <= e < 2**31:
            lib.tenreal_ldexp(_buf(v), ctypes.c_int32(e), out)
            want = out.raw
        else:
            want = DEFAULT_NAN
        assert got[k] == want, (v.hex(), e)
    with pytest.raises(TypeError):
        tenreal.ldexp(1.0, 2.5)          # numpy's rule: no float exponent


ORDERS = [
    # value as given, the int32 it means (None: outside the range)
    (np.uint64(3), 3), (np.uint64(2**31 - 1), 2**31 - 1), (np.uint64(2**31), None),
    (np.uint64(2**64 - 1), None), (np.float64(-7.0), -7), (np.float32(5), 5),
    (np.longdouble(2**31 - 1), 2**31 - 1), (np.longdouble(-2**31), -2**31),
    (np.longdouble(2**31), None), (np.float64(1e300), None), (np.float64(-0.0), 0),
    (np.bool_(True), 1), (np.int16(-3), -3),
]


@pytest.mark.parametrize("value,n", ORDERS, ids=[repr(v) for v, _ in ORDERS])
def test_orders_of_every_dtype_are_read_as_numpy_casts_them(value, n):
    # the time grows with the order: huge ones at x = 0, where J and the
    # tails end at once
    small = n is not None and abs(n) <= 1000
    x = from_bytes([bits(np.longdouble(2.5 if small else 0))[0]])
    for name in ("jn", "chdtr"):
        got = bits(getattr(tenreal, name)(value, x))
        want = [oracle(name, n, bits(x)[0])[0]] if n is not None else [DEFAULT_NAN]
        assert got == want, name
    if small:
        want = [oracle("fdtr", n, n, bits(x)[0])[0]]
        assert bits(tenreal.fdtr(value, value, x)) == want
    elif n is None:
        assert bits(tenreal.fdtr(value, 3, x)) == [DEFAULT_NAN]
        assert bits(tenreal.fdtr(3, value, x)) == [DEFAULT_NAN]


@pytest.mark.parametrize("order", [2.5, -0.5, 1e-300, np.nan, np.inf, np.longdouble(2) + np.longdouble(2.0**-62)])
def test_non_integral_orders_raise(order):
    for call in (lambda: tenreal.jn(order, 1.0), lambda: tenreal.yn([1, order], 1.0),
                 lambda: tenreal.fdtr(3, order, 1.0), lambda: tenreal.chdtr.outer([order], [1.0])):
        with pytest.raises(ValueError, match="must be integers"):
            call()
