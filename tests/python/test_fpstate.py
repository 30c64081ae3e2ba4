# SPDX-License-Identifier: MIT
"""Floating-point state: x87 exceptions raised in the loops reach numpy's
error handling; the rounding and precision contexts; the sticky flags."""
import asyncio
import concurrent.futures
import contextvars
import ctypes
import threading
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
    # an empty input raises nothing: the default NaN, whatever errstate says
    with np.errstate(all="raise"):
        assert bits(tenreal.mean(np.array([], dtype=LD))) == [tenreal._tenreal.DEFAULT_NAN]
    with np.errstate(over="raise"):
        with pytest.raises(FloatingPointError, match="overflow encountered in sum_square"):
            tenreal.sum_square(tenreal.from_text(["1e3000", "1"]))
    with np.errstate(invalid="raise"):
        with pytest.raises(FloatingPointError, match="invalid value encountered in mean"):
            tenreal.mean(tenreal.from_text(["inf", "-inf"]))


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


# ---- flags and raised() ----

def test_flag_prints_names():
    assert str(tenreal.Flag.DENORMAL | tenreal.Flag.INEXACT) == "Flag.DENORMAL|INEXACT"
    assert "INVALID" in repr(tenreal.Flag.INVALID)
    # the bits are the status word's, as the C header names them
    assert [int(f) for f in tenreal.Flag] == [1, 2, 4, 8, 16, 32]


def test_raised_shows_what_the_calls_in_the_block_raised():
    with np.errstate(all="ignore"):
        tenreal.sqrt(LD(-1))               # before the block: not counted
        with tenreal.raised() as r:
            tenreal.exp(LD(20000))         # overflow, inexact
            tenreal.sqrt(LD(4))            # exact: numpy clears overflow here
        assert r.flags == tenreal.Flag.OVERFLOW | tenreal.Flag.INEXACT
        with r:                            # reusable; nothing raised
            tenreal.sqrt(LD(4))
        assert r.flags == tenreal.Flag(0)
        with tenreal.raised() as outer:
            tenreal.log(LD(0))
            with tenreal.raised() as inner:
                tenreal.sum(tenreal.from_text(["1e4932", "1e4932"]))
            assert inner.flags == tenreal.Flag.OVERFLOW | tenreal.Flag.INEXACT
        assert outer.flags == tenreal.Flag.DIVIDE | tenreal.Flag.OVERFLOW | tenreal.Flag.INEXACT


UNMASKED = [("overflow", 0x08), ("underflow", 0x10), ("invalid", 0x01), ("divide", 0x04),
            ("inexact", 0x20), ("denormal", 0x02), ("all but inexact", 0x1F)]


@pytest.mark.parametrize("what,bits_", UNMASKED, ids=[u[0] for u in UNMASKED])
def test_out_is_written_whatever_the_caller_unmasked(what, bits_):
    """With exceptions unmasked in the unit, every element of out= is the
    library's result and the exceptions reach numpy, not a trap."""
    x = tenreal.from_text(["20000", "-20000", "-1", "0", "1e-4940", "2.5"])
    wants = {}
    with np.errstate(all="ignore"):
        for f in (tenreal.exp, tenreal.log, tenreal.sqrt, tenreal.trunc):
            wants[f] = bits(f(x))
    lib = ref()
    lib.tenreal_clear87()
    lib.tenreal_loadcw(CW_DEFAULT & ~bits_)
    try:
        with np.errstate(all="ignore"):
            for f, want in wants.items():
                out = np.full(x.shape, 7, dtype=LD)
                assert f(x, out=out) is out
                assert bits(out) == want, f.__name__
                assert lib.tenreal_storecw() == CW_DEFAULT & ~bits_
                assert lib.tenreal_get_status() & bits_ == 0      # nothing pending
                got = tenreal.variance(x[:3], out=np.full((), 7, dtype=LD))
                assert bits(got) != bits(LD(7))
    finally:
        lib.tenreal_clear87()
        lib.tenreal_loadcw(CW_DEFAULT)


# ---- rounding and precision per context ----

def test_blocks_are_reusable_and_reentrant():
    up = tenreal.rounding("up")
    with up:
        with up:
            assert tenreal.current_word() & 0xC00 == 0x800
        assert tenreal.current_word() & 0xC00 == 0x800
    assert tenreal.current_word() == CW_DEFAULT
    with up, tenreal.precision(53):
        assert tenreal.current_word() == (CW_DEFAULT & ~0xF00) | 0xA00
    assert ref().tenreal_storecw() == CW_DEFAULT
    with pytest.raises(RuntimeError):
        tenreal._tenreal._word_exit()      # no block to leave


SQRT2 = {"up": "1.4142135623730950489", "down": "1.4142135623730950488",
         "nearest": "1.4142135623730950488"}


def test_asyncio_tasks_keep_their_own_rounding_across_awaits():
    """Tasks enter their blocks in one order and leave them in another;
    each sees its own mode after every await, and once all have left, the
    thread is back to the default word."""
    seen = {}

    async def task(mode, steps):
        with tenreal.rounding(mode):
            for k in range(steps):
                await asyncio.sleep(0)
                seen.setdefault(mode, set()).add(
                    (tenreal.to_text(tenreal.sqrt(LD(2))), tenreal.current_word() & 0xC00))
        return tenreal.current_word()

    async def plain():
        out = set()
        for k in range(6):
            await asyncio.sleep(0)
            out.add(tenreal.current_word())
        return out

    async def main():
        return await asyncio.gather(task("up", 5), task("down", 2), task("zero", 3), plain())

    *after, plain_words = asyncio.run(main())
    assert seen["up"] == {(SQRT2["up"], 0x800)}
    assert seen["down"] == {(SQRT2["down"], 0x400)}
    assert {w for _, w in seen["zero"]} == {0xC00}
    assert plain_words == {CW_DEFAULT} and after == [CW_DEFAULT] * 3
    assert ref().tenreal_storecw() == CW_DEFAULT


def test_threads_see_the_context_they_run_in():
    def word():
        return tenreal.current_word(), tenreal.to_text(tenreal.sqrt(LD(2)))

    with tenreal.rounding("up"):
        # a pool created inside the block: its threads start with the
        # block's word in their units, but their contexts are their own
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            plain = [pool.submit(word).result() for _ in range(4)]
            ctx = contextvars.copy_context()
            inherited = [pool.submit(ctx.run, word).result() for _ in range(4)]
            in_thread = asyncio.run(asyncio.to_thread(word))
        t = threading.Thread(target=lambda: plain.append(word()))
        t.start()
        t.join()
    assert set(plain) == {(CW_DEFAULT, SQRT2["nearest"])}
    assert set(inherited) == {(CW_DEFAULT | 0x800, SQRT2["up"])}
    assert in_thread == (CW_DEFAULT | 0x800, SQRT2["up"])


def test_a_loop_without_the_gil_reads_its_threads_context():
    """Large arrays run without the GIL: each thread's loop still takes its
    own context's rounding, while another thread enters and leaves blocks."""
    x = np.full(20000, 2, dtype=LD)
    stop = threading.Event()

    def churn():
        while not stop.is_set():
            with tenreal.rounding("down"):
                pass

    results = {}

    def run(mode):
        with tenreal.rounding(mode):
            results[mode] = {tenreal.to_text(v) for _ in range(20) for v in tenreal.sqrt(x)[::997]}

    side = threading.Thread(target=churn)
    side.start()
    try:
        workers = [threading.Thread(target=run, args=(m,)) for m in ("up", "nearest")]
        for w in workers:
            w.start()
        for w in workers:
            w.join()
    finally:
        stop.set()
        side.join()
    assert results == {"up": {SQRT2["up"]}, "nearest": {SQRT2["nearest"]}}
