#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Nanoseconds per element, tenreal's ufuncs against numpy's own longdouble
ufuncs, side by side in one run, and to_text against numpy's shortest
scientific text.

    taskset -c N env PYTHONPATH=build/default/python /usr/bin/python3 \\
        bench/python_ufuncs.py [--size 1000000] [--repeat 7]

Each figure is the median of the repetitions; the two sides alternate, so
drift of the machine falls on both.  Ratio = tenreal / numpy (below 1:
tenreal is faster)."""
import argparse
import statistics
import time

import numpy as np

import tenreal

LD = np.longdouble


def inputs(rng, n):
    u = lambda lo, hi: rng.uniform(lo, hi, n).astype(LD)  # noqa: E731
    return {
        "sin": (u(-10, 10),), "cos": (u(-10, 10),), "tan": (u(-10, 10),),
        "exp": (u(-50, 50),), "log": (u(1e-3, 1e3),),
        "power": (u(0.5, 2), u(-10, 10)), "sqrt": (u(0, 1e6),),
        "arctan2": (u(-1, 1), u(-1, 1)), "hypot": (u(-1e3, 1e3), u(-1e3, 1e3)),
    }


def median_ns(fn, n, repeat):
    """Median over repeat runs of fn(), in ns per element, for each of the
    callables in fn (interleaved)."""
    times = [[] for _ in fn]
    for _ in range(repeat):
        for k, f in enumerate(fn):
            t = time.perf_counter_ns()
            f()
            times[k].append((time.perf_counter_ns() - t) / n)
    return [statistics.median(t) for t in times]


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--size", type=int, default=10**6)
    p.add_argument("--repeat", type=int, default=7)
    p.add_argument("--text-size", type=int, default=20000,
                   help="elements for numpy's per-element text function")
    args = p.parse_args()
    rng = np.random.default_rng(1)
    n = args.size
    print(f"{'function':<10} {'tenreal ns':>11} {'numpy ns':>10} {'ratio':>7}")
    with np.errstate(all="ignore"):
        for name, xs in inputs(rng, n).items():
            out = np.empty(n, dtype=LD)
            ours, theirs = getattr(tenreal, name), getattr(np, name)
            t_ours, t_np = median_ns([lambda: ours(*xs, out=out), lambda: theirs(*xs, out=out)],
                                     n, args.repeat)
            print(f"{name:<10} {t_ours:>11.1f} {t_np:>10.1f} {t_ours / t_np:>7.3f}")
    x = rng.uniform(-1e6, 1e6, n).astype(LD) * rng.uniform(1e-3, 1, n).astype(LD)
    m = args.text_size
    small = x[:m]
    fmt = np.format_float_scientific
    t_ours, = median_ns([lambda: tenreal.to_text(x)], n, args.repeat)
    t_np, = median_ns([lambda: [fmt(v, unique=True) for v in small]], m, args.repeat)
    print(f"{'to_text':<10} {t_ours:>11.1f} {t_np:>10.1f} {t_ours / t_np:>7.3f}"
          f"   (numpy: format_float_scientific(unique=True) per element, {m} elements)")


if __name__ == "__main__":
    main()
