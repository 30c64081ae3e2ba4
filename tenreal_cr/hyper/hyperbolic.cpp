// SPDX-License-Identifier: MIT
// sinh, cosh, tanh, asinh, acosh, atanh: from the argument to the rounding
// class.
//
// Method (fast path, hyper_kernels.cpp's bounds; wide_ops.h for the
// sums, quotients and roots):
//   sinh |x| = (e^|x| - e^-|x|)/2, cosh x = (e^|x| + e^-|x|)/2 for
//   2^-4 <= |x| < 11400 (the tier's exp_fast for both, relative error below
//   2^-84.4; the difference loses at most 4 bits, its bound scaled with
//   them; beyond 46, e^-|x| < 2^-132 e^|x| is left out, one unit);
//   tanh |x| = -u/(2 + u), u = e^(-2|x|) - 1 from the tier's expm1_fast, for
//   2^-4 <= |x| < 23 (one quotient of values in (0, 1) and (1, 2));
//   their Taylor series below 2^-4;
//   asinh |x| = log(|x| + sqrt(x^2 + 1)) for |x| >= 2^-4 (w >= 1.06, the
//   log kernel's argument; log(2|x|) beyond 2^64, where the root is |x|
//   within 2^-130 relative), log1p(|x| + x^2/(1 + sqrt(1 + x^2))) below;
//   acosh x = log(x + sqrt(x^2 - 1)) for x >= 2 (x^2 - 1 exact; log(2x)
//   beyond 2^64), log1p(w), w = d + sqrt(d (2 + d)) with d = x - 1 exact,
//   below 2;
//   atanh |x| = (log(1 + |x|) - log(1 - |x|)) / 2, both arguments exact,
//   the logarithms of opposite signs (their magnitudes add: no
//   cancellation), by the tier's log_precise (as log_of, hyper_kernels.cpp),
//   or its log1p_small below 2^-18;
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
#include "exp/exp_kernel.h"
#include "log/log_kernel.h"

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

// The shared kernels' results as Wides (same value, same units of the
// bound).
Wide wide_of(const tcr::Approx &a, uint64_t &e) {
    e = a.err;
    return {a.v.m.hi, a.v.m.lo, a.v.exp};
}
Wide wide_of(const logk::Approx &a, uint64_t &e) {
    e = a.err;
    return {a.sig.hi, a.sig.lo, a.scale + 127};
}

// e^-|x| (negate) or e^|x| for 2^-66 <= |x| < 2^14 from the exponential
// kernel: relative error below 2^-84.4 (exp_kernel.h).
Wide exp_of(const Arg &x, bool negate, uint64_t &e) {
    tcr::Approx a;
    tcr::exp_fast(tcr::Operand{tcr::Kind::normal, negate, static_cast<int32_t>(x.ex), x.m}, tcr::Base::e, &a);
    return wide_of(a, e);
}

// x^2 exactly, for x = m 2^(ex - 63).
Wide square(const Arg &x) {
    U128 p = mul64(x.m, x.m);  // x^2 = p 2^(2 ex - 126)
    if (p.hi >> 63) return {p.hi, p.lo, 2 * x.ex + 1};
    p = lshift(p, 1);
    return {p.hi, p.lo, 2 * x.ex};
}

// The fast approximation of f(|x|) (acosh: of x) with its bound.
[[gnu::always_inline]] inline Wide fast_value(Fn f, const Arg &x, uint64_t &e) {
    const Wide one = {1ull << 63, 0, 0};
    switch (f) {
        case Fn::kSinh:
        case Fn::kCosh: {
            if (x.ex <= -5) return f == Fn::kSinh ? sinh_small(x.m, x.ex, e) : cosh_small(x.m, x.ex, e);
            uint64_t ep;
            Wide v = exp_of(x, false, ep);
            if (at_least(x, 46)) {
                // e^-|x| < 2^-132 e^|x|: a change below one unit of e^|x|
                e = ep + 1;
            } else {
                uint64_t em;
                const Wide m = exp_of(x, true, em);
                v = f == Fn::kCosh ? wadd(v, ep, m, em, e) : wsub(v, ep, m, em, e);
            }
            v.exp -= 1;
            return v;
        }
        case Fn::kTanh: {
            if (x.ex <= -5) return tanh_small(x.m, x.ex, e);
            // tanh |x| = -u / (2 + u) with u = e^(-2|x|) - 1 in (-1, 0)
            // (2|x| < 46, in the kernel's range)
            tcr::Approx a;
            bool neg;
            tcr::expm1_fast(tcr::Operand{tcr::Kind::normal, true, x.ex + 1, x.m}, &a, &neg);
            uint64_t eu, ed;
            const Wide u = wide_of(a, eu);
            const Wide den = wsub(Wide{1ull << 63, 0, 1}, 0, u, eu, ed);
            return wdiv(u, eu, den, ed, e);
        }
        case Fn::kAsinh: {
            const Wide ax = {x.m, 0, x.ex};
            if (x.ex <= -5) {
                // log1p(w), w = |x| + x^2/(1 + sqrt(1 + x^2)): no cancellation
                uint64_t e3, e4, e5, e6, ew;
                const Wide x2 = square(x);
                const Wide op = wadd(one, 0, x2, 0, e3);
                const Wide s = wsqrt(op, e3, e4);
                const Wide den = wadd(one, 0, s, e4, e5);
                const Wide q = wdiv(x2, 0, den, e5, e6);
                const Wide w = wadd(ax, 0, q, e6, ew);
                return log1p_wide(w, ew, e);
            }
            // log(|x| + sqrt(x^2 + 1)); beyond 2^64 the root is |x| within
            // 2^-130 relative, so w = 2|x| within one unit
            if (x.ex >= 64) return log_of(Wide{x.m, 0, x.ex + 1}, 1, e);
            uint64_t e3, e4, ew;
            const Wide op = wadd(one, 0, square(x), 0, e3);
            const Wide s = wsqrt(op, e3, e4);
            const Wide w = wadd(ax, 0, s, e4, ew);
            return log_of(w, ew, e);
        }
        case Fn::kAcosh: {
            if (x.ex >= 64) return log_of(Wide{x.m, 0, x.ex + 1}, 1, e);  // log 2x, as asinh
            if (x.ex >= 1) {
                // log(x + sqrt(x^2 - 1)), x^2 - 1 exact: x^2 = p 2^(2 ex - 126)
                // and 1 = 2^(126 - 2 ex) of those units (ex <= 63)
                const U128 p = sub(mul64(x.m, x.m), lshift(U128{0, 1}, 126 - 2 * x.ex));
                uint64_t unused, es, ew;
                const Wide q = normalize(p, 2 * x.ex - 126, 0, unused);
                const Wide s = wsqrt(q, 0, es);
                const Wide w = wadd(Wide{x.m, 0, x.ex}, 0, s, es, ew);
                return log_of(w, ew, e);
            }
            const U128 X = lshift(U128{0, x.m}, x.ex + 1);  // x 2^64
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
            // atanh |x| = (log(1 + |x|) - log(1 - |x|)) / 2, the two logarithms
            // of opposite signs: their magnitudes add, without cancellation
            uint64_t ea, eb;
            Wide a, b;
            if (x.ex <= -19) {
                // within 2^-18 of 1: the kernel's series of the exact +-|x|
                a = wide_of(logk::log1p_small(false, x.m, x.ex, logk::Base::natural), ea);
                b = wide_of(logk::log1p_small(true, x.m, x.ex, logk::Base::natural), eb);
            } else {
                // 1 +- |x| exactly, in 2^-127 units: |x| = (m << (64 + ex)) 2^-127
                const U128 xs = lshift(U128{0, x.m}, 64 + x.ex);
                const U128 plus = add(U128{1ull << 63, 0}, xs);
                const U128 minus = sub(U128{1ull << 63, 0}, xs);
                a = wide_of(logk::log_precise(logk::Arg{plus.hi, 0, plus.lo}, logk::Base::natural), ea);
                const unsigned z = static_cast<unsigned>(clz128(minus));
                const U128 mn = lshift(minus, static_cast<int>(z));
                b = wide_of(logk::log_precise(logk::Arg{mn.hi, -static_cast<int>(z), mn.lo}, logk::Base::natural),
                            eb);
            }
            Wide v = wadd(a, ea, b, eb, e);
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

// The arguments whose class is known at once (tiny, huge, domain errors,
// exact values): true, with the class in out.
[[gnu::always_inline]] inline bool special(Fn f, const Arg &x, Result &out) {
    switch (f) {
        case Fn::kSinh:
            if (x.ex <= -34) return out = nudge(x, true), true;
            if (at_least(x, 11400)) return out = {Result::kOverflow, x.neg, {}}, true;
            return false;
        case Fn::kCosh:
            if (x.ex <= -33) return out = next_to_one(false, true), true;
            if (at_least(x, 11400)) return out = {Result::kOverflow, false, {}}, true;
            return false;
        case Fn::kTanh:
            if (x.ex <= -34) return out = nudge(x, false), true;
            if (at_least(x, 23)) return out = next_to_one(x.neg, false), true;
            return false;
        case Fn::kAsinh:
            if (x.ex <= -34) return out = nudge(x, false), true;
            return false;
        case Fn::kAcosh:
            if (x.neg || x.ex < 0) return out = {Result::kInvalid, false, {}}, true;
            if (x.ex == 0 && x.m == (1ull << 63)) return out = {Result::kZero, false, {}}, true;
            return false;
        case Fn::kAtanh:
        default:
            if (x.ex >= 0) {
                if (x.ex == 0 && x.m == (1ull << 63)) return out = {Result::kInf, x.neg, {}}, true;
                return out = {Result::kInvalid, false, {}}, true;
            }
            if (x.ex <= -34) return out = nudge(x, true), true;
            return false;
    }
}

Result hyper(Fn f, const Arg &x, Path path) {
    Result out{};
    if (special(f, x, out)) return out;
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

[[gnu::always_inline]] inline bool fast(Fn f, const Arg &x, Approx &a) {
    Result unused;
    if (special(f, x, unused)) return false;
    a.v = fast_value(f, x, a.err);
    a.neg = is_odd(f) && x.neg;
    return true;
}

}  // namespace

Result sinh_class(const Arg &x, Path p) { return hyper(Fn::kSinh, x, p); }
Result cosh_class(const Arg &x, Path p) { return hyper(Fn::kCosh, x, p); }
Result tanh_class(const Arg &x, Path p) { return hyper(Fn::kTanh, x, p); }
Result asinh_class(const Arg &x, Path p) { return hyper(Fn::kAsinh, x, p); }
Result acosh_class(const Arg &x, Path p) { return hyper(Fn::kAcosh, x, p); }
Result atanh_class(const Arg &x, Path p) { return hyper(Fn::kAtanh, x, p); }

bool sinh_fast(const Arg &x, Approx &a) { return fast(Fn::kSinh, x, a); }
bool cosh_fast(const Arg &x, Approx &a) { return fast(Fn::kCosh, x, a); }
bool tanh_fast(const Arg &x, Approx &a) { return fast(Fn::kTanh, x, a); }
bool asinh_fast(const Arg &x, Approx &a) { return fast(Fn::kAsinh, x, a); }
bool acosh_fast(const Arg &x, Approx &a) { return fast(Fn::kAcosh, x, a); }
bool atanh_fast(const Arg &x, Approx &a) { return fast(Fn::kAtanh, x, a); }

}  // namespace tenreal_cr
