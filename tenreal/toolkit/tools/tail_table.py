#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes tenreal/toolkit/tail_table.h: the coefficients of the expansions
that give the t tails at large degrees of freedom (rounded to the nearest
extended values, computed at 60 digits).

The t tail P(T > t) = I_x(a, 1/2) / 2, x = n / (n + t^2), a = n / 2: with
s = e^-w in the beta integral, T = a - 1/4 and y = ln(1 + t^2 / n),
    I_x(a, 1/2) = Gamma(a + 1/2) / (Gamma(a) sqrt(pi))
                  * sum_k c_k T^(-2k - 1/2) Gamma(2k + 1/2, T y),
c_k the coefficients of w^2k in (sinh(w/2) / (w/2))^(-1/2) (kTailSinh).
The ratio R = Gamma(T + 3/4) / (Gamma(T + 1/4) sqrt(T)) has
    ln R = -sum_(j >= 1) 2 B_(2j+1)(3/4) / (2j (2j + 1) T^(2j))
(kTailRatio: the coefficients of T^-2j).

The chi-square tails at large degrees of freedom use Temme's uniform
expansion of Q(a, x) = Gamma(a, x) / Gamma(a): with lambda = x / a and
eta = sign(lambda - 1) sqrt(2 (lambda - 1 - ln lambda)),
    Q(a, x) = erfc(eta sqrt(a/2)) / 2
              + e^(-a eta^2 / 2) / sqrt(2 pi a) sum_k C_k(eta) a^-k,
C_0 = 1 / (lambda - 1) - 1 / eta, C_k = C_(k-1)' / eta + (-1)^k g_k /
(lambda - 1), g_k the coefficients of Gamma*(a) = Gamma(a) / (sqrt(2 pi /
a) (a/e)^a) ~ sum g_k a^-k (kStirlingStar, g_1 ... g_5).  The power series
of the C_k in eta are found here in exact rationals (lambda - 1 as a
series in eta by reversion), kept to 24 terms (kTemme[k][n]: eta^n in
C_k, k = 0 ... 6), and checked against mpmath's incomplete gamma.

The F tails with one small and one large df use the same expansion for
I_x(a, b), b small: T = a + (b - 1) / 2, u = T ln(1 / x),
    I_x(a, b) = Gamma(a + b) / (Gamma(a) T^b)
                * sum_k c_k(b) T^-2k Gamma(b + 2k, u) / Gamma(b),
c_k(b) the coefficients of w^2k in (sinh(w/2) / (w/2))^(b - 1) =
exp((b - 1) sum_j e_j w^2j), e_j = B_2j / (2j (2j)!) (kSinhLog), and
ln(Gamma(a + b) / (Gamma(a) T^b)) = -sum_j 2 B_(2j+1)(1/2 + b/2) /
(2j (2j + 1) T^2j), the odd Bernoulli polynomials in d = b/2 given by
their coefficients of d, d^3, ... (kBernoulliOdd[j - 1][i]: d^(2i + 1) in
B_(2j+1)(1/2 + d), j = 1 ... 4).

Run from the repository's root:
    python3 tenreal/toolkit/tools/tail_table.py > tenreal/toolkit/tail_table.h
"""
from fractions import Fraction

from mpmath import (mp, mpf, taylor, sinh, bernpoly, bernoulli, factorial, loggamma, log, frexp, nint, gammainc,
                    erfc, sqrt, exp, pi)

mp.dps = 60
SINH_TERMS = 6
RATIO_TERMS = 4


def ext(v):
    if v == 0:
        return 0, 0
    sign = 0x8000 if v < 0 else 0
    m, e = frexp(abs(v))
    sig = int(nint(m * mpf(2) ** 64))
    if sig == 2 ** 64:
        sig //= 2
        e += 1
    return sign | (e - 1 + 16383), sig


TEMME_K = 7
TEMME_N = 24
STIRLING = [Fraction(1, 12), Fraction(1, 288), Fraction(-139, 51840), Fraction(-571, 2488320),
            Fraction(163879, 209018880), Fraction(5246819, 75246796800), Fraction(-534703531, 902961561600)]


def temme_coefficients():
    size = TEMME_N + 4 * TEMME_K + 4

    def mul(a, b):
        r = [Fraction(0)] * size
        for i, x in enumerate(a):
            if x:
                for j, y in enumerate(b[: size - i]):
                    r[i + j] += x * y
        return r

    # eta as a series in t = lambda - 1: eta = t sqrt(2 (t - ln(1 + t)) / t^2)
    g = [Fraction(2 * (-1) ** k, k + 2) for k in range(size)]
    h = [Fraction(1)] + [Fraction(0)] * (size - 1)
    for n in range(1, size):
        h[n] = (g[n] - sum(h[i] * h[n - i] for i in range(1, n))) / 2
    e = [Fraction(0)] + h[: size - 1]
    # t as a series in eta, by reversion
    b = [Fraction(0)] * size
    b[1] = Fraction(1)
    for n in range(2, size):
        r = [Fraction(0)] * size
        p = [Fraction(1)] + [Fraction(0)] * (size - 1)
        for m in range(1, n + 1):
            p = mul(p, b)
            if e[m]:
                for i in range(size):
                    r[i] += e[m] * p[i]
        b[n] = -r[n]
    # 1 / (lambda - 1) = (1 / eta) inv(eta)
    q = b[1:] + [Fraction(0)]
    inv = [Fraction(1)] + [Fraction(0)] * (size - 1)
    for n in range(1, size):
        inv[n] = -sum(q[i] * inv[n - i] for i in range(1, n + 1))
    c = [[inv[n + 1] for n in range(size - 1)]]
    for k in range(1, TEMME_K):
        comb = {}
        for n, pn in enumerate(c[-1]):
            if n >= 1:
                comb[n - 2] = comb.get(n - 2, Fraction(0)) + n * pn
        for n, iv in enumerate(inv):
            comb[n - 1] = comb.get(n - 1, Fraction(0)) + (-1) ** k * STIRLING[k - 1] * iv
        assert comb.get(-1, 0) == 0
        c.append([comb.get(n, Fraction(0)) for n in range(len(c[-1]) - 4)])
    rows = [[mpf(x.numerator) / x.denominator for x in row[:TEMME_N]] for row in c]
    for row in rows:
        row.extend([mpf(0)] * (TEMME_N - len(row)))
    # check: Q(a, x) at a = 2049 and 10^5 over the expansion's range
    for a in (mpf(2049), mpf(10) ** 5):
        for lam in (mpf("0.56"), mpf("0.8"), mpf(1) + mpf(10) ** -9, mpf("1.2"), mpf("1.6")):
            x = a * lam
            mu = lam - 1 - log(lam)
            eta = sqrt(2 * mu) * (1 if lam > 1 else -1)
            total = sum(sum(r * eta ** n for n, r in enumerate(row)) / a ** k for k, row in enumerate(rows))
            q = erfc(eta * sqrt(a / 2)) / 2 + exp(-a * mu) / sqrt(2 * pi * a) * total
            ref = gammainc(a, x, regularized=True)
            assert abs(q / ref - 1) < mpf(10) ** -21, (a, lam)
    return rows


def table(name, values):
    print(f"inline constexpr Ext80 {name}[{len(values)}] = {{")
    for v in values:
        se, sig = ext(v)
        print(f"    ops::constant(0x{se:04X}, 0x{sig:016X}ull),  // {mp.nstr(v, 21)}")
    print("};")


def main():
    f = lambda w: (sinh(w / 2) / (w / 2)) ** mpf(-0.5) if w != 0 else mpf(1)
    c = taylor(f, 0, 2 * SINH_TERMS + 2)
    sinh_terms = [c[2 * k] for k in range(1, SINH_TERMS + 1)]
    ratio = [-2 * bernpoly(2 * j + 1, mpf(3) / 4) / (2 * j * (2 * j + 1)) for j in range(1, RATIO_TERMS + 1)]
    # check the ratio's series against the log-gamma functions (its next
    # term is about 1e-30 at T = 500, below 1e-36 from T = 2000 on)
    T = mpf(500)
    lnr = loggamma(T + mpf(3) / 4) - loggamma(T + mpf(1) / 4) - log(T) / 2
    assert abs(sum(d / T ** (2 * j + 2) for j, d in enumerate(ratio)) - lnr) < mpf(10) ** -29
    print("// SPDX-License-Identifier: MIT")
    print("// Generated by tenreal/toolkit/tools/tail_table.py; do not edit.")
    print("// Coefficients of the t and chi-square tails' expansions at large degrees")
    print("// of freedom.")
    print("#pragma once")
    print()
    print('#include "toolkit/ops.h"')
    print()
    print("namespace tnr::toolkit {")
    print()
    print("// c_1 ... c_6: w^2 ... w^12 in (sinh(w/2) / (w/2))^(-1/2).")
    table("kTailSinh", sinh_terms)
    print("// ln R = sum d_j T^(-2j), j = 1 ... 4.")
    table("kTailRatio", ratio)
    print("// e_j = B_2j / (2j (2j)!), j = 1 ... 8: ln(sinh(w/2) / (w/2)) = sum e_j w^2j.")
    table("kSinhLog", [bernoulli(2 * j) / (2 * j * factorial(2 * j)) for j in range(1, 9)])
    print("// d^(2i + 1) in B_(2j+1)(1/2 + d), j = 1 ... 4, i = 0 ... 4.")
    print("inline constexpr Ext80 kBernoulliOdd[4][5] = {")
    for j in range(1, 5):
        coef = taylor(lambda d: bernpoly(2 * j + 1, mpf(1) / 2 + d), 0, 10)
        assert all(abs(coef[2 * i]) < mpf(10) ** -50 for i in range(j + 1))
        row = [coef[2 * i + 1] for i in range(5)]
        print("    {")
        for v in row:
            se, sig = ext(v)
            print(f"        ops::constant(0x{se:04X}, 0x{sig:016X}ull),  // {mp.nstr(v, 21)}")
        print("    },")
    print("};")
    print("// Gamma*(a) ~ 1 + sum g_k a^-k, k = 1 ... 5.")
    table("kStirlingStar", [mpf(x.numerator) / x.denominator for x in STIRLING[:5]])
    print(f"// eta^n in Temme's C_k(eta), k = 0 ... {TEMME_K - 1}, n = 0 ... {TEMME_N - 1}.")
    print(f"inline constexpr int kTemmeTerms = {TEMME_N};")
    print(f"inline constexpr Ext80 kTemme[{TEMME_K}][{TEMME_N}] = {{")
    for row in temme_coefficients():
        print("    {")
        for v in row:
            se, sig = ext(v)
            print(f"        ops::constant(0x{se:04X}, 0x{sig:016X}ull),  // {mp.nstr(v, 21)}")
        print("    },")
    print("};")
    print()
    print("}  // namespace tnr::toolkit")


if __name__ == "__main__":
    main()
