// SPDX-License-Identifier: MIT
// sinh, cosh, tanh, asinh, acosh, atanh: from the argument to the rounding
// class.
//
// Method (fast path, hyper_kernels.cpp's bounds; wide_ops.h for the
// sums, quotients and roots):
//   sinh |x| = (e^x - e^-x)/2, cosh x = (e^x + e^-x)/2, tanh |x| =
//   (e^x - e^-x)/(e^x + e^-x) for 2^-4 <= |x| < 11400 (exp_pair; the
//   difference loses at most 4 bits there, its bound scaled with them);
//   their Taylor series below 2^-4;
//   asinh |x| = log1p(w), w = |x| + x^2/(1 + sqrt(1 + x^2));
//   acosh x = log1p(w), w = d + sqrt(d (2 + d)) with d = x - 1 exact, for
//   x < 2^63, and log(2x) beyond (the neglected 1/(4 x^2) is below 2^-128
//   relative);
//   atanh |x| = log1p(2|x|/(1 - |x|)) / 2, 1 - |x| exact;
// and the signs of the odd functions.  The accurate path repeats the same
// formulas in n-word arithmetic (mw.h, hyper_accurate.cpp; the series with
// a scale for small arguments) at n - 3 = 4 .. 32 fraction words until the
// class is settled (the widest pass, should it not, answering with its own
// value's class, as in circular.cpp).
//
// Why the accurate path decides: e^x for rational x != 0 is transcendental
// (Lindemann-Weierstrass), so sinh, cosh, tanh of a nonzero binary80 x are
// (tanh x = (e^2x - 1)/(e^2x + 1) algebraic would make e^2x algebraic), and
// log v for rational v != 1 is transcendental, so asinh, acosh, atanh are
// at every argument but 0 (and 1 for acosh), handled before: none is ever a
// rounding boundary.
//
// Thresholds.  |x| < 2^-33: x < sinh x < x + x^3/6, x - x^3/3 < tanh x < x,
// x - x^3/6 < asinh x < x, x < atanh x < x + x^3/3 (x^3/3 < 2^(ex-65)): the
// 65-bit cells next to x, as for sin.  |x| < 2^-32: 1 < cosh x < 1 + 2^-65,
// the cell above 1.  |x| >= 23: 1 - tanh|x| < 2 e^-46 < 2^-65, the cell
// below 1.  |x| >= 11400: sinh and cosh beyond 2^16446, an overflow at
// every precision.
#include "hyperbolic.h"

#include "../trig/mw.h"
#include "../trig/wide_ops.h"
#include "hyper_accurate.h"
#include "hyper_kernels.h"

namespace tenreal_cr {

namespace {

constexpr int kAccurateWords[] = {7, 11, 19, 35};

// 1 + 2^-65 (the cell above 1) or 1 - 2^-66 (the cell below).
Result next_to_one(bool neg, bool above) {
    if (above) return rounded(neg, Wide{1ull << 63, 1ull << 62, 0});
    return rounded(neg, Wide{~0ull, 0xC000000000000000ull, -1});
}

// |x| >= v for an integer v < 2^63.
bool at_least(const Arg &x, uint64_t v) {
    if (x.ex >= 63) return true;
    if (x.ex < 0) return false;
    return (x.m >> (63 - x.ex)) >= v;
}

enum class Fn { kSinh, kCosh, kTanh, kAsinh, kAcosh, kAtanh };

bool is_odd(Fn f) { return f != Fn::kCosh && f != Fn::kAcosh; }

// The fast approximation of f(|x|) (acosh: of x) with its bound.
Wide fast_value(Fn f, const Arg &x, uint64_t &e) {
    switch (f) {
        case Fn::kSinh:
        case Fn::kCosh:
        case Fn::kTanh: {
            if (x.ex <= -5) {
                if (f == Fn::kSinh) return sinh_small(x.m, x.ex, e);
                if (f == Fn::kCosh) return cosh_small(x.m, x.ex, e);
                return tanh_small(x.m, x.ex, e);
            }
            Wide ep, em;
            uint64_t eep, eem;
            exp_pair(x.m, x.ex, ep, eep, em, eem);
            if (f == Fn::kCosh) {
                Wide v = wadd(ep, eep, em, eem, e);
                v.exp -= 1;
                return v;
            }
            uint64_t ed;
            Wide d = wsub(ep, eep, em, eem, ed);
            if (f == Fn::kSinh) {
                d.exp -= 1;
                e = ed;
                return d;
            }
            uint64_t es;
            const Wide s = wadd(ep, eep, em, eem, es);
            return wdiv(d, ed, s, es, e);
        }
        case Fn::kAsinh: {
            uint64_t e2, e3, e4, e5, e6, e7, ew;
            const Wide ax = {x.m, 0, x.ex};
            const Wide one = {1ull << 63, 0, 0};
            const Wide x2 = wmul(ax, 0, ax, 0, e2);
            const Wide op = wadd(one, 0, x2, e2, e3);
            const Wide s = wsqrt(op, e3, e4);
            const Wide den = wadd(one, 0, s, e4, e5);
            const Wide q = wdiv(x2, e2, den, e5, e6);
            const Wide w = wadd(ax, 0, q, e6, ew);
            (void)e7;
            return log1p_wide(w, ew, e);
        }
        case Fn::kAcosh: {
            if (x.ex >= 63) return log_wide(Wide{x.m, 0, x.ex + 1}, 1, e);  // log 2x
            const U128 X = shl(U128{0, x.m}, x.ex + 1);  // x 2^64
            const U128 dq = sub(X, U128{1, 0});           // (x - 1) 2^64, exact
            uint64_t unused, e2, e3, e4, ew;
            const Wide d = normalize(dq, -64, 0, unused);
            const Wide two = {1ull << 63, 0, 1};
            const Wide twod = wadd(two, 0, d, 0, e2);
            const Wide p = wmul(d, 0, twod, e2, e3);
            const Wide s = wsqrt(p, e3, e4);
            const Wide w = wadd(d, 0, s, e4, ew);
            return log1p_wide(w, ew, e);
        }
        case Fn::kAtanh:
        default: {
            const U128 xq = shr(U128{x.m, 0}, -(x.ex + 1));  // |x| 2^128, exact
            const U128 om = add(sub(U128{~0ull, ~0ull}, xq), U128{0, 1});  // (1 - |x|) 2^128
            uint64_t unused, eq;
            const Wide omw = normalize(om, -128, 0, unused);
            const Wide w = wdiv(Wide{x.m, 0, x.ex + 1}, 0, omw, 0, eq);
            Wide v = log1p_wide(w, eq, e);
            v.exp -= 1;
            return v;
        }
    }
}

// ---- accurate ----

// |x| (or x for acosh) as an n-word fixed-point value, exactly (|x| < 2^63,
// |x| >= 2^-33).
Fx fx_of_arg(int n, const Arg &a) {
    Fx f = fx_zero(n);
    f.w[n - 2] = a.m;  // m 2^-64
    const int sh = a.ex + 1;
    return sh >= 0 ? fx_shl(f, sh) : fx_shr(f, -sh);
}

// The small-argument series on x 2^scale in [1/4, 1/2) (|x| < 2^-4):
// 2^scale sinh |x| (odd) or cosh x (even), each term within 2 units.
Fx small_series(const Arg &x, int n, bool odd, int &scale, uint64_t &err) {
    scale = -x.ex - 2;  // |x| 2^scale = m 2^-65
    Fx xs = fx_zero(n);
    xs.w[n - 2] = x.m >> 1;
    xs.w[n - 3] = x.m << 63;
    const Fx x2 = fx_shr(fx_mul(xs, xs), 2 * scale);  // the true x^2
    Fx term = odd ? xs : fx_int(n, 1), sum = term;
    uint64_t k = 0;
    for (uint32_t j = odd ? 2 : 1;; j += 2) {
        term = fx_div_small(fx_mul(term, x2), j * (j + 1));
        if (fx_is_zero(term)) break;
        sum = fx_add(sum, term);
        k++;
    }
    err = 3 * k + 4;
    if (!odd) scale = 0;
    return sum;
}

bool accurate_pass(Fn f, const Arg &x, int n, bool last, Result &out) {
    Wide rep;
    Mw v;
    switch (f) {
        case Fn::kSinh:
        case Fn::kCosh:
        case Fn::kTanh: {
            if (x.ex <= -5) {
                int ss, sc;
                uint64_t es, ec;
                const Fx s = small_series(x, n, true, ss, es);
                const Fx c = small_series(x, n, false, sc, ec);
                if (f == Fn::kSinh) v = mw_normalize(s, -ss, es);
                else if (f == Fn::kCosh) v = mw_normalize(c, 0, ec);
                else v = mw_div(mw_normalize(s, -ss, es), mw_normalize(c, 0, ec));
                break;
            }
            const Mw ep = mw_exp(fx_of_arg(n, x), 0);
            const Mw em = mw_div(mw_one(n), ep);
            if (f == Fn::kCosh) v = mw_scale(mw_add(ep, em), -1);
            else if (f == Fn::kSinh) v = mw_scale(mw_sub(ep, em), -1);
            else v = mw_div(mw_sub(ep, em), mw_add(ep, em));
            break;
        }
        case Fn::kAsinh:
        case Fn::kAcosh:
        case Fn::kAtanh: {
            const Mw ax = mw_of_arg(n, Arg{false, x.m, x.ex});
            const Mw one = mw_one(n);
            Mw w;
            if (f == Fn::kAsinh) {
                const Mw x2 = mw_mul(ax, ax);
                w = mw_add(ax, mw_div(x2, mw_add(one, mw_sqrt(mw_add(one, x2)))));
            } else if (f == Fn::kAcosh) {
                if (x.ex >= 63) {
                    // log(x + sqrt(x^2 - 1)) directly
                    const Mw x2 = mw_mul(ax, ax);
                    uint64_t e;
                    const Fx l = mw_log(mw_add(ax, mw_sqrt(mw_sub(x2, one))), e);
                    v = mw_normalize(l, 0, e);
                    break;
                }
                const Fx d = fx_sub(fx_of_arg(n, Arg{false, x.m, x.ex}), fx_int(n, 1));  // exact
                const Mw dm = mw_normalize(d, 0, 0);
                const Mw two = mw_scale(one, 1);
                w = mw_add(dm, mw_sqrt(mw_mul(dm, mw_add(two, dm))));
            } else {
                const Fx om = fx_sub(fx_int(n, 1), fx_of_arg(n, Arg{false, x.m, x.ex}));  // exact
                w = mw_div(mw_scale(ax, 1), mw_normalize(om, 0, 0));
            }
            int scale;
            uint64_t e;
            const Fx l = mw_log1p(w, scale, e);
            v = mw_normalize(l, -scale - (f == Fn::kAtanh ? 1 : 0), e);
            break;
        }
    }
    if (!mw_decide(v, rep, last)) return false;
    out = rounded(is_odd(f) && x.neg, rep);
    return true;
}

Result hyper(Fn f, const Arg &x, Path path) {
    switch (f) {
        case Fn::kSinh:
            if (x.ex <= -34) return nudge(x, true);
            if (at_least(x, 11400)) return {Result::kOverflow, x.neg, {}};
            break;
        case Fn::kCosh:
            if (x.ex <= -33) return next_to_one(false, true);
            if (at_least(x, 11400)) return {Result::kOverflow, false, {}};
            break;
        case Fn::kTanh:
            if (x.ex <= -34) return nudge(x, false);
            if (at_least(x, 23)) return next_to_one(x.neg, false);
            break;
        case Fn::kAsinh:
            if (x.ex <= -34) return nudge(x, false);
            break;
        case Fn::kAcosh:
            if (x.neg || x.ex < 0) return {Result::kInvalid, false, {}};
            if (x.ex == 0 && x.m == (1ull << 63)) return {Result::kZero, false, {}};
            break;
        case Fn::kAtanh:
            if (x.ex >= 0) {
                if (x.ex == 0 && x.m == (1ull << 63)) return {Result::kInf, x.neg, {}};
                return {Result::kInvalid, false, {}};
            }
            if (x.ex <= -34) return nudge(x, true);
            break;
    }
    Result out{};
    if (path != Path::kAccurate) {
        uint64_t e;
        const Wide v = fast_value(f, x, e);
        Wide rep;
        if (decide(v, e, rep)) return rounded(is_odd(f) && x.neg, rep);
    }
    for (int n : kAccurateWords)
        if (accurate_pass(f, x, n, n == kAccurateWords[3], out)) return out;
    return out;  // not reached: the widest pass takes its own value's class
}

}  // namespace

Result sinh_class(const Arg &x, Path p) { return hyper(Fn::kSinh, x, p); }
Result cosh_class(const Arg &x, Path p) { return hyper(Fn::kCosh, x, p); }
Result tanh_class(const Arg &x, Path p) { return hyper(Fn::kTanh, x, p); }
Result asinh_class(const Arg &x, Path p) { return hyper(Fn::kAsinh, x, p); }
Result acosh_class(const Arg &x, Path p) { return hyper(Fn::kAcosh, x, p); }
Result atanh_class(const Arg &x, Path p) { return hyper(Fn::kAtanh, x, p); }

}  // namespace tenreal_cr
