// SPDX-License-Identifier: MIT
/*
 * <tenreal/cmath.hpp>: the <cmath> functions for ext80 and reg80, found by
 * argument-dependent lookup (generic code that writes `using std::sin;
 * sin(x)` calls them), in <cmath>'s argument order; the library's toolkit
 * (Bessel functions, combinatorics, distribution tails, array statistics);
 * and tenreal::numbers.  Needs the tenreal library only.
 *
 * Each name below is one call of the C function named beside it, and the
 * result and flags are that call's, bit for bit, under the caller's control
 * word.  For reg80 the value is stored into 10 bytes for the call and the
 * result loaded back (exact moves), except fabs and sqrt, which are the
 * instructions of tenreal_eabs and tenreal_sqrt on the register.  Where
 * the C function's contract differs from <cmath>'s the comment says so.
 * Accuracy: see each C function's declaration in tenreal.h.
 *
 * Where the C library has no such function, the name has a definition of
 * its own here, built from the C functions and stated with its method and
 * accuracy: fma (correctly rounded), round, lround, llround, nearbyint,
 * fmin, fmax, fdim, remquo, ilogb, logb, hypot of three, expm1, log1p,
 * erf, erfc, lgamma, lerp and midpoint.  The accuracy figures are the
 * largest errors measured against MPFR at 64-bit precision, rounding to
 * nearest, with a margin (tests/cxx/cxx_cmath_accuracy_test.cpp); under
 * other control words they run under the caller's word and err a little
 * more.
 *
 * Correctly rounded counterparts: tenreal::cr::NAME (<tenreal/cr.hpp>,
 * library tenreal_cr) for every name that tenreal_cr.h lists: today exp,
 * exp2, exp10, expm1, log, log2, log10, log1p, cbrt, sin, cos, tan, asin,
 * acos, atan, sinh, cosh, tanh, asinh, acosh, atanh, pow, hypot and atan2
 * of these names (and sinpi, cospi, tanpi, sincos).  The names here stay
 * the main library's fixed x87 sequences.
 */
#ifndef TENREAL_CMATH_HPP
#define TENREAL_CMATH_HPP

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "tenreal/value.hpp"

namespace tenreal {

namespace detail {
// The 10 bytes of an operand for a C call: an ext80's own, a copy of a
// reg80's.
struct in_bytes {
    Ext80 copy;
    const Ext80 *p;
    in_bytes(const ext80 &x) noexcept : copy(), p(&x.bits()) {}
#if TENREAL_LONG_DOUBLE_IS_X87
    in_bytes(const reg80 &x) noexcept : copy(x.bits()), p(&copy) {}
#endif
    in_bytes(const in_bytes &) = delete;
    in_bytes &operator=(const in_bytes &) = delete;
};

// One call of a C function of the (x, ..., dst) form, the result as T.
template <class T, class F, class... A>
inline T c_call(F f, const A &...xs) noexcept {
    Ext80 r;
    f(in_bytes(xs).p..., &r);
    return T::from_bits(r);
}

// The type the definitions compute in: reg80 where it is register-resident
// (its operations are the C functions' instructions, so the results are
// those of ext80 and the C calls, only faster).
using work = reg80;

inline bool sign_of(const Ext80 &e) noexcept { return (sign_exponent_of(e) & sign_bit) != 0; }
template <value T>
inline Ext80 bytes_of(const T &x) noexcept {
    return x.bits();
}
}  // namespace detail

// ------------------------------------------------------------------------
// Mappings onto single C functions.
// ------------------------------------------------------------------------

// abs, fabs: tenreal_eabs (a bit operation on any encoding, raising nothing;
// a signalling NaN stays signalling).
template <value T>
inline T fabs(const T &x) noexcept {
#if TENREAL_LONG_DOUBLE_IS_X87
    if constexpr (std::same_as<T, reg80>) {
        long double r;
        asm("fabs" : "=t"(r) : "0"(x.value()));
        return reg80(r);
    } else
#endif
        return detail::c_call<T>(tenreal_eabs, x);
}
template <value T>
inline T abs(const T &x) noexcept {
    return fabs(x);
}
// sqrt: tenreal_sqrt, as <cmath>.
template <value T>
inline T sqrt(const T &x) noexcept {
#if TENREAL_LONG_DOUBLE_IS_X87
    if constexpr (std::same_as<T, reg80>) {
        long double r;
        asm("fsqrt" : "=t"(r) : "0"(x.value()), "m"(detail::fpu_state));
        return reg80(r);
    } else
#endif
        return detail::c_call<T>(tenreal_sqrt, x);
}
// cbrt: tenreal_cbrt, by the logarithm.  Differs: a negative x gives NaN
// with invalid (<cmath>: -cbrt(-x)), +infinity gives NaN with invalid
// (<cmath>: +infinity).
template <value T>
inline T cbrt(const T &x) noexcept {
    return detail::c_call<T>(tenreal_cbrt, x);
}
// exp: tenreal_exp; exp2: tenreal_pow2; exp10 (a GNU name): tenreal_pow10.
// Differ: an infinite x gives NaN with invalid (<cmath>: +infinity or +0);
// exp and exp10 lose accuracy as |x| grows (see tenreal.h).
template <value T>
inline T exp(const T &x) noexcept {
    return detail::c_call<T>(tenreal_exp, x);
}
template <value T>
inline T exp2(const T &x) noexcept {
    return detail::c_call<T>(tenreal_pow2, x);
}
template <value T>
inline T exp10(const T &x) noexcept {
    return detail::c_call<T>(tenreal_pow10, x);
}
// log: tenreal_ln; log10: tenreal_log; log2: tenreal_log2; as <cmath>.
template <value T>
inline T log(const T &x) noexcept {
    return detail::c_call<T>(tenreal_ln, x);
}
template <value T>
inline T log10(const T &x) noexcept {
    return detail::c_call<T>(tenreal_log, x);
}
template <value T>
inline T log2(const T &x) noexcept {
    return detail::c_call<T>(tenreal_log2, x);
}
// sin, cos, tan: tenreal_sin, _cos, _tan (the unit's reduction by its own
// pi, see tenreal.h); asin, acos, atan: tenreal_asin, _acos, _atan.  As
// <cmath>.
template <value T>
inline T sin(const T &x) noexcept {
    return detail::c_call<T>(tenreal_sin, x);
}
template <value T>
inline T cos(const T &x) noexcept {
    return detail::c_call<T>(tenreal_cos, x);
}
template <value T>
inline T tan(const T &x) noexcept {
    return detail::c_call<T>(tenreal_tan, x);
}
template <value T>
inline T asin(const T &x) noexcept {
    return detail::c_call<T>(tenreal_asin, x);
}
template <value T>
inline T acos(const T &x) noexcept {
    return detail::c_call<T>(tenreal_acos, x);
}
template <value T>
inline T atan(const T &x) noexcept {
    return detail::c_call<T>(tenreal_atan, x);
}
// sinh, cosh, tanh, asinh, acosh, atanh: tenreal_sinh ... tenreal_atanh.
// Differ: sinh, tanh, asinh and atanh of -0 give +0 (<cmath>: -0);
// infinities give NaN with invalid (<cmath>: sinh, cosh, asinh give
// infinities, tanh +-1); tanh of |x| above about 11356.5 gives NaN with
// overflow and invalid (<cmath>: +-1); asinh of a large negative x loses
// accuracy (see tenreal.h).
template <value T>
inline T sinh(const T &x) noexcept {
    return detail::c_call<T>(tenreal_sinh, x);
}
template <value T>
inline T cosh(const T &x) noexcept {
    return detail::c_call<T>(tenreal_cosh, x);
}
template <value T>
inline T tanh(const T &x) noexcept {
    return detail::c_call<T>(tenreal_tanh, x);
}
template <value T>
inline T asinh(const T &x) noexcept {
    return detail::c_call<T>(tenreal_asinh, x);
}
template <value T>
inline T acosh(const T &x) noexcept {
    return detail::c_call<T>(tenreal_acosh, x);
}
template <value T>
inline T atanh(const T &x) noexcept {
    return detail::c_call<T>(tenreal_atanh, x);
}
// tgamma: tenreal_gamma.  Differs: no pole tests (negative integers give
// huge finite values, +-0 NaN with zero divide and invalid, <cmath>: +-inf
// with a pole error); +infinity gives NaN with invalid (<cmath>: +inf).
template <value T>
inline T tgamma(const T &x) noexcept {
    return detail::c_call<T>(tenreal_gamma, x);
}
// floor, ceil: tenreal_floor, _ceil.  trunc: tenreal_ceil for x with its
// sign bit set, tenreal_floor otherwise.  rint: tenreal_eint (the caller's
// rounding control).  They raise precision for a non-integral x (<cmath>
// leaves that open for floor, ceil and trunc).
template <value T>
inline T floor(const T &x) noexcept {
    return detail::c_call<T>(tenreal_floor, x);
}
template <value T>
inline T ceil(const T &x) noexcept {
    return detail::c_call<T>(tenreal_ceil, x);
}
template <value T>
inline T trunc(const T &x) noexcept {
    const detail::in_bytes b(x);
    Ext80 r;
    if (detail::sign_of(*b.p))
        tenreal_ceil(b.p, &r);
    else
        tenreal_floor(b.p, &r);
    return T::from_bits(r);
}
template <value T>
inline T rint(const T &x) noexcept {
    return detail::c_call<T>(tenreal_eint, x);
}
// lrint, llrint: tenreal_tolong or tenreal_toint64, whichever is the width
// of long (long long): rounded under the caller's rounding control; out of
// range, a NaN or an infinity gives the integer indefinite (the type's
// minimum) with invalid, as <cmath> allows.
template <value T>
inline long lrint(const T &x) noexcept {
    const detail::in_bytes b(x);
    if constexpr (sizeof(long) == 4)
        return static_cast<long>(tenreal_tolong(b.p));
    else
        return static_cast<long>(tenreal_toint64(b.p));
}
template <value T>
inline long long llrint(const T &x) noexcept {
    const detail::in_bytes b(x);
    return static_cast<long long>(tenreal_toint64(b.p));
}
// ldexp(x, n), scalbn(x, n): tenreal_ldexp(x, n); scalbln(x, n) the same
// with n clamped to the 32-bit range (which changes no result: beyond it
// every finite non-zero x overflows or underflows either way).
template <value T>
inline T ldexp(const T &x, int n) noexcept {
    const detail::in_bytes b(x);
    Ext80 r;
    tenreal_ldexp(b.p, static_cast<int32_t>(n), &r);
    return T::from_bits(r);
}
template <value T>
inline T scalbn(const T &x, int n) noexcept {
    return ldexp(x, n);
}
template <value T>
inline T scalbln(const T &x, long n) noexcept {
    const long clamped = n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : n;
    return ldexp(x, static_cast<int>(clamped));
}
// frexp(x, &e): tenreal_frexp, whose significand lies in [1, 2), then an
// exact halving (tenreal_div2) and e + 1, for <cmath>'s [0.5, 1).  Zeros,
// infinities and NaNs, where tenreal_frexp's answer is not <cmath>'s (+0,
// with invalid for NaNs and infinities), give x + x by tenreal_eadd (x
// itself, a signalling NaN quieted with invalid) and e = 0, as <cmath>;
// unsupported encodings the x87 indefinite with invalid.  A denormal gives
// its normalised significand and the denormal-operand flag.
template <value T>
inline T frexp(const T &x, int *e) noexcept {
    const detail::in_bytes b(x);
    const uint16_t biased = detail::sign_exponent_of(*b.p) & detail::exponent_mask;
    if (biased == detail::exponent_mask || !detail::is_number_bits(*b.p) ||
        (biased == 0 && detail::significand_of(*b.p) == 0)) {
        *e = 0;
        Ext80 r;
        tenreal_eadd(b.p, b.p, &r);
        return T::from_bits(r);
    }
    Ext80 sig;
    int32_t exponent = 0;
    tenreal_frexp(b.p, &exponent, &sig);
    tenreal_div2(&sig);
    *e = static_cast<int>(exponent + 1);
    return T::from_bits(sig);
}
// modf(x, &ip): tenreal_modf(x, ip, frac), returns frac, with the sign of
// x put on a zero fraction by tenreal_copysign (<cmath>: modf(-1) has the
// fraction -0; the C function's exact difference is +0).  An infinity gives
// itself as ip and a zero of its sign as the fraction, as <cmath> (the C
// function: the x87 indefinite with invalid).
template <value T>
inline T modf(const T &x, T *integral_part) noexcept {
    const detail::in_bytes b(x);
    Ext80 ip, frac;
    if (detail::is_infinity_bits(*b.p)) {
        *integral_part = x;
        tenreal_copysign(b.p, &tnr_const_0, &frac);
        return T::from_bits(frac);
    }
    tenreal_modf(b.p, &ip, &frac);
    if ((detail::sign_exponent_of(frac) & detail::exponent_mask) == 0 && detail::significand_of(frac) == 0)
        tenreal_copysign(b.p, &frac, &frac);
    *integral_part = T::from_bits(ip);
    return T::from_bits(frac);
}

// ------------------------------------------------------------------------
// Binary and ternary functions take ext80, reg80 and arithmetic operands
// in any mix (at least one of ours), done in reg80 when one is a reg80.
// ------------------------------------------------------------------------

// pow: tenreal_pow(x, y).  Differs: an infinite x or y gives NaN with
// invalid; x = 0 with y <= 0 gives NaN with zero divide and invalid
// (<cmath>: a pole, +infinity); a NaN x or y gives NaN even for pow(1, y)
// and pow(x, 0) (<cmath>: 1).
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> pow(const A &x, const B &y) noexcept {
    using T = detail::common<A, B>;
    return detail::c_call<T>(tenreal_pow, T(x), T(y));
}
// atan2(y, x): tenreal_atan2(y, x), the same order, as <cmath>.
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> atan2(const A &y, const B &x) noexcept {
    using T = detail::common<A, B>;
    return detail::c_call<T>(tenreal_atan2, T(y), T(x));
}
// hypot(x, y): tenreal_hypot.  Differs: one infinite argument with a
// non-zero other gives NaN with invalid (<cmath>: +infinity, even beside a
// NaN).
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> hypot(const A &x, const B &y) noexcept {
    using T = detail::common<A, B>;
    return detail::c_call<T>(tenreal_hypot, T(x), T(y));
}
// hypot(x, y, z) (defined): hypot(hypot(x, y), z), two calls of
// tenreal_hypot, so up to about twice its error.
template <class A, class B, class C>
    requires detail::operands<A, B> && detail::operands<detail::common<A, B>, C>
inline auto hypot(const A &x, const B &y, const C &z) noexcept {
    return hypot(hypot(x, y), z);
}
// fmod(x, y): tenreal_efmod(x, y); remainder(x, y): tenreal_efmod_ieee(x,
// y) (dividend first, as <cmath>).  Exact.  Differ: a zero y or an
// infinite x gives the x87 indefinite (a negative NaN) with invalid.
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> fmod(const A &x, const B &y) noexcept {
    using T = detail::common<A, B>;
    return detail::c_call<T>(tenreal_efmod, T(x), T(y));
}
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> remainder(const A &x, const B &y) noexcept {
    using T = detail::common<A, B>;
    return detail::c_call<T>(tenreal_efmod_ieee, T(x), T(y));
}
// log(x, base) (no <cmath> counterpart): the logarithm of x to base, value
// first; tenreal_logxy(base, x), which takes the base first.
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> log(const A &x, const B &base) noexcept {
    using T = detail::common<A, B>;
    return detail::c_call<T>(tenreal_logxy, T(base), T(x));
}
// nextafter(x, y): y itself when x == y (tenreal_ucomp; +0 equals -0), as
// <cmath>; else tenreal_nextafter(x, y).  Differs: no overflow, underflow
// or precision flag on reaching an infinity or a denormal.
// nexttoward(x, y): the same with y a long double (this very format where
// long double is the x87 one).
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> nextafter(const A &x, const B &y) noexcept {
    using T = detail::common<A, B>;
    const T tx(x), ty(y);
    const detail::in_bytes bx(tx), by(ty);
    if (tenreal_ucomp(bx.p, by.p) == 0) return ty;
    Ext80 r;
    tenreal_nextafter(bx.p, by.p, &r);
    return T::from_bits(r);
}
template <value T>
inline T nexttoward(const T &x, long double y) noexcept {
    return nextafter(x, T(y));
}
// copysign(magnitude, sign): tenreal_copysign(sign, magnitude), which takes
// the sign first.  A bit copy of any encoding, raising nothing.
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> copysign(const A &magnitude, const B &sign) noexcept {
    using T = detail::common<A, B>;
    const T m(magnitude), s(sign);
    const detail::in_bytes bm(m), bs(s);
    Ext80 r;
    tenreal_copysign(bs.p, bm.p, &r);
    return T::from_bits(r);
}

// ------------------------------------------------------------------------
// Classification and comparison.
// ------------------------------------------------------------------------

// signbit: the sign bit, read from the bytes (raises nothing, as <cmath>).
template <value T>
inline bool signbit(const T &x) noexcept {
    const detail::in_bytes b(x);
    return detail::sign_of(*b.p);
}
// isnan: tenreal_isnan; isinf: tenreal_isinfinite; isnormal, isfinite and
// fpclassify: tenreal_examine.  Unsupported encodings (pseudo-NaNs,
// pseudo-infinities, unnormals, pseudo-zeros), which the arithmetic treats
// as invalid operands, are FP_NAN for fpclassify and neither finite nor
// normal, but isnan is false for them (tenreal_isnan's answer).  Zeros are
// not normal (tenreal_isnormal counts them, isnormal here does not).
template <value T>
inline bool isnan(const T &x) noexcept {
    const detail::in_bytes b(x);
    return tenreal_isnan(b.p) != 0;
}
template <value T>
inline bool isinf(const T &x) noexcept {
    const detail::in_bytes b(x);
    return tenreal_isinfinite(b.p) != 0;
}
template <value T>
inline int fpclassify(const T &x) noexcept {
    const detail::in_bytes b(x);
    switch (tenreal_examine(b.p) & ~static_cast<int32_t>(TENREAL_SW_C1)) {  // the sign dropped
    case TENREAL_CLASS_NORMAL:
        return FP_NORMAL;
    case TENREAL_CLASS_ZERO:
        return FP_ZERO;
    case TENREAL_CLASS_DENORMAL:
        return FP_SUBNORMAL;
    case TENREAL_CLASS_INFINITY:
        return FP_INFINITE;
    default:
        return FP_NAN;
    }
}
template <value T>
inline bool isnormal(const T &x) noexcept {
    return fpclassify(x) == FP_NORMAL;
}
template <value T>
inline bool isfinite(const T &x) noexcept {
    const int c = fpclassify(x);
    return c == FP_NORMAL || c == FP_ZERO || c == FP_SUBNORMAL;
}
// The quiet comparisons: tenreal_ucomp (invalid only for signalling NaNs
// and unsupported encodings; a quiet NaN compares unordered silently).
#define TENREAL_QUIET_COMPARISON(name, condition)                      \
    template <class A, class B>                                        \
        requires detail::operands<A, B>                                \
    inline bool name(const A &x, const B &y) noexcept {                \
        using T = detail::common<A, B>;                                \
        const T tx(x), ty(y);                                          \
        const detail::in_bytes bx(tx), by(ty);                         \
        const int32_t c = tenreal_ucomp(bx.p, by.p);                   \
        return condition;                                              \
    }
TENREAL_QUIET_COMPARISON(isgreater, c == 1)
TENREAL_QUIET_COMPARISON(isgreaterequal, c == 1 || c == 0)
TENREAL_QUIET_COMPARISON(isless, c == -1)
TENREAL_QUIET_COMPARISON(islessequal, c == -1 || c == 0)
TENREAL_QUIET_COMPARISON(islessgreater, c == -1 || c == 1)
TENREAL_QUIET_COMPARISON(isunordered, c == 2)
#undef TENREAL_QUIET_COMPARISON

// ------------------------------------------------------------------------
// Definitions where the C library has no function.
// ------------------------------------------------------------------------

namespace detail {
// Runs a computation with every exception masked, at 64-bit precision and
// rounding to nearest, and puts the caller's control word and flags back
// afterwards: the flags raised inside are dropped.  For the intermediate
// steps of a definition whose result and flags come from one C call.
class quiet_scope {
public:
    quiet_scope() noexcept : control_(tenreal_storecw()), status_(tenreal_get_status()) {
        tenreal_loadcw(TENREAL_CW_MASKED);
    }
    quiet_scope(const quiet_scope &) = delete;
    quiet_scope &operator=(const quiet_scope &) = delete;
    ~quiet_scope() {
        const uint32_t kept = status_ & (TENREAL_SW_FLAGS | TENREAL_SW_SF);
        if (kept)
            tenreal_raise_exception(kept, status_ & TENREAL_SW_COND);
        else
            tenreal_clear87();
        tenreal_loadcw(control_);
    }

private:
    uint32_t control_, status_;
};

}  // namespace detail

namespace detail {
// The coefficients of the series below, each the nearest 64-bit value (the
// tests compute them with MPFR and compare the bits):
// erf: 2/sqrt(pi) (-1)^n / (n! (2n + 1)), n = 0, 1, ...
inline constexpr Ext80 erf_coefficients[] = {
    make_bits(0x3FFF, 0x906EBA8214DB688Dull), make_bits(0xBFFD, 0xC093A3581BCF3612ull),
    make_bits(0x3FFB, 0xE71790D0215F0DAFull), make_bits(0xBFF9, 0xDC167189445A86F0ull),
    make_bits(0x3FF7, 0xAB2DE6873529F72Cull), make_bits(0xBFF4, 0xE016DA00205C2C4Dull),
    make_bits(0x3FF1, 0xFCD1937CDC4DBBD3ull), make_bits(0xBFEE, 0xFA692E1F06175AF3ull),
    make_bits(0x3FEB, 0xDCF364EE328D1404ull), make_bits(0xBFE8, 0xAFBA17621F38CF8Bull),
    make_bits(0x3FE4, 0xFE62B9031260DE6Dull), make_bits(0xBFE1, 0xA8EB8C0E2E9B6424ull),
    make_bits(0x3FDD, 0xCF356AF2AD397E41ull), make_bits(0xBFD9, 0xEC229E5862374EF7ull),
    make_bits(0x3FD5, 0xFB41D7254B8035C2ull), make_bits(0xBFD1, 0xFAB7838D442E7467ull),
    make_bits(0x3FCD, 0xEB859A9BFA3B2788ull), make_bits(0xBFC9, 0xD1003D79A23FAE0Dull),
    make_bits(0x3FC5, 0xAFBC8CDE33DC5E12ull), make_bits(0xBFC1, 0x8C6645030E23CAA3ull),
};
// lgamma about 1: (-1)^k zeta(k) / k, k = 2, 3, ...
inline constexpr Ext80 lgamma_one_coefficients[] = {
    make_bits(0x3FFE, 0xD28D3312983E9918ull), make_bits(0xBFFD, 0xCD26AADF5596B7ADull),
    make_bits(0x3FFD, 0x8A8991563EC241B6ull), make_bits(0xBFFC, 0xD45CE0BD530A492Full),
    make_bits(0x3FFC, 0xADA06588061830A5ull), make_bits(0xBFFC, 0x9381D0EE751D72C6ull),
    make_bits(0x3FFC, 0x80859B57C31CB746ull), make_bits(0xBFFB, 0xE4033836ABEDA2ADull),
    make_bits(0x3FFB, 0xCD00F1C2EAFC7981ull), make_bits(0xBFFB, 0xBA461988A636B07Bull),
    make_bits(0x3FFB, 0xAAB56B1921DE202Cull), make_bits(0xBFFB, 0x9D8ECB8FE2CC261Aull),
    make_bits(0x3FFB, 0x924B6FC19062FB9Full), make_bits(0xBFFB, 0x88899A3B73FF01DDull),
    make_bits(0x3FFB, 0x8000803266F59178ull), make_bits(0xBFFA, 0xF0F16988F455E4E6ull),
    make_bits(0x3FFA, 0xE38E71D105A0C483ull), make_bits(0xBFFA, 0xD79450DAB44502E9ull),
    make_bits(0x3FFA, 0xCCCCD99A96ADD052ull), make_bits(0xBFFA, 0xC30C36DBBDFDFADCull),
    make_bits(0x3FFA, 0xBA2E8E8BBC6FC881ull), make_bits(0xBFFA, 0xB216442C8DB365DFull),
    make_bits(0x3FFA, 0xAAAAAB5557EE6AA9ull), make_bits(0xBFFA, 0xA3D70A8F5CFDBBA0ull),
    make_bits(0x3FFA, 0x9D89D8C4EC92F3E9ull), make_bits(0xBFFA, 0x97B426000015E20Bull),
    make_bits(0x3FFA, 0x9249249B6DBDE3E5ull), make_bits(0xBFFA, 0x8D3DCB0D3DCD4C3Eull),
    make_bits(0x3FFA, 0x8888888AAAAB655Bull), make_bits(0xBFFA, 0x8421084318C66DC5ull),
    make_bits(0x3FFA, 0x8000000080001372ull), make_bits(0xBFF9, 0xF83E0F845D175263ull),
    make_bits(0x3FF9, 0xF0F0F0F12D2D313Eull), make_bits(0xBFF9, 0xEA0EA0EA2BE2BF7Dull),
    make_bits(0x3FF9, 0xE38E38E39C71C78Aull), make_bits(0xBFF9, 0xDD67C8A614C1BAF3ull),
    make_bits(0x3FF9, 0xD79435E510D79441ull), make_bits(0xBFF9, 0xD20D20D20EC4EC53ull),
    make_bits(0x3FF9, 0xCCCCCCCCCD99999Bull), make_bits(0xBFF9, 0xC7CE0C7CE12BB513ull),
    make_bits(0x3FF9, 0xC30C30C30C618619ull), make_bits(0xBFF9, 0xBE82FA0BE847711Eull),
    make_bits(0x3FF9, 0xBA2E8BA2E8C5D174ull), make_bits(0xBFF9, 0xB60B60B60B666666ull),
};
// lgamma about 2: (-1)^k (zeta(k) - 1) / k, k = 2, 3, ...
inline constexpr Ext80 lgamma_two_coefficients[] = {
    make_bits(0x3FFD, 0xA51A6625307D3231ull), make_bits(0xBFFB, 0x89F000D2ABB03409ull),
    make_bits(0x3FF9, 0xA8991563EC241B60ull), make_bits(0xBFF7, 0xF2027E10C7AF8C37ull),
    make_bits(0x3FF6, 0xBD6EB756DB617EA5ull), make_bits(0xBFF5, 0x9C562E15FC703E76ull),
    make_bits(0x3FF4, 0x859B57C31CB745F3ull), make_bits(0xBFF2, 0xE9FEA63B697E3E38ull),
    make_bits(0x3FF1, 0xD093D878BEB2D19Dull), make_bits(0xBFF0, 0xBC6F2DEBE40F7797ull),
    make_bits(0x3FEF, 0xAC06E77337581126ull), make_bits(0xBFEE, 0x9E5E4B1E7112142Bull),
    make_bits(0x3FED, 0x92CBD1CF9A555C81ull), make_bits(0xBFEC, 0x88D975BB3CAA08E4ull),
    make_bits(0x3FEB, 0x803266F5917879D0ull), make_bits(0xBFE9, 0xF13006C9E7E975DAull),
    make_bits(0x3FE8, 0xE3B5DD9F83D26BB3ull), make_bits(0xBFE7, 0xD7AD365DFC54BB2Cull),
    make_bits(0x3FE6, 0xCCDC9E1038587A06ull), make_bits(0xBFE5, 0xC31639A6F9F56366ull),
    make_bits(0x3FE4, 0xBA34ED667D6E6593ull), make_bits(0xBFE3, 0xB21A54223D75681Bull),
    make_bits(0x3FE2, 0xAAAD43BFFE9614F1ull), make_bits(0xBFE1, 0xA3D8B3C92C68720Aull),
    make_bits(0x3FE0, 0x9D8AE9597E085E28ull), make_bits(0xBFDF, 0x97B4D4FD5F1EFCBDull),
    make_bits(0x3FDE, 0x92499519BA1A620Cull), make_bits(0xBFDD, 0x8D3E13761291E29Full),
    make_bits(0x3FDC, 0x8888B7349F6CBC72ull), make_bits(0xBFDB, 0x8421265E2A1EC141ull),
    make_bits(0x3FDA, 0x80001371FB227A6Bull), make_bits(0xBFD8, 0xF83E28A7E4F8505Dull),
    make_bits(0x3FD7, 0xF0F1013557E6BD3Bull), make_bits(0xBFD6, 0xEA0EAB72F7170EBCull),
    make_bits(0x3FD5, 0xE38E3FB78871B5FEull), make_bits(0xBFD4, 0xDD67CD13DE44D6B6ull),
    make_bits(0x3FD3, 0xD79438C5086B7141ull), make_bits(0xBFD2, 0xD20D22B01F2DAD3Bull),
    make_bits(0x3FD1, 0xCCCCCE038B77458Cull), make_bits(0xBFD0, 0xC7CE0D46FCEBBF31ull),
    make_bits(0x3FCF, 0xC30C314694482663ull), make_bits(0xBFCE, 0xBE82FA618E2B02E3ull),
    make_bits(0x3FCD, 0xBA2E8BDAB5D2533Aull),
};
// Stirling's series: B_2k / (2k (2k - 1)), k = 1, 2, ...
inline constexpr Ext80 stirling_coefficients[] = {
    make_bits(0x3FFB, 0xAAAAAAAAAAAAAAABull), make_bits(0xBFF6, 0xB60B60B60B60B60Bull),
    make_bits(0x3FF4, 0xD00D00D00D00D00Dull), make_bits(0xBFF4, 0x9C09C09C09C09C0Aull),
    make_bits(0x3FF4, 0xDCA8F158C7F91AB8ull), make_bits(0xBFF5, 0xFB5586CCC9E3E410ull),
    make_bits(0x3FF7, 0xD20D20D20D20D20Dull), make_bits(0xBFF9, 0xF21436587A9CBEE1ull),
    make_bits(0x3FFC, 0xB7F4B1C0F033FFD1ull), make_bits(0xBFFF, 0xB23B3808C0F9CF6Eull),
    make_bits(0x4002, 0xD672219167002D3Aull), make_bits(0xC006, 0x9CD9292E6660D55Bull),
};
}  // namespace detail

// round(x) (defined): the nearest integer, halfway cases away from zero,
// whatever the rounding control.  t = trunc(x); x is halfway or beyond
// exactly when trunc(2x) differs from 2t (2x and 2t by tenreal_ldexp, exact
// below 2^63, where every larger x is an integer); then floor(x) or ceil(x)
// away from zero, else t.  Exact.  Flags: those of trunc (precision for a
// non-integral x, invalid for a signalling NaN, denormal operand).
template <value T>
inline T round(const T &x) noexcept {
    const ext80 e(x);
    const ext80 t = trunc(e);
    if (tenreal_ucomp(&t.bits(), &e.bits()) != 1 && tenreal_ucomp(&t.bits(), &e.bits()) != -1) return T(t);
    const ext80 twice_t = ldexp(t, 1), t2 = trunc(ldexp(e, 1));
    if (tenreal_ucomp(&twice_t.bits(), &t2.bits()) == 0) return T(t);
    return T(detail::sign_of(e.bits()) ? floor(e) : ceil(e));
}
// lround, llround (defined): round(x), then tenreal_toint64 (or
// tenreal_tolong for a 32-bit long), exact for the integral value; out of
// range, a NaN or an infinity gives the integer indefinite with invalid.
template <value T>
inline long lround(const T &x) noexcept {
    return lrint(round(x));
}
template <value T>
inline long long llround(const T &x) noexcept {
    return llrint(round(x));
}
// nearbyint(x) (defined): tenreal_eint under the caller's control word with
// the precision exception masked, and the precision flag put back as it was
// (<cmath>: rint without inexact).  Exact.
template <value T>
inline T nearbyint(const T &x) noexcept {
    const detail::in_bytes b(x);
    const uint32_t control = tenreal_storecw();
    const uint32_t before = tenreal_get_status();
    tenreal_loadcw(control | TENREAL_CW_PM);
    Ext80 r;
    tenreal_eint(b.p, &r);
    const uint32_t after = tenreal_get_status();
    if ((after & TENREAL_SW_PE) && !(before & TENREAL_SW_PE)) {
        const uint32_t kept = after & (TENREAL_SW_FLAGS | TENREAL_SW_SF) & ~TENREAL_SW_PE;
        if (kept)
            tenreal_raise_exception(kept, after & TENREAL_SW_COND);
        else
            tenreal_clear87();
    }
    tenreal_loadcw(control);
    return T::from_bits(r);
}

// fmax, fmin (defined): IEEE 754's maxNum and minNum by the quiet
// comparison tenreal_ucomp: the larger (smaller) of x and y, x when they
// compare equal (so fmax(-0, +0) is -0, as C's on glibc); a quiet NaN
// beside a number gives the number; a signalling NaN gives the x87 sum
// x + y (a quiet NaN, with invalid); two quiet NaNs give x.
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> fmax(const A &x, const B &y) noexcept {
    using T = detail::common<A, B>;
    const T tx(x), ty(y);
    const detail::in_bytes bx(tx), by(ty);
    const int32_t c = tenreal_ucomp(bx.p, by.p);
    if (c == 0 || c == 1) return tx;
    if (c == -1) return ty;
    if (detail::is_signalling_bits(*bx.p) || detail::is_signalling_bits(*by.p)) return tx + ty;
    return detail::is_nan_bits(*by.p) ? tx : ty;
}
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> fmin(const A &x, const B &y) noexcept {
    using T = detail::common<A, B>;
    const T tx(x), ty(y);
    const detail::in_bytes bx(tx), by(ty);
    const int32_t c = tenreal_ucomp(bx.p, by.p);
    if (c == 0 || c == -1) return tx;
    if (c == 1) return ty;
    if (detail::is_signalling_bits(*bx.p) || detail::is_signalling_bits(*by.p)) return tx + ty;
    return detail::is_nan_bits(*by.p) ? tx : ty;
}
// fdim (defined): +0 when x <= y by tenreal_ucomp, else x - y by
// tenreal_esub (so NaNs go through the subtraction), as C's on glibc.
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> fdim(const A &x, const B &y) noexcept {
    using T = detail::common<A, B>;
    const T tx(x), ty(y);
    const detail::in_bytes bx(tx), by(ty);
    const int32_t c = tenreal_ucomp(bx.p, by.p);
    if (c == 0 || c == -1) return T(ext80{});
    return tx - ty;
}

// remquo(x, y, &q) (defined): remainder(x, y) (tenreal_efmod_ieee, exact,
// its flags), and in q the low three bits of the quotient's magnitude
// rounded to nearest (ties to even, the quotient remainder used), with the
// sign of x / y: from m = fmod(|x|, 8|y|) (tenreal_efmod, exact) the
// quotient of m by |y| is a whole number k from 0 to 8, the nearest one to
// (m - remainder(m, |y|)) / |y|, formed at 64-bit precision and rounded by
// tenreal_tolong inside a scope that drops its flags.  q = 0 where the
// remainder is a NaN.
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> remquo(const A &x, const B &y, int *quo) noexcept {
    using T = detail::common<A, B>;
    const ext80 ex(x), ey(y);
    const ext80 r = remainder(ex, ey);
    *quo = 0;
    if (detail::is_number_bits(r.bits()) && detail::is_number_bits(ex.bits()) && detail::is_number_bits(ey.bits()) &&
        !detail::is_zero_bits(ey.bits())) {
        detail::quiet_scope scope;
        const ext80 ax = fabs(ex), ay = fabs(ey);
        const ext80 m = fmod(ax, ldexp(ay, 3));
        const ext80 k = (m - remainder(m, ay)) / ay;
        const int32_t low = tenreal_tolong(&k.bits()) & 7;
        *quo = (detail::sign_of(ex.bits()) != detail::sign_of(ey.bits())) ? -low : low;
    }
    return T(r);
}

// ilogb (defined): the unbiased exponent, from tenreal_frexp (exact; a
// denormal counts as its normalised value, with the denormal-operand flag).
// Zeros give FP_ILOGB0, infinities INT_MAX, NaNs and unsupported encodings
// FP_ILOGBNAN, each with invalid (as C's Annex F asks: the result is not
// representable), raised by tenreal_raise_exception.
template <value T>
inline int ilogb(const T &x) noexcept {
    const detail::in_bytes b(x);
    const Ext80 &e = *b.p;
    if (detail::is_zero_bits(e) || detail::is_infinity_bits(e) || !detail::is_number_bits(e)) {
        detail::raise_flags(TENREAL_SW_IE);
        if (detail::is_zero_bits(e)) return FP_ILOGB0;
        if (detail::is_infinity_bits(e)) return INT_MAX;
        return FP_ILOGBNAN;
    }
    Ext80 sig;
    int32_t exponent = 0;
    tenreal_frexp(&e, &exponent, &sig);
    return static_cast<int>(exponent);
}
// logb (defined): the exponent as a value, from tenreal_frexp for a finite
// non-zero x; otherwise log2(|x|) by tenreal_log2, which gives <cmath>'s
// answers: -infinity with zero divide for a zero, +infinity for an
// infinity, the NaN for a NaN.
template <value T>
inline T logb(const T &x) noexcept {
    const detail::in_bytes b(x);
    const Ext80 &e = *b.p;
    if (detail::is_number_bits(e) && !detail::is_zero_bits(e)) {
        Ext80 sig;
        int32_t exponent = 0;
        tenreal_frexp(&e, &exponent, &sig);
        return T(static_cast<int>(exponent));
    }
    return log2(fabs(T::from_bits(e)));
}

namespace detail {
// x with the significand cut to its top n bits (toward zero, exact).
inline work top_bits(const work &x, int n) noexcept {
    const Ext80 b = bytes_of(x);
    return work::from_parts(sign_exponent_of(b), significand_of(b) & (~uint64_t{0} << (64 - n)));
}
// log2(e) = log2e_high + log2e_low, the first its top 22 bits.
inline work log2e_high() noexcept { return work::from_parts(0x3FFF, 0xB8AA380000000000ull); }
inline work log2e_low() noexcept { return work::from_parts(0x3FE9, 0xCA5705FC2EEFA200ull); }
// 2^(h + l) as tenreal_pow2(h) * tenreal_pow2(l), for an exact h and a small
// l: tenreal_pow2 is accurate over its whole range (see tenreal.h), where
// tenreal_exp rounds x * log2(e) first and so errs more as |x| grows.
inline work pow2_sum(const work &h, const work &l) noexcept { return exp2(h) * exp2(l); }
// e^x for a finite x: x = xh + xl with xh the top 21 bits of x, so that
// xh * log2e_high (43 bits) is exact, and e^x = 2^(xh * log2e_high) *
// 2^(xh * log2e_low + xl * log2(e)).  Within 2.5 ulp.
inline work exp_split(const work &x) noexcept {
    const work xh = top_bits(x, 21), xl = x - xh;
    return pow2_sum(xh * log2e_high(), xh * log2e_low() + xl * work(numbers::log2e));
}
}  // namespace detail

// expm1 (defined): e^x - 1.  |x| < 1: Kahan's method from u = e^x: x when u
// is 1, -1 when u - 1 is -1, else (u - 1) * x / log(u) (tenreal_ln), whose
// errors in u cancel to first order; |x| >= 1: e^x - 1.  e^x is formed from
// tenreal_pow2 with the product x * log2(e) split so that its leading part
// is exact (detail::exp_split).  +infinity gives +infinity, -infinity -1,
// both exactly; a NaN the NaN; overflow above about 11356.52.  Accuracy: 4
// ulp for |x| < 1, 5 ulp beyond.
template <value T>
inline T expm1(const T &x) noexcept {
    using W = detail::work;
    const W w(x);
    const Ext80 e = detail::bytes_of(w);
    if (!detail::is_number_bits(e)) {
        if (detail::is_infinity_bits(e)) return T(detail::sign_of(e) ? W(-1) : w);
        return T(w + w);
    }
    const W u = detail::exp_split(w);
    if (!(fabs(w) < W(1))) return T(u - W(1));
    if (u == W(1)) return T(w);
    const W um1 = u - W(1);
    if (um1 == W(-1)) return T(W(-1));
    return T(um1 * w / log(u));
}
// log1p (defined): log(1 + x) by Goldberg's method: with u = 1 + x, x when
// u is 1, else log(u) * (x / (u - 1)) (tenreal_ln and the arithmetic), the
// quotient correcting the rounding of u.  -1 gives -infinity with zero
// divide, x < -1 NaN with invalid, +infinity +infinity, a NaN the NaN.
// Accuracy: 4 ulp.
template <value T>
inline T log1p(const T &x) noexcept {
    using W = detail::work;
    const W w(x);
    const Ext80 e = detail::bytes_of(w);
    if (detail::is_infinity_bits(e) && !detail::sign_of(e)) return T(w);
    const W u = W(1) + w;
    if (u == W(1)) return T(w);
    return T(log(u) * (w / (u - W(1))));
}

namespace detail {
// e^(-x*x) for x >= 0 without the rounding of x*x: x = h + l with h the
// top 21 bits of x, so that h*h (42 bits) times log2e_high (22 bits) is
// exact, and e^(-x*x) = 2^-(h*h*log2e_high) * 2^-(h*h*log2e_low +
// l*(x + h)*log2(e)), the second exponent small.  Within 2.5 ulp.
inline work exp_minus_square(const work &x) noexcept {
    const work h = top_bits(x, 21), l = x - h, hh = h * h;
    return pow2_sum(-(hh * log2e_high()), -(hh * log2e_low() + l * (x + h) * work(numbers::log2e)));
}
// erfc(x) for x >= 0.75 (x above 110, where erfc underflows, as 110) by the
// continued fraction
//   erfc(x) = e^(-x^2) / sqrt(pi) / (x + (1/2) / (x + 1 / (x + (3/2) / (x + ...))))
// evaluated backward from enough terms for the sixty-four bits (fewer as x
// grows: measured with mpmath at the lower end of each interval).
inline work erfc_fraction(const work &argument) noexcept {
    const work x = argument > work(110) ? work(110) : argument;
    int terms = 24;
    if (x < work(1)) terms = 720;
    else if (x < work(1.5)) terms = 520;
    else if (x < work(2)) terms = 180;
    else if (x < work(3)) terms = 130;
    else if (x < work(5)) terms = 70;
    else if (x < work(10)) terms = 44;
    work t = x;
    const work half(0.5);
    for (int n = terms; n >= 1; --n) t = x + work(n) * half / t;
    return exp_minus_square(x) * work(numbers::inv_sqrtpi) / t;
}
// erf(x) for |x| < 0.75 by its Taylor series
//   erf(x) = x * sum_{n >= 0} c_n x^(2n), c_n = 2/sqrt(pi) (-1)^n / (n! (2n + 1)),
// in Horner's form over x^2 (twenty terms: the next is below 2^-70 of the
// sum); the coefficients are the nearest 64-bit values (checked against
// MPFR by the tests).
inline work erf_series(const work &x) noexcept {
    constexpr int n = static_cast<int>(sizeof erf_coefficients / sizeof erf_coefficients[0]);
    const work x2 = x * x;
    work sum = work::from_bits(erf_coefficients[n - 1]);
    for (int k = n - 2; k >= 0; --k) sum = sum * x2 + work::from_bits(erf_coefficients[k]);
    return x * sum;
}
}  // namespace detail

// erf, erfc (defined), built from the arithmetic and tenreal_pow2:
// |x| < 0.75 the Taylor series of erf (erfc = 1 - erf); x >= 0.75 the
// continued fraction of erfc, with e^(-x^2) from tenreal_pow2 and x^2 split
// so that it is not rounded (erf = 1 - erfc); x <= -0.75 by erf(-x) =
// -erf(x), erfc(-x) = 2 - erfc(x).  NaNs give the NaN, infinities +-1, 0
// and 2.  Accuracy: erf 3 ulp; erfc 5 ulp for x < 0.75, 7 ulp from 0.75 to
// 106.5, where it underflows.  Time: the
// continued fraction takes up to 720 steps near x = 0.75, fewer as x grows.
template <value T>
inline T erf(const T &x) noexcept {
    using W = detail::work;
    const W w(x);
    const Ext80 e = detail::bytes_of(w);
    if (!detail::is_number_bits(e)) {
        if (detail::is_infinity_bits(e)) return T(detail::sign_of(e) ? W(-1) : W(1));
        return T(w + w);
    }
    const W a = fabs(w);
    if (a < W(0.75)) return T(detail::erf_series(w));
    // beyond 12, erfc(12) (about 1.4e-64) rounds 1 - erfc as any smaller
    // tail would, without underflowing
    const W r = W(1) - detail::erfc_fraction(a < W(12) ? a : W(12));
    return T(detail::sign_of(e) ? -r : r);
}
template <value T>
inline T erfc(const T &x) noexcept {
    using W = detail::work;
    const W w(x);
    const Ext80 e = detail::bytes_of(w);
    if (!detail::is_number_bits(e)) {
        if (detail::is_infinity_bits(e)) return T(detail::sign_of(e) ? W(2) : W(ext80{}));
        return T(w + w);
    }
    const W a = fabs(w);
    if (a < W(0.75)) return T(W(1) - detail::erf_series(w));
    const W f = detail::erfc_fraction(a);
    return T(detail::sign_of(e) ? W(2) - f : f);
}

namespace detail {
// lgamma(2 + z) for |z| <= 0.7 by its Taylor series
//   (1 - gamma) z + sum_{k >= 2} (-1)^k (zeta(k) - 1) / k z^k,
// whose terms shrink about as (z/2)^k; the coefficients are the nearest
// 64-bit values (checked against MPFR by the tests).
inline work lgamma_near_two(const work &z) noexcept {
    constexpr int n = static_cast<int>(sizeof lgamma_two_coefficients / sizeof lgamma_two_coefficients[0]);
    work sum = work::from_bits(lgamma_two_coefficients[n - 1]);
    for (int k = n - 2; k >= 0; --k) sum = sum * z + work::from_bits(lgamma_two_coefficients[k]);
    const work one_minus_gamma = work::from_parts(0x3FFD, 0xD8773039049E70B6ull);
    return (sum * z + one_minus_gamma) * z;
}
// lgamma(1 + z) for |z| <= 0.3 by its Taylor series
//   -gamma z + sum_{k >= 2} (-1)^k zeta(k) / k z^k,
// whose terms shrink about as z^k / k; the coefficients are the nearest
// 64-bit values (checked against MPFR by the tests).
inline work lgamma_near_one(const work &z) noexcept {
    constexpr int n = static_cast<int>(sizeof lgamma_one_coefficients / sizeof lgamma_one_coefficients[0]);
    work sum = work::from_bits(lgamma_one_coefficients[n - 1]);
    for (int k = n - 2; k >= 0; --k) sum = sum * z + work::from_bits(lgamma_one_coefficients[k]);
    if (z == work(0)) return work(ext80{});  // lgamma(1) = +0
    return (sum * z - work(numbers::egamma)) * z;
}
// lgamma(x) for x >= 16 by Stirling's series
//   (x - 1/2) ln x - x + ln(2 pi) / 2 + sum_{k=1}^{12} B_2k / (2k (2k-1) x^(2k-1)).
inline work lgamma_stirling(const work &x) noexcept {
    constexpr int n = static_cast<int>(sizeof stirling_coefficients / sizeof stirling_coefficients[0]);
    const work inv = work(1) / x, inv2 = inv * inv;
    work sum = work::from_bits(stirling_coefficients[n - 1]);
    for (int k = n - 2; k >= 0; --k) sum = sum * inv2 + work::from_bits(stirling_coefficients[k]);
    const work half_ln_2pi = work::from_parts(0x3FFE, 0xEB3F8E4325F5A535ull);
    return (x - work(0.5)) * log(x) - x + half_ln_2pi + sum * inv;
}
// lgamma(x) for x > 0: [0.7, 1.3) and [1.3, 2.7) by the series about 1 and
// 2 (z = x - 1, x - 2 exact); below 0.7 by lgamma(x) = lgamma(2 + x) -
// ln(x) - log1p(x); from 2.7 to 16 by the recurrence down into [1.7, 2.7),
// lgamma(x) = lgamma(x - n) + ln((x-1) (x-2) ... (x-n)); from 16 Stirling.
inline work lgamma_positive(const work &x) noexcept {
    if (x >= work(16)) return lgamma_stirling(x);
    if (x < work(0.7)) return lgamma_near_two(x) - log(x) - log1p(x);
    if (x < work(1.3)) return lgamma_near_one(x - work(1));
    work product(1), y = x;
    while (y >= work(2.7)) {
        y = y - work(1);
        product = product * y;
    }
    const work series = lgamma_near_two(y - work(2));
    return product == work(1) ? series : series + log(product);
}
}  // namespace detail

// lgamma (defined): ln |gamma(x)| from the arithmetic, tenreal_ln, log1p
// and tenreal_sin: x >= 16 Stirling's series; 0 < x < 16 the recurrence
// down (or up) to [1.5, 2.5) and the Taylor series of lgamma about 2 (so
// the zeros at 1 and 2 keep their relative accuracy); x < 0 the reflection
// ln(pi / |x sin(pi r)|) - lgamma(-x) with r = x - round(x), exact.  Zeros
// and negative integers give +infinity with zero divide (a pole), +-infinity
// +infinity, a NaN the NaN.  Accuracy for x > 0: 7 ulp on [0.5, 0.7), 5
// ulp elsewhere; for x < 0, 5 units in the last place of |lgamma(-x)| +
// |ln(pi / |x sin(pi x)|)|, the reflection's two terms, which cancel near
// lgamma's zeros (-2.457, -2.747, and on either side of each pole beyond).
template <value T>
inline T lgamma(const T &x) noexcept {
    using W = detail::work;
    const W w(x);
    const Ext80 e = detail::bytes_of(w);
    if (!detail::is_number_bits(e)) {
        if (detail::is_infinity_bits(e)) return T(std::numeric_limits<W>::infinity());
        return T(w + w);
    }
    if (detail::is_zero_bits(e)) return T(W(1) / fabs(w));  // +infinity, zero divide
    if (!detail::sign_of(e)) return T(detail::lgamma_positive(w));
    const W r = w - round(w);
    if (r == W(0)) return T(W(1) / W(ext80{}));  // a pole
    const W pi(numbers::pi);
    const W s = fabs(w * sin(pi * r));
    return T(log(pi / s) - detail::lgamma_positive(-w));
}

// lerp(a, b, t) (defined, C++20): a + t (b - a) with the standard's
// guarantees (exact at t = 0 and t = 1, monotonic in t, determinate), by the
// usual case split: t b + (1 - t) a when a and b differ in sign or one is
// zero; else b at t = 1, and a + t (b - a) bounded by b on the side of t
// beyond 1.  The arithmetic and the ordered comparisons (invalid for NaNs).
template <class A, class B, class C>
    requires detail::operands<A, B> && detail::operands<detail::common<A, B>, C>
inline auto lerp(const A &a, const B &b, const C &t) noexcept {
    using T = detail::common<detail::common<A, B>, C>;
    const T ta(a), tb(b), tt(t), zero(ext80{}), one(1);
    if ((ta <= zero && tb >= zero) || (ta >= zero && tb <= zero)) return tt * tb + (one - tt) * ta;
    if (tt == one) return tb;
    const T v = ta + tt * (tb - ta);
    if ((tt > one) == (tb > ta)) return tb < v ? v : tb;
    return tb > v ? v : tb;
}
// midpoint(a, b) (defined, as std::midpoint for floating types): (a + b) /
// 2 where that cannot overflow, else halves first; correctly rounded.
template <class A, class B>
    requires detail::operands<A, B>
inline detail::common<A, B> midpoint(const A &a, const B &b) noexcept {
    using T = detail::common<A, B>;
    const T ta(a), tb(b), two(2);
    const T lo = std::numeric_limits<ext80>::min() * ext80(2), hi = std::numeric_limits<ext80>::max() / ext80(2);
    const T abs_a = fabs(ta), abs_b = fabs(tb);
    if (abs_a <= hi && abs_b <= hi) return (ta + tb) / two;
    if (abs_a < lo) return ta + tb / two;
    if (abs_b < lo) return ta / two + tb;
    return ta / two + tb / two;
}

}  // namespace tenreal

#include "tenreal/detail/fma.hpp"

namespace tenreal {

// ------------------------------------------------------------------------
// Each name above also as a plain function of ext80 and of reg80, which
// overload resolution prefers to a template of the same name: so that a
// library's own templates (Boost.Math's expm1(T), isnan(T), ...) called
// without qualification beside these do not make the call ambiguous.
// Mixed operands go to the templates above.
// ------------------------------------------------------------------------

#define TENREAL_CMATH_FOR(T)                                                                             \
    inline T fabs(const T &x) noexcept { return fabs<T>(x); }                                            \
    inline T abs(const T &x) noexcept { return fabs<T>(x); }                                             \
    inline T sqrt(const T &x) noexcept { return sqrt<T>(x); }                                            \
    inline T cbrt(const T &x) noexcept { return cbrt<T>(x); }                                            \
    inline T exp(const T &x) noexcept { return exp<T>(x); }                                              \
    inline T exp2(const T &x) noexcept { return exp2<T>(x); }                                            \
    inline T exp10(const T &x) noexcept { return exp10<T>(x); }                                          \
    inline T expm1(const T &x) noexcept { return expm1<T>(x); }                                          \
    inline T log(const T &x) noexcept { return log<T>(x); }                                              \
    inline T log10(const T &x) noexcept { return log10<T>(x); }                                          \
    inline T log2(const T &x) noexcept { return log2<T>(x); }                                            \
    inline T log1p(const T &x) noexcept { return log1p<T>(x); }                                          \
    inline T logb(const T &x) noexcept { return logb<T>(x); }                                            \
    inline T sin(const T &x) noexcept { return sin<T>(x); }                                              \
    inline T cos(const T &x) noexcept { return cos<T>(x); }                                              \
    inline T tan(const T &x) noexcept { return tan<T>(x); }                                              \
    inline T asin(const T &x) noexcept { return asin<T>(x); }                                            \
    inline T acos(const T &x) noexcept { return acos<T>(x); }                                            \
    inline T atan(const T &x) noexcept { return atan<T>(x); }                                            \
    inline T sinh(const T &x) noexcept { return sinh<T>(x); }                                            \
    inline T cosh(const T &x) noexcept { return cosh<T>(x); }                                            \
    inline T tanh(const T &x) noexcept { return tanh<T>(x); }                                            \
    inline T asinh(const T &x) noexcept { return asinh<T>(x); }                                          \
    inline T acosh(const T &x) noexcept { return acosh<T>(x); }                                          \
    inline T atanh(const T &x) noexcept { return atanh<T>(x); }                                          \
    inline T erf(const T &x) noexcept { return erf<T>(x); }                                              \
    inline T erfc(const T &x) noexcept { return erfc<T>(x); }                                            \
    inline T tgamma(const T &x) noexcept { return tgamma<T>(x); }                                        \
    inline T lgamma(const T &x) noexcept { return lgamma<T>(x); }                                        \
    inline T floor(const T &x) noexcept { return floor<T>(x); }                                          \
    inline T ceil(const T &x) noexcept { return ceil<T>(x); }                                            \
    inline T trunc(const T &x) noexcept { return trunc<T>(x); }                                          \
    inline T round(const T &x) noexcept { return round<T>(x); }                                          \
    inline T rint(const T &x) noexcept { return rint<T>(x); }                                            \
    inline T nearbyint(const T &x) noexcept { return nearbyint<T>(x); }                                  \
    inline long lrint(const T &x) noexcept { return lrint<T>(x); }                                       \
    inline long long llrint(const T &x) noexcept { return llrint<T>(x); }                                \
    inline long lround(const T &x) noexcept { return lround<T>(x); }                                     \
    inline long long llround(const T &x) noexcept { return llround<T>(x); }                              \
    inline int ilogb(const T &x) noexcept { return ilogb<T>(x); }                                        \
    inline T ldexp(const T &x, int n) noexcept { return ldexp<T>(x, n); }                                \
    inline T scalbn(const T &x, int n) noexcept { return scalbn<T>(x, n); }                              \
    inline T scalbln(const T &x, long n) noexcept { return scalbln<T>(x, n); }                           \
    inline T frexp(const T &x, int *e) noexcept { return frexp<T>(x, e); }                               \
    inline T modf(const T &x, T *ip) noexcept { return modf<T>(x, ip); }                                 \
    inline T nexttoward(const T &x, long double y) noexcept { return nexttoward<T>(x, y); }              \
    inline bool signbit(const T &x) noexcept { return signbit<T>(x); }                                   \
    inline bool isnan(const T &x) noexcept { return isnan<T>(x); }                                       \
    inline bool isinf(const T &x) noexcept { return isinf<T>(x); }                                       \
    inline bool isfinite(const T &x) noexcept { return isfinite<T>(x); }                                 \
    inline bool isnormal(const T &x) noexcept { return isnormal<T>(x); }                                 \
    inline int fpclassify(const T &x) noexcept { return fpclassify<T>(x); }                              \
    inline T pow(const T &x, const T &y) noexcept { return pow<T, T>(x, y); }                            \
    inline T atan2(const T &y, const T &x) noexcept { return atan2<T, T>(y, x); }                        \
    inline T hypot(const T &x, const T &y) noexcept { return hypot<T, T>(x, y); }                        \
    inline T hypot(const T &x, const T &y, const T &z) noexcept { return hypot<T, T, T>(x, y, z); }      \
    inline T fmod(const T &x, const T &y) noexcept { return fmod<T, T>(x, y); }                          \
    inline T remainder(const T &x, const T &y) noexcept { return remainder<T, T>(x, y); }                \
    inline T remquo(const T &x, const T &y, int *q) noexcept { return remquo<T, T>(x, y, q); }           \
    inline T log(const T &x, const T &base) noexcept { return log<T, T>(x, base); }                      \
    inline T nextafter(const T &x, const T &y) noexcept { return nextafter<T, T>(x, y); }                \
    inline T copysign(const T &x, const T &y) noexcept { return copysign<T, T>(x, y); }                  \
    inline T fmax(const T &x, const T &y) noexcept { return fmax<T, T>(x, y); }                          \
    inline T fmin(const T &x, const T &y) noexcept { return fmin<T, T>(x, y); }                          \
    inline T fdim(const T &x, const T &y) noexcept { return fdim<T, T>(x, y); }                          \
    inline T fma(const T &x, const T &y, const T &z) noexcept { return fma<T, T, T>(x, y, z); }          \
    inline T lerp(const T &a, const T &b, const T &t) noexcept { return lerp<T, T, T>(a, b, t); }        \
    inline T midpoint(const T &a, const T &b) noexcept { return midpoint<T, T>(a, b); }                  \
    inline bool isgreater(const T &x, const T &y) noexcept { return isgreater<T, T>(x, y); }             \
    inline bool isgreaterequal(const T &x, const T &y) noexcept { return isgreaterequal<T, T>(x, y); }   \
    inline bool isless(const T &x, const T &y) noexcept { return isless<T, T>(x, y); }                   \
    inline bool islessequal(const T &x, const T &y) noexcept { return islessequal<T, T>(x, y); }         \
    inline bool islessgreater(const T &x, const T &y) noexcept { return islessgreater<T, T>(x, y); }     \
    inline bool isunordered(const T &x, const T &y) noexcept { return isunordered<T, T>(x, y); }
TENREAL_CMATH_FOR(ext80)
#if TENREAL_LONG_DOUBLE_IS_X87
TENREAL_CMATH_FOR(reg80)
#endif
#undef TENREAL_CMATH_FOR

}  // namespace tenreal

#include "tenreal/toolkit.hpp"

#endif  // TENREAL_CMATH_HPP
