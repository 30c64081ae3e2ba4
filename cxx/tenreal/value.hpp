// SPDX-License-Identifier: MIT
/*
 * <tenreal/value.hpp>: the value types, their conversions, operators,
 * std::numeric_limits and std::hash.  Needs the tenreal library only.
 *
 * Two types hold the same 80-bit values:
 *
 *  - tenreal::ext80 is an Ext80: exactly 10 bytes, no alignment, trivially
 *    copyable, standard layout.  An array or a std::vector of ext80 is an
 *    Ext80 array for the C functions (as_ext80s(), from_ext80s()), and a
 *    file or a message of them has the C layout.  Every operation is one
 *    call of the exported C function named beside it, by address.  Use it
 *    to store, exchange and call the C interface.
 *
 *  - tenreal::reg80 is the type to compute with.  It holds its value the
 *    way the compiler holds a long double (16 bytes on x86-64, 12 on
 *    32-bit x86), so that values stay in the unit's registers between
 *    operations, and each operator is the x87 operation of its C function
 *    on those registers: the same FADD, FSUB, FMUL, FDIV, FSQRT (and FILD,
 *    FLD of a double) on the same operands, in the register forms that
 *    leave the values where the compiler keeps them; the comparisons
 *    FCOMI and FUCOMI, which compare and raise as the C functions' FCOMPP
 *    and FUCOMPP do; FCHS and FABS for the sign operations, which change
 *    the sign bit of any encoding as the C functions do in memory.
 *    Everything else stores the value into 10 bytes and calls the C
 *    function.  Generic code instantiated on
 *    reg80 runs at about the speed of long double (bench/cxx_bench) where
 *    ext80 pays for a call and a memory round trip per operation.  Only
 *    where long double is the x87 format (GCC and Clang on x86 and x86-64,
 *    MinGW); elsewhere reg80 is another name for ext80.
 *
 * Both give the C calls' results and flags bit for bit under every control
 * word (the tests check each operator and function against its C function
 * under all twelve precision and rounding controls, masked and unmasked).
 * Neither is touched by the compiler's own floating-point optimisation:
 * there is no compiler arithmetic on these values, so -ffast-math,
 * -frounding-math or constant folding change nothing (ext80(1) / 3 under
 * upward rounding is the unit's upward quotient).  reg80's instructions
 * are ordered with every call of an outside function (they read the state
 * that such a call may change, such as the control word and the flags),
 * so an operation never moves across tenreal_loadcw or a flag test.  Two
 * differences from ext80, both of reg80's register residence: an operation
 * whose result is never used may be left out by the compiler, as a long
 * double one may, and so raise nothing; and an unmasked exception traps at
 * the next x87 instruction that uses the result (at the latest when it is
 * stored, converted or compared; comparisons and conversions wait for their
 * own exceptions), not inside a C function.
 *
 * The two convert to each other implicitly and losslessly; an operation
 * mixing them is done in reg80.
 *
 * Conversions are those of the built-in floating types: implicit from every
 * integer type (bool and 128-bit integers included), float, double and
 * long double (lossless where long double is the x87 format); explicit to
 * them, integers by truncation toward zero whatever the rounding control,
 * with the results long double's conversion gives for out-of-range values
 * on x86 (see operator I below).  The conversion to long double is explicit
 * too, although lossless: implicit conversions both ways would make every
 * expression that mixes the two ambiguous.
 */
#ifndef TENREAL_VALUE_HPP
#define TENREAL_VALUE_HPP

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

#include "tenreal.h"

// Where long double is the x87 80-bit format (x86-64 Linux, 32-bit x86 with
// GCC or MinGW), ext80 converts to and from it by a bit copy and reg80 is
// register-resident.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && \
    __LDBL_MAX_EXP__ == 16384
#define TENREAL_LONG_DOUBLE_IS_X87 1
#else
#define TENREAL_LONG_DOUBLE_IS_X87 0
#endif

namespace tenreal {

inline constexpr bool long_double_is_x87 = TENREAL_LONG_DOUBLE_IS_X87 != 0;

class ext80;
#if TENREAL_LONG_DOUBLE_IS_X87
class reg80;
#else
using reg80 = ext80;
#endif

namespace detail {

// The integer types the conversions take: the standard ones and the 128-bit
// ones where the compiler has them, whether or not the standard library
// counts those as integral (it does only in the GNU dialects).
#if defined(__SIZEOF_INT128__)
template <class T>
concept int128 = std::same_as<std::remove_cv_t<T>, __int128> || std::same_as<std::remove_cv_t<T>, unsigned __int128>;
#else
template <class T>
concept int128 = false;
#endif
template <class T>
concept integer = (std::integral<T> && sizeof(T) <= 8) || int128<T>;
// Signedness of those types (the standard library's traits know the 128-bit
// ones only in the GNU dialects).
template <class T>
inline constexpr bool is_signed_integer = std::is_signed_v<T>
#if defined(__SIZEOF_INT128__)
                                          || std::same_as<std::remove_cv_t<T>, __int128>
#endif
    ;

inline constexpr uint16_t sign_bit = TENREAL_SIGN_BIT;
inline constexpr uint16_t exponent_mask = TENREAL_EXPONENT_MASK;
inline constexpr int exponent_bias = TENREAL_EXPONENT_BIAS;
inline constexpr uint64_t integer_bit = 0x8000000000000000ull;

constexpr Ext80 make_bits(uint16_t sign_exponent, uint64_t significand) noexcept {
    Ext80 e{};
    for (int i = 0; i < 8; ++i) e.b[i] = static_cast<uint8_t>(significand >> (8 * i));
    e.b[8] = static_cast<uint8_t>(sign_exponent);
    e.b[9] = static_cast<uint8_t>(sign_exponent >> 8);
    return e;
}
constexpr uint16_t sign_exponent_of(const Ext80 &e) noexcept { return static_cast<uint16_t>(e.b[8] | (e.b[9] << 8)); }
constexpr uint64_t significand_of(const Ext80 &e) noexcept {
    uint64_t s = 0;
    for (int i = 7; i >= 0; --i) s = (s << 8) | e.b[i];
    return s;
}
// A finite value with its integer bit: a normal number, a zero or a
// (pseudo-)denormal, read from the bytes (no flag).
constexpr bool is_number_bits(const Ext80 &e) noexcept {
    const uint16_t biased = sign_exponent_of(e) & exponent_mask;
    const uint64_t sig = significand_of(e);
    if (biased == exponent_mask) return false;
    return biased == 0 || (sig & integer_bit) != 0;
}
constexpr bool is_nan_bits(const Ext80 &e) noexcept {
    const uint64_t sig = significand_of(e);
    return (sign_exponent_of(e) & exponent_mask) == exponent_mask && (sig & integer_bit) && (sig << 1) != 0;
}
constexpr bool is_zero_bits(const Ext80 &e) noexcept {
    return (sign_exponent_of(e) & exponent_mask) == 0 && significand_of(e) == 0;
}
constexpr bool is_infinity_bits(const Ext80 &e) noexcept {
    return (sign_exponent_of(e) & exponent_mask) == exponent_mask && significand_of(e) == integer_bit;
}
constexpr bool is_signalling_bits(const Ext80 &e) noexcept {
    return is_nan_bits(e) && !(significand_of(e) & 0x4000000000000000ull);
}

// Raises the flags in mask beside those raised (tenreal_raise_exception:
// an unmasked one traps inside the call).
inline void raise_flags(uint32_t mask) noexcept {
    const uint32_t status = tenreal_get_status();
    tenreal_raise_exception((status & (TENREAL_SW_FLAGS | TENREAL_SW_SF)) | mask, status & TENREAL_SW_COND);
}

// The caller's control word with rounding toward zero for the extent of a
// scope: the x87 integer stores then truncate, as a C++ conversion does.
class chop_scope {
public:
    chop_scope() noexcept : saved_(tenreal_storecw()) {
        tenreal_loadcw((saved_ & ~TENREAL_CW_RC) | TENREAL_CW_RC_ZERO);
    }
    chop_scope(const chop_scope &) = delete;
    chop_scope &operator=(const chop_scope &) = delete;
    ~chop_scope() { tenreal_loadcw(saved_); }

private:
    uint32_t saved_;
};

// ---- integers to Ext80 ----

// Exact for every type up to 64 bits (the library's loaders raise nothing);
// a 128-bit integer is hi * 2^64 + lo with hi its upper half (signed for a
// signed type) and lo its lower half, both exact, summed by one
// tenreal_eadd: rounded once under the caller's control word, with
// precision when inexact.  That is the conversion long double has on x86.
template <integer I>
inline void load_integer(I v, Ext80 *dst) noexcept {
    if constexpr (std::same_as<std::remove_cv_t<I>, bool>) {
        tenreal_longto(v ? 1 : 0, dst);
    } else if constexpr (int128<I>) {
        Ext80 high, low;
        if constexpr (is_signed_integer<I>)
            tenreal_int64to(static_cast<int64_t>(v >> 64), &high);
        else
            tenreal_uint64to(static_cast<uint64_t>(v >> 64), &high);
        tenreal_ldexp(&high, 64, &high);
        tenreal_uint64to(static_cast<uint64_t>(v), &low);
        tenreal_eadd(&high, &low, dst);
    } else if constexpr (std::is_signed_v<I> && sizeof(I) <= 4) {
        tenreal_longto(static_cast<int32_t>(v), dst);
    } else if constexpr (sizeof(I) <= 4) {
        tenreal_ulongto(static_cast<uint32_t>(v), dst);
    } else if constexpr (std::is_signed_v<I>) {
        tenreal_int64to(static_cast<int64_t>(v), dst);
    } else {
        tenreal_uint64to(static_cast<uint64_t>(v), dst);
    }
}

// ---- Ext80 to integers: truncation toward zero ----

// The integer stores of the unit, under rounding toward zero, as long
// double's conversion uses them on x86: 32-bit (tenreal_tolong) for int
// and the 16-bit unsigned types, 64-bit (tenreal_toint64) for the 64-bit
// signed and the 32-bit unsigned types, and for the 16- and 8-bit signed
// types and the 8-bit unsigned ones the 16-bit store, whose out-of-range
// answer (the 16-bit integer indefinite, -32768, with invalid) is given
// here from the bytes without another flag.  The unsigned 64-bit type is
// tenreal_touint64 (which truncates itself).  Narrower types take the low
// bits of the store's result, so what does not fit wraps as it does for
// long double; what does not fit the store gives its integer indefinite
// with invalid.
template <class I>
inline I store16(const Ext80 *x) noexcept {
    const Ext80 &e = *x;
    const uint16_t se = sign_exponent_of(e);
    const int biased = se & exponent_mask;
    const uint64_t sig = significand_of(e);
    if (biased != exponent_mask && (sig & integer_bit) && biased >= exponent_bias + 15) {
        // |x| >= 2^15: in range only for x in (-32769, -32768]
        const bool fits = (se & sign_bit) && biased == exponent_bias + 15 && sig < 0x8001000000000000ull;
        if (!fits) {
            raise_flags(TENREAL_SW_IE);
            return static_cast<I>(static_cast<int16_t>(INT16_MIN));
        }
    }
    int32_t v;
    {
        chop_scope chop;
        v = tenreal_tolong(x);
    }
    if (v == INT32_MIN) v = INT16_MIN;  // the indefinite of an unordered or unsupported x
    return static_cast<I>(static_cast<int16_t>(v));
}

#if defined(__SIZEOF_INT128__)
// The 128-bit conversions of long double, value for value: truncation of
// x when it fits; x >= 2^128 (and x <= -2^128 for the signed type) gives 0
// and an infinity 0, both with invalid; a NaN or an unsupported encoding
// gives 2^127 + 2^63 (both halves 0x8000000000000000) with invalid; the
// signed type takes an unsigned value in [2^127, 2^128) as it stands
// (wrapping) and a negative one by negation; the unsigned type gives 0 for
// every negative x without a flag.  Flags: precision when x is not an
// integer, invalid as said (long double's runtime conversion raises
// precision for some exact values as well).
template <class I>
inline I store128(const Ext80 *x) noexcept {
    using U = unsigned __int128;
    const Ext80 &e = *x;
    const uint16_t se = sign_exponent_of(e);
    const int biased = se & exponent_mask;
    const bool negative = (se & sign_bit) != 0;
    if (!is_number_bits(e)) {
        raise_flags(TENREAL_SW_IE);
        const bool infinite = biased == exponent_mask && significand_of(e) == integer_bit;
        if (infinite) return I(0);
        return static_cast<I>((U(integer_bit) << 64) | integer_bit);
    }
    if (negative && !is_signed_integer<I> && (biased != 0 || significand_of(e) != 0)) return I(0);
    if (biased >= exponent_bias + 128) {
        raise_flags(TENREAL_SW_IE);
        return I(0);
    }
    Ext80 t;
    if (negative)
        tenreal_ceil(x, &t);
    else
        tenreal_floor(x, &t);
    const int tb = sign_exponent_of(t) & exponent_mask;
    const uint64_t sig = significand_of(t);
    U magnitude = 0;
    if (sig != 0 && tb >= exponent_bias) {
        const int shift = tb - exponent_bias - 63;
        magnitude = shift >= 0 ? U(sig) << shift : U(sig >> -shift);
    }
    return static_cast<I>(negative ? U(0) - magnitude : magnitude);
}
#endif

template <integer I>
inline I truncate_to(const Ext80 *x) noexcept {
    using T = std::remove_cv_t<I>;
    if constexpr (int128<T>) {
#if defined(__SIZEOF_INT128__)
        return store128<T>(x);
#endif
    } else if constexpr (sizeof(T) == 1 || (sizeof(T) == 2 && std::is_signed_v<T>)) {
        return store16<T>(x);
    } else if constexpr (sizeof(T) == 2 || (sizeof(T) == 4 && std::is_signed_v<T>)) {
        chop_scope chop;
        return static_cast<T>(tenreal_tolong(x));
    } else if constexpr (sizeof(T) == 4 || std::is_signed_v<T>) {
        chop_scope chop;
        return static_cast<T>(tenreal_toint64(x));
    } else {
        return static_cast<T>(tenreal_touint64(x));
    }
}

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

// ------------------------------------------------------------------------
// ext80
// ------------------------------------------------------------------------

class ext80 {
public:
    // Value-initialised (ext80{} or ext80()) is +0; default-initialised is
    // left unset, as for long double.
    ext80() = default;

    // Every integer type, exactly up to 64 bits whatever the precision
    // control (tenreal_longto, _ulongto, _int64to, _uint64to: they raise
    // nothing; bool gives 0 or 1; long double's own conversion of an
    // unsigned 64-bit value from 2^63 on rounds under a reduced precision);
    // a 128-bit one rounded once under the caller's control word (see
    // detail::load_integer; the runtime's conversion for long double rounds
    // twice there under a reduced precision).
    template <detail::integer I>
    ext80(I v) noexcept {
        detail::load_integer(v, &u_.bits);
    }
    // double and float through tenreal_doubleto: exact, with the denormal
    // operand flag for a denormal and invalid for a signalling NaN, which
    // arrives quieted.  A float is widened to double by the compiler first
    // (a signalling float NaN is quieted there, on x86-64 by the SSE unit,
    // so the x87 raises nothing for it).
    ext80(double v) noexcept { tenreal_doubleto(v, &u_.bits); }
    ext80(float v) noexcept { tenreal_doubleto(static_cast<double>(v), &u_.bits); }
    // long double: a bit copy where it is this format (every encoding kept,
    // nothing raised); elsewhere it is a double.
    ext80(long double v) noexcept {
#if TENREAL_LONG_DOUBLE_IS_X87
        std::memcpy(&u_.bits, &v, sizeof u_.bits);
#else
        tenreal_doubleto(static_cast<double>(v), &u_.bits);
#endif
    }
#if defined(__SIZEOF_FLOAT128__) && TENREAL_LONG_DOUBLE_IS_X87
    // __float128 (GCC and Clang on x86): the compiler's own conversion to
    // long double (its runtime's, rounding to 64 bits), then as above.
    template <std::same_as<__float128> Q>
    ext80(Q v) noexcept : ext80(static_cast<long double>(v)) {}
#endif
#if TENREAL_LONG_DOUBLE_IS_X87
    ext80(const reg80 &v) noexcept;
#endif

    // Explicit conversions.  long double: a bit copy (where it is this
    // format; elsewhere as double).  double: tenreal_todouble, correctly
    // rounded under the caller's rounding control with the store's flags.
    // float: that double converted by the compiler, so rounded twice (a
    // value within a float's half ulp of a float halfway point by less than
    // a double's half ulp can round differently from a direct rounding).
    explicit operator long double() const noexcept {
#if TENREAL_LONG_DOUBLE_IS_X87
        long double r = 0;
        std::memcpy(&r, &u_.bits, sizeof u_.bits);
        return r;
#else
        return tenreal_todouble(&u_.bits);
#endif
    }
    explicit operator double() const noexcept { return tenreal_todouble(&u_.bits); }
    explicit operator float() const noexcept { return static_cast<float>(tenreal_todouble(&u_.bits)); }
    // Integers: truncation toward zero under the caller's precision and
    // masks, through the unit's integer stores as long double's conversion
    // does it (detail::truncate_to): precision for a non-integral x, the
    // integer indefinite with invalid where the store does not fit, and the
    // low bits of a wider store for the narrower types.  64-bit unsigned:
    // tenreal_touint64 (a NaN gives 0 with invalid, where GCC's own
    // conversion of long double gives 2^63).  128-bit: see
    // detail::store128.
    template <detail::integer I>
        requires(!std::same_as<std::remove_cv_t<I>, bool>)
    explicit operator I() const noexcept {
        return detail::truncate_to<I>(&u_.bits);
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
        return from_bits(detail::make_bits(sign_exponent, significand));
    }
    constexpr const Ext80 &bits() const noexcept { return u_.bits; }
    constexpr Ext80 &bits() noexcept { return u_.bits; }
    constexpr uint16_t sign_exponent() const noexcept { return detail::sign_exponent_of(u_.bits); }
    constexpr uint64_t significand() const noexcept { return detail::significand_of(u_.bits); }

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
    friend bool operator==(const ext80 &a, const ext80 &b) noexcept {
        return tenreal_ucomp(&a.u_.bits, &b.u_.bits) == 0;
    }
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

#if TENREAL_LONG_DOUBLE_IS_X87
// ------------------------------------------------------------------------
// reg80
// ------------------------------------------------------------------------

namespace detail {
// What the unit's control and status words are to the compiler: every
// arithmetic block reads this variable (an "m" operand the instructions
// never touch), so the compiler keeps each block after the calls before it
// and before the calls after it, since any outside function may write a
// global variable; between two calls it may share or drop identical blocks,
// which is harmless as the control word cannot change there.  It is never
// read or written at run time.
#if defined(__ELF__)
__attribute__((visibility("hidden")))
#endif
inline int fpu_state = 0;

using ld = long double;

// ---- moves: exact, no flag, no dependence on the control word ----
inline ld load(const Ext80 &e) noexcept {
    ld r;
    asm("fldt %1" : "=t"(r) : "m"(e));
    return r;
}
inline void store(ld v, Ext80 &e) noexcept { asm("fstpt %0" : "=m"(e) : "t"(v) : "st"); }
inline ld one() noexcept {
    ld r;
    asm("fld1" : "=t"(r));
    return r;
}
}  // namespace detail

class reg80 {
public:
    // Value-initialised is +0; default-initialised is left unset.
    reg80() = default;

    // From the other type: FLD of the 10 bytes, exact for every encoding,
    // raising nothing.
    reg80(const ext80 &v) noexcept : v_(detail::load(v.bits())) {}
    // From long double: a copy (every encoding kept, nothing raised).
    constexpr reg80(long double v) noexcept : v_(v) {}
    // From double: FLD of the double, the instruction of tenreal_doubleto
    // (denormal operand for a denormal, invalid and quieted for a signalling
    // NaN); float as for ext80, through double.
    reg80(double v) noexcept {
        asm("fldl %1" : "=t"(v_) : "m"(v), "m"(detail::fpu_state));
    }
    reg80(float v) noexcept : reg80(static_cast<double>(v)) {}
#if defined(__SIZEOF_FLOAT128__)
    // __float128: as for ext80, the compiler's conversion to long double.
    template <std::same_as<__float128> Q>
    reg80(Q v) noexcept : v_(static_cast<long double>(v)) {}
#endif
    // Integers: FILD of the 32- or 64-bit integer, the instructions of
    // tenreal_longto, _ulongto and _int64to (exact, nothing raised); the
    // other types through the 10 bytes the C loaders write.
    template <detail::integer I>
    reg80(I v) noexcept {
        using T = std::remove_cv_t<I>;
        if constexpr (std::same_as<T, bool> || (std::is_signed_v<T> && sizeof(T) <= 4)) {
            const int32_t i = static_cast<int32_t>(v);
            asm("fildl %1" : "=t"(v_) : "m"(i));
        } else if constexpr (!detail::int128<T> && (std::is_signed_v<T> || sizeof(T) <= 4)) {
            const int64_t i = static_cast<int64_t>(v);
            asm("fildll %1" : "=t"(v_) : "m"(i));
        } else {
            Ext80 e;
            detail::load_integer(v, &e);
            v_ = detail::load(e);
        }
    }

    explicit constexpr operator long double() const noexcept { return v_; }
    // As for ext80: what tenreal_todouble does.  On x86-64 its FST to a
    // double and a wait; on 32-bit x86 it returns the value unrounded on the
    // unit's stack, for the caller's own conversion to narrow, so that is
    // the conversion here.  float through double.
    explicit operator double() const noexcept {
#if defined(__i386__)
        return static_cast<double>(v_);
#else
        double d;
        asm("fstl %0\n\tfwait" : "=m"(d) : "t"(v_), "m"(detail::fpu_state));
        return d;
#endif
    }
    explicit operator float() const noexcept { return static_cast<float>(static_cast<double>(*this)); }
    template <detail::integer I>
        requires(!std::same_as<std::remove_cv_t<I>, bool>)
    explicit operator I() const noexcept {
        const Ext80 e = bits();
        return detail::truncate_to<I>(&e);
    }
    // x != 0 by FUCOMI with +0 (the comparison of tenreal_ucomp).
    explicit operator bool() const noexcept;

    static reg80 from_bits(const Ext80 &bits) noexcept { return reg80(ext80::from_bits(bits)); }
    static reg80 from_parts(uint16_t sign_exponent, uint64_t significand) noexcept {
        return from_bits(detail::make_bits(sign_exponent, significand));
    }
    // The 10 bytes (FSTP of a copy: exact, nothing raised).
    Ext80 bits() const noexcept {
        Ext80 e;
        detail::store(v_, e);
        return e;
    }
    uint16_t sign_exponent() const noexcept { return detail::sign_exponent_of(bits()); }
    uint64_t significand() const noexcept { return detail::significand_of(bits()); }
    // The value as the compiler's long double (no conversion).
    constexpr long double value() const noexcept { return v_; }

    // Arithmetic: the instructions of tenreal_eadd, _esub, _emul, _ediv on
    // the register operands, a op b with a the first operand.  Unary minus
    // FCHS and (cmath) fabs FABS: the sign bit of any encoding, raising
    // nothing, as tenreal_echsign and tenreal_eabs.
    friend reg80 operator+(const reg80 &a, const reg80 &b) noexcept {
        reg80 r;
        asm("faddp" : "=t"(r.v_) : "0"(a.v_), "u"(b.v_), "m"(detail::fpu_state) : "st(1)");
        return r;
    }
    friend reg80 operator-(const reg80 &a, const reg80 &b) noexcept {
        reg80 r;
        asm("fsubp" : "=t"(r.v_) : "0"(a.v_), "u"(b.v_), "m"(detail::fpu_state) : "st(1)");
        return r;
    }
    // The register form that keeps the second operand: a factor used again
    // (Horner's x) stays in its register.
    friend reg80 operator*(const reg80 &a, const reg80 &b) noexcept {
        reg80 r;
        asm("fmul %2, %0" : "=&t"(r.v_) : "0"(a.v_), "f"(b.v_), "m"(detail::fpu_state));
        return r;
    }
    friend reg80 operator/(const reg80 &a, const reg80 &b) noexcept {
        reg80 r;
        asm("fdivp" : "=t"(r.v_) : "0"(a.v_), "u"(b.v_), "m"(detail::fpu_state) : "st(1)");
        return r;
    }
    friend reg80 operator-(const reg80 &a) noexcept {
        reg80 r;
        asm("fchs" : "=t"(r.v_) : "0"(a.v_));
        return r;
    }
    friend reg80 operator+(const reg80 &a) noexcept { return a; }
    reg80 &operator+=(const reg80 &b) noexcept { return *this = *this + b; }
    reg80 &operator-=(const reg80 &b) noexcept { return *this = *this - b; }
    reg80 &operator*=(const reg80 &b) noexcept { return *this = *this * b; }
    reg80 &operator/=(const reg80 &b) noexcept { return *this = *this / b; }
    // x + 1 and x - 1, with 1 from FLD1, as tenreal_inc and tenreal_dec.
    reg80 &operator++() noexcept { return *this = *this + reg80(detail::one()); }
    reg80 &operator--() noexcept { return *this = *this - reg80(detail::one()); }
    reg80 operator++(int) noexcept {
        const reg80 old = *this;
        ++*this;
        return old;
    }
    reg80 operator--(int) noexcept {
        const reg80 old = *this;
        --*this;
        return old;
    }

    // Comparisons, as ext80's: == by FUCOMI (the quiet comparison of
    // tenreal_ucomp), the ordered ones by FCOMI (tenreal_comp's signalling
    // comparison); each waits, so an unmasked invalid operation traps
    // inside the comparison.
    friend bool operator==(const reg80 &a, const reg80 &b) noexcept {
        bool z, p;
        asm("fucomi %%st(1), %%st\n\tfwait" : "=@ccz"(z), "=@ccp"(p) : "t"(a.v_), "u"(b.v_), "m"(detail::fpu_state));
        return z && !p;
    }
    friend bool operator<(const reg80 &a, const reg80 &b) noexcept { return greater(b, a); }
    friend bool operator>(const reg80 &a, const reg80 &b) noexcept { return greater(a, b); }
    friend bool operator<=(const reg80 &a, const reg80 &b) noexcept { return greater_equal(b, a); }
    friend bool operator>=(const reg80 &a, const reg80 &b) noexcept { return greater_equal(a, b); }
    friend std::partial_ordering operator<=>(const reg80 &a, const reg80 &b) noexcept {
        bool z, p, c;
        asm("fcomi %%st(1), %%st\n\tfwait"
            : "=@ccz"(z), "=@ccp"(p), "=@ccc"(c)
            : "t"(a.v_), "u"(b.v_), "m"(detail::fpu_state));
        if (p) return std::partial_ordering::unordered;
        if (z) return std::partial_ordering::equivalent;
        return c ? std::partial_ordering::less : std::partial_ordering::greater;
    }

    // Mixed with ext80: done in reg80 (the ext80 operand loaded exactly).
#define TENREAL_REG80_MIXED(op)                                                   \
    template <std::same_as<ext80> E>                                              \
    friend auto operator op(const reg80 &a, const E &b) noexcept {                \
        return a op reg80(b);                                                     \
    }                                                                             \
    template <std::same_as<ext80> E>                                              \
    friend auto operator op(const E &a, const reg80 &b) noexcept {                \
        return reg80(a) op b;                                                     \
    }
    TENREAL_REG80_MIXED(+)
    TENREAL_REG80_MIXED(-)
    TENREAL_REG80_MIXED(*)
    TENREAL_REG80_MIXED(/)
    TENREAL_REG80_MIXED(==)
    TENREAL_REG80_MIXED(<)
    TENREAL_REG80_MIXED(>)
    TENREAL_REG80_MIXED(<=)
    TENREAL_REG80_MIXED(>=)
    TENREAL_REG80_MIXED(<=>)
#undef TENREAL_REG80_MIXED

private:
    // a > b: FCOMI of a with b, "above" (an unordered pair is not).
    static bool greater(const reg80 &a, const reg80 &b) noexcept {
        bool r;
        asm("fcomi %%st(1), %%st\n\tfwait" : "=@cca"(r) : "t"(a.v_), "u"(b.v_), "m"(detail::fpu_state));
        return r;
    }
    // a >= b: "above or equal", the carry flag alone, made a byte inside the
    // block (as a flag output GCC may hand it to an x87 conditional move
    // that it spells with a mnemonic the assembler does not know).
    static bool greater_equal(const reg80 &a, const reg80 &b) noexcept {
        bool r;
        asm("fcomi %%st(1), %%st\n\tfwait\n\tsetae %0" : "=q"(r) : "t"(a.v_), "u"(b.v_), "m"(detail::fpu_state) : "cc");
        return r;
    }

    long double v_;
};

inline ext80::ext80(const reg80 &v) noexcept { u_.bits = v.bits(); }

inline reg80::operator bool() const noexcept { return !(*this == reg80(ext80{})); }

static_assert(sizeof(reg80) == sizeof(long double) && std::is_trivially_copyable_v<reg80>);
#endif  // TENREAL_LONG_DOUBLE_IS_X87

// ext80 or reg80.
template <class T>
concept value = std::same_as<T, ext80> || std::same_as<T, reg80>;

namespace detail {
// The type an operation on a and b is done in: reg80 when either is one,
// else ext80.  The other operand may be any arithmetic type.
template <class A, class B>
concept operands = (value<A> || std::is_arithmetic_v<A> || int128<A>) && (value<B> || std::is_arithmetic_v<B> || int128<B>) &&
                   (value<A> || value<B>);
template <class A, class B>
using common = std::conditional_t<std::same_as<A, reg80> || std::same_as<B, reg80>, reg80, ext80>;
}  // namespace detail

}  // namespace tenreal

// ------------------------------------------------------------------------
// std::numeric_limits and std::hash.
// ------------------------------------------------------------------------

namespace tenreal::detail {
// The members of numeric_limits<long double> where that is the x87 format
// (checked below); the values are tnr_const_epsilon, _min, _max, _hugeval
// (checked by the tests).  tinyness_before is false: the unit detects
// tininess after rounding.  traps is false: every exception is masked
// unless the caller unmasks it.
template <class T>
struct x87_limits {
    static constexpr bool is_specialized = true;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr int radix = 2;
    static constexpr int min_exponent = -16381;
    static constexpr int min_exponent10 = -4931;
    static constexpr int max_exponent = 16384;
    static constexpr int max_exponent10 = 4932;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = true;
    static constexpr std::float_denorm_style has_denorm = std::denorm_present;
    static constexpr bool has_denorm_loss = false;
    static constexpr bool is_iec559 = true;
    static constexpr bool is_bounded = true;
    static constexpr bool is_modulo = false;
    static constexpr bool traps = false;
    static constexpr bool tinyness_before = false;
    static constexpr std::float_round_style round_style = std::round_to_nearest;

    static constexpr T min() noexcept { return T::from_parts(0x0001, 0x8000000000000000ull); }
    static constexpr T max() noexcept { return T::from_parts(0x7FFE, 0xFFFFFFFFFFFFFFFFull); }
    static constexpr T lowest() noexcept { return T::from_parts(0xFFFE, 0xFFFFFFFFFFFFFFFFull); }
    static constexpr T epsilon() noexcept { return T::from_parts(0x3FC0, 0x8000000000000000ull); }
    static constexpr T round_error() noexcept { return T::from_parts(0x3FFE, 0x8000000000000000ull); }
    static constexpr T infinity() noexcept { return T::from_parts(0x7FFF, 0x8000000000000000ull); }
    // the library's default NaN
    static constexpr T quiet_NaN() noexcept {
        return T::from_parts(TENREAL_DEFAULT_NAN_SIGN_EXPONENT, TENREAL_DEFAULT_NAN_SIGNIFICAND);
    }
    static constexpr T signaling_NaN() noexcept { return T::from_parts(0x7FFF, 0xA000000000000000ull); }
    static constexpr T denorm_min() noexcept { return T::from_parts(0x0000, 0x0000000000000001ull); }
};
}  // namespace tenreal::detail

template <>
struct std::numeric_limits<tenreal::ext80> : tenreal::detail::x87_limits<tenreal::ext80> {};

#if TENREAL_LONG_DOUBLE_IS_X87
// reg80's values are long double's own (the same bits: constants the
// compiler can fold into loads).
template <>
struct std::numeric_limits<tenreal::reg80> : tenreal::detail::x87_limits<tenreal::reg80> {
private:
    using L = std::numeric_limits<long double>;
    using T = tenreal::reg80;

public:
    static constexpr T min() noexcept { return T(L::min()); }
    static constexpr T max() noexcept { return T(L::max()); }
    static constexpr T lowest() noexcept { return T(L::lowest()); }
    static constexpr T epsilon() noexcept { return T(L::epsilon()); }
    static constexpr T round_error() noexcept { return T(L::round_error()); }
    static constexpr T infinity() noexcept { return T(L::infinity()); }
    static constexpr T quiet_NaN() noexcept { return T(L::quiet_NaN()); }
    static constexpr T signaling_NaN() noexcept { return T(L::signaling_NaN()); }
    static constexpr T denorm_min() noexcept { return T(L::denorm_min()); }
};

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
        if ((se & TENREAL_EXPONENT_MASK) == 0 && sig == 0) se = 0;
        if ((se & TENREAL_EXPONENT_MASK) == 0 && (sig >> 63)) se = static_cast<uint16_t>(se | 1);
        uint64_t h = sig ^ (static_cast<uint64_t>(se) * 0x9E3779B97F4A7C15ull);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h);
    }
};
#if TENREAL_LONG_DOUBLE_IS_X87
template <>
struct std::hash<tenreal::reg80> {
    std::size_t operator()(const tenreal::reg80 &x) const noexcept { return std::hash<tenreal::ext80>{}(x); }
};
#endif

#endif  // TENREAL_VALUE_HPP
