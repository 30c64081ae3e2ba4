// SPDX-License-Identifier: MIT
// atan, asin, acos, atan2: from the arguments to the rounding class.
//
// Method.  All four are  theta = atan2(Y, X)  for Y > 0 and a signed X:
//   atan x = atan2(|x|, 1),  asin x = atan2(|x|, sqrt(1 - x^2)),
//   acos x = atan2(sqrt(1 - x^2), x),  atan2 itself,
// the sign of the result being x's (atan, asin) or y's (atan2).  1 - x^2 is
// (1 - |x|)(1 + |x|), both factors exact, so that the root keeps its
// relative precision next to +-1.  Then, with z the smaller of |X| and Y
// over the larger (no division when X is exactly 1):
//   Y <= |X|:  theta = atan z  (X > 0),  pi - atan z  (X < 0);
//   Y > |X|:   theta = pi/2 - atan z  (X >= 0),  pi/2 + atan z  (X < 0);
// the atan kernels (atan_kernel.cpp) give atan z relatively (a direct
// atan z, which may be tiny) or as a 128-bit fraction (the sums, >= pi/4,
// in 2^-126 units: pi and pi/2 from the pi/4 table within 2 units).
// Bounds: the quotient's (wide_ops.h wdiv), the root's (wsqrt), the
// kernel's; the fast path hands them to decide().  The accurate path
// repeats the same steps in n-word fixed point (n - 3 = 4 .. 32 fraction
// words): the root as w rsqrt(w) (fx_rsqrt within 8 units, w brought to
// [1/4, 1) by an even exact shift), the quotient by fx_recip (6 units), the
// kernel atan_accurate, until decide_fx settles the class (the widest
// pass, should it not, answering with its own value's class, as in
// circular.cpp).
//
// Why the accurate path decides: atan, asin, acos of a nonzero rational
// are transcendental (Lindemann-Weierstrass: tan, sin, cos of a nonzero
// algebraic number are transcendental), as is atan2 of two nonzero
// rationals (it is atan of their quotient, or pi/2 or pi less it; pi plus a
// transcendental atan is... handled the same: if pi - atan q were a
// rational r, tan r = -q would be algebraic with r != 0 algebraic); so
// none is a rounding boundary except the exact cases (asin 0, acos 1,
// atan 0, atan2 with a zero), handled before.
//
// Tiny and huge arguments.  |x| < 2^-33 (ex <= -34): x - x^3/3 < atan x < x
// and x < asin x < x + x^3/6 with the cubes below the 65-bit cell next to
// x (as sin and tan in circular.cpp).  |x| >= 2^66: pi/2 - 2^-66 < atan x
// < pi/2, and pi/2 lies 0.537 of the way up its 65-bit cell (bits of pi/4:
// checked at compile time below), so atan x is in pi/2's cell.  acos of
// |x| < 2^-66 likewise lies in pi/2's cell.
#include "inverse.h"

#include "../reduce/mpfix.h"
#include "../reduce/pi_tables.h"
#include "atan_kernel.h"
#include "mw.h"
#include "wide_ops.h"

namespace tenreal_cr {

namespace {

constexpr int kAccurateWords[] = {7, 11, 19, 35};

// pi/2's position in its 65-bit cell (the bits below the 65th of
// pi/2 = 2 pi/4), as a fraction of the cell in 2^-63 units: more than 1/4
// and less than 3/4 of the way up, so pi/2 -+ 2^-66 stays in the cell.
constexpr uint64_t kHalfPiCellPos = kPiOver4[1] << 1;
static_assert(kHalfPiCellPos > (1ull << 62) && kHalfPiCellPos < 3 * (1ull << 62),
              "pi/2 +- 2^-66 must stay in pi/2's 65-bit cell");

Result half_pi_cell(bool neg) {
    return rounded(neg, Wide{kPiOver4[0], (kPiOver4[1] & (1ull << 63)) | (1ull << 62), 0});
}

// pi and pi/2 in 2^-126 units (Q2.126), truncated: within 1 unit.
constexpr U128 kPiQ2 = {kPiOver4[0], kPiOver4[1]};
constexpr U128 kHalfPiQ2 = {kPiOver4[0] >> 1, (kPiOver4[1] >> 1) | (kPiOver4[0] << 63)};

Wide exact_wide(const Arg &a) { return {a.m, 0, a.ex}; }

bool is_one(const Wide &w, uint64_t e) { return e == 0 && w.exp == 0 && w.hi == (1ull << 63) && w.lo == 0; }

bool wide_less_eq(const Wide &a, const Wide &b) {
    if (a.exp != b.exp) return a.exp < b.exp;
    if (a.hi != b.hi) return a.hi < b.hi;
    return a.lo <= b.lo;
}

// The fast atan2(Y, X) for Y > 0 (Wide, bound ey) and X = 0 (xzero) or a
// Wide |X| with bound exe and sign xneg, as an approximation of the result
// with sign rneg.
[[gnu::always_inline]] inline Approx atan2_value(const Wide &Y, uint64_t ey, const Wide &X, uint64_t exe, bool xzero,
                                                 bool xneg, bool rneg) {
    Approx out{rneg, {}, 0};
    if (!xzero && wide_less_eq(Y, X)) {
        const bool one = is_one(X, exe);
        if (!xneg) {
            if (one) {
                out.v = atan_wide(Y, ey, out.err);
            } else if (X.exp - Y.exp <= 8) {
                uint64_t ea;
                const U128 f = atan_ratio_fixed(Y, ey, X, exe, ea);
                out.v = normalize(f, -128, ea, out.err);
            } else {
                uint64_t ez;
                const Wide z = wdiv(Y, ey, X, exe, ez);
                out.v = atan_wide(z, ez, out.err);
            }
            return out;
        }
        uint64_t e;
        const U128 a = one ? atan_fixed(Y, ey, e) : atan_ratio_fixed(Y, ey, X, exe, e);
        out.v = normalize(sub(kPiQ2, rshift(a, 2)), -126, e / 4 + 3, out.err);
        return out;
    }
    U128 a = {0, 0};
    uint64_t e = 0;
    if (!xzero) a = atan_ratio_fixed(X, exe, Y, ey, e);
    const U128 aq = rshift(a, 2);
    const U128 v = xneg ? add(kHalfPiQ2, aq) : sub(kHalfPiQ2, aq);
    out.v = normalize(v, -126, e / 4 + 3, out.err);
    return out;
}

bool decided(const Approx &a, Result &out) {
    Wide rep;
    if (!decide(a.v, a.err, rep)) return false;
    out = rounded(a.neg, rep);
    return true;
}

bool atan2_fast(const Wide &Y, uint64_t ey, const Wide &X, uint64_t exe, bool xzero, bool xneg, bool rneg,
                Result &out) {
    return decided(atan2_value(Y, ey, X, exe, xzero, xneg, rneg), out);
}

// ---- accurate path ----

// sqrt(1 - x^2) for |x| < 1, x exact, as Mw.
Mw mw_sqrt_one_minus_sq(int n, const Arg &x) {
    // |x| = m 2^(ex - 63): in n-word fixed point exactly when ex >= -64(n-2)
    Fx xf = fx_zero(n);
    xf.w[n - 2] = x.m;
    xf = fx_shr(xf, -(x.ex + 1));  // exact for the exponents that reach here
    const Fx one = fx_int(n, 1);
    const Fx w = fx_mul(fx_sub(one, xf), fx_add(one, xf));  // within 1 unit
    // w in (0, 1): bring to [1/4, 1) by an even shift
    const int half_bit = 64 * (n - 1) - 1;
    int z = half_bit - fx_lead(w);
    z &= ~1;
    const Fx ws = fx_shl(w, z);
    const uint64_t ew = sat_shl(1, z);
    const Fx s = fx_mul(ws, fx_rsqrt(ws));  // within 1 + 8 + ew (1/sqrt >= 1, err of ws halves ... )
    return mw_normalize(s, -z / 2, 2 * ew + 10);
}

Fx fx_pi_over4(int n) { return fx_from_table(n, 0, kPiOver4, kPiOver4Words); }

bool atan2_accurate(const Mw &Y, const Mw *X, bool xneg, bool rneg, bool last, Result &out) {
    const int n = Y.f.n;
    const Fx pi4 = fx_pi_over4(n);  // within 1 unit
    Wide rep;
    const bool direct = X && (Y.e < X->e || (Y.e == X->e && !fx_negative(fx_sub(X->f, Y.f))));
    Fx a = fx_zero(n);
    uint64_t ea = 0;
    int scale = 0;
    if (X) {
        const Mw &num = direct ? Y : *X;
        const Mw &den = direct ? *X : Y;
        // q = num.f / den.f in (1/2, 2), z = q 2^(num.e - den.e) <= 1 (+ error)
        const Fx q = fx_mul(num.f, fx_recip(den.f));
        // error: num.f 6 + 1 + r num.err + q den.err/den.f <= 7 + 2 num.err + 4 den.err
        uint64_t eq = 7 + 2 * num.err + 4 * den.err;
        const int D = num.e - den.e;  // <= 0 up to the error
        Fx zf = q;
        if (D <= -2) {
            zf = fx_shr(q, 2);
            scale = -D - 2;
            eq = eq / 4 + 1;
        } else if (D < 0) {
            zf = fx_shr(q, -D);
            eq = (eq >> -D) + 1;
        }
        a = atan_accurate(zf, eq, scale, ea);
    }
    if (direct && !xneg) {
        // atan z = a 2^-scale
        if (!decide_fx(a, last ? 0 : ea, rep)) return false;
        rep.exp -= scale;
        out = rounded(rneg, rep);
        return true;
    }
    const Fx as = scale ? fx_shr(a, scale) : a;
    const uint64_t eas = scale ? sat_shr(ea, scale) : ea;
    Fx v;
    if (direct) v = fx_sub(fx_shl(pi4, 2), as);          // pi - atan z
    else if (xneg) v = fx_add(fx_shl(pi4, 1), as);       // pi/2 + atan z
    else v = fx_sub(fx_shl(pi4, 1), as);                 // pi/2 - atan z
    if (!decide_fx(v, last ? 0 : eas + 4, rep)) return false;
    out = rounded(rneg, rep);
    return true;
}

enum class Fn { kAtan, kAsin, kAcos };

Result accurate_unary(Fn f, const Arg &x) {
    Result out{};
    for (int n : kAccurateWords) {
        Mw ax = mw_of_arg(n, x);
        const bool last = n == kAccurateWords[3];
        bool ok;
        if (f == Fn::kAtan) {
            Mw one = {fx_shr(fx_int(n, 1), 1), 1, 0};
            ok = atan2_accurate(ax, &one, false, x.neg, last, out);
        } else {
            const Mw s = mw_sqrt_one_minus_sq(n, x);
            if (f == Fn::kAsin) ok = atan2_accurate(ax, &s, false, x.neg, last, out);
            else ok = atan2_accurate(s, &ax, x.neg, false, last, out);
        }
        if (ok) return out;
    }
    return out;  // not reached: the widest pass takes its own value's class
}

// sqrt(1 - x^2) as a Wide for 2^-66 <= |x| < 1.
Wide sqrt_one_minus_sq(const Arg &x, uint64_t &err) {
    // |x| in 2^-128 units: m 2^(ex + 65), exact for ex >= -64, within 1 unit below
    const int sh = -(x.ex + 1);  // 0 .. 65: shift of m 2^64 (= {m, 0})
    const U128 xq = rshift(U128{x.m, 0}, sh);
    const U128 a = sub(U128{~0ull, ~0ull}, xq);  // 1 - |x| - 2^-128: within 1 + 1 units
    // 1 + |x| in [1, 2): as a Wide of exponent 0
    const Wide b = {(1ull << 63) | (xq.hi >> 1), (xq.hi << 63) | (xq.lo >> 1), 0};
    uint64_t ea;
    const Wide aw = normalize(add(a, U128{0, 1}), -128, 2, ea);
    uint64_t ew;
    const Wide w = wmul(aw, ea, b, 1, ew);
    return wsqrt(w, ew, err);
}

// The arguments whose class is known at once (domain errors, tiny and huge
// arguments, acos 1): true, with the class in out.
[[gnu::always_inline]] inline bool special(Fn f, const Arg &x, Result &out) {
    const bool above_one = x.ex >= 1 || (x.ex == 0 && x.m != (1ull << 63));
    if (f != Fn::kAtan && above_one) return out = {Result::kInvalid, false, {}}, true;
    const bool is_one_arg = x.ex == 0 && x.m == (1ull << 63);
    switch (f) {
        case Fn::kAtan:
            if (x.ex <= -34) return out = nudge(x, false), true;
            if (x.ex >= 66) return out = half_pi_cell(x.neg), true;
            return false;
        case Fn::kAsin:
            if (x.ex <= -34) return out = nudge(x, true), true;
            return false;
        case Fn::kAcos:
        default:
            if (is_one_arg && !x.neg) return out = {Result::kZero, false, {}}, true;
            if (x.ex <= -67) return out = half_pi_cell(false), true;
            return false;
    }
}

// The fast approximation for an argument that is not special.
[[gnu::always_inline]] inline Approx fast_value(Fn f, const Arg &x) {
    const Wide ax = exact_wide(x);
    const bool is_one_arg = x.ex == 0 && x.m == (1ull << 63);
    if (f == Fn::kAtan) return atan2_value(ax, 0, Wide{1ull << 63, 0, 0}, 0, false, false, x.neg);
    if (is_one_arg) {
        if (f == Fn::kAsin) return atan2_value(ax, 0, Wide{}, 0, true, false, x.neg);  // +-pi/2
        Approx a{false, {}, 0};  // acos(-1) = pi
        a.v = normalize(kPiQ2, -126, 2, a.err);
        return a;
    }
    uint64_t es;
    const Wide s = sqrt_one_minus_sq(x, es);
    return f == Fn::kAsin ? atan2_value(ax, 0, s, es, false, false, x.neg)
                          : atan2_value(s, es, ax, 0, false, x.neg, false);
}

Result unary(Fn f, const Arg &x, Path path) {
    Result out;
    if (special(f, x, out)) return out;
    const bool is_one_arg = x.ex == 0 && x.m == (1ull << 63);
    if (path != Path::kAccurate && decided(fast_value(f, x), out)) return out;
    if (is_one_arg && f != Fn::kAtan) {
        // asin(+-1), acos(-1): the constants' classes at the widest precision
        const int n = 35;
        Wide rep;
        const Fx v = fx_shl(fx_pi_over4(n), f == Fn::kAsin ? 1 : 2);
        decide_fx(v, 4, rep);
        return rounded(f == Fn::kAsin && x.neg, rep);
    }
    return accurate_unary(f, x);
}

[[gnu::always_inline]] inline bool unary_fast(Fn f, const Arg &x, Approx &a) {
    Result unused;
    if (special(f, x, unused)) return false;
    a = fast_value(f, x);
    return true;
}

// atan2(y, x) for x > 0 and |y/x| < 2^-65: the class of the quotient q =
// y/x itself when q is not a 65-bit number, else the cell just below q.
//   Why: a q that is not on the 65-bit grid is at least 2^-129 relative
//   from it (|G X - Y 2^b| >= 1 for the integers of the grid index G and
//   the significands X, Y, with X < 2^64), while q - atan q lies in
//   (0, q^3/3), less than q 2^-131.  A q on the grid has atan q in the
//   open cell below it.
// The quotient's 65 bits by long division of the significands.
Result tiny_quotient(const Arg &y, const Arg &x) {
    // q = (Y/X) 2^(y.ex - x.ex), Y/X in (1/2, 2): 65 quotient bits of
    // Y 2^64 / X (or 64 of them and one more)
    uint64_t r = y.m, q = 0;
    const bool ge = y.m >= x.m;
    if (ge) r -= x.m;
    for (int i = 0; i < 64; i++) {
        const bool carry = r >> 63;
        r <<= 1;
        q <<= 1;
        if (carry || r >= x.m) {
            r -= x.m;
            q |= 1;
        }
    }
    // ge: Y/X = 1.q (65 bits: 1 and q), else Y/X = 0.q, one bit short
    uint64_t hi, lo_bit;
    int exp;
    if (ge) {
        hi = (1ull << 63) | (q >> 1);
        lo_bit = q & 1;
        exp = y.ex - x.ex;
    } else {
        const bool carry = r >> 63;
        r <<= 1;
        uint64_t b = 0;
        if (carry || r >= x.m) {
            r -= x.m;
            b = 1;
        }
        hi = q;
        lo_bit = b;
        exp = y.ex - x.ex - 1;
    }
    // the 65-bit grid point G = (hi, lo_bit) and the remainder r
    U128 v = {hi, lo_bit << 63};
    if (r != 0) v = add(v, U128{0, 1ull << 62});        // inside the cell above G
    else v = sub(v, U128{0, 1ull << 62});                // the cell below G
    uint64_t unused;
    return rounded(y.neg, normalize(v, exp - 127, 0, unused));
}

}  // namespace

Result quarter_pi_class(int k, bool neg) {
    // k pi/4 in 7-word fixed point (pi/4 within a unit), far from the grid
    const int n = 7;
    const Fx v = fx_mul_small(fx_pi_over4(n), static_cast<uint32_t>(k));
    Wide rep;
    decide_fx(v, 4 * static_cast<uint64_t>(k), rep);
    return rounded(neg, rep);
}

bool atan_fast(const Arg &x, Approx &a) { return unary_fast(Fn::kAtan, x, a); }
bool asin_fast(const Arg &x, Approx &a) { return unary_fast(Fn::kAsin, x, a); }
bool acos_fast(const Arg &x, Approx &a) { return unary_fast(Fn::kAcos, x, a); }

bool atan2_fast(const Arg &y, const Arg &x, Approx &a) {
    if (!x.neg && y.ex - x.ex <= -66) return false;
    a = atan2_value(exact_wide(y), 0, exact_wide(x), 0, false, x.neg, y.neg);
    return true;
}

Result atan_class(const Arg &x, Path p) { return unary(Fn::kAtan, x, p); }
Result asin_class(const Arg &x, Path p) { return unary(Fn::kAsin, x, p); }
Result acos_class(const Arg &x, Path p) { return unary(Fn::kAcos, x, p); }

Result atan2_class(const Arg &y, const Arg &x, Path path) {
    if (!x.neg && y.ex - x.ex <= -66) return tiny_quotient(y, x);
    if (path != Path::kAccurate) {
        Result out;
        if (atan2_fast(exact_wide(y), 0, exact_wide(x), 0, false, x.neg, y.neg, out)) return out;
    }
    Result out{};
    for (int n : kAccurateWords) {
        const Mw Y = mw_of_arg(n, y), X = mw_of_arg(n, x);
        if (atan2_accurate(Y, &X, x.neg, y.neg, n == kAccurateWords[3], out)) return out;
    }
    return out;  // not reached: the widest pass takes its own value's class
}

}  // namespace tenreal_cr
