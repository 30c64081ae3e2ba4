#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes tests/toolkit/f_large_df_cases.h: F tails with both degrees of
freedom large, computed with mpmath at 40 digits by numerical quadrature
of the beta density (no expansion and no series: the tail on the side of x
away from the peak, integrated over pieces no wider than the density's
scale there), P(F > f) = I_x(df2 / 2, df1 / 2) with x = df2 / (df2 + df1
f), the larger tail as 1 minus the smaller.  For the smaller df the
quadrature is checked against the hypergeometric series
    I_x(a, b) = x^a (1 - x)^b / (a B(a, b)) 2F1(a + b, 1; a + 1; x).
Each tail is stored as the extended value nearest to it and the nearest
extended value to the rest (128 bits in all).  The statistics: exp(z sd)
for z standard deviations of ln F, sd = sqrt(2 / df1 + 2 / df2), with the
low 32 bits of the significand drawn at random (fixed seed); fixed values;
and the values next to where the method changes its form: f = 5/8 and
8/5 and their neighbours, and the two f where the exponent E of the
expansion is 1/2 (z = 1), a few units of the last place to either side.
`public_upper` and `public_lower` mark the cases that tenreal_dist_f_u and
_d take to this method: both df odd with the first df of the sum (df1 for
the upper tail, df2 for the lower) above 4096, or both df from 8600 on with
f in [1/2, 2], where the sums would run beyond 2048 terms; the others reach
it only through the internal entry.  Run from the repository's root (some
minutes):
    python3 tests/toolkit/f_large_df_cases.py > tests/toolkit/f_large_df_cases.h
"""
import random

from mpmath import mp, mpf, log, exp, loggamma, sqrt, frexp, ldexp, nint, quad, findroot

mp.dps = 40

PAIRS = [
    (4097, 4097), (4097, 4099), (4099, 4097), (4097, 300), (300, 4097), (4098, 4098),
    (8193, 8193), (8193, 1001), (1001, 8193), (20000, 20000), (20000, 20001), (20001, 20000),
    (100001, 100001), (100000, 100001), (33333, 1000001), (1000001, 33333), (1000000, 2000001),
    (2000001, 1000000), (2147483647, 1000001), (1000001, 2147483647), (2147483647, 2147483647),
    (2147483646, 2147483646), (2147483646, 2147483647), (2147483647, 2147483646), (2147483647, 2147483645),
    (8600, 8600), (8601, 8601), (8600, 8602), (8602, 8601), (8599, 8601),
]
ZS = [0, 0.3, -0.3, 0.9, -0.9, 1.3, -1.3, 3, -3, 8, -8, 20, -20, 38, -38]
FIXED = [mpf(5) / 8, mpf(8) / 5, mpf(3) / 10, mpf(3), mpf(1) / 1000, mpf(1000)]


def expansion_serves(small, big):
    """The other expansion's region (one df much smaller than the other)."""
    if small <= 0 or big <= 4096 or small > big:
        return False
    if small <= 128:
        return True
    return small * ((small * small) // big + 1) <= 3 * big // 16


def nearest(v):
    """The extended value nearest v, as an mpf."""
    if v == 0:
        return mpf(0)
    m, e = frexp(v)
    return ldexp(nint(m * 2 ** 64), e - 64)


def words(v):
    if v == 0:
        return 0, 0
    sign = 0x8000 if v < 0 else 0
    m, e = frexp(abs(v))
    sig = int(nint(m * mpf(2) ** 64))
    if sig == 2 ** 64:
        sig //= 2
        e += 1
    be = e - 1 + 16383
    if be <= 0:  # subnormal
        sig = int(nint(abs(v) * mpf(2) ** (16382 + 63)))
        be = 0
    return sign | be, sig


def lower_series(a, b, x):
    r = a + b
    total, term, k = mpf(1), mpf(1), 0
    while term > total * mpf(10) ** -38:
        term *= (r + k) * x / (a + 1 + k)
        k += 1
        total += term
    return exp(a * log(x) + b * log(1 - x) + loggamma(r) - loggamma(a + 1) - loggamma(b)) * total


def lower_quad(a, b, x):
    """I_x(a, b) for x below the peak of the density, by quadrature."""
    lb = loggamma(a + b) - loggamma(a) - loggamma(b)
    mode = (a - 1) / (a + b - 2)
    scale = sqrt(mode * (1 - mode) / (a + b))
    slope = (a - 1) / x - (b - 1) / (1 - x)
    h = min(scale, 1 / slope) if slope > 0 else scale
    pts = [x - k * h for k in range(200) if x - k * h > 0] + [mpf(0)]
    # the density relative to its value at x (quad's tolerance is absolute)
    at_x = (a - 1) * log(x) + (b - 1) * log(1 - x) + lb
    rel = quad(lambda t: exp((a - 1) * log(t / x) + (b - 1) * log((1 - t) / (1 - x))), pts[::-1])
    return exp(at_x) * rel


def tails(m, n, f):
    """(P(F > f), P(F <= f)), the smaller one integrated."""
    a, b = mpf(n) / 2, mpf(m) / 2
    x = n / (n + m * f)
    below = x < a / (a + b)
    aa, bb, xx = (a, b, x) if below else (b, a, 1 - x)
    small = lower_quad(aa, bb, xx)
    if max(m, n) <= 300000:
        check = lower_series(aa, bb, xx)
        assert abs(small / check - 1) < mpf(10) ** -28, (m, n, f)
    return (small, 1 - small) if below else (1 - small, small)


def phi(v):
    return v - log(1 + v)


def exponent(m, n, f):
    """E, the exponent of the expansion at f."""
    d = n + m * f
    return n / 2 * phi(m * (1 - f) / d) + m / 2 * phi(n * (f - 1) / d)


def neighbours(f, count):
    """f and the extended values count units of its last place either side."""
    mm, e = frexp(f)
    sig = int(nint(mm * 2 ** 64))
    return [ldexp(sig + k, e - 64) for k in (-count, -1, 0, 1, count)]


def main():
    rnd = random.Random(20240531)
    rows = []
    for m, n in PAIRS:
        assert not expansion_serves(min(m, n), max(m, n))
        sd = sqrt(mpf(2) / m + mpf(2) / n)
        fs = []
        for z in ZS:
            f = nearest(exp(mpf(z) * sd))
            if z != 0:
                mm, e = frexp(f)
                sig = (int(nint(mm * 2 ** 64)) & ~0xFFFFFFFF) | rnd.getrandbits(32)
                f = ldexp(sig, e - 64)
            fs.append(f)
        fs.extend(nearest(v) for v in FIXED)
        for edge in (mpf(5) / 8, mpf(8) / 5):
            fs.extend(neighbours(edge, 3))
        for side in (-1, 1):
            root = findroot(lambda g: exponent(mpf(m), mpf(n), exp(g)) - mpf(1) / 2, side * sd)
            fs.extend(neighbours(nearest(exp(root)), 5))
        for f in fs:
            up, lo = tails(m, n, f)
            small = min(up, lo)
            if 0 < small < mpf(2) ** -16382:
                continue  # below the normal range
            near = min(m, n) >= 8600 and mpf(1) / 2 <= f <= 2
            odd = m % 2 == 1 and n % 2 == 1
            rows.append((m, n, f, up, lo, near or (odd and m > 4096), near or (odd and n > 4096)))
    print("// SPDX-License-Identifier: MIT")
    print("// Generated by tests/toolkit/f_large_df_cases.py; do not edit.")
    print("// F tails with both degrees of freedom large, from mpmath at 40 digits by")
    print("// quadrature: for each tail the nearest extended value and the nearest to")
    print("// the rest.")
    print("#pragma once")
    print()
    print("#include <cstdint>")
    print()
    print("namespace f_large_df {")
    print()
    print("struct Words {")
    print("    uint16_t se;")
    print("    uint64_t sig;")
    print("};")
    print()
    print("struct Case {")
    print("    int32_t df1, df2;")
    print("    Words f, upper, upper_rest, lower, lower_rest;")
    print("    bool public_upper, public_lower;  // tenreal_dist_f_u, _d take this method")
    print("};")
    print()
    print(f"inline constexpr Case kCases[{len(rows)}] = {{")

    def w(v):
        se, sig = words(v)
        return f"{{0x{se:04X}, 0x{sig:016X}ull}}"

    flag = lambda b: "true" if b else "false"
    for m, n, f, up, lo, pu, pl in rows:
        uh, lh = nearest(up), nearest(lo)
        ur, lr = nearest(up - uh), nearest(lo - lh)
        print(f"    {{{m}, {n}, {w(f)}, {w(uh)}, {w(ur)}, {w(lh)}, {w(lr)}, {flag(pu)}, {flag(pl)}}},")
    print("};")
    print()
    print("}  // namespace f_large_df")


if __name__ == "__main__":
    main()
