#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Largest error in ulps of tenreal's ufuncs (and of numpy's own longdouble
ufuncs, for comparison) on random arguments, against mpmath at 200 bits.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/python_accuracy.py [--points 2000]

An ulp is that of the exact result in the 64-bit format (2^(e-63) for a
result in [2^e, 2^(e+1))).  Every significand bit of the arguments is
random.  Random sampling finds typical worst cases, not guaranteed bounds:
the docstrings state the C header's figures, not these."""
import argparse

import mpmath
import numpy as np

import tenreal

LD = np.longdouble
mpmath.mp.prec = 200


def mp(v):
    """The exact value of a finite longdouble."""
    raw = tenreal.pack(v)
    sig = int.from_bytes(raw[:8], "little")
    word = int.from_bytes(raw[8:], "little")
    e = max(word & 0x7FFF, 1) - 16383 - 63
    return mpmath.ldexp(-sig if word >> 15 else sig, e)


def ulp_error(got, exact):
    if exact == 0:
        return 0.0 if got == 0 else float("inf")
    e = mpmath.floor(mpmath.log(abs(exact), 2))
    return float(abs(mp(got) - exact) / mpmath.mpf(2) ** (e - 63))


CASES = [
    # name, numpy's name, mpmath function, argument ranges
    ("sin", mpmath.sin, [(-0.785, 0.785)]),
    ("cos", mpmath.cos, [(-0.785, 0.785)]),
    ("tan", mpmath.tan, [(-0.785, 0.785)]),
    ("arcsin", mpmath.asin, [(-1, 1)]),
    ("arccos", mpmath.acos, [(-1, 0)]),
    ("arctan", mpmath.atan, [(-10, 10)]),
    ("sinh", mpmath.sinh, [(1, 20)]),
    ("cosh", mpmath.cosh, [(-1, 1)]),
    ("tanh", mpmath.tanh, [(0.5, 10)]),
    ("arcsinh", mpmath.asinh, [(1, 1000)]),
    ("arccosh", mpmath.acosh, [(1, 1000)]),
    ("arctanh", mpmath.atanh, [(0.5, 0.999)]),
    ("exp", mpmath.exp, [(-1, 1)]),
    ("exp2", lambda x: mpmath.mpf(2) ** x, [(-100, 100)]),
    ("log", mpmath.log, [(1e-3, 1e3)]),
    ("log2", lambda x: mpmath.log(x, 2), [(1e-3, 1e3)]),
    ("log10", mpmath.log10, [(1e-3, 1e3)]),
    ("sqrt", mpmath.sqrt, [(0, 1e6)]),
    ("cbrt", mpmath.cbrt, [(2.0**-60, 2.0**60)]),
    ("arctan2", mpmath.atan2, [(-1, 1), (-1, 1)]),
    ("hypot", mpmath.hypot, [(-1e3, 1e3), (-1e3, 1e3)]),
    ("power", mpmath.power, [(0.5, 2), (-10, 10)]),
]


def uniform64(rng, lo, hi, n):
    """n values in [lo, hi] with all 64 significand bits random: a double
    from the range, its 11 low bits then drawn anew (within the same
    binade, so the values stay in the range up to its last bits)."""
    x = rng.uniform(lo, hi, n).astype(LD)
    raw = np.frombuffer(tenreal.pack(x), dtype=np.uint8).reshape(-1, 10).copy()
    sig = raw[:, :8].copy().view(np.uint64).reshape(-1)
    nonzero = sig != 0
    sig[nonzero] = (sig[nonzero] & ~np.uint64(0x7FF)) | rng.integers(0, 0x800, nonzero.sum(),
                                                                       dtype=np.uint64)
    raw[:, :8] = sig.view(np.uint8).reshape(-1, 8)
    return tenreal.unpack(raw.tobytes())


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--points", type=int, default=2000)
    args = p.parse_args()
    rng = np.random.default_rng(2)
    print(f"{'function':<9} {'range':<28} {'tenreal ulp':>11} {'numpy ulp':>10}")
    for name, exact_fn, ranges in CASES:
        xs = [uniform64(rng, lo, hi, args.points) for lo, hi in ranges]
        ours = getattr(tenreal, name)(*xs)
        theirs = getattr(np, name)(*xs)
        worst = [0.0, 0.0]
        for i in range(args.points):
            exact = exact_fn(*[mp(x[i]) for x in xs])
            for k, r in enumerate((ours, theirs)):
                worst[k] = max(worst[k], ulp_error(r[i], exact))
        rng_text = " x ".join(f"[{lo:g}, {hi:g}]" for lo, hi in ranges)
        print(f"{name:<9} {rng_text:<28} {worst[0]:>11.2f} {worst[1]:>10.2f}")


if __name__ == "__main__":
    main()
