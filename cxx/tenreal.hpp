// SPDX-License-Identifier: MIT
/*
 * tenreal for C++ (C++20, header only): tenreal::ext80, a numeric type with
 * the operators, comparisons, limits and <cmath> functions of long double,
 * over exactly the 10 bytes of an Ext80.
 *
 * Every operation is one call of the exported C function named beside it,
 * so results and exception flags are those of the C call, bit for bit, under
 * the caller's control word; this header adds no export and no state.  An
 * ext80 is an Ext80 (10 bytes, no alignment, trivially copyable, standard
 * layout), so a std::vector<ext80> or an array of them is an Ext80 array for
 * the array functions: as_ext80s() and from_ext80s() reinterpret a range.
 *
 * Where the C function's contract differs from <cmath>'s (domains, special
 * values, accuracy, flags), the C function's holds; each function below says
 * where.  Accuracy: see the C declarations in tenreal.h (for instance exp's
 * error grows with |x|).
 *
 * Traps and destructors.  An exception the caller unmasks traps in the
 * calling thread: SIGFPE on Linux, a structured exception on Windows.
 * Catching it (with the guard library, tenreal_guard.h, or a handler of
 * one's own) leaves the frames between the trap and the handler by a long
 * jump: their destructors never run, so locks stay held, memory leaks and
 * objects are left half-updated.  C++ code should therefore not unmask
 * traps around code that owns resources.  Use tenreal::checked() instead:
 * it runs the code with every exception masked and reports the flags it
 * raised, and the code finishes normally with the unit's masked responses
 * (NaNs, infinities) in its results.
 */
#ifndef TENREAL_HPP
#define TENREAL_HPP

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <istream>
#include <limits>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include "tenreal.h"

// Where long double is the x87 80-bit format (x86-64 Linux, 32-bit x86 with
// GCC or MinGW), ext80 converts to and from it by a bit copy.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && \
    __LDBL_MAX_EXP__ == 16384
#define TENREAL_LONG_DOUBLE_IS_X87 1
#else
#define TENREAL_LONG_DOUBLE_IS_X87 0
#endif

namespace tenreal {

inline constexpr bool long_double_is_x87 = TENREAL_LONG_DOUBLE_IS_X87 != 0;

namespace detail {
// Never read or written; its misaligned member makes the x86-64 calling
// convention return an ext80 through memory instead of two registers, so
// that an inlined operator's C call writes its result straight into the
// caller's variable (through registers, each result would be copied out of
// the unit's 80-bit store, whose bytes cannot be forwarded to the loads).
#pragma pack(push, 1)
struct in_memory {
    uint8_t low;
    uint64_t middle;
    uint8_t high;
};
#pragma pack(pop)
static_assert(sizeof(in_memory) == sizeof(Ext80));
}  // namespace detail

class ext80 {
public:
    // Value-initialised (ext80{} or ext80()) is +0; default-initialised is
    // left unset, as for long double.
    ext80() = default;

    // Exact and implicit: every standard integer type through the library's
    // integer loaders (tenreal_longto, _ulongto, _int64to, _uint64to; they
    // raise nothing), double and float through tenreal_doubleto (denormal
    // operand for a denormal, invalid for a signalling NaN, which arrives
    // quieted).
    template <std::integral I>
        requires(!std::same_as<std::remove_cv_t<I>, bool>)
    ext80(I v) noexcept {
        if constexpr (std::is_signed_v<I> && sizeof(I) <= 4)
            tenreal_longto(static_cast<int32_t>(v), &u_.bits);
        else if constexpr (sizeof(I) <= 4)
            tenreal_ulongto(static_cast<uint32_t>(v), &u_.bits);
        else if constexpr (std::is_signed_v<I>)
            tenreal_int64to(static_cast<int64_t>(v), &u_.bits);
        else
            tenreal_uint64to(static_cast<uint64_t>(v), &u_.bits);
    }
    ext80(double v) noexcept { tenreal_doubleto(v, &u_.bits); }
    ext80(float v) noexcept { tenreal_doubleto(static_cast<double>(v), &u_.bits); }

#if TENREAL_LONG_DOUBLE_IS_X87
    // Bit copies: long double is this very format here.
    explicit ext80(long double v) noexcept { std::memcpy(&u_.bits, &v, sizeof u_.bits); }
    explicit operator long double() const noexcept {
        long double r = 0;
        std::memcpy(&r, &u_.bits, sizeof u_.bits);
        return r;
    }
#endif

    // Narrowing through tenreal_todouble: correctly rounded under the
    // caller's rounding control, with the store's flags.
    explicit operator double() const noexcept { return tenreal_todouble(&u_.bits); }
    // Integers through tenreal_tolong / _toint64 (rounded under the caller's
    // rounding control, not truncated as a C++ conversion of long double
    // would be; invalid and the integer indefinite when out of range) and
    // tenreal_toulong / _touint64 (truncated, wrapping as documented there).
    // Types narrower than 32 bits take the 32-bit result modulo their range.
    template <std::integral I>
        requires(!std::same_as<std::remove_cv_t<I>, bool>)
    explicit operator I() const noexcept {
        if constexpr (std::is_signed_v<I> && sizeof(I) <= 4)
            return static_cast<I>(tenreal_tolong(&u_.bits));
        else if constexpr (sizeof(I) <= 4)
            return static_cast<I>(tenreal_toulong(&u_.bits));
        else if constexpr (std::is_signed_v<I>)
            return static_cast<I>(tenreal_toint64(&u_.bits));
        else
            return static_cast<I>(tenreal_touint64(&u_.bits));
    }
    // x != 0 by tenreal_ucomp: true for NaNs (invalid for a signalling one).
    explicit operator bool() const noexcept { return tenreal_ucomp(&u_.bits, &tnr_const_0) != 0; }

    // The bits, both ways.
    static constexpr ext80 from_bits(const Ext80 &bits) noexcept {
        ext80 r{};
        r.u_.bits = bits;
        return r;
    }
    // sign_exponent: the sign in bit 15 and the biased exponent; significand
    // with its explicit integer bit 63.
    static constexpr ext80 from_parts(uint16_t sign_exponent, uint64_t significand) noexcept {
        ext80 r{};
        for (int i = 0; i < 8; ++i) r.u_.bits.b[i] = static_cast<uint8_t>(significand >> (8 * i));
        r.u_.bits.b[8] = static_cast<uint8_t>(sign_exponent);
        r.u_.bits.b[9] = static_cast<uint8_t>(sign_exponent >> 8);
        return r;
    }
    constexpr const Ext80 &bits() const noexcept { return u_.bits; }
    constexpr Ext80 &bits() noexcept { return u_.bits; }
    constexpr uint16_t sign_exponent() const noexcept {
        return static_cast<uint16_t>(u_.bits.b[8] | (u_.bits.b[9] << 8));
    }
    constexpr uint64_t significand() const noexcept {
        uint64_t s = 0;
        for (int i = 7; i >= 0; --i) s = (s << 8) | u_.bits.b[i];
        return s;
    }

    // Arithmetic: tenreal_eadd, _esub, _emul, _ediv (and the in-place
    // tenreal_add, _sub, _mul, _div for the compound forms); unary minus is
    // tenreal_echsign (a sign flip of any encoding, raising nothing), unary
    // plus a copy.
    friend ext80 operator+(const ext80 &a, const ext80 &b) noexcept {
        ext80 r;
        tenreal_eadd(&a.u_.bits, &b.u_.bits, &r.u_.bits);
        return r;
    }
    friend ext80 operator-(const ext80 &a, const ext80 &b) noexcept {
        ext80 r;
        tenreal_esub(&a.u_.bits, &b.u_.bits, &r.u_.bits);
        return r;
    }
    friend ext80 operator*(const ext80 &a, const ext80 &b) noexcept {
        ext80 r;
        tenreal_emul(&a.u_.bits, &b.u_.bits, &r.u_.bits);
        return r;
    }
    friend ext80 operator/(const ext80 &a, const ext80 &b) noexcept {
        ext80 r;
        tenreal_ediv(&a.u_.bits, &b.u_.bits, &r.u_.bits);
        return r;
    }
    friend ext80 operator-(const ext80 &a) noexcept {
        ext80 r;
        tenreal_echsign(&a.u_.bits, &r.u_.bits);
        return r;
    }
    friend ext80 operator+(const ext80 &a) noexcept { return a; }
    ext80 &operator+=(const ext80 &b) noexcept {
        tenreal_add(&u_.bits, &b.u_.bits);
        return *this;
    }
    ext80 &operator-=(const ext80 &b) noexcept {
        tenreal_sub(&u_.bits, &b.u_.bits);
        return *this;
    }
    ext80 &operator*=(const ext80 &b) noexcept {
        tenreal_mul(&u_.bits, &b.u_.bits);
        return *this;
    }
    ext80 &operator/=(const ext80 &b) noexcept {
        tenreal_div(&u_.bits, &b.u_.bits);
        return *this;
    }
    // ++x and --x: tenreal_inc and tenreal_dec.
    ext80 &operator++() noexcept {
        tenreal_inc(&u_.bits);
        return *this;
    }
    ext80 &operator--() noexcept {
        tenreal_dec(&u_.bits);
        return *this;
    }
    ext80 operator++(int) noexcept {
        ext80 old = *this;
        tenreal_inc(&u_.bits);
        return old;
    }
    ext80 operator--(int) noexcept {
        ext80 old = *this;
        tenreal_dec(&u_.bits);
        return old;
    }

    // == and != by tenreal_ucomp (quiet: invalid only for signalling NaNs and
    // unsupported encodings; -0 == +0; a NaN equals nothing).  <=> by
    // tenreal_comp, so <, <=, > and >= are the signalling comparisons of IEEE
    // 754: invalid for any NaN or unsupported operand, which then compares
    // unordered.
    friend bool operator==(const ext80 &a, const ext80 &b) noexcept { return tenreal_ucomp(&a.u_.bits, &b.u_.bits) == 0; }
    friend std::partial_ordering operator<=>(const ext80 &a, const ext80 &b) noexcept {
        switch (tenreal_comp(&a.u_.bits, &b.u_.bits)) {
        case -1:
            return std::partial_ordering::less;
        case 0:
            return std::partial_ordering::equivalent;
        case 1:
            return std::partial_ordering::greater;
        default:
            return std::partial_ordering::unordered;
        }
    }

private:
    union storage {
        Ext80 bits;
        detail::in_memory abi;
    } u_;
};

static_assert(sizeof(ext80) == 10 && alignof(ext80) == 1, "ext80 is the 10 bytes of an Ext80");
static_assert(std::is_trivially_copyable_v<ext80> && std::is_standard_layout_v<ext80>);

// A contiguous range of ext80 is an Ext80 array, and the other way round.
inline const Ext80 *as_ext80s(const ext80 *p) noexcept { return reinterpret_cast<const Ext80 *>(p); }
inline Ext80 *as_ext80s(ext80 *p) noexcept { return reinterpret_cast<Ext80 *>(p); }
inline const ext80 *from_ext80s(const Ext80 *p) noexcept { return reinterpret_cast<const ext80 *>(p); }
inline ext80 *from_ext80s(Ext80 *p) noexcept { return reinterpret_cast<ext80 *>(p); }

namespace detail {
// One call of a C function of the (x, dst) or (x, y, dst) form.
template <class F>
inline ext80 call(F f, const ext80 &x) noexcept {
    ext80 r;
    f(&x.bits(), &r.bits());
    return r;
}
template <class F>
inline ext80 call(F f, const ext80 &x, const ext80 &y) noexcept {
    ext80 r;
    f(&x.bits(), &y.bits(), &r.bits());
    return r;
}
}  // namespace detail

// ------------------------------------------------------------------------
// <cmath> names, found by argument-dependent lookup (so generic code with
// `using std::sin; sin(x)` works), in <cmath>'s argument order.  Mapping to
// the C function, and where the C contract differs from <cmath>'s:
// ------------------------------------------------------------------------

// abs, fabs: tenreal_eabs (a bit operation on any encoding, raising nothing;
// a signalling NaN stays signalling).
inline ext80 abs(const ext80 &x) noexcept { return detail::call(tenreal_eabs, x); }
inline ext80 fabs(const ext80 &x) noexcept { return detail::call(tenreal_eabs, x); }
// sqrt: tenreal_sqrt, as <cmath>.
inline ext80 sqrt(const ext80 &x) noexcept { return detail::call(tenreal_sqrt, x); }
// cbrt: tenreal_cbrt, by the logarithm (not correctly rounded).  Differs: a
// negative x gives NaN with invalid (<cmath>: -cbrt(-x)), +infinity gives
// NaN with invalid (<cmath>: +infinity).
inline ext80 cbrt(const ext80 &x) noexcept { return detail::call(tenreal_cbrt, x); }
// exp: tenreal_exp; exp2: tenreal_pow2; exp10 (a GNU name): tenreal_pow10.
// Differ: an infinite x gives NaN with invalid (<cmath>: +infinity or +0);
// exp and exp10 lose accuracy as |x| grows (see tenreal.h).
inline ext80 exp(const ext80 &x) noexcept { return detail::call(tenreal_exp, x); }
inline ext80 exp2(const ext80 &x) noexcept { return detail::call(tenreal_pow2, x); }
inline ext80 exp10(const ext80 &x) noexcept { return detail::call(tenreal_pow10, x); }
// log: tenreal_ln; log10: tenreal_log; log2: tenreal_log2; as <cmath>.
inline ext80 log(const ext80 &x) noexcept { return detail::call(tenreal_ln, x); }
inline ext80 log10(const ext80 &x) noexcept { return detail::call(tenreal_log, x); }
inline ext80 log2(const ext80 &x) noexcept { return detail::call(tenreal_log2, x); }
// log(x, base): the logarithm of x to base, value first (no <cmath>
// counterpart); tenreal_logxy(base, x), which takes the base first.
inline ext80 log(const ext80 &x, const ext80 &base) noexcept { return detail::call(tenreal_logxy, base, x); }
// pow: tenreal_pow(x, y).  Differs: an infinite x or y gives NaN with
// invalid; x = 0 with y <= 0 gives NaN with zero divide and invalid
// (<cmath>: a pole, +infinity); a NaN x or y gives NaN even for pow(1, y)
// and pow(x, 0) (<cmath>: 1).
inline ext80 pow(const ext80 &x, const ext80 &y) noexcept { return detail::call(tenreal_pow, x, y); }
// sin, cos, tan: tenreal_sin, _cos, _tan (the unit's reduction by its own
// pi, see tenreal.h); asin, acos, atan: tenreal_asin, _acos, _atan;
// atan2(y, x): tenreal_atan2(y, x), the same order.  As <cmath>.
inline ext80 sin(const ext80 &x) noexcept { return detail::call(tenreal_sin, x); }
inline ext80 cos(const ext80 &x) noexcept { return detail::call(tenreal_cos, x); }
inline ext80 tan(const ext80 &x) noexcept { return detail::call(tenreal_tan, x); }
inline ext80 asin(const ext80 &x) noexcept { return detail::call(tenreal_asin, x); }
inline ext80 acos(const ext80 &x) noexcept { return detail::call(tenreal_acos, x); }
inline ext80 atan(const ext80 &x) noexcept { return detail::call(tenreal_atan, x); }
inline ext80 atan2(const ext80 &y, const ext80 &x) noexcept { return detail::call(tenreal_atan2, y, x); }
// sinh, cosh, tanh, asinh, acosh, atanh: tenreal_sinh ... tenreal_atanh.
// Differ: sinh, tanh, asinh and atanh of -0 give +0 (<cmath>: -0);
// infinities give NaN with invalid
// (<cmath>: sinh, cosh, asinh give infinities, tanh +-1); tanh of |x| above
// about 11356.5 gives NaN with overflow and invalid (<cmath>: +-1); asinh of
// a large negative x loses accuracy (see tenreal.h).
inline ext80 sinh(const ext80 &x) noexcept { return detail::call(tenreal_sinh, x); }
inline ext80 cosh(const ext80 &x) noexcept { return detail::call(tenreal_cosh, x); }
inline ext80 tanh(const ext80 &x) noexcept { return detail::call(tenreal_tanh, x); }
inline ext80 asinh(const ext80 &x) noexcept { return detail::call(tenreal_asinh, x); }
inline ext80 acosh(const ext80 &x) noexcept { return detail::call(tenreal_acosh, x); }
inline ext80 atanh(const ext80 &x) noexcept { return detail::call(tenreal_atanh, x); }
// hypot: tenreal_hypot.  Differs: one infinite argument with a non-zero
// other gives NaN with invalid (<cmath>: +infinity, even beside a NaN).
inline ext80 hypot(const ext80 &x, const ext80 &y) noexcept { return detail::call(tenreal_hypot, x, y); }
// floor, ceil: tenreal_floor, _ceil.  trunc: tenreal_ceil for a set sign
// bit, tenreal_floor otherwise.  They raise precision for a non-integral x
// (<cmath> leaves that open).
inline ext80 floor(const ext80 &x) noexcept { return detail::call(tenreal_floor, x); }
inline ext80 ceil(const ext80 &x) noexcept { return detail::call(tenreal_ceil, x); }
inline ext80 trunc(const ext80 &x) noexcept {
    return (x.sign_exponent() & 0x8000u) ? detail::call(tenreal_ceil, x) : detail::call(tenreal_floor, x);
}
// fmod(x, y): tenreal_efmod(x, y); remainder(x, y): tenreal_efmod_ieee(x, y)
// (dividend first, as <cmath>).  A zero y or an infinite x gives the x87
// indefinite (a negative NaN) with invalid.
inline ext80 fmod(const ext80 &x, const ext80 &y) noexcept { return detail::call(tenreal_efmod, x, y); }
inline ext80 remainder(const ext80 &x, const ext80 &y) noexcept {
    return detail::call(tenreal_efmod_ieee, x, y);
}
// frexp(x, &e): tenreal_frexp, whose significand lies in [1, 2), then an
// exact halving (tenreal_div2) and e + 1, for <cmath>'s [0.5, 1).  Differs:
// +-0, NaNs and unsupported encodings give +0 and e = 0, NaNs and
// unsupported encodings with invalid (<cmath>: the argument itself); an
// infinity gives itself with e = INT32_MIN and invalid.
inline ext80 frexp(const ext80 &x, int *e) noexcept {
    ext80 sig;
    int32_t exponent = 0;
    tenreal_frexp(&x.bits(), &exponent, &sig.bits());
    const uint16_t biased = sig.sign_exponent() & 0x7FFFu;
    if (biased != 0 && biased != 0x7FFFu) {
        tenreal_div2(&sig.bits());
        ++exponent;
    }
    *e = static_cast<int>(exponent);
    return sig;
}
// ldexp(x, n): tenreal_ldexp(x, n).
inline ext80 ldexp(const ext80 &x, int n) noexcept {
    ext80 r;
    tenreal_ldexp(&x.bits(), static_cast<int32_t>(n), &r.bits());
    return r;
}
// modf(x, &ip): tenreal_modf(x, ip, frac), returns frac.  Differs: an
// infinity gives the x87 indefinite with invalid as the fraction (<cmath>:
// +-0).
inline ext80 modf(const ext80 &x, ext80 *integral_part) noexcept {
    ext80 frac;
    tenreal_modf(&x.bits(), &integral_part->bits(), &frac.bits());
    return frac;
}
// nextafter(x, y): tenreal_nextafter(x, y).  Differs: no overflow, underflow
// or precision flag on reaching an infinity or a denormal.
inline ext80 nextafter(const ext80 &x, const ext80 &y) noexcept { return detail::call(tenreal_nextafter, x, y); }
// copysign(magnitude, sign): tenreal_copysign(sign, magnitude), which takes
// the sign first.  A bit copy of any encoding, raising nothing.
inline ext80 copysign(const ext80 &magnitude, const ext80 &sign) noexcept {
    ext80 r;
    tenreal_copysign(&sign.bits(), &magnitude.bits(), &r.bits());
    return r;
}
// signbit: the sign bit, read from the bytes (no C function keeps the sign
// of a zero; raises nothing, as <cmath>).
inline bool signbit(const ext80 &x) noexcept { return (x.sign_exponent() & 0x8000u) != 0; }
// isnan: tenreal_isnan; isinf: tenreal_isinfinite; isnormal, isfinite and
// fpclassify: tenreal_examine.  Unsupported encodings (pseudo-NaNs,
// pseudo-infinities, unnormals, pseudo-zeros), which the arithmetic treats
// as invalid operands, are FP_NAN for fpclassify and neither finite nor
// normal, but isnan is false for them (tenreal_isnan's answer).  Zeros are
// not normal (tenreal_isnormal counts them, isnormal here does not).
inline bool isnan(const ext80 &x) noexcept { return tenreal_isnan(&x.bits()) != 0; }
inline bool isinf(const ext80 &x) noexcept { return tenreal_isinfinite(&x.bits()) != 0; }
inline int fpclassify(const ext80 &x) noexcept {
    switch (tenreal_examine(&x.bits()) & ~0x0200) {  // sign (C1) dropped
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
inline bool isnormal(const ext80 &x) noexcept { return fpclassify(x) == FP_NORMAL; }
inline bool isfinite(const ext80 &x) noexcept {
    const int c = fpclassify(x);
    return c == FP_NORMAL || c == FP_ZERO || c == FP_SUBNORMAL;
}
// tgamma: tenreal_gamma.  Differs: no pole tests (negative integers give
// huge finite values, +-0 NaN with zero divide and invalid, <cmath>: +-inf
// with a pole error); +infinity gives NaN with invalid (<cmath>: +inf).
inline ext80 tgamma(const ext80 &x) noexcept { return detail::call(tenreal_gamma, x); }

// ------------------------------------------------------------------------
// The toolkit.
// ------------------------------------------------------------------------

// Bessel functions of integer order: tenreal_jn, tenreal_yn (order first, as
// POSIX jn and yn).
inline ext80 jn(int n, const ext80 &x) noexcept {
    ext80 r;
    tenreal_jn(static_cast<int32_t>(n), &x.bits(), &r.bits());
    return r;
}
inline ext80 yn(int n, const ext80 &x) noexcept {
    ext80 r;
    tenreal_yn(static_cast<int32_t>(n), &x.bits(), &r.bits());
    return r;
}
// n!, n! / (n - r)!, n! / ((n - r)! r!), gcd and lcm of the integer
// magnitudes: tenreal_fact, _permutation, _combination, _gcm, _lcm.
inline ext80 factorial(const ext80 &n) noexcept { return detail::call(tenreal_fact, n); }
inline ext80 permutation(const ext80 &n, const ext80 &r) noexcept { return detail::call(tenreal_permutation, n, r); }
inline ext80 combination(const ext80 &n, const ext80 &r) noexcept { return detail::call(tenreal_combination, n, r); }
inline ext80 gcd(const ext80 &a, const ext80 &b) noexcept { return detail::call(tenreal_gcm, a, b); }
inline ext80 lcm(const ext80 &a, const ext80 &b) noexcept { return detail::call(tenreal_lcm, a, b); }
// Distribution tails, _u = P(X > x), _d = P(X <= x): tenreal_dist_normal_u
// ... tenreal_dist_f_d, degrees of freedom first.
inline ext80 dist_normal_u(const ext80 &z) noexcept { return detail::call(tenreal_dist_normal_u, z); }
inline ext80 dist_normal_d(const ext80 &z) noexcept { return detail::call(tenreal_dist_normal_d, z); }
#define TENREAL_HPP_DF_TAIL(name)                                         \
    inline ext80 name(int df, const ext80 &x) noexcept {                  \
        ext80 r;                                                          \
        tenreal_##name(static_cast<int32_t>(df), &x.bits(), &r.bits()); \
        return r;                                                         \
    }
TENREAL_HPP_DF_TAIL(dist_t_u)
TENREAL_HPP_DF_TAIL(dist_t_d)
TENREAL_HPP_DF_TAIL(dist_chi_u)
TENREAL_HPP_DF_TAIL(dist_chi_d)
#undef TENREAL_HPP_DF_TAIL
inline ext80 dist_f_u(int df1, int df2, const ext80 &f) noexcept {
    ext80 r;
    tenreal_dist_f_u(static_cast<int32_t>(df1), static_cast<int32_t>(df2), &f.bits(), &r.bits());
    return r;
}
inline ext80 dist_f_d(int df1, int df2, const ext80 &f) noexcept {
    ext80 r;
    tenreal_dist_f_d(static_cast<int32_t>(df1), static_cast<int32_t>(df2), &f.bits(), &r.bits());
    return r;
}

// Array statistics over a span: tenreal_sum, _sum_square, _sum_mul (the
// shorter span's length), _mean_a, _mean_g, _variance.  An empty span gives
// +0 for the sums and the default NaN, with no flag, for the means and the
// variance.  More than INT32_MAX elements: std::length_error.
namespace detail {
inline int32_t count_of(std::size_t n) {
    if (n > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("tenreal: more than INT32_MAX elements");
    return static_cast<int32_t>(n);
}
template <class F>
inline ext80 over(F f, std::span<const ext80> xs, const ext80 &empty) {
    ext80 r = empty;
    f(as_ext80s(xs.data()), count_of(xs.size()), &r.bits());
    return r;
}
inline constexpr ext80 default_nan = ext80::from_parts(0x7FFF, 0xC000000000000000ull);
}  // namespace detail
inline ext80 sum(std::span<const ext80> xs) { return detail::over(tenreal_sum, xs, ext80{}); }
inline ext80 sum_square(std::span<const ext80> xs) { return detail::over(tenreal_sum_square, xs, ext80{}); }
inline ext80 sum_mul(std::span<const ext80> a, std::span<const ext80> b) {
    ext80 r{};
    tenreal_sum_mul(as_ext80s(a.data()), as_ext80s(b.data()), detail::count_of(std::min(a.size(), b.size())),
                    &r.bits());
    return r;
}
inline ext80 mean(std::span<const ext80> xs) { return detail::over(tenreal_mean_a, xs, detail::default_nan); }
inline ext80 geometric_mean(std::span<const ext80> xs) {
    return detail::over(tenreal_mean_g, xs, detail::default_nan);
}
inline ext80 variance(std::span<const ext80> xs) { return detail::over(tenreal_variance, xs, detail::default_nan); }

// ------------------------------------------------------------------------
// Constants.
// ------------------------------------------------------------------------

// The values of std::numbers, each the real number rounded to nearest at 64
// bits.  The exported tnr_const_* keep their own values: tnr_const_e is e
// as a double, widened, 0x4000:ADF85458A2BB4800, where numbers::e is the
// nearest extended value, 0x4000:ADF85458A2BB4A9B; tnr_const_pi is
// numbers::pi.
namespace numbers {
inline constexpr ext80 e = ext80::from_parts(0x4000, 0xADF85458A2BB4A9Bull);
inline constexpr ext80 log2e = ext80::from_parts(0x3FFF, 0xB8AA3B295C17F0BCull);
inline constexpr ext80 log10e = ext80::from_parts(0x3FFD, 0xDE5BD8A937287195ull);
inline constexpr ext80 pi = ext80::from_parts(0x4000, 0xC90FDAA22168C235ull);
inline constexpr ext80 inv_pi = ext80::from_parts(0x3FFD, 0xA2F9836E4E44152Aull);
inline constexpr ext80 inv_sqrtpi = ext80::from_parts(0x3FFE, 0x906EBA8214DB688Dull);
inline constexpr ext80 ln2 = ext80::from_parts(0x3FFE, 0xB17217F7D1CF79ACull);
inline constexpr ext80 ln10 = ext80::from_parts(0x4000, 0x935D8DDDAAA8AC17ull);
inline constexpr ext80 sqrt2 = ext80::from_parts(0x3FFF, 0xB504F333F9DE6484ull);
inline constexpr ext80 sqrt3 = ext80::from_parts(0x3FFF, 0xDDB3D742C265539Eull);
inline constexpr ext80 inv_sqrt3 = ext80::from_parts(0x3FFE, 0x93CD3A2C8198E269ull);
inline constexpr ext80 egamma = ext80::from_parts(0x3FFE, 0x93C467E37DB0C7A5ull);
inline constexpr ext80 phi = ext80::from_parts(0x3FFF, 0xCF1BBCDCBFA53E0Bull);
}  // namespace numbers

// ------------------------------------------------------------------------
// The unit's state.
// ------------------------------------------------------------------------

enum class rounding : uint16_t {
    to_nearest = TENREAL_CW_RC_NEAREST,
    downward = TENREAL_CW_RC_DOWN,
    upward = TENREAL_CW_RC_UP,
    toward_zero = TENREAL_CW_RC_ZERO,
};
enum class precision : uint16_t {
    bits24 = TENREAL_CW_PC_24,
    bits53 = TENREAL_CW_PC_53,
    bits64 = TENREAL_CW_PC_64,
};

// Loads a control word for the extent of a scope (tenreal_loadcw) and puts
// the caller's word back at its end (tenreal_storecw before, tenreal_loadcw
// after), however the scope is left, a C++ exception included.  From a
// rounding direction or a precision only, the caller's other fields stay.
// Flags raised inside stay raised.
class control_scope {
public:
    explicit control_scope(uint16_t control_word) noexcept : saved_(tenreal_storecw()) {
        tenreal_loadcw(control_word);
    }
    explicit control_scope(rounding r) noexcept : saved_(tenreal_storecw()) {
        tenreal_loadcw((saved_ & ~TENREAL_CW_RC) | static_cast<uint16_t>(r));
    }
    explicit control_scope(precision p) noexcept : saved_(tenreal_storecw()) {
        tenreal_loadcw((saved_ & ~TENREAL_CW_PC) | static_cast<uint16_t>(p));
    }
    control_scope(const control_scope &) = delete;
    control_scope &operator=(const control_scope &) = delete;
    ~control_scope() { tenreal_loadcw(saved_); }
    // The caller's word, as the unit reported it.
    uint16_t saved() const noexcept { return static_cast<uint16_t>(saved_); }

private:
    uint32_t saved_;
};

// The six sticky exception flags, typed.
namespace fe {
enum class flags : uint16_t {};
constexpr flags operator|(flags a, flags b) noexcept {
    return flags(static_cast<uint16_t>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b)));
}
constexpr flags operator&(flags a, flags b) noexcept {
    return flags(static_cast<uint16_t>(static_cast<uint16_t>(a) & static_cast<uint16_t>(b)));
}
constexpr flags operator~(flags a) noexcept {
    return flags(static_cast<uint16_t>(~static_cast<uint16_t>(a) & TENREAL_SW_FLAGS));
}
constexpr flags &operator|=(flags &a, flags b) noexcept { return a = a | b; }
constexpr flags &operator&=(flags &a, flags b) noexcept { return a = a & b; }
constexpr bool any(flags f) noexcept { return static_cast<uint16_t>(f) != 0; }

inline constexpr flags none{0};
inline constexpr flags invalid{TENREAL_SW_IE};
inline constexpr flags denormal{TENREAL_SW_DE};
inline constexpr flags divbyzero{TENREAL_SW_ZE};
inline constexpr flags overflow{TENREAL_SW_OE};
inline constexpr flags underflow{TENREAL_SW_UE};
inline constexpr flags inexact{TENREAL_SW_PE};
inline constexpr flags all{TENREAL_SW_FLAGS};

// The raised flags among mask (tenreal_exceptionflags; never traps).
inline flags test(flags mask = all) noexcept {
    return flags(static_cast<uint16_t>(tenreal_exceptionflags(static_cast<uint16_t>(mask))));
}
// Clears the flags in mask and keeps the others (tenreal_clear87, then
// tenreal_raise_exception for those kept with the condition bits; clearing
// invalid clears a stack fault too).
inline void clear(flags mask = all) noexcept {
    const uint32_t status = tenreal_get_status();
    uint32_t keep = status & TENREAL_SW_FLAGS & ~static_cast<uint32_t>(mask);
    if (keep & TENREAL_SW_IE) keep |= status & TENREAL_SW_SF;
    if (keep == 0) {
        tenreal_clear87();
    } else {
        tenreal_raise_exception(keep, status & TENREAL_SW_COND);
    }
}
// Raises the flags in mask beside those already raised
// (tenreal_raise_exception: an unmasked one traps inside the call).
inline void raise(flags mask) noexcept {
    const uint32_t status = tenreal_get_status();
    tenreal_raise_exception((status & (TENREAL_SW_FLAGS | TENREAL_SW_SF)) | static_cast<uint16_t>(mask),
                            status & TENREAL_SW_COND);
}
}  // namespace fe

// Result of a checked evaluation: the callable's value and the flags it
// raised.
template <class T>
struct checked_result {
    T value;
    fe::flags raised;
};
template <>
struct checked_result<void> {
    fe::flags raised;
};

// Runs f() with every exception masked (the caller's precision and rounding
// kept) and from clear flags, then puts the caller's control word and flags
// back as they were, also when f throws: returns f's value and the flags f
// raised.  Nothing traps inside, so nothing jumps over destructors.
namespace detail {
// Masks every exception and clears the flags; at the end records the flags
// raised and puts the caller's control word and flags back.
class masked_scope {
public:
    explicit masked_scope(fe::flags &raised) noexcept
        : control_(tenreal_storecw()), status_(tenreal_get_status()), raised_(raised) {
        tenreal_loadcw(control_ | TENREAL_CW_MASKS);
        tenreal_clear87();
    }
    masked_scope(const masked_scope &) = delete;
    masked_scope &operator=(const masked_scope &) = delete;
    ~masked_scope() {
        raised_ = fe::test();
        const uint32_t kept = status_ & (TENREAL_SW_FLAGS | TENREAL_SW_SF);
        if (kept)
            tenreal_raise_exception(kept, status_ & TENREAL_SW_COND);
        else
            tenreal_clear87();
        tenreal_loadcw(control_);
    }

private:
    uint32_t control_, status_;
    fe::flags &raised_;
};
}  // namespace detail

template <class F>
auto checked(F &&f) -> checked_result<std::invoke_result_t<F &>> {
    using R = std::invoke_result_t<F &>;
    fe::flags raised = fe::none;
    if constexpr (std::is_void_v<R>) {
        {
            detail::masked_scope scope(raised);
            f();
        }
        return checked_result<void>{raised};
    } else {
        auto run = [&]() -> R {
            detail::masked_scope scope(raised);
            return f();
        };
        R value = run();
        return checked_result<R>{std::move(value), raised};
    }
}

// ------------------------------------------------------------------------
// Text, through the bridge (tenreal_numtext_ldtoa, _ldtoa_f, _strtold and
// so numtext): shortest round-trip digits, correctly rounded digits under a
// precision, correctly rounded reading; never a trap, no flag.  A missing
// companion library gives errc::not_supported (std::system_error from
// to_string, failbit on streams).
//
// Layout as std::to_chars for long double: the plain form is the shorter
// of fixed and scientific (fixed on a tie), "inf", "-inf", "nan", "-nan".
// Differences: a NaN with a payload is written "nan(0x<payload>)" and a
// signalling one "snan(0x<payload>)" (both read back by from_chars, so
// every value round-trips), unsupported encodings "unsup(0x<20 hex
// digits>)" (not read back); hex form normalised to a leading 1 ("1.8p+1").
// ------------------------------------------------------------------------

namespace detail {
// numtext's result codes, as the bridge passes them on.
inline constexpr int32_t text_missing = -1;
inline constexpr int32_t text_no_number = 1;
inline constexpr int32_t text_overflow = 2;
inline constexpr int32_t text_underflow = 3;
inline constexpr int32_t text_truncated = 5;

// The shortest digits of a finite value: sign, digits without leading or
// trailing zeros, and the decimal exponent of the first digit.
struct decimal {
    bool negative = false;
    char digits[32] = {};
    int count = 0;
    int exponent = 0;
};

inline char lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads the companion's shortest text.  Returns false for a special value
// (text holds it in lower case) and true for a number (d filled).
inline bool shortest(const ext80 &x, char (&text)[32], decimal &d, int32_t &rc) noexcept {
    rc = tenreal_numtext_ldtoa(&x.bits(), text);
    if (rc != 0) return false;
    const char *p = text;
    d.negative = *p == '-';
    if (d.negative) ++p;
    if (!(*p >= '0' && *p <= '9')) {
        for (char *q = text; *q; ++q) *q = lower(*q);
        return false;
    }
    int point = -1, digits_seen = 0;
    for (; (*p >= '0' && *p <= '9') || *p == '.'; ++p) {
        if (*p == '.') {
            point = digits_seen;
            continue;
        }
        ++digits_seen;
        if (d.count == 0 && *p == '0') {
            continue;
        }
        d.digits[d.count++] = *p;
        if (d.count == 1) d.exponent = digits_seen - 1;  // provisional: position of the first digit
    }
    if (point < 0) point = digits_seen;
    int e10 = 0;
    if (*p == 'E' || *p == 'e') {
        ++p;
        const bool neg = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        for (; *p >= '0' && *p <= '9'; ++p) e10 = e10 * 10 + (*p - '0');
        if (neg) e10 = -e10;
    }
    if (d.count == 0) {  // a zero
        d.digits[d.count++] = '0';
        d.exponent = 0;
        return true;
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    d.exponent = point - 1 - d.exponent + e10;
    return true;
}

// Small writer into [first, last).
struct sink {
    char *p;
    char *last;
    bool ok = true;
    void put(char c) noexcept {
        if (p == last)
            ok = false;
        else
            *p++ = c;
    }
    void put(const char *s, std::size_t n) noexcept {
        for (std::size_t i = 0; i < n; ++i) put(s[i]);
    }
    void put(const char *s) noexcept { put(s, std::strlen(s)); }
};

inline std::size_t scientific_length(const decimal &d) noexcept {
    const int e = d.exponent < 0 ? -d.exponent : d.exponent;
    const std::size_t exp_digits = e >= 1000 ? 4 : e >= 100 ? 3 : 2;
    return (d.negative ? 1u : 0u) + static_cast<std::size_t>(d.count) + (d.count > 1 ? 1u : 0u) + 2u + exp_digits;
}
inline void write_scientific(sink &s, const decimal &d) noexcept {
    if (d.negative) s.put('-');
    s.put(d.digits[0]);
    if (d.count > 1) {
        s.put('.');
        s.put(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    s.put('e');
    s.put(d.exponent < 0 ? '-' : '+');
    char buf[8];
    int e = d.exponent < 0 ? -d.exponent : d.exponent, n = 0;
    do {
        buf[n++] = static_cast<char>('0' + e % 10);
        e /= 10;
    } while (e);
    if (n < 2) buf[n++] = '0';
    while (n) s.put(buf[--n]);
}
// Fixed notation of the shortest digits; an integral value beyond its
// digits is written with its exact digits (as std::to_chars does), from the
// companion's "%.0Lf".
inline bool write_fixed(sink &s, const ext80 &x, const decimal &d) noexcept {
    if (d.exponent >= d.count - 1) {
        char big[4960];
        if (tenreal_numtext_ldtoa_f(&x.bits(), "%.0Lf", 0, big, static_cast<int32_t>(sizeof big)) != 0) return false;
        s.put(big);
        return true;
    }
    if (d.negative) s.put('-');
    if (d.exponent < 0) {
        s.put("0.");
        for (int i = -1; i > d.exponent; --i) s.put('0');
        s.put(d.digits, static_cast<std::size_t>(d.count));
    } else {
        s.put(d.digits, static_cast<std::size_t>(d.exponent + 1));
        s.put('.');
        s.put(d.digits + d.exponent + 1, static_cast<std::size_t>(d.count - d.exponent - 1));
    }
    return true;
}
inline std::size_t fixed_length(const decimal &d) noexcept {
    const std::size_t sign = d.negative ? 1u : 0u;
    if (d.exponent < 0) return sign + 2u + static_cast<std::size_t>(-d.exponent - 1 + d.count);
    if (d.exponent >= d.count - 1) return sign + static_cast<std::size_t>(d.exponent + 1);
    return sign + static_cast<std::size_t>(d.count) + 1u;
}

inline std::to_chars_result fail(char *last, std::errc ec) noexcept { return {last, ec}; }
}  // namespace detail

// Shortest text that reads back to the same value: the shorter of fixed and
// scientific notation (fixed on a tie).
inline std::to_chars_result to_chars(char *first, char *last, const ext80 &x) noexcept {
    char text[32];
    detail::decimal d;
    int32_t rc = 0;
    const bool number = detail::shortest(x, text, d, rc);
    if (rc != 0) return detail::fail(last, std::errc::not_supported);
    detail::sink s{first, last};
    if (!number) {
        s.put(text);
    } else if (detail::fixed_length(d) <= detail::scientific_length(d)) {
        if (!detail::write_fixed(s, x, d)) return detail::fail(last, std::errc::not_supported);
    } else {
        detail::write_scientific(s, d);
    }
    if (!s.ok) return detail::fail(last, std::errc::value_too_large);
    return {s.p, std::errc{}};
}

// Shortest digits in the given notation: scientific, fixed, general (%g's
// choice: fixed for decimal exponents -4 to 5) or hex (all significant hex
// digits).
inline std::to_chars_result to_chars(char *first, char *last, const ext80 &x, std::chars_format fmt) noexcept;
// Under a precision, correctly rounded, as printf's %Le, %Lf, %Lg and %La.
inline std::to_chars_result to_chars(char *first, char *last, const ext80 &x, std::chars_format fmt,
                                     int precision);

namespace detail {
inline char conversion_of(std::chars_format fmt) noexcept {
    switch (fmt) {
    case std::chars_format::scientific:
        return 'e';
    case std::chars_format::fixed:
        return 'f';
    case std::chars_format::hex:
        return 'a';
    default:
        return 'g';
    }
}
// Formats x under "%<flags>.*L<conv>" (precision < 0: none) into out; the
// companion's result code.
inline int32_t format(const ext80 &x, const char *flags, char conv, int precision, char *out, int32_t size) noexcept {
    char fmt[16];
    std::size_t n = 0;
    fmt[n++] = '%';
    for (const char *f = flags; *f && n < 8; ++f) fmt[n++] = *f;
    if (precision >= 0) {
        fmt[n++] = '.';
        fmt[n++] = '*';
    }
    fmt[n++] = 'L';
    fmt[n++] = conv;
    fmt[n] = '\0';
    return tenreal_numtext_ldtoa_f(&x.bits(), fmt, precision, out, size);
}
inline std::to_chars_result copy_out(char *first, char *last, const char *text) noexcept {
    sink s{first, last};
    s.put(text);
    if (!s.ok) return fail(last, std::errc::value_too_large);
    return {s.p, std::errc{}};
}
// std::to_chars writes hex without "0x".
inline const char *strip_hex_prefix(char *text) noexcept {
    char *p = text;
    if (*p == '-') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        std::memmove(p, p + 2, std::strlen(p + 2) + 1);
    }
    return text;
}
}  // namespace detail

inline std::to_chars_result to_chars(char *first, char *last, const ext80 &x, std::chars_format fmt) noexcept {
    if (fmt == std::chars_format::hex) {
        char text[64];
        const int32_t rc = detail::format(x, "", 'a', -1, text, static_cast<int32_t>(sizeof text));
        if (rc == detail::text_missing) return detail::fail(last, std::errc::not_supported);
        if (rc != 0) return detail::fail(last, std::errc::value_too_large);
        return detail::copy_out(first, last, detail::strip_hex_prefix(text));
    }
    char text[32];
    detail::decimal d;
    int32_t rc = 0;
    const bool number = detail::shortest(x, text, d, rc);
    if (rc != 0) return detail::fail(last, std::errc::not_supported);
    detail::sink s{first, last};
    if (!number) {
        s.put(text);
    } else if (fmt == std::chars_format::scientific ||
               (fmt == std::chars_format::general && (d.exponent < -4 || d.exponent >= 6))) {
        detail::write_scientific(s, d);
    } else if (fmt == std::chars_format::fixed || fmt == std::chars_format::general) {
        if (!detail::write_fixed(s, x, d)) return detail::fail(last, std::errc::not_supported);
    } else {
        return to_chars(first, last, x);
    }
    if (!s.ok) return detail::fail(last, std::errc::value_too_large);
    return {s.p, std::errc{}};
}

inline std::to_chars_result to_chars(char *first, char *last, const ext80 &x, std::chars_format fmt,
                                     int precision) {
    if (precision < 0) precision = 6;  // as std::to_chars
    if (precision > 1000000) return detail::fail(last, std::errc::value_too_large);
    const std::ptrdiff_t room = last - first;
    // The text is written straight into the caller's buffer, with one byte
    // for the companion's terminator.
    char small[64];
    const bool direct = room >= static_cast<std::ptrdiff_t>(sizeof small);
    char *out = direct ? first : small;
    const int32_t size = direct ? static_cast<int32_t>(std::min<std::ptrdiff_t>(room, INT32_MAX))
                                : static_cast<int32_t>(sizeof small);
    int32_t rc = detail::format(x, "", detail::conversion_of(fmt), precision, out, size);
    std::string spare;
    if (rc == detail::text_truncated && room < INT32_MAX) {
        // no room for the terminator, perhaps: once more with one byte more
        spare.resize(static_cast<std::size_t>(room) + 1);
        out = spare.data();
        rc = detail::format(x, "", detail::conversion_of(fmt), precision, out, static_cast<int32_t>(room + 1));
    }
    if (rc == detail::text_missing) return detail::fail(last, std::errc::not_supported);
    if (rc != 0) return detail::fail(last, std::errc::value_too_large);
    if (fmt == std::chars_format::hex) detail::strip_hex_prefix(out);
    const std::size_t n = std::strlen(out);
    if (static_cast<std::ptrdiff_t>(n) > room) return detail::fail(last, std::errc::value_too_large);
    if (out != first) std::memcpy(first, out, n);
    return {first + n, std::errc{}};
}

// Reads a number as std::from_chars does for long double: no leading white
// space or "+", no "0x" prefix (the hex format reads hex digits without it),
// "inf", "infinity", "nan", "nan(...)" in any case and, beyond the standard,
// "snan(...)".  Correctly rounded to 64 bits.  Errors: invalid_argument (no
// number; ptr = first, value untouched), result_out_of_range (the text's
// magnitude overflows to infinity or underflows to zero: ptr past the
// number, value untouched), not_supported (no companion library).  A text
// whose value rounds to a denormal is read as that denormal.
inline std::from_chars_result from_chars(const char *first, const char *last, ext80 &value,
                                         std::chars_format fmt = std::chars_format::general) {
    const std::ptrdiff_t length = last - first;
    if (length <= 0 || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
        return {first, std::errc::invalid_argument};
    const bool negative = *first == '-';
    const char *body = first + (negative ? 1 : 0);
    const bool numeric = body < last && ((*body >= '0' && *body <= '9') || *body == '.' ||
                                         (fmt == std::chars_format::hex && std::isxdigit(static_cast<unsigned char>(*body))));
    // A terminated copy of the text, cut where the format ends the number.
    std::string copy;
    copy.reserve(static_cast<std::size_t>(length) + 3);
    if (negative) copy.push_back('-');
    if (fmt == std::chars_format::hex && numeric) copy.append("0x");
    std::size_t cut = static_cast<std::size_t>(last - body);
    if (numeric && fmt != std::chars_format::hex) {
        // "0x..." reads as 0 followed by other text.
        if (body + 1 < last && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) cut = 1;
        if (fmt == std::chars_format::fixed) {
            for (std::size_t i = 0; i < cut; ++i)
                if (body[i] == 'e' || body[i] == 'E') {
                    cut = i;
                    break;
                }
        }
    } else if (numeric) {
        if (body + 1 < last && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) cut = 1;
    }
    copy.append(body, cut);
    const std::size_t prefix = copy.size() - cut;  // characters not in the caller's text
    char *end = nullptr;
    ext80 r{};
    const int32_t rc = tenreal_numtext_strtold(copy.c_str(), &end, &r.bits());
    if (rc == detail::text_missing) return {first, std::errc::not_supported};
    if (rc == detail::text_no_number) return {first, std::errc::invalid_argument};
    std::size_t consumed = static_cast<std::size_t>(end - copy.c_str());
    consumed = consumed >= prefix ? consumed - prefix : 0;
    const char *ptr = body + consumed;
    if (fmt == std::chars_format::scientific && numeric) {
        bool has_exponent = false;
        for (const char *p = body; p < ptr; ++p) has_exponent |= (*p == 'e' || *p == 'E');
        if (!has_exponent) return {first, std::errc::invalid_argument};
    }
    if (rc == detail::text_overflow || (rc == detail::text_underflow && (r.sign_exponent() & 0x7FFF) == 0 &&
                                        r.significand() == 0))
        return {ptr, std::errc::result_out_of_range};
    value = r;
    return {ptr, std::errc{}};
}

// The shortest round-trip text (std::system_error with errc::not_supported
// when the companion library cannot be loaded).
inline std::string to_string(const ext80 &x) {
    char buf[4960];
    const auto r = to_chars(buf, buf + sizeof buf, x);
    if (r.ec != std::errc{}) throw std::system_error(std::make_error_code(r.ec), "tenreal::to_string");
    return std::string(buf, r.ptr);
}

// Insertion honours the stream's floatfield (none: the shortest round-trip
// text, the precision unused; fixed, scientific: that many digits; both,
// std::hexfloat: all significant hex digits, "0x1.8p+1"), showpos,
// showpoint, uppercase, width, fill and adjustfield.  A missing companion
// sets failbit.
template <class CharT, class Traits>
std::basic_ostream<CharT, Traits> &operator<<(std::basic_ostream<CharT, Traits> &os, const ext80 &x) {
    typename std::basic_ostream<CharT, Traits>::sentry ok(os);
    if (!ok) return os;
    const auto f = os.flags();
    const auto field = f & std::ios_base::floatfield;
    std::string text;
    text.resize(4960 + static_cast<std::size_t>(std::max<std::streamsize>(os.precision(), 0)));
    bool failed = false;
    if (field == std::ios_base::fmtflags{}) {
        const auto r = to_chars(text.data(), text.data() + text.size(), x);
        failed = r.ec != std::errc{};
        text.resize(failed ? 0 : static_cast<std::size_t>(r.ptr - text.data()));
        if (!failed && (f & std::ios_base::showpos) && text[0] != '-') text.insert(text.begin(), '+');
        if (f & std::ios_base::uppercase)
            for (char &c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    } else {
        char flags[4];
        std::size_t n = 0;
        if (f & std::ios_base::showpos) flags[n++] = '+';
        if (f & std::ios_base::showpoint) flags[n++] = '#';
        flags[n] = '\0';
        const bool upper = (f & std::ios_base::uppercase) != 0;
        char conv = field == std::ios_base::fixed ? 'f' : field == std::ios_base::scientific ? 'e' : 'a';
        if (upper) conv = static_cast<char>(conv - 'a' + 'A');
        const int prec = conv == 'a' || conv == 'A' ? -1 : static_cast<int>(std::min<std::streamsize>(
                                                               std::max<std::streamsize>(os.precision(), 0), 1000000));
        const int32_t rc = detail::format(x, flags, conv, prec, text.data(),
                                          static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX)));
        failed = rc != 0;
        text.resize(failed ? 0 : std::strlen(text.c_str()));
    }
    if (failed) {
        os.setstate(std::ios_base::failbit);
        return os;
    }
    const std::streamsize width = os.width();
    os.width(0);
    std::streamsize pad = width > static_cast<std::streamsize>(text.size())
                              ? width - static_cast<std::streamsize>(text.size())
                              : 0;
    const auto adjust = f & std::ios_base::adjustfield;
    std::size_t split = 0;  // where internal padding goes: after the sign and any 0x
    if (adjust == std::ios_base::internal) {
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) split = 1;
        if (text.size() >= split + 2 && text[split] == '0' && (text[split + 1] == 'x' || text[split + 1] == 'X'))
            split += 2;
    } else if (adjust != std::ios_base::left) {
        split = 0;
    } else {
        split = text.size();
    }
    const CharT fill = os.fill();
    auto put = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) os.rdbuf()->sputc(os.widen(text[i]));
    };
    put(0, split);
    for (; pad > 0; --pad) os.rdbuf()->sputc(fill);
    put(split, text.size());
    return os;
}

// Extraction skips white space (unless noskipws), takes the longest run of
// characters that can belong to a number ("1.5e-3", "-0x1p4", "inf",
// "nan(0x12)"), and reads it with the companion.  As the standard
// extractors: a text that is no number, or is not read whole, stores +0
// and sets failbit; an overflowing one stores the largest finite value of
// its sign and sets failbit; eofbit at the end of the input.  A missing
// companion sets failbit and leaves the value.
template <class CharT, class Traits>
std::basic_istream<CharT, Traits> &operator>>(std::basic_istream<CharT, Traits> &is, ext80 &x) {
    typename std::basic_istream<CharT, Traits>::sentry ok(is);
    if (!ok) return is;
    std::string token;
    auto *buf = is.rdbuf();
    std::ios_base::iostate state = std::ios_base::goodbit;
    bool in_paren = false, hex = false;
    for (;;) {
        const auto ci = buf->sgetc();
        if (Traits::eq_int_type(ci, Traits::eof())) {
            state |= std::ios_base::eofbit;
            break;
        }
        const char c = is.narrow(Traits::to_char_type(ci), '\0');
        const char prev = token.empty() ? '\0' : detail::lower(token.back());
        bool take;
        if (in_paren) {
            take = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ')';
            if (c == ')') in_paren = false;
        } else if (c == '+' || c == '-') {
            take = token.empty() || (!hex && prev == 'e') || (hex && prev == 'p');
        } else if (c == '(') {
            take = token.size() >= 3 && detail::lower(token[token.size() - 1]) == 'n' &&
                   detail::lower(token[token.size() - 2]) == 'a' && detail::lower(token[token.size() - 3]) == 'n';
            in_paren = take;
        } else {
            take = std::isalnum(static_cast<unsigned char>(c)) || c == '.';
            if (take && (c == 'x' || c == 'X') && prev == '0') hex = true;
        }
        if (!take || token.size() > 100000) break;
        token.push_back(c);
        buf->sbumpc();
    }
    char *end = nullptr;
    ext80 r{};
    const int32_t rc = token.empty() ? detail::text_no_number
                                     : tenreal_numtext_strtold(token.c_str(), &end, &r.bits());
    if (rc == detail::text_missing) {
        state |= std::ios_base::failbit;
    } else if (rc == detail::text_no_number || end != token.c_str() + token.size()) {
        x = ext80{};
        state |= std::ios_base::failbit;
    } else if (rc == detail::text_overflow) {
        x = ext80::from_parts(static_cast<uint16_t>((r.sign_exponent() & 0x8000u) | 0x7FFEu), ~uint64_t{0});
        state |= std::ios_base::failbit;
    } else {
        x = r;
    }
    is.setstate(state);
    return is;
}

}  // namespace tenreal

// ------------------------------------------------------------------------
// std::numeric_limits and std::hash.
// ------------------------------------------------------------------------

// The members of numeric_limits<long double> where that is the x87 format
// (checked below); the values equal tnr_const_epsilon, _min, _max,
// _hugeval (checked by the tests).  tinyness_before is false: the unit
// detects tininess after rounding.  traps is false: every exception is
// masked unless the caller unmasks it.
template <>
struct std::numeric_limits<tenreal::ext80> {
private:
    using T = tenreal::ext80;

public:
    static constexpr bool is_specialized = true;
    static constexpr T min() noexcept { return T::from_parts(0x0001, 0x8000000000000000ull); }
    static constexpr T max() noexcept { return T::from_parts(0x7FFE, 0xFFFFFFFFFFFFFFFFull); }
    static constexpr T lowest() noexcept { return T::from_parts(0xFFFE, 0xFFFFFFFFFFFFFFFFull); }
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr int radix = 2;
    static constexpr T epsilon() noexcept { return T::from_parts(0x3FC0, 0x8000000000000000ull); }
    static constexpr T round_error() noexcept { return T::from_parts(0x3FFE, 0x8000000000000000ull); }
    static constexpr int min_exponent = -16381;
    static constexpr int min_exponent10 = -4931;
    static constexpr int max_exponent = 16384;
    static constexpr int max_exponent10 = 4932;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = true;
    static constexpr std::float_denorm_style has_denorm = std::denorm_present;
    static constexpr bool has_denorm_loss = false;
    static constexpr T infinity() noexcept { return T::from_parts(0x7FFF, 0x8000000000000000ull); }
    static constexpr T quiet_NaN() noexcept { return T::from_parts(0x7FFF, 0xC000000000000000ull); }
    static constexpr T signaling_NaN() noexcept { return T::from_parts(0x7FFF, 0xA000000000000000ull); }
    static constexpr T denorm_min() noexcept { return T::from_parts(0x0000, 0x0000000000000001ull); }
    static constexpr bool is_iec559 = true;
    static constexpr bool is_bounded = true;
    static constexpr bool is_modulo = false;
    static constexpr bool traps = false;
    static constexpr bool tinyness_before = false;
    static constexpr std::float_round_style round_style = std::round_to_nearest;
};

#if TENREAL_LONG_DOUBLE_IS_X87
namespace tenreal::detail {
using L = std::numeric_limits<long double>;
using X = std::numeric_limits<ext80>;
static_assert(X::digits == L::digits && X::digits10 == L::digits10 && X::max_digits10 == L::max_digits10 &&
              X::is_signed == L::is_signed && X::is_integer == L::is_integer && X::is_exact == L::is_exact &&
              X::radix == L::radix && X::min_exponent == L::min_exponent &&
              X::min_exponent10 == L::min_exponent10 && X::max_exponent == L::max_exponent &&
              X::max_exponent10 == L::max_exponent10 && X::has_infinity == L::has_infinity &&
              X::has_quiet_NaN == L::has_quiet_NaN && X::has_signaling_NaN == L::has_signaling_NaN &&
              X::has_denorm == L::has_denorm && X::has_denorm_loss == L::has_denorm_loss &&
              X::is_iec559 == L::is_iec559 && X::is_bounded == L::is_bounded && X::is_modulo == L::is_modulo &&
              X::traps == L::traps && X::tinyness_before == L::tinyness_before &&
              X::round_style == L::round_style,
              "numeric_limits<ext80> are those of the x87 long double");
}  // namespace tenreal::detail
#endif

// Consistent with ==: +0 and -0 hash alike, and a pseudo-denormal as the
// normal number of the same value.
template <>
struct std::hash<tenreal::ext80> {
    std::size_t operator()(const tenreal::ext80 &x) const noexcept {
        uint64_t sig = x.significand();
        uint16_t se = x.sign_exponent();
        if ((se & 0x7FFF) == 0 && sig == 0) se = 0;
        if ((se & 0x7FFF) == 0 && (sig >> 63)) se = static_cast<uint16_t>(se | 1);
        uint64_t h = sig ^ (static_cast<uint64_t>(se) * 0x9E3779B97F4A7C15ull);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h);
    }
};

#endif  // TENREAL_HPP
