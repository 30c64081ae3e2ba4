# SPDX-License-Identifier: MIT
"""Floating-point state: x87 exceptions raised in the loops reach numpy's
error handling; the rounding and precision contexts; the sticky flags."""
import ctypes
import warnings

import numpy as np
import pytest

import tenreal
from conftest import CW_DEFAULT, bits, ref

LD = np.longdouble

# One case per exception numpy reports: the ufunc, its arguments, the
# errstate key and numpy's word in the message.
CASES = [
    ("over", "overflow", tenreal.exp, (LD(20000),)),
    ("under", "underflow", tenreal.exp, (LD(-20000),)),
    ("invalid", "invalid value", tenreal.sqrt, (LD(-1),)),
    ("divide", "divide by zero", tenreal.log, (LD(0),)),
    ("over", "overflow", tenreal.power, (LD(10), LD(6000))),
    ("invalid", "invalid value", tenreal.hypot, (LD(np.inf), LD(1))),
]


@pytest.mark.parametrize("key,word,ufunc,args", CASES)
def test_errstate_raise(key, word, ufunc, args):
    with np.errstate(**{key: "raise"}):
        with pytest.raises(FloatingPointError, match=word):
            ufunc(*args)


@pytest.mark.parametrize("key,word,ufunc,args", CASES)
def test_default_warns_and_ignore_is_silent(key, word, ufunc, args):
    with np.errstate(all="warn"):
        with pytest.warns(RuntimeWarning, match=word):
            ufunc(*args)
    with np.errstate(all="ignore"), warnings.catch_warnings():
        warnings.simplefilter("error")
        ufunc(*args)


def test_clean_inputs_raise_nothing():
    with np.errstate(all="raise"):
        tenreal.sin(np.linspace(-3, 3, 100, dtype=LD))
        tenreal.power(LD(2), np.arange(-50, 50, dtype=LD))
        tenreal.sum(np.arange(10, dtype=LD))


def test_statistics_report_through_errstate():
    with np.errstate(invalid="raise"):
        with pytest.raises(FloatingPointError):
            tenreal.mean(np.array([], dtype=LD))
    with np.errstate(over="raise"):
        with pytest.raises(FloatingPointError):
            tenreal.sum_square(tenreal.from_text(["1e3000", "1"]))


def test_flags_and_clear_flags():
    tenreal.clear_flags()
    assert tenreal.flags() == tenreal.Flag(0)
    with np.errstate(all="ignore"):
        tenreal.sqrt(LD(-1))
    assert tenreal.Flag.INVALID in tenreal.flags()
    tenreal.sin(LD(1))              # numpy clears the flags as a ufunc starts
    assert tenreal.flags() == tenreal.Flag.INEXACT
    tenreal.clear_flags()
    assert tenreal.flags() == tenreal.Flag(0)
    assert ref().tenreal_get_status() & 0x3F == 0


ROUNDING = {"nearest": 0x000, "down": 0x400, "up": 0x800, "zero": 0xC00}


@pytest.mark.parametrize("mode", sorted(ROUNDING))
def test_rounding_sets_and_restores_the_word(mode):
    lib = ref()
    lib.tenreal_loadcw(0x027F)                 # 53-bit, nearest: not the default
    caller = lib.tenreal_storecw()
    with tenreal.rounding(mode):
        assert lib.tenreal_storecw() == (caller & ~0xC00) | ROUNDING[mode]
        assert tenreal.control_word() == lib.tenreal_storecw()
    assert lib.tenreal_storecw() == caller
    with pytest.raises(ZeroDivisionError):
        with tenreal.rounding(mode):
            1 / 0
    assert lib.tenreal_storecw() == caller


@pytest.mark.parametrize("bits_,pc", [(24, 0x000), (53, 0x200), (64, 0x300)])
def test_precision_sets_and_restores_the_word(bits_, pc):
    lib = ref()
    lib.tenreal_loadcw(0x0B7F)                 # rounding up: not the default
    caller = lib.tenreal_storecw()
    with pytest.raises(KeyError):
        with tenreal.precision(bits_):
            assert lib.tenreal_storecw() == (caller & ~0x300) | pc
            raise KeyError
    assert lib.tenreal_storecw() == caller


def test_bad_modes_are_refused():
    with pytest.raises(ValueError, match="rounding mode"):
        tenreal.rounding("ceiling")
    with pytest.raises(ValueError, match="precision"):
        tenreal.precision(32)
    assert ref().tenreal_storecw() == CW_DEFAULT


def test_contexts_rule_the_ufuncs_and_numpys_own_arithmetic():
    x = np.array([2, 3, 10], dtype=LD)
    with tenreal.rounding("down"):
        down = tenreal.sqrt(x)
        third_down = LD(1) / LD(3)
    with tenreal.rounding("up"):
        up = tenreal.sqrt(x)
        third_up = LD(1) / LD(3)
    assert (down < up).all()
    assert third_down < third_up
    # 1 + 2^-60 is exact at 64 bits, rounds to 1 at 53
    tiny = LD(2.0**-60)
    with tenreal.precision(53):
        assert LD(1) + tiny == 1
        assert tenreal.sqrt(LD(2)) == LD(np.sqrt(2.0))
    assert LD(1) + tiny > 1


def test_loops_mask_exceptions_the_caller_unmasked():
    """A caller that unmasked overflow (here through the library itself)
    gets numpy's report, not a trap, and its word back."""
    lib = ref()
    lib.tenreal_loadcw(CW_DEFAULT & ~0x08)
    try:
        with np.errstate(over="raise"):
            with pytest.raises(FloatingPointError, match="overflow"):
                tenreal.exp(LD(20000))
        assert lib.tenreal_storecw() == CW_DEFAULT & ~0x08
        assert lib.tenreal_get_status() & 0x08 == 0      # no trap pending
        with np.errstate(all="ignore"):
            assert bits(tenreal.exp(LD(1))) == bits(tenreal_exp_ref(1))
    finally:
        lib.tenreal_clear87()
        lib.tenreal_loadcw(CW_DEFAULT)


def tenreal_exp_ref(v):
    x = ctypes.create_string_buffer(bits(LD(v))[0], 10)
    out = ctypes.create_string_buffer(10)
    ref().tenreal_exp(x, out)
    return tenreal.unpack(out.raw)
