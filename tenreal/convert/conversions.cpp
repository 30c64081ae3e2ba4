// SPDX-License-Identifier: MIT
// Conversions between Ext80 and the machine's integers and doubles.
//
// Loaders widen exactly.  The plain converters narrow as the x87 stores do
// (rounding under the caller's control word, the integer indefinite and
// invalid operation for what does not fit), and end with a wait so that an
// exception the caller unmasked is delivered inside the call.  The
// saturating converters are composed of the exported primitives and leave
// the flags clear and the caller's control word in force.
#include "core/x87.h"

using namespace tnr;

namespace {

constexpr Ext80 kTwo31 = {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x1E, 0x40}};         // 2^31
constexpr Ext80 kTwo63 = {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x3E, 0x40}};         // 2^63
constexpr Ext80 kInt32Max = {{0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x1D, 0x40}};  // 2^31 - 1
constexpr Ext80 kInt32Min = {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x1E, 0xC0}};      // -2^31
constexpr Ext80 kUInt32Max = {{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x1E, 0x40}};  // 2^32 - 1

// Ordered compare of x with bound under the caller's control word (a NaN or
// an unsupported encoding raises invalid here): true when x < bound.
inline bool below(const Ext80 *x, const Ext80 *bound) {
    uint16_t sw;
    asm volatile(
        "fldt %1\n\t"
        "fldt %2\n\t"
        "fcompp\n\t"
        "fstsw %0"
        : "=a"(sw)
        : "m"(*bound), "m"(*x));
    return (sw & (TENREAL_SW_C0 | TENREAL_SW_C2 | TENREAL_SW_C3)) == TENREAL_SW_C0;
}

// Signed integer stores of x, or of x - offset (exact under 64-bit
// precision for the values that fit), under the control word in force.
inline int32_t store_int32(const Ext80 *x) {
    int32_t r;
    asm volatile(
        "fldt %1\n\t"
        "fistpl %0"
        : "=m"(r)
        : "m"(*x));
    return r;
}

inline int32_t store_int32_less(const Ext80 *x, const Ext80 *offset) {
    int32_t r;
    asm volatile(
        "fldt %2\n\t"
        "fldt %1\n\t"
        "fsubp\n\t"
        "fistpl %0"
        : "=m"(r)
        : "m"(*x), "m"(*offset));
    return r;
}

inline int64_t store_int64(const Ext80 *x) {
    int64_t r;
    asm volatile(
        "fldt %1\n\t"
        "fistpll %0"
        : "=m"(r)
        : "m"(*x));
    return r;
}

inline int64_t store_int64_less(const Ext80 *x, const Ext80 *offset) {
    int64_t r;
    asm volatile(
        "fldt %2\n\t"
        "fldt %1\n\t"
        "fsubp\n\t"
        "fistpll %0"
        : "=m"(r)
        : "m"(*x), "m"(*offset));
    return r;
}

// The frame of the saturating converters: the caller's word is saved and
// 0x0F3F loaded through the exported control functions; on the way out every
// flag is cleared and the caller's word put back.
class SaturatingFrame {
public:
    SaturatingFrame() : saved_(tenreal_storecw()) { tenreal_loadcw(TENREAL_CW_TRUNC); }
    ~SaturatingFrame() {
        if (!cleared_) tenreal_clear87();
        tenreal_loadcw(saved_);
    }
    SaturatingFrame(const SaturatingFrame &) = delete;
    SaturatingFrame &operator=(const SaturatingFrame &) = delete;

    // t = x truncated toward zero, with the flags cleared right after.  The
    // rounding is the only step of the computed case that can raise a flag
    // (precision); the comparisons of an integer with the exact bounds and
    // the store of an integer in range raise nothing, so the flags stay
    // clear to the end.  Clearing here rather than after the comparisons
    // gives the same final state, and avoids a clear that follows a status
    // store made while a fresh flag was set, which some units make several
    // times slower (bench/reference_bench, BM_saturating_bare_frame).
    void truncate(const Ext80 *x, Ext80 *t) {
        tenreal_eint(x, t);
        tenreal_clear87();
        cleared_ = true;
    }

private:
    uint32_t saved_;
    bool cleared_ = false;
};

enum class Saturation { nan_or_small, plus_infinity, minus_infinity, finite };

// The class decision shared by the four: NaNs, unsupported encodings and
// denormals give 0, infinities the bound of their sign, zeros and normal
// values are computed.
Saturation saturation_class(const Ext80 *x) {
    switch (tenreal_examine(x)) {
    case TENREAL_CLASS_INFINITY: return Saturation::plus_infinity;
    case TENREAL_CLASS_NEG_INFINITY: return Saturation::minus_infinity;
    case TENREAL_CLASS_NORMAL:
    case TENREAL_CLASS_NEG_NORMAL:
    case TENREAL_CLASS_ZERO:
    case TENREAL_CLASS_NEG_ZERO: return Saturation::finite;
    default: return Saturation::nan_or_small;
    }
}

template <class T, T(TENREAL_CALL *Convert)(const Ext80 *)>
T saturate_signed(const Ext80 *x, const Ext80 *max, const Ext80 *min, T tmax, T tmin) {
    SaturatingFrame frame;
    switch (saturation_class(x)) {
    case Saturation::plus_infinity: return tmax;
    case Saturation::minus_infinity: return tmin;
    case Saturation::nan_or_small: return 0;
    case Saturation::finite: break;
    }
    Ext80 t;
    frame.truncate(x, &t);
    if (tenreal_comp(&t, max) > 0) return tmax;
    if (tenreal_comp(&t, min) < 0) return tmin;
    return Convert(&t);
}

template <class T, T(TENREAL_CALL *Convert)(const Ext80 *)>
T saturate_unsigned(const Ext80 *x, const Ext80 *max, T tmax) {
    SaturatingFrame frame;
    switch (saturation_class(x)) {
    case Saturation::plus_infinity: return tmax;
    case Saturation::minus_infinity:
    case Saturation::nan_or_small: return 0;
    case Saturation::finite: break;
    }
    Ext80 t;
    frame.truncate(x, &t);
    if (tenreal_comp(&t, max) > 0) return tmax;
    if (tenreal_sgn(&t) < 0) return 0;
    return Convert(&t);
}

}  // namespace

extern "C" {

// ---- loaders ----

Ext80 *TENREAL_CALL tenreal_longto(int32_t v, Ext80 *dst) {
    asm volatile(
        "fildl %1\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(v));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_int64to(int64_t v, Ext80 *dst) {
    asm volatile(
        "fildll %1\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(v));
    return dst;
}

// Every 32-bit unsigned value is a non-negative 64-bit integer, which the
// integer load takes exactly whatever the precision control says.
Ext80 *TENREAL_CALL tenreal_ulongto(uint32_t v, Ext80 *dst) {
    const int64_t wide = v;
    asm volatile(
        "fildll %1\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(wide));
    return dst;
}

// Below 2^63 the signed integer load.  From 2^63 on the top bit is set, so
// the integer is already the significand of the Ext80 with exponent 63 and
// is written as it stands: no arithmetic, hence no rounding to the caller's
// precision and no flag.
Ext80 *TENREAL_CALL tenreal_uint64to(uint64_t v, Ext80 *dst) {
    if (v & 0x8000000000000000ull) {
        std::memcpy(dst->b, &v, 8);
        dst->b[8] = 0x3E;  // biased exponent 16383 + 63, sign clear
        dst->b[9] = 0x40;
        return dst;
    }
    const int64_t low = static_cast<int64_t>(v);
    asm volatile(
        "fildll %1\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(low));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_doubleto(double v, Ext80 *dst) {
    asm volatile(
        "fldl %1\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(v));
    return dst;
}

// ---- plain converters ----

#if defined(__i386__)
// The i386 convention returns a floating-point result on the x87 stack: the
// value goes back unrounded and is narrowed where the caller stores it.
__attribute__((naked)) double TENREAL_CALL tenreal_todouble(const Ext80 * /* x, at 4(%esp) */) {
    asm("movl 4(%esp), %eax\n\t"
        "fldt (%eax)\n\t"
        "ret $4");
}
#else
// Here a double is returned in an SSE register, so the narrowing is the x87
// double store inside the call, under the caller's rounding control and with
// the unit's flags; the wait delivers an exception the caller unmasked.
double TENREAL_CALL tenreal_todouble(const Ext80 *x) {
    double d;
    asm volatile(
        "fldt %1\n\t"
        "fstpl %0\n\t"
        "fwait"
        : "=m"(d)
        : "m"(*x));
    return d;
}
#endif

int32_t TENREAL_CALL tenreal_tolong(const Ext80 *x) {
    int32_t r;
    asm volatile(
        "fldt %1\n\t"
        "fistpl %0\n\t"
        "fwait"
        : "=m"(r)
        : "m"(*x));
    return r;
}

int64_t TENREAL_CALL tenreal_toint64(const Ext80 *x) {
    int64_t r;
    asm volatile(
        "fldt %1\n\t"
        "fistpll %0\n\t"
        "fwait"
        : "=m"(r)
        : "m"(*x));
    return r;
}

uint32_t TENREAL_CALL tenreal_toulong(const Ext80 *x) {
    const bool low = below(x, &kTwo31);
    ControlWindow window(TENREAL_CW_CHOP_R7);
    if (low) return static_cast<uint32_t>(store_int32(x));
    return static_cast<uint32_t>(store_int32_less(x, &kTwo31)) + 0x80000000u;
}

uint64_t TENREAL_CALL tenreal_touint64(const Ext80 *x) {
    const bool low = below(x, &kTwo63);
    ControlWindow window(TENREAL_CW_CHOP_R7);
    if (low) return static_cast<uint64_t>(store_int64(x));
    return static_cast<uint64_t>(store_int64_less(x, &kTwo63)) + 0x8000000000000000ull;
}

// ---- saturating converters ----

int32_t TENREAL_CALL tenreal_tolong_s(const Ext80 *x) {
    return saturate_signed<int32_t, tenreal_tolong>(x, &kInt32Max, &kInt32Min, INT32_MAX, INT32_MIN);
}

int64_t TENREAL_CALL tenreal_toint64_s(const Ext80 *x) {
    return saturate_signed<int64_t, tenreal_toint64>(x, &tnr_const_i64max, &tnr_const_i64min, INT64_MAX,
                                                     INT64_MIN);
}

uint32_t TENREAL_CALL tenreal_toulong_s(const Ext80 *x) {
    return saturate_unsigned<uint32_t, tenreal_toulong>(x, &kUInt32Max, UINT32_MAX);
}

uint64_t TENREAL_CALL tenreal_touint64_s(const Ext80 *x) {
    return saturate_unsigned<uint64_t, tenreal_touint64>(x, &tnr_const_ui64max, UINT64_MAX);
}

}  // extern "C"
