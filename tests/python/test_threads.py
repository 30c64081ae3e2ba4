# SPDX-License-Identifier: MIT
"""The GIL is released around the loops that touch no Python object: the
statistics, to_text's conversion and from_text's reading.  Checked in ways
that hold on two busy cores: the calls of four threads overlap in time, and
an unrelated Python thread makes progress during one long call (with the
GIL held it makes none).  The speed-ups are measured by
bench/python_ufuncs.py --threads."""
import sys
import threading
import time

import numpy as np
import pytest

import tenreal

N = 4_000_000
TRIES = 5
_data = {}


def data():
    if not _data:
        rng = np.random.default_rng(4)
        x = rng.uniform(-1, 1, N).astype(np.longdouble)
        _data["x"] = x
        _data["texts"] = tenreal.to_text(x[: N // 20])
    return _data


CALLS = {
    "sum": lambda d: tenreal.sum(d["x"]),
    "variance along an axis": lambda d: tenreal.variance(d["x"].reshape(1000, -1), axis=1),
    "sum_mul with where": lambda d: tenreal.sum_mul(d["x"], d["x"], where=d["x"] > 0),
    "maxmin": lambda d: tenreal.maxmin(d["x"][::-1]),
    "to_text": lambda d: tenreal.to_text(d["x"][: N // 20]),
    "from_text": lambda d: tenreal.from_text(d["texts"]),
}


def _longest_pause(call, d):
    """The longest time a counting Python thread went without a step during
    one call, as a fraction of the call's time.  The GIL changes hands
    often (a short switch interval), so outside C code the counter steps
    all the time; a C call that holds the GIL stops it for all its length."""
    stamps = []
    stop = threading.Event()
    started = threading.Event()

    def counter():
        started.set()
        clock = time.perf_counter
        while not stop.is_set():
            stamps.append(clock())

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e-4)
    t = threading.Thread(target=counter)
    t.start()
    try:
        assert started.wait(10), "the counting thread did not start"
        time.sleep(0.005)
        t0 = time.perf_counter()
        call(d)
        t1 = time.perf_counter()
    finally:
        stop.set()
        t.join()
        sys.setswitchinterval(interval)
    inside = [t0] + [s for s in stamps if t0 < s < t1] + [t1]
    return max(b - a for a, b in zip(inside, inside[1:])) / (t1 - t0)


@pytest.mark.parametrize("name", sorted(CALLS))
def test_another_python_thread_runs_during_a_call(name):
    """With the GIL held the counter pauses for about the whole call every
    time; released, it keeps stepping (a busy machine may stop it a while
    in one try, not in all)."""
    d = data()
    CALLS[name](d)                           # warm: the work is in memory
    tries = [_longest_pause(CALLS[name], d) for _ in range(TRIES)]
    assert min(tries) < 0.4, f"{name}: the other thread stood still: {tries}"


def _overlaps(call, d):
    spans = []
    barrier = threading.Barrier(4)

    def work():
        barrier.wait()
        t0 = time.perf_counter()
        call(d)
        spans.append((t0, time.perf_counter()))

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(120)
    assert len(spans) == 4, "not every thread finished"
    return sum(1 for i, (s1, e1) in enumerate(spans) for s2, e2 in spans[i + 1:]
               if s1 < e2 and s2 < e1)


@pytest.mark.parametrize("name", sorted(CALLS))
def test_four_threads_run_at_once(name):
    """Four threads note when their calls start and end: released, calls of
    different threads overlap in time, held, they come one after the
    other."""
    d = data()
    CALLS[name](d)
    tries = [_overlaps(CALLS[name], d) for _ in range(TRIES)]
    assert max(tries) > 0, f"{name}: the calls always ran one after the other"
