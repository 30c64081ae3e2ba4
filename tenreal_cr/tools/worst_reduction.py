#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Worst cases of the argument reduction x -> x mod pi/2 over binary80.

Every finite x = m * 2^s with a 64-bit integer significand 2^63 <= m < 2^64
and -64 <= s <= 16320 (|x| from 1/2 to the largest finite value; below 1/2
there is nothing to reduce).  The reduced argument is pi/2 times the
distance of x * 2/pi to the nearest integer, ||m * a_s|| with
a_s = frac(2^s * 2/pi).

For each s the continued fraction of a_s gives its convergents p_k/q_k.  By
the best-approximation property of convergents, for every m < q_{k+1},
||m a_s|| >= ||q_k a_s||; with q_k the largest convergent denominator below
2^64, min over 0 < m < 2^64 of ||m a_s|| >= ||q_k a_s|| (a lower bound, valid
whether or not q_k itself is a significand in range).  The smallest such
bound over all s is what the reduction must resolve: it fixes how many bits
of 2/pi beyond the leading ones it needs.

For the tests the script also lists actual worst significands: multiples
j*q_k (for the last few convergents) that lie in [2^63, 2^64), with their
distance; the worst few hundred of them over all exponents, sorted, are the
file tests/tenreal_cr/data/worst_reductions.txt (one line per x: the
significand in hex, s, and -log2 of the distance).

Usage: worst_reduction.py [--out FILE] [--count N]
"""
import argparse
import math
import sys

import mpmath

SMIN, SMAX = -64, 16320
FRAC = 400          # bits of a_s kept: ample for convergents up to 2^64


def two_over_pi_bits(nbits):
    mpmath.mp.prec = nbits + 64
    return int(mpmath.floor(2 / mpmath.pi * mpmath.mpf(2) ** nbits))


def dist_bits(num, den_bits, m):
    """-log2 ||m * num / 2^den_bits||."""
    r = (m * num) % (1 << den_bits)
    r = min(r, (1 << den_bits) - r)
    if r == 0:
        return float("inf")
    return den_bits - math.log2(r)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out")
    ap.add_argument("--count", type=int, default=300)
    args = ap.parse_args()
    top = SMAX + FRAC + 8
    tp = two_over_pi_bits(top)           # floor(2/pi * 2^top)
    worst_bound = (0.0, None)
    cases = []
    for s in range(SMIN, SMAX + 1):
        # a_s = frac(2^s * 2/pi) to FRAC bits: A / 2^FRAC
        shift = top - s - FRAC
        a = (tp >> shift) & ((1 << FRAC) - 1)
        # continued fraction of a / 2^FRAC, convergent denominators
        p0, q0, p1, q1 = 0, 1, 1, 0
        num, den = a, 1 << FRAC
        qs = []
        while den and q1 < (1 << 64):
            t = num // den
            num, den = den, num - t * den
            p0, q0, p1, q1 = p1, q1, t * p1 + p0, t * q1 + q0
            if 0 < q1 < (1 << 64):
                qs.append(q1)
        # lower bound: the largest convergent below 2^64
        b = dist_bits(a, FRAC, qs[-1])
        if b > worst_bound[0]:
            worst_bound = (b, s)
        for q in qs[-4:]:
            jlo = -(-(1 << 63) // q)
            jhi = ((1 << 64) - 1) // q
            for j in range(jlo, min(jhi, jlo + 2) + 1):
                m = j * q
                cases.append((dist_bits(a, FRAC, m), m, s))
        # and the neighbourhood of pi/2 itself at the lowest exponents
    cases.sort(reverse=True)
    seen = set()
    best = []
    for d, m, s in cases:
        if (m, s) in seen:
            continue
        seen.add((m, s))
        best.append((d, m, s))
        if len(best) >= args.count:
            break
    print("smallest ||x 2/pi|| over binary80 >= 2^-%.2f (at s = %d)" % worst_bound)
    print("worst found in range: 2^-%.2f at m = 0x%016x, s = %d" % best[0])
    if args.out:
        with open(args.out, "w") as f:
            f.write("# SPDX-License-Identifier: MIT\n")
            f.write("# binary80 arguments closest to multiples of pi/2, found by\n")
            f.write("# tenreal_cr/tools/worst_reduction.py: significand (hex), s (x = m 2^s),\n")
            f.write("# -log2 of the distance of x 2/pi to the nearest integer\n")
            for d, m, s in best:
                f.write("%016x %d %.2f\n" % (m, s, d))
    return 0


if __name__ == "__main__":
    sys.exit(main())
