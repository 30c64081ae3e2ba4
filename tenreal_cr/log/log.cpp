// SPDX-License-Identifier: MIT
// tenreal_cr_log, tenreal_cr_log2, tenreal_cr_log10, tenreal_cr_log1p.
//
// Each decodes its operand, handles the special values and exact cases,
// runs the fast kernel (log_fast.h, bound proven there) and hands its
// approximation to finish(); in the rare case that the bound leaves the
// rounding open, the accurate path (log_accurate.cpp) computes the value
// ever more precisely until its 65-bit grid class is known, which always
// happens: log x, log2 x, log10 x and log1p x are irrational for every
// binary argument that reaches it (Lindemann-Weierstrass for log of an
// algebraic x != 1; log2 x = p/q would make x^q = 2^p, so x a power of two,
// and log10 x = p/q, x = 10^k, both caught as exact cases), so never on the
// grid, and the bounds shrink with the precision.
//
// Special values (C99 Annex F) and flags:
//   log_b(+-0) = -inf, ZE;  log_b(x < 0), log_b(-inf) = indefinite, IE;
//   log_b(+inf) = +inf;  log_b(1) = +0;  log2(2^k) = k, log10(10^k) = k
//   exactly (no PE);  log1p(+-0) = +-0;  log1p(-1) = -inf, ZE;
//   log1p(x < -1) = indefinite, IE;  log1p(+inf) = +inf.
//   NaN operands: quiet NaNs come back unchanged, signalling ones quieted
//   with IE, unsupported encodings give the indefinite with IE (the unit's
//   FADD of x and 0). A denormal operand raises DE first, as an arithmetic
//   instruction on it would, except where the result is a domain error (a
//   negative denormal: IE alone, as the unit's FSQRT and FYL2X measure).

#include "log_accurate.h"
#include "log_fast.h"
#include "log_kernel.h"
#include "log_public.h"

#include "core/finish.h"
#include "core/operand.h"
#include "tenreal_cr.h"

namespace tenreal_cr::logk {

namespace {

// Result of log_b for every operand class but the finite positive values
// other than 1, which it leaves to the caller (returns nullptr).
Ext80 *special(const tcr::Operand &o, const Ext80 *x, Ext80 *dst) {
    if (tcr::is_nan_or_unsupported(o.kind)) return tcr::deliver_nan(x, dst);
    switch (o.kind) {
    case tcr::Kind::zero:
        return tcr::deliver_zero_divide(true, dst);
    case tcr::Kind::infinity:
        return o.negative ? tcr::deliver_invalid(dst) : tcr::deliver_bits(dst, 0x7FFF, tcr::kTopBit);
    default:  // finite, non-zero
        if (o.negative) return tcr::deliver_invalid(dst);
        if (o.kind == tcr::Kind::denormal) tcr::raise_denormal(x);
        if (o.sig == tcr::kTopBit && o.exp == 0) return tcr::deliver_bits(dst, 0, 0);  // log_b(1) = +0
        return nullptr;
    }
}

// An exact integer result k != 0.
Ext80 *deliver_integer(int32_t k, Ext80 *dst) {
    const uint32_t a = static_cast<uint32_t>(k < 0 ? -k : k);
    const int top = 31 - __builtin_clz(a);
    tcr::finish(k < 0, tcr::Wide{tcr::U128{static_cast<uint64_t>(a) << (63 - top), 0}, top}, 0, dst);
    return dst;
}

// 10^k for k = 1 .. 27 (the powers of ten a 64-bit significand holds):
// 5^k normalised, at exponent k + bit length of 5^k - 1.
struct Pow10 {
    uint64_t sig;
    int32_t exp;
};
struct Pow10Table {
    Pow10 p[28];
    constexpr Pow10Table() : p{} {
        uint64_t f = 1;
        for (int k = 1; k <= 27; ++k) {
            f *= 5;
            int bits = 0;
            while ((f >> bits) > 1) ++bits;  // floor(log2 5^k)
            p[k] = Pow10{f << (63 - bits), k + bits};
        }
    }
};
constexpr Pow10Table kPow10;

// By binary exponent 0 .. 89: the significand of the power of ten 10^k,
// k = 1 .. 27, of that exponent (none holds two), else 0.
struct Pow10ByExp {
    uint64_t sig[90];
    int8_t k[90];
    constexpr Pow10ByExp() : sig{}, k{} {
        for (int j = 1; j <= 27; ++j) {
            sig[kPow10.p[j].exp] = kPow10.p[j].sig;
            k[kPow10.p[j].exp] = static_cast<int8_t>(j);
        }
    }
};
constexpr Pow10ByExp kPow10ByExp;

}  // namespace

Ext80 *deliver(const Approx &a, Ext80 *dst) {
    tcr::finish(a.neg, tcr::Wide{tcr::U128{a.sig.hi, a.sig.lo}, a.scale + 127}, a.err, dst);
    return dst;
}

bool try_deliver(const Approx &a, Ext80 *dst) {
    return tcr::finish(a.neg, tcr::Wide{tcr::U128{a.sig.hi, a.sig.lo}, a.scale + 127}, a.err, dst);
}

namespace {

// The rare paths, out of line: X within 2^-18 of 1, and the accurate path
// where the fast bound leaves the rounding open.
[[gnu::noinline]] Ext80 *log_slow(Arg x, Base b, bool near, Ext80 *dst) {  // (x by value: no store on the common path)
    if (near && try_deliver(log_near_one(x, b), dst)) return dst;
    log_decide(x, b, dst);
    return dst;
}

}  // namespace

template <Base B>
[[gnu::always_inline]] inline Ext80 *log_positive(const Arg &x, Ext80 *dst) {
    if (__builtin_expect(near_one(x), 0)) return log_slow(x, B, true, dst);
    const Approx a = log_fast_inline<B>(x.sig, x.exp, x.lo);
    if (__builtin_expect(tcr::finish(a.neg, tcr::Wide{a.sig, a.scale + 127}, a.err, dst), 1)) return dst;
    return log_slow(x, B, false, dst);
}

Ext80 *log_of_positive(const Arg &x, Base b, Ext80 *dst) {
    switch (b) {
    case Base::natural: return log_positive<Base::natural>(x, dst);
    case Base::two: return log_positive<Base::two>(x, dst);
    default: return log_positive<Base::ten>(x, dst);
    }
}

Ext80 *log1p_of(const tcr::Operand &o, Ext80 *dst) {
    const uint64_t A = o.sig;
    const int32_t e = o.exp;
    if (e <= -69) {
        // |x| < 2^-68: log1p(x) = x - x^2/2 + ... lies within |x| 2^-69 of x,
        // below x for x > 0 and beyond it for x < 0: inside the cell of the
        // 65-bit grid next to the grid point x on that side (at least
        // |x| 2^-66 wide), as is |x| (1 -+ 2^-70), which is delivered.
        const w::U128 v = o.negative ? w::add(w::U128{A, 0}, w::U128{0, A >> 6})
                                     : w::sub(w::U128{A, 0}, w::U128{0, A >> 6});
        const int s = w::clz(v);
        return deliver(Approx{o.negative, w::shl(v, static_cast<unsigned>(s)), e - 127 - s, 0}, dst);
    }
    if (e <= -19) {  // |x| < 2^-18
        if (try_deliver(log1p_small(o.negative, A, e, Base::natural), dst)) return dst;
        log1p_small_decide(o.negative, A, e, Base::natural, dst);
        return dst;
    }
    // 1 + x exactly, as sig 2^(exp - 63) + lo 2^(exp - 127)
    Arg X{0, 0, 0};
    if (!o.negative) {
        if (e >= 128) {
            // the 1 lies below the 128 bits: log1p x = log x + log1p(1/x),
            // 0 < log1p(1/x) < 2^-128 (under one unit of the fast kernel's
            // 2^-112, within its bound's margin)
            X = Arg{A, e, 0};
            if (try_deliver(log_fast_inline<Base::natural>(A, e, 0), dst)) return dst;
            log1p_large_decide(A, e, dst);
            return dst;
        }
        if (e >= 64) {
            X = Arg{A, e, uint64_t{1} << (127 - e)};
        } else if (e >= 0) {
            const w::U128 s = w::U128{A, 0};
            const w::U128 one = w::shl(w::U128{0, 1}, static_cast<unsigned>(127 - e));
            const w::U128 t = w::add(s, one);
            if (w::lt(t, s)) {  // carried out: 2^128 + t, shifted right by one (t's bit 0 is 0)
                const w::U128 u = w::shr(t, 1);
                X = Arg{u.hi | tcr::kTopBit, e + 1, u.lo};
            } else {
                X = Arg{t.hi, e, t.lo};
            }
        } else {  // 2^-18 <= x < 1
            const w::U128 t = w::add(w::U128{tcr::kTopBit, 0}, w::shl(w::U128{0, A}, static_cast<unsigned>(e + 64)));
            X = Arg{t.hi, 0, t.lo};
        }
    } else {  // -1 < x <= -2^-18: 1 + x = 1 - |x| in (0, 1)
        const w::U128 t = w::sub(w::U128{tcr::kTopBit, 0}, w::shl(w::U128{0, A}, static_cast<unsigned>(e + 64)));
        const int s = w::clz(t);
        const w::U128 u = w::shl(t, static_cast<unsigned>(s));
        X = Arg{u.hi, -s, u.lo};
    }
    return log_positive<Base::natural>(X, dst);
}

}  // namespace tenreal_cr::logk

using namespace tenreal_cr;

namespace {

// A positive normal operand other than a power of two, the common case,
// read straight from its bits: x = M 2^(E - 63).
[[gnu::always_inline]] inline bool plain_positive(const Ext80 *x, uint64_t *M, int32_t *E) {
    const uint64_t sig = tcr::sig_bits(x);
    const uint16_t se = tcr::se_bits(x);
    *M = sig;
    *E = static_cast<int32_t>(se) - tcr::kExpBias;
    return static_cast<uint16_t>(se - 1) < 0x7FFE && (sig >> 63) && sig != tcr::kTopBit;
}

}  // namespace

namespace tenreal_cr::logk {
namespace {

// Every operand but the plain positive ones (special values, denormals,
// powers of two: log2's exact results), out of line so that the common
// path keeps its registers.
[[gnu::noinline, gnu::cold]] Ext80 *log_other(const Ext80 *x, Base b, Ext80 *dst) {
    const tcr::Operand o = tcr::decode(x);
    if (Ext80 *r = special(o, x, dst)) return r;
    if (b == Base::two && o.sig == tcr::kTopBit) return deliver_integer(o.exp, dst);  // log2(2^k) = k
    return log_of_positive(Arg{o.sig, o.exp, 0}, b, dst);
}

}  // namespace
}  // namespace tenreal_cr::logk

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_log(const Ext80 *x, Ext80 *dst) {
    uint64_t M;
    int32_t E;
    if (__builtin_expect(plain_positive(x, &M, &E), 1))
        return logk::log_positive<logk::Base::natural>(logk::Arg{M, E, 0}, dst);
    return logk::log_other(x, logk::Base::natural, dst);
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_log2(const Ext80 *x, Ext80 *dst) {
    uint64_t M;
    int32_t E;
    if (__builtin_expect(plain_positive(x, &M, &E), 1))
        return logk::log_positive<logk::Base::two>(logk::Arg{M, E, 0}, dst);
    return logk::log_other(x, logk::Base::two, dst);
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_log10(const Ext80 *x, Ext80 *dst) {
    // 10^k, k = 1 .. 27, has exponent floor(k log2 10) in [3, 89], and is a
    // plain positive operand (no other holds one)
    uint64_t M;
    int32_t E;
    if (__builtin_expect(plain_positive(x, &M, &E), 1)) {
        if (static_cast<uint32_t>(E) < 90 && M == logk::kPow10ByExp.sig[E])
            return logk::deliver_integer(logk::kPow10ByExp.k[E], dst);
        return logk::log_positive<logk::Base::ten>(logk::Arg{M, E, 0}, dst);
    }
    return logk::log_other(x, logk::Base::ten, dst);
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_log1p(const Ext80 *x, Ext80 *dst) {
    const tcr::Operand o = tcr::decode(x);
    if (tcr::is_nan_or_unsupported(o.kind)) return tcr::deliver_nan(x, dst);
    if (o.kind == tcr::Kind::zero) return tcr::deliver_bits(dst, o.negative ? 0x8000 : 0, 0);
    if (o.kind == tcr::Kind::infinity)
        return o.negative ? tcr::deliver_invalid(dst) : tcr::deliver_bits(dst, 0x7FFF, tcr::kTopBit);
    if (o.negative && o.exp >= 0) {  // x <= -1
        if (o.exp == 0 && o.sig == tcr::kTopBit) return tcr::deliver_zero_divide(true, dst);
        return tcr::deliver_invalid(dst);
    }
    if (o.kind == tcr::Kind::denormal) tcr::raise_denormal(x);
    return logk::log1p_of(o, dst);
}
