# SPDX-License-Identifier: MIT
"""to_text / from_text: round trips over every class, correctly rounded
reading checked against mpmath, bad text, shapes and the locale."""
import locale
import os
import shutil
import subprocess
import sys
from fractions import Fraction

import mpmath
import numpy as np
import pytest
from hypothesis import given, settings, strategies as st

import tenreal
from conftest import CLASS_TABLE, bits, ext, from_bytes, random_bits

TOP = 1 << 63


def supported(b):
    sig = int.from_bytes(b[:8], "little")
    e = int.from_bytes(b[8:], "little") & 0x7FFF
    return bool(sig & TOP) == (e != 0)          # no unnormal, pseudo-anything


def nearest_ext(text):
    """The x87 value nearest to the decimal text, ties to even, denormals at
    their own precision: mpmath's correctly rounded division for normal
    results, exact integer rounding below 2^-16382."""
    q = Fraction(text)
    sign = 1 if q < 0 else 0
    q = abs(q)
    if q == 0:
        return ext(sign, 0, 0)
    if q < Fraction(1, 2**16382):
        scaled = q * 2**16445                      # units of the smallest denormal
        n, rem = divmod(scaled.numerator, scaled.denominator)
        twice = 2 * rem
        if twice > scaled.denominator or (twice == scaled.denominator and n & 1):
            n += 1
        return ext(sign, 1, n) if n == TOP else ext(sign, 0, n)
    s, man, exp, bc = mpmath.libmp.from_rational(q.numerator, q.denominator, 64, "n")
    e = exp + bc - 1                                # value = man * 2^exp, man < 2^bc
    if e > 16383:
        return ext(sign, 0x7FFF, TOP)
    return ext(sign, e + 16383, man << (64 - bc))


def test_round_trip_every_class_and_random_patterns():
    rng = np.random.default_rng(61)
    values = [v for v in CLASS_TABLE + random_bits(rng, 3000) if supported(v)]
    texts = tenreal.to_text(from_bytes(values))
    assert texts.dtype.kind == "U" and texts.shape == (len(values),)
    assert max(len(t) for t in texts) <= 31
    assert bits(tenreal.from_text(texts)) == values


def test_texts_of_the_special_encodings():
    cases = {
        ext(1, 0, 0): "-0",
        ext(0, 0x7FFF, TOP): "INF",
        ext(1, 0x7FFF, TOP): "-INF",
        ext(0, 0x7FFF, 0xC000000000000000): "NAN",
        ext(0, 0x7FFF, TOP | 0xBEEF): "SNAN(0xbeef)",
        ext(0, 0x3FFF, 0x4000000000000000): "UNSUP(0x3fff4000000000000000)",
        ext(0, 0x3FFF, TOP): "1",
    }
    got = tenreal.to_text(from_bytes(list(cases)))
    assert [t.upper() for t in got] == [t.upper() for t in cases.values()]


def test_scalars_shapes_and_bytes():
    assert tenreal.to_text(0.5) == "0.5"
    assert tenreal.to_text(0.1) == "0.10000000000000000555"   # the double, widened
    assert tenreal.to_text(np.longdouble(1) / 3) == "0.33333333333333333334"
    x = tenreal.from_text("0.1")
    assert type(x) is np.longdouble and bits(x) == [nearest_ext("0.1")]
    grid = np.arange(6, dtype=np.longdouble).reshape(2, 3) / 4
    texts = tenreal.to_text(grid)
    assert texts.shape == (2, 3) and texts[1, 2] == "1.25"
    assert bits(tenreal.from_text(texts)) == bits(grid)
    assert bits(tenreal.from_text([b"1.5", b"-2e-3"])) == [nearest_ext("1.5"), nearest_ext("-2e-3")]
    assert tenreal.from_text(np.array([], dtype="U1")).shape == (0,)
    assert tenreal.to_text(np.array([], dtype=np.longdouble)).shape == (0,)
    # white space around the number, hexadecimal, infinities, NaN payloads
    assert tenreal.from_text("  \t-0x1.8p1 \n") == -3
    assert np.isposinf(tenreal.from_text("Infinity"))
    assert bits(tenreal.from_text("nan(0x1234)")) == [ext(0, 0x7FFF, 0xC000000000001234)]
    assert bits(tenreal.from_text("snan(7)")) == [ext(0, 0x7FFF, TOP | 7)]
    # out of range: what float() does
    assert np.isneginf(tenreal.from_text("-1e5000"))
    assert bits(tenreal.from_text("1e-5000")) == [ext(0, 0, 0)]
    assert bits(tenreal.from_text("4e-4951")) == [ext(0, 0, 1)]


BAD = ["", " ", "abc", "1.5x", "1e", "--1", "1 2", "1,5", "nan(", "0x", "1\x00", "١",
       "１", "1e+", "+", ".", "infinit", "1_000"]


@pytest.mark.parametrize("text", BAD)
def test_bad_text_is_a_value_error(text):
    with pytest.raises(ValueError, match="not a number"):
        tenreal.from_text(text)


def test_bad_text_in_an_array_names_its_index():
    with pytest.raises(ValueError, match=r"index 2: '1\.5x'"):
        tenreal.from_text(["1", "2", "1.5x", "3"])
    with pytest.raises(TypeError):
        tenreal.from_text(np.array([1.5]))


@settings(derandomize=True, deadline=None, max_examples=400)
@given(st.integers(min_value=1, max_value=10**25), st.integers(min_value=-4975, max_value=4935),
       st.booleans())
def test_reading_is_correctly_rounded(mantissa, exponent, negative):
    text = f"{'-' if negative else ''}{mantissa}e{exponent}"
    assert bits(tenreal.from_text(text)) == [nearest_ext(text)], text


def _midpoint_text(b, nudge):
    """The exact decimal value halfway between b and its upper neighbour,
    moved by nudge (-1, 0, 1) in its last place."""
    sig = int.from_bytes(b[:8], "little")
    e = (int.from_bytes(b[8:], "little") & 0x7FFF) - 16383 - 63
    mid = Fraction(2 * sig + 1) * Fraction(2) ** (e - 1)
    digits = 0
    while mid.denominator != 1:
        mid *= 10
        digits += 1
    n = int(mid) * 10 + nudge
    return f"{n}e-{digits + 1}"


def test_ties_and_near_ties_round_to_nearest_even():
    rng = np.random.default_rng(7)
    values = tenreal.from_text([f"{m}e{x}" for m, x in zip(rng.integers(1, 10**9, 60),
                                                            rng.integers(-60, 60, 60))])
    texts = [_midpoint_text(b, nudge) for b in bits(values) for nudge in (-1, 0, 1)]
    assert bits(tenreal.from_text(texts)) == [nearest_ext(t) for t in texts]


def _comma_locale(tmp_path, monkeypatch):
    """A locale whose decimal point is a comma: an installed one, else one
    compiled into tmp_path from the system's locale sources."""
    names = ("de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR")
    for name in names:
        try:
            locale.setlocale(locale.LC_NUMERIC, name)
            return name
        except locale.Error:
            continue
    if shutil.which("localedef") and os.path.exists("/usr/share/i18n/locales/de_DE"):
        subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                        str(tmp_path / "de_DE.UTF-8")], check=False, capture_output=True)
        monkeypatch.setenv("LOCPATH", str(tmp_path))
        try:
            locale.setlocale(locale.LC_NUMERIC, "de_DE.UTF-8")
            return "de_DE.UTF-8"
        except locale.Error:
            pass
    pytest.skip("no locale with a decimal comma on this machine")


def test_reading_ignores_the_locale(tmp_path, monkeypatch):
    _comma_locale(tmp_path, monkeypatch)
    try:
        assert locale.localeconv()["decimal_point"] == ","
        assert locale.atof("1,5") == 1.5
        assert tenreal.from_text("1.5") == 1.5
        with pytest.raises(ValueError):
            tenreal.from_text("1,5")
        assert tenreal.to_text(1.5) == "1.5"
    finally:
        locale.setlocale(locale.LC_NUMERIC, "C")


def test_every_text_reads_back_unsupported_encodings_included():
    rng = np.random.default_rng(62)
    values = CLASS_TABLE + random_bits(rng, 3000)
    assert any(not supported(v) for v in values)
    texts = tenreal.to_text(from_bytes(values))

    def read_back(v):
        # a pseudo-denormal is written as the value it has: the normal with
        # exponent 1, the one encoding of that value the reader gives
        sig = int.from_bytes(v[:8], "little")
        word = int.from_bytes(v[8:], "little")
        if word & 0x7FFF == 0 and sig & TOP:
            return v[:8] + (word | 1).to_bytes(2, "little")
        return v

    assert bits(tenreal.from_text(texts)) == [read_back(v) for v in values]
    assert bits(tenreal.from_text(" unsup(0x3FFF4000000000000000) ")) == \
        [ext(0, 0x3FFF, 0x4000000000000000)]
    for bad in ("UNSUP(0x3fff400000000000000)", "UNSUP(0x3fff40000000000000000)",
                "UNSUP(3fff4000000000000000)", "UNSUP(0x3fff4000000000000000", "-UNSUP(0x3fff4000000000000000)"):
        with pytest.raises(ValueError):
            tenreal.from_text(bad)


ORDERS = ["<", ">", "=", "|"]


@pytest.mark.parametrize("kind", ["U", "S"])
def test_any_byte_order_and_layout(kind):
    texts = ["1.5", "-2e-3", "  0x1p-16445", "nan(0x12)", "INF"]
    want = bits(tenreal.from_text(texts))
    for order in ORDERS:
        if kind == "S" and order not in "|=":
            continue
        dt = np.dtype(order + kind + "12") if kind == "U" else np.dtype(kind + "12")
        a = np.array(texts, dtype=dt)
        assert bits(tenreal.from_text(a)) == want, dt
        grid = np.array(texts * 2, dtype=dt).reshape(2, 5).T[::-1]      # strided, transposed
        assert bits(tenreal.from_text(grid)) == bits(tenreal.from_text(np.array(grid.tolist())))
    assert bits(tenreal.from_text(np.array(["1.5"], ">U3"))) == [nearest_ext("1.5")]


@pytest.mark.parametrize("text", ["1\x002", "\x001", "1\x00\x002", " 1\x00 "])
def test_embedded_nuls_are_no_number(text):
    for s in (text, text.encode()):
        for arg in (s, [s], np.array([s]), np.array(["3", s]).reshape(2, 1)):
            with pytest.raises(ValueError, match="not a number"):
                tenreal.from_text(arg)
    # numpy's padding NULs at the end of an element are not the text's
    assert tenreal.from_text(np.array(["1.5", "2"], dtype="U8")).tolist() == [1.5, 2]


MISSING_COMPANION = r"""
import ctypes, os, shutil, sys
import numpy as np
import tenreal
where, numtext = sys.argv[1], sys.argv[2]
with open("/proc/self/maps") as f:
    assert os.path.join(where, "libtenreal.so.1") in f.read(), "the copy is not the one loaded"

def refused(call):
    try:
        call()
    except RuntimeError as e:
        return "numtext could not be loaded" in str(e)
    return False

# no companion beside the library from the start
assert tenreal.version()[1] == tenreal._tenreal.NUMTEXT_MISSING
assert refused(lambda: tenreal.to_text(1.5)) and refused(lambda: tenreal.from_text("1.5"))
# found once it is there
shutil.copy(numtext, os.path.join(where, "libnumtext.so.1"))
assert tenreal.to_text(1.5) == "1.5" and tenreal.from_text("1.5") == 1.5
# released, and gone when a conversion loads it again
lib = ctypes.CDLL(os.path.join(where, "libtenreal.so.1"))
assert lib.tenreal_numtext_term() == 1
os.remove(os.path.join(where, "libnumtext.so.1"))
assert refused(lambda: tenreal.from_text("1.5"))
assert refused(lambda: tenreal.from_text(np.array(["1", "2"])))
assert refused(lambda: tenreal.to_text(np.array([1.5, 2.5])))
print("ok")
"""


def test_a_text_library_that_cannot_be_loaded_is_reported(tmp_path):
    """Without the companion every conversion raises RuntimeError naming
    it, never a ValueError about the text, whether it was missing at the
    import or went away after a release."""
    library = os.path.realpath(os.environ["TENREAL_LIBRARY"])
    numtext = os.path.join(os.path.dirname(library), "libnumtext.so.1")
    shutil.copy(library, tmp_path / "libtenreal.so.1")
    env = dict(os.environ, LD_LIBRARY_PATH=str(tmp_path))
    run = subprocess.run([sys.executable, "-c", MISSING_COMPANION, str(tmp_path), numtext],
                         env=env, capture_output=True, text=True, timeout=120)
    assert run.returncode == 0 and run.stdout.strip() == "ok", run.stderr
