// SPDX-License-Identifier: MIT
// sin, cos, tan and sinpi, cospi, tanpi: from the argument to the rounding
// class of the result.
//
// Method.  |x| < 2^-33 (sin, tan) or 2^-32 (cos): the Taylor series decides
// at once (below).  Otherwise reduce_fast writes x 2/pi = 4j + q + y exactly
// enough (reduce.h: |y| >= 2^-76.19 for every binary80 x >= 1/2, error
// below 2^-168 relative), sincos_fast gives sin and cos of pi/2 |y| within
// 2^18 units of 2^-128 before normalisation (sincos_kernel.cpp), tan is their
// quotient (wide_ops.h: bound 2 (e_s + e_c + 292) units), and the quadrant
// picks the function and sign:
//     sin x = sin(pi/2 (q + y)) = (+sin, +cos, -sin, -cos)[q](pi/2 y),
//     cos x = sin(pi/2 (q + 1 + y)),  tan x = (tan, -cot)[q mod 2](pi/2 y).
// decide() then settles the class unless the approximation lies within its
// bound of a 65-bit grid point: a chance below 2^-33 for these bounds.
// Then the accurate path repeats the reduction and the kernels in n-word
// fixed point, n - 3 = 4, 8, 16, 32 fraction words (256 to 2048 bits; two
// more words absorb |y|'s leading zeros, at most 77 bits), with their
// bounds (reduction below 2 units, sincos_accurate's and fx_recip's bounds)
// until decide_fx settles the class.  (Should the widest pass not settle
// it, which no argument is known to need, that pass's own value decides:
// the result is then the best the 2048 bits give, never garbage.)
//
// Why the accurate path always decides.  None of these functions is ever
// exactly a rounding boundary (a dyadic rational) at an argument that is not
// an exact case: for rational x != 0, sin x, cos x and tan x are
// transcendental (Lindemann-Weierstrass), and sin(pi r), cos(pi r),
// tan(pi r) for rational r are rational only at the exact cases handled
// beforehand (Niven: 0, +-1/2, +-1 for sine and cosine, which need r in
// (1/6)Z, not dyadic except integers and half-integers; 0 and +-1 for the
// tangent, at quarter-integers).  So the distance to the nearest boundary is
// positive, and a precise enough pass decides; 2048 bits is far beyond what
// the searched hard cases need (see the tests' data: the hardest binary80
// cases of each function found need well under 200 bits).
//
// Tiny arguments.  For |x| < 2^-33, 0 < x - sin x < x^3/6 < 2^(ex-65) and
// 0 < tan x - x < x^3/3 < 2^(ex-64)... (with x in [2^ex, 2^(ex+1)),
// ex <= -34): sin x lies strictly inside the 65-bit cell just below x (of
// width 2^(ex-64), or 2^(ex-65) when x is a power of two and the cell is in
// the binade below), tan x inside the cell just above; the representatives
// x -+ 2^(ex-66) lie in those cells.  For |x| < 2^-32, 1 - x^2/2 < cos x < 1
// with x^2/2 < 2^-65: the cell just below 1, representative 1 - 2^-66.
#include "circular.h"

#include "../reduce/mpfix.h"
#include "../reduce/reduce.h"
#include "sincos_kernel.h"
#include "wide_ops.h"

namespace tenreal_cr {

namespace {

constexpr int kAccurateWords[] = {7, 11, 19, 35};  // n: 1 + 2 guard + 4 .. 32

// 1 - 2^-66, the representative of the cell just below 1.
Result one_less(bool neg) {
    uint64_t unused;
    return rounded(neg, normalize(U128{~0ull, ~0ull - (1ull << 62) + 1}, -128, 0, unused));
}

enum class Fn { kSin, kCos, kTan };

// sin (q + y) etc. from the quadrant for the function's role: which of the
// kernels' values and its sign.
struct Pick {
    bool use_cos;   // sin/cos: the cosine kernel; tan: the cotangent
    bool negate;
};

Pick pick(Fn f, unsigned q, bool yneg) {
    switch (f) {
        case Fn::kSin: return {(q & 1) != 0, ((q >> 1) != 0) != (!(q & 1) && yneg)};
        case Fn::kCos: {
            const unsigned p = (q + 1) & 3;
            return {(p & 1) != 0, ((p >> 1) != 0) != (!(p & 1) && yneg)};
        }
        case Fn::kTan:
        default: return {(q & 1) != 0, ((q & 1) != 0) != yneg};
    }
}

// The accurate pass on a multiword y 2^-scale (error y_err units).
bool accurate_from_y(Fn f, const Fx &y, uint64_t y_err, int scale, unsigned q, bool yneg,
                     bool xneg, bool last, Result &out) {
    const Pick p = pick(f, q, yneg);
    Fx s, c;
    uint64_t es = 0, ec = 0;
    Wide rep;
    if (f != Fn::kTan) {
        sincos_accurate(y, y_err, scale, p.use_cos ? nullptr : &s, &es, p.use_cos ? &c : nullptr,
                        &ec);
        if (!decide_fx(p.use_cos ? c : s, last ? 0 : (p.use_cos ? ec : es), rep)) return false;
        if (!p.use_cos) rep.exp -= scale;
        out = rounded(xneg != p.negate, rep);
        return true;
    }
    sincos_accurate(y, y_err, scale, &s, &es, &c, &ec);
    // num/den, both brought into [1/2, 1) by exact shifts
    const Fx &num = p.use_cos ? c : s;
    const Fx &den = p.use_cos ? s : c;
    const uint64_t en = p.use_cos ? ec : es, ed = p.use_cos ? es : ec;
    const int n = y.n;
    const int half_bit = 64 * (n - 1) - 1;
    // into [1/2, 2) (a cosine of a tiny argument may be 1 itself)
    const int zn = half_bit - fx_lead(num) < 0 ? 0 : half_bit - fx_lead(num);
    const int zd = half_bit - fx_lead(den) < 0 ? 0 : half_bit - fx_lead(den);
    // the values are >= 2^-80 (or scaled to >= 1/4) and far from 2
    if (zn > 100 || zd > 100) return false;
    const Fx a = fx_shl(num, zn), b = fx_shl(den, zd);
    const Fx qv = fx_mul(a, fx_recip(b));
    // error <= a (6) + 1 + r (en 2^zn) + a r (ed 2^zd / b)
    //       <= 13 + 2 en 2^zn + 8 ed 2^zd      (a < 2, r <= 2, b >= 1/2)
    const uint64_t err = 13 + 2 * sat_shl(en, zn) + 8 * sat_shl(ed, zd);
    if (!decide_fx(qv, last ? 0 : err, rep)) return false;
    rep.exp += zd - zn + (p.use_cos ? scale : -scale);
    out = rounded(xneg != p.negate, rep);
    return true;
}

Result accurate(Fn f, const Arg &x) {
    Result out{};
    for (int n : kAccurateWords) {
        Fx y;
        const unsigned q = reduce_accurate(x.m, x.ex - 63, n, y);
        const bool last = n == kAccurateWords[3];
        if (accurate_from_y(f, y, 2, 0, q, fx_negative(y), f != Fn::kCos && x.neg, last, out)) return out;
    }
    return out;  // not reached: the widest pass takes its own value's class
}

// The pi-scaled functions' accurate pass: y is exact, y = Y 2^-(128 + k).
Result accurate_pi(Fn f, const Arg &x, const Reduced &r) {
    Result out{};
    for (int n : kAccurateWords) {
        // y 2^scale in [1/4, 1/2] exactly, or y itself when it is not small
        const int scale = r.k > 1 ? r.k - 1 : 0;
        Fx y = fx_zero(n);
        y.w[n - 2] = r.y.hi;
        y.w[n - 3] = r.y.lo;
        y = fx_shr(y, r.k - scale);
        if (r.yneg) y = fx_neg(y);
        const bool last = n == kAccurateWords[3];
        if (accurate_from_y(f, y, 1, scale, r.q, r.yneg, f != Fn::kCos && x.neg, last, out)) return out;
    }
    return out;  // not reached: the widest pass takes its own value's class
}

// The fast path's approximation from the kernels' sin and cos of pi/2 |y|.
[[gnu::always_inline]] inline Approx from_kernels(Fn f, const Arg &x, const Reduced &r, const Wide &s, uint64_t es,
                                                  const Wide &c, uint64_t ec) {
    const Pick p = pick(f, r.q, r.yneg);
    const bool neg = (f != Fn::kCos && x.neg) != p.negate;  // cos is even
    if (f != Fn::kTan) return p.use_cos ? Approx{neg, c, ec} : Approx{neg, s, es};
    Approx a{neg, {}, 0};
    a.v = p.use_cos ? wdiv(c, ec, s, es, a.err) : wdiv(s, es, c, ec, a.err);
    return a;
}

// The class of an approximation, when its bound decides it.
bool decided(const Approx &a, Result &out) {
    Wide rep;
    if (!decide(a.v, a.err, rep)) return false;
    out = rounded(a.neg, rep);
    return true;
}

bool from_fast(Fn f, const Arg &x, const Reduced &r, const Wide &s, uint64_t es, const Wide &c, uint64_t ec,
               Result &out) {
    return decided(from_kernels(f, x, r, s, es, c, ec), out);
}

// The fast approximation from a reduced argument.
[[gnu::always_inline]] inline Approx fast_approx(Fn f, const Arg &x, const Reduced &r) {
    const Pick p = pick(f, r.q, r.yneg);
    Wide s{}, c{};
    uint64_t es = 0, ec = 0;
    const bool both = f == Fn::kTan;
    sincos_fast(r, both || !p.use_cos ? &s : nullptr, &es, both || p.use_cos ? &c : nullptr, &ec);
    return from_kernels(f, x, r, s, es, c, ec);
}

Result fast(Fn f, const Arg &x, const Reduced &r, bool &done) {
    Result out{};
    done = decided(fast_approx(f, x, r), out);
    return out;
}

// The public functions' fast entry: false where the class function treats
// the argument specially (tiny, exact cases).
[[gnu::always_inline]] inline bool circular_fast(Fn f, const Arg &x, Approx &a) {
    if (f == Fn::kCos ? x.ex <= -33 : x.ex <= -34) return false;
    Reduced r;
    reduce_fast(x.m, x.ex - 63, r);
    a = fast_approx(f, x, r);
    return true;
}

[[gnu::always_inline]] inline bool circular_pi_fast(Fn f, const Arg &x, Approx &a) {
    if (f == Fn::kCos && x.ex <= -35) return false;
    Reduced r;
    if (!reduce_pi(x.m, x.ex - 63, r)) return false;
    if (f == Fn::kTan && r.k == 0 && r.y.hi == (1ull << 63) && r.y.lo == 0) return false;
    a = fast_approx(f, x, r);
    return true;
}

Result circular(Fn f, const Arg &x, Path path) {
    if (f == Fn::kCos ? x.ex <= -33 : x.ex <= -34) {
        if (f == Fn::kCos) return one_less(false);
        return nudge(x, f == Fn::kTan);
    }
    if (path == Path::kAccurate) return accurate(f, x);
    Reduced r;
    reduce_fast(x.m, x.ex - 63, r);
    bool done;
    const Result res = fast(f, x, r, done);
    return done ? res : accurate(f, x);
}

Result exact(bool neg, uint64_t m, int exp) { return {Result::kExact, neg, Wide{m, 0, exp}}; }

Result circular_pi(Fn f, const Arg &x, Path path) {
    if (f == Fn::kCos && x.ex <= -35) return one_less(false);  // (pi x)^2/2 < 2^-65
    Reduced r;
    if (!reduce_pi(x.m, x.ex - 63, r)) {
        // 2x an integer: q = 2x mod 4
        switch (f) {
            case Fn::kSin:
                if (r.q & 1) return exact(x.neg != (r.q == 3), 1ull << 63, 0);
                return {Result::kZero, x.neg, {}};
            case Fn::kCos:
                if (r.q & 1) return {Result::kZero, false, {}};
                return exact(r.q == 2, 1ull << 63, 0);
            case Fn::kTan:
            default:
                if (r.q & 1) return {Result::kInf, x.neg != (r.q == 3), {}};
                return {Result::kZero, x.neg != (r.q == 2), {}};
        }
    }
    if (f == Fn::kTan && r.k == 0 && r.y.hi == (1ull << 63) && r.y.lo == 0) {
        // |y| = 1/2: tan(pi/4 + q pi/2) = +-1
        const Pick p = pick(f, r.q, r.yneg);
        return exact(x.neg != p.negate, 1ull << 63, 0);
    }
    if (path == Path::kAccurate) return accurate_pi(f, x, r);
    bool done;
    const Result res = fast(f, x, r, done);
    return done ? res : accurate_pi(f, x, r);
}

}  // namespace

void sincos_class(const Arg &x, Result &s, Result &c) {
    if (x.ex <= -33) {
        s = circular(Fn::kSin, x, Path::kAuto);
        c = circular(Fn::kCos, x, Path::kAuto);
        return;
    }
    Reduced r;
    reduce_fast(x.m, x.ex - 63, r);
    Wide ws, wc;
    uint64_t es, ec;
    sincos_fast(r, &ws, &es, &wc, &ec);
    if (!from_fast(Fn::kSin, x, r, ws, es, wc, ec, s)) s = accurate(Fn::kSin, x);
    if (!from_fast(Fn::kCos, x, r, ws, es, wc, ec, c)) c = accurate(Fn::kCos, x);
}

bool sin_fast(const Arg &x, Approx &a) { return circular_fast(Fn::kSin, x, a); }
bool cos_fast(const Arg &x, Approx &a) { return circular_fast(Fn::kCos, x, a); }
bool tan_fast(const Arg &x, Approx &a) { return circular_fast(Fn::kTan, x, a); }
bool sinpi_fast(const Arg &x, Approx &a) { return circular_pi_fast(Fn::kSin, x, a); }
bool cospi_fast(const Arg &x, Approx &a) { return circular_pi_fast(Fn::kCos, x, a); }
bool tanpi_fast(const Arg &x, Approx &a) { return circular_pi_fast(Fn::kTan, x, a); }

Result sin_class(const Arg &x, Path p) { return circular(Fn::kSin, x, p); }
Result cos_class(const Arg &x, Path p) { return circular(Fn::kCos, x, p); }
Result tan_class(const Arg &x, Path p) { return circular(Fn::kTan, x, p); }
Result sinpi_class(const Arg &x, Path p) { return circular_pi(Fn::kSin, x, p); }
Result cospi_class(const Arg &x, Path p) { return circular_pi(Fn::kCos, x, p); }
Result tanpi_class(const Arg &x, Path p) { return circular_pi(Fn::kTan, x, p); }

}  // namespace tenreal_cr
