#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes tenreal/toolkit/beta_table.h: the coefficients of the uniform
expansion that gives the F tails when both degrees of freedom are large
(rounded to the nearest extended values, computed at 80 digits).

The incomplete beta function I_x(a, b), p = a / (a + b), q = b / (a + b).
With t = p (1 + u) in its integral, eps = a / b and
    h(u) = phi(u) + phi(-eps u) / eps,   phi(v) = v - ln(1 + v) >= 0,
the integrand is p^a q^b e^(-a h(u)) du / (q (1 + u) (1 - eps u)).  The
new variable w, w^2 = 2 h(u) / (1 + eps) (sign of u), makes the exponent
exactly Gaussian, -A w^2 / 2 with A = a (1 + eps), and the Jacobian
k(w) = w / u (k(0) = 1) a power series sum kappa_n(eps) w^n.  With
p^a q^b / B(a, b) = sqrt(a b / (2 pi (a + b))) G, G = Gamma*(a + b) /
(Gamma*(a) Gamma*(b)), Gamma*(z) = Gamma(z) / (sqrt(2 pi / z) (z / e)^z):
    1 - I_x(a, b) = G / sqrt(2 pi) sum_n kappa_n A^(-n/2) K_n(z)  (x >= p),
and I_x(a, b) for x < p is the same sum with kappa_n (-1)^n, where
K_n(z) = int_z^inf v^n e^(-v^2/2) dv, z = sqrt(2 E), E = a h(u) =
a phi((x - p) / p) + b phi((p - x) / q) the exponent at x.  The series
kappa_n(eps) come from u as a power series in w: w / sqrt(1 + eps) =
u S(u), S(u)^2 = sum_(k >= 2) 2 d_k(eps) u^(k-2) / k, d_k = (-1)^k
(1 - eps + ... + (-eps)^(k-2)); by Lagrange's inversion kappa_1 = S_1 and
kappa_n = -[u^n] S(u)^(1-n) / (n - 1).  kappa_n(eps) is a polynomial of
degree n with kappa_n(eps) = (-eps)^n kappa_n(1 / eps), so
    kappa_n A^(-n/2) = c_n R_n(p q) nu^(n/2),   nu = 1/a + 1/b,
c_n = 1 for even n and q - p for odd n, R_n a polynomial of degree n / 2
(rounded down) in s = p q: the expansion is symmetric in a and b, each
term of the order of nu^(n/2).  R_n is found here by interpolation at the
Chebyshev points of s in [0, 1/4] and checked against kappa_n at other
points (kUniformPoly, kUniformPolyStart).  Its terms fall like (w / 2.5)^n
(the nearest singularity of k(w) lies at |w|^2 = 4 pi / (1 + eps)) and
like (n / (e 4 pi a))^(n/2) near the median; 28 terms leave less than
1e-22 relative for both df from 129 on and f in [0.625, 1.6], checked
here against the hypergeometric series.

ln Gamma*(z) = sum_(k >= 1) B_2k / (2k (2k - 1) z^(2k-1)) (kLnGammaStar,
k = 1 ... 7: its next term is below 1e-28 from z = 64 on).  phi(t) for
|t / (2 + t)| <= 1/2 comes from the series of atanh, whose coefficients
1 / (2j + 3) (kAtanhTail, j = 0 ... 31) leave less than 2^-67 there.

Run from the repository's root:
    python3 tenreal/toolkit/tools/beta_table.py > tenreal/toolkit/beta_table.h
    python3 tenreal/toolkit/tools/beta_table.py --check   (exit 1 if the
        header differs from what this would write)
"""
import os
import sys

from mpmath import mp, mpf, matrix, lu_solve, cos, pi, sqrt, log, exp, erfc, loggamma, bernoulli, frexp, nint, nstr

mp.dps = 80
TERMS = 28
LNGAMMA_TERMS = 7
ATANH_TERMS = 32
HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "beta_table.h")


def ext(v):
    """(sign-and-exponent word, significand) of the extended value nearest v."""
    if v == 0:
        return 0, 0
    sign = 0x8000 if v < 0 else 0
    m, e = frexp(abs(v))  # v = m 2^e, 1/2 <= m < 1
    sig = int(nint(m * mpf(2) ** 64))
    if sig == 2 ** 64:
        sig //= 2
        e += 1
    return sign | (e - 1 + 16383), sig


def kappa(eps, n_max):
    """kappa_0 ... kappa_n_max at eps, by Lagrange's inversion."""
    size = n_max + 2
    c = [mpf(2) / (j + 2) * (-1) ** j * sum((-eps) ** i for i in range(j + 1)) for j in range(size + 1)]
    s = [mpf(1)] + [mpf(0)] * size  # S(u), S^2 = sum c_j u^j
    for j in range(1, size + 1):
        s[j] = (c[j] - sum(s[i] * s[j - i] for i in range(1, j))) / 2
    out = [mpf(1), s[1]]
    for n in range(2, n_max + 1):
        power = 1 - n  # [u^n] S^power by the recurrence of the powers of a series
        pw = [mpf(1)] + [mpf(0)] * n
        for k in range(1, n + 1):
            pw[k] = sum((power * i - k + i) * s[i] * pw[k - i] for i in range(1, k + 1)) / k
        out.append(-pw[n] / (n - 1))
    return out


def eps_of(s):
    """The eps in (0, 1] with eps / (1 + eps)^2 = s."""
    return ((1 - 2 * s) - sqrt(1 - 4 * s)) / (2 * s)


def reduced(n, eps, k):
    """R_n(s) from kappa_n(eps)."""
    return k / (1 + eps) ** n if n % 2 == 0 else k / ((1 - eps) * (1 + eps) ** (n - 1))


def r_polynomials():
    polys = []
    for n in range(1, TERMS + 1):
        h = n // 2
        nodes = [(1 - cos(pi * (j + mpf(1) / 2) / (h + 1))) / 8 for j in range(h + 1)]
        vals = [reduced(n, eps_of(s), kappa(eps_of(s), n)[n]) for s in nodes]
        a = matrix(h + 1, h + 1)
        for i, s in enumerate(nodes):
            for j in range(h + 1):
                a[i, j] = s ** j
        sol = lu_solve(a, matrix(vals))
        poly = [sol[j] for j in range(h + 1)]
        # the identity holds at other points (degree n / 2 in s, exactly)
        for eps in (mpf(1) / 1000, mpf(37) / 100, mpf(9) / 10, mpf(999) / 1000):
            s = eps / (1 + eps) ** 2
            want = reduced(n, eps, kappa(eps, n)[n])
            got = sum(c * s ** j for j, c in enumerate(poly))
            assert abs(got - want) <= mpf(10) ** -50 * abs(want), (n, eps)
        polys.append(poly)
    return polys


def ln_gamma_star(z):
    return loggamma(z) - ((z - mpf(1) / 2) * log(z) - z + log(2 * pi) / 2)


def phi(v):
    return v - log(1 + v)


def expansion(m, n, f, polys):
    """(P(F > f), P(F <= f)), the smaller one from the expansion."""
    a, b = n / 2, m / 2
    d = n + m * f
    e = a * phi(m * (1 - f) / d) + b * phi(n * (f - 1) / d)
    z = sqrt(2 * e)
    g = exp(ln_gamma_star(a + b) - ln_gamma_star(a) - ln_gamma_star(b))
    s, nu, qp = n * m / (n + m) ** 2, 2 / n + 2 / m, (m - n) / (m + n)
    sign = 1 if f <= 1 else -1
    k = [erfc(z / sqrt(2)) / 2 * sqrt(2 * pi) * exp(e), mpf(1)]
    for j in range(2, TERMS + 1):
        k.append((j - 1) * k[j - 2] + z ** (j - 1))
    total = k[0]
    for j in range(1, TERMS + 1):
        r = sum(c * s ** i for i, c in enumerate(polys[j - 1])) * (qp if j % 2 else 1)
        total += sign ** j * r * nu ** (mpf(j) / 2) * k[j]
    t = g * exp(-e) / sqrt(2 * pi) * total
    return (1 - t, t) if f <= 1 else (t, 1 - t)


def lower_series(a, b, x):
    """I_x(a, b) = x^a (1 - x)^b / (a B(a, b)) 2F1(a + b, 1; a + 1; x), x < p."""
    r = a + b
    total, term, k = mpf(1), mpf(1), 0
    while term > total * mpf(10) ** -60:
        term *= (r + k) * x / (a + 1 + k)
        k += 1
        total += term
    return exp(a * log(x) + b * log(1 - x) + loggamma(r) - loggamma(a + 1) - loggamma(b)) * total


def check(polys):
    for m, n in ((129, 129), (129, 130), (131, 9000), (9000, 131), (4097, 300), (2000, 5001), (129, 100000)):
        m, n = mpf(m), mpf(n)
        for f in (mpf(5) / 8, mpf(9) / 10, mpf(1), mpf(11) / 10, mpf(8) / 5):
            x = n / (n + m * f)
            if x < n / (n + m):
                up = lower_series(n / 2, m / 2, x)
                ref = (up, 1 - up)
            else:
                lo = lower_series(m / 2, n / 2, 1 - x)
                ref = (1 - lo, lo)
            got = expansion(m, n, f, polys)
            i = 0 if ref[0] < ref[1] else 1
            assert abs(got[i] / ref[i] - 1) < mpf(10) ** -22, (m, n, f, got[i] / ref[i] - 1)


def constant(v, indent="    "):
    se, sig = ext(v)
    return f"{indent}ops::constant(0x{se:04X}, 0x{sig:016X}ull),  // {mp.nstr(v, 21)}"


def text():
    polys = r_polynomials()
    check(polys)
    lines = [
        "// SPDX-License-Identifier: MIT",
        "// Generated by tenreal/toolkit/tools/beta_table.py; do not edit.",
        "// Coefficients of the uniform expansion of the F tails with both degrees",
        "// of freedom large.",
        "#pragma once",
        "",
        '#include "toolkit/ops.h"',
        "",
        "namespace tnr::toolkit {",
        "",
        f"inline constexpr int kUniformTerms = {TERMS};",
        "// R_n(s) = sum_j kUniformPoly[kUniformPolyStart[n - 1] + j] s^j, j = 0 ... n / 2,",
        f"// n = 1 ... {TERMS}.",
        f"inline constexpr int kUniformPolyStart[{TERMS + 1}] = {{",
    ]
    starts, at = [], 0
    for p in polys:
        starts.append(at)
        at += len(p)
    starts.append(at)
    for i in range(0, len(starts), 10):
        lines.append("    " + " ".join(f"{s}," for s in starts[i:i + 10]))
    lines.append("};")
    lines.append(f"inline constexpr Ext80 kUniformPoly[{at}] = {{")
    for n, p in enumerate(polys, 1):
        lines.append(f"    // R_{n}")
        lines.extend(constant(c) for c in p)
    lines.append("};")
    lines.append(f"// 1 / (2j + 3), j = 0 ... {ATANH_TERMS - 1}: atanh(s) = s + s^3 sum_j s^2j / (2j + 3).")
    lines.append(f"inline constexpr Ext80 kAtanhTail[{ATANH_TERMS}] = {{")
    lines.extend(constant(mpf(1) / (2 * j + 3)) for j in range(ATANH_TERMS))
    lines.append("};")
    lines.append(f"// ln Gamma*(z) = sum_k kLnGammaStar[k - 1] z^(1 - 2k), k = 1 ... {LNGAMMA_TERMS}.")
    lines.append(f"inline constexpr Ext80 kLnGammaStar[{LNGAMMA_TERMS}] = {{")
    lines.extend(constant(bernoulli(2 * k) / (2 * k * (2 * k - 1))) for k in range(1, LNGAMMA_TERMS + 1))
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace tnr::toolkit")
    return "\n".join(lines) + "\n"


def main():
    out = text()
    if "--check" in sys.argv[1:]:
        with open(HEADER, encoding="utf-8") as h:
            if h.read() != out:
                print(f"{HEADER} is not what beta_table.py writes", file=sys.stderr)
                sys.exit(1)
        return
    sys.stdout.write(out)


if __name__ == "__main__":
    main()
