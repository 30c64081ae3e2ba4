#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Nanoseconds per element, tenreal's ufuncs against numpy's own longdouble
ufuncs, side by side in one run, and to_text against numpy's shortest
scientific text; with --threads, the speed-up of four threads and the speed
of an unrelated Python thread meanwhile, for the calls that run without the
GIL (numpy's own np.sum beside them).

    taskset -c N env PYTHONPATH=build/default/python /usr/bin/python3 \\
        bench/python_ufuncs.py [--size 1000000] [--repeat 7]
    taskset -c N-M ... bench/python_ufuncs.py --threads   (on at least 4 cores)

Each figure is the median of the repetitions; the two sides alternate, so
drift of the machine falls on both.  Ratio = tenreal / numpy (below 1:
tenreal is faster)."""
import argparse
import concurrent.futures
import statistics
import threading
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


def thread_figures(n, repeat):
    """For each call: 4 calls one after the other against 4 pool threads
    making one call each (the speed-up), and the step rate of a counting
    Python thread during 4 calls against its rate alone."""
    rng = np.random.default_rng(3)
    x = rng.uniform(-1, 1, n).astype(LD)
    texts = tenreal.to_text(x[: n // 20])
    calls = {
        "sum": lambda: tenreal.sum(x),
        "np.sum": lambda: np.sum(x),
        "variance": lambda: tenreal.variance(x.reshape(100, -1), axis=1),
        "to_text": lambda: tenreal.to_text(x[: n // 20]),
        "from_text": lambda: tenreal.from_text(texts),
    }

    def counting(work):
        count = [0]
        stop = threading.Event()

        def counter():
            while not stop.is_set():
                count[0] += 1

        t = threading.Thread(target=counter)
        t.start()
        t0 = time.perf_counter()
        work()
        elapsed = time.perf_counter() - t0
        stop.set()
        t.join()
        return count[0] / elapsed

    print(f"{'call':<10} {'4 serial ms':>12} {'4 threads ms':>13} {'speed-up':>9} "
          f"{'other thread':>13}")
    # four threads kept for the whole run, as a pool keeps them
    pool = concurrent.futures.ThreadPoolExecutor(4)
    for name, call in calls.items():
        call()
        for f in [pool.submit(call) for _ in range(8)]:
            f.result()
        serial, threaded, rates, idle = [], [], [], []
        for _ in range(repeat):
            t0 = time.perf_counter()
            for _ in range(4):
                call()
            serial.append(time.perf_counter() - t0)
            t0 = time.perf_counter()
            for f in [pool.submit(call) for _ in range(4)]:
                f.result()
            threaded.append(time.perf_counter() - t0)
            rates.append(counting(lambda: [call() for _ in range(4)]))
            idle.append(counting(lambda: time.sleep(serial[-1])))
        s_ms, t_ms = statistics.median(serial) * 1e3, statistics.median(threaded) * 1e3
        print(f"{name:<10} {s_ms:>12.1f} {t_ms:>13.1f} {s_ms / t_ms:>8.2f}x "
              f"{statistics.median(rates) / statistics.median(idle):>12.0%}")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--size", type=int, default=10**6)
    p.add_argument("--repeat", type=int, default=7)
    p.add_argument("--text-size", type=int, default=20000,
                   help="elements for numpy's per-element text function")
    p.add_argument("--threads", action="store_true",
                   help="the four-thread speed-ups and an unrelated thread's speed instead")
    args = p.parse_args()
    if args.threads:
        thread_figures(max(args.size, 4 * 10**6), args.repeat)
        return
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
