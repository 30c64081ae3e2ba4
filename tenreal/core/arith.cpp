// SPDX-License-Identifier: MIT
// Arithmetic primitives: one x87 operation between a load and a store.
//
// Operand order on the register stack: the second operand is loaded first,
// so the first operand is st(0) and the second st(1).  In GNU assembler
// syntax "fsubp" and "fdivp" then compute st(1) = st(0) - st(1) and
// st(1) = st(0) / st(1) and pop, i.e. first - second and first / second.
#include "core/x87.h"

using namespace tnr;

namespace {

// Constants of the scaling members (the unit has a load-one instruction but
// none for 2 and 10).
constexpr Ext80 kTwo = {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x40}};
constexpr Ext80 kTen = {{0, 0, 0, 0, 0, 0, 0, 0xA0, 0x02, 0x40}};

}  // namespace

// dst = a OP b, all inputs read before the store.
#define TNR_BINARY(op, a, b, dst)  \
    asm volatile(                  \
        "fldt %2\n\t"              \
        "fldt %1\n\t" op           \
        "\n\t"                     \
        "fstpt %0"                 \
        : "=m"(*(dst))             \
        : "m"(*(a)), "m"(*(b)))

// dst = src OP 1
#define TNR_WITH_ONE(op, src, dst) \
    asm volatile(                  \
        "fld1\n\t"                 \
        "fldt %1\n\t" op           \
        "\n\t"                     \
        "fstpt %0"                 \
        : "=m"(*(dst))             \
        : "m"(*(src)))

extern "C" {

// Both loads finish before the store, so dst may be the same object as a or b. The sum is rounded
// as the control word in force says, and the waiting fstpt delivers an unmasked exception from the
// addition before dst is written.
Ext80 *TENREAL_CALL tenreal_eadd(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    TNR_BINARY("faddp", a, b, dst);
    return dst;
}

// Operand order matters here: a sits in st(0) and b in st(1), so a = 5 and b = 3 store 2, not -2.
Ext80 *TENREAL_CALL tenreal_esub(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    TNR_BINARY("fsubp", a, b, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_emul(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    TNR_BINARY("fmulp", a, b, dst);
    return dst;
}

// With the exceptions masked, a finite nonzero a over zero stores an infinity whose sign combines
// both operand signs, and 0 / 0 stores the indefinite NaN.
Ext80 *TENREAL_CALL tenreal_ediv(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    TNR_BINARY("fdivp", a, b, dst);
    return dst;
}

// The in-place forms pass a as both source and destination, which holds only because the macro
// reads both operands before it stores; b may therefore be a itself.
Ext80 *TENREAL_CALL tenreal_add(Ext80 *a, const Ext80 *b) {
    TNR_BINARY("faddp", a, b, a);
    return a;
}

Ext80 *TENREAL_CALL tenreal_sub(Ext80 *a, const Ext80 *b) {
    TNR_BINARY("fsubp", a, b, a);
    return a;
}

Ext80 *TENREAL_CALL tenreal_mul(Ext80 *a, const Ext80 *b) {
    TNR_BINARY("fmulp", a, b, a);
    return a;
}

Ext80 *TENREAL_CALL tenreal_div(Ext80 *a, const Ext80 *b) {
    TNR_BINARY("fdivp", a, b, a);
    return a;
}

// Under rounding to nearest the step is lost once neighbouring values lie more than 2 apart: from
// 2^65 up, src + 1 rounds back to src.
Ext80 *TENREAL_CALL tenreal_einc(const Ext80 *src, Ext80 *dst) {
    TNR_WITH_ONE("faddp", src, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_edec(const Ext80 *src, Ext80 *dst) {
    TNR_WITH_ONE("fsubp", src, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_inc(Ext80 *x) {
    TNR_WITH_ONE("faddp", x, x);
    return x;
}

Ext80 *TENREAL_CALL tenreal_dec(Ext80 *x) {
    TNR_WITH_ONE("fsubp", x, x);
    return x;
}

Ext80 *TENREAL_CALL tenreal_emul2(const Ext80 *src, Ext80 *dst) {
    TNR_BINARY("fmulp", src, &kTwo, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_ediv2(const Ext80 *src, Ext80 *dst) {
    TNR_BINARY("fdivp", src, &kTwo, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_emul10(const Ext80 *src, Ext80 *dst) {
    TNR_BINARY("fmulp", src, &kTen, dst);
    return dst;
}

// Divides by the exact constant 10 instead of multiplying by a tenth, which has no finite binary
// form, so the quotient is rounded only once.
Ext80 *TENREAL_CALL tenreal_ediv10(const Ext80 *src, Ext80 *dst) {
    TNR_BINARY("fdivp", src, &kTen, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_mul2(Ext80 *x) {
    TNR_BINARY("fmulp", x, &kTwo, x);
    return x;
}

Ext80 *TENREAL_CALL tenreal_div2(Ext80 *x) {
    TNR_BINARY("fdivp", x, &kTwo, x);
    return x;
}

Ext80 *TENREAL_CALL tenreal_mul10(Ext80 *x) {
    TNR_BINARY("fmulp", x, &kTen, x);
    return x;
}

Ext80 *TENREAL_CALL tenreal_div10(Ext80 *x) {
    TNR_BINARY("fdivp", x, &kTen, x);
    return x;
}

// dst = src * src, the loaded value times a copy of itself.
#define TNR_SQUARE(src, dst) \
    asm volatile(            \
        "fldt %1\n\t"        \
        "fld %%st(0)\n\t"    \
        "fmulp\n\t"          \
        "fstpt %0"           \
        : "=m"(*(dst))       \
        : "m"(*(src)))

// dst = 1 / src
#define TNR_RECIPROCAL(src, dst) \
    asm volatile(                \
        "fldt %1\n\t"            \
        "fld1\n\t"               \
        "fdivp\n\t"              \
        "fstpt %0"               \
        : "=m"(*(dst))           \
        : "m"(*(src)))

Ext80 *TENREAL_CALL tenreal_emulx(const Ext80 *src, Ext80 *dst) {
    TNR_SQUARE(src, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_mulx(Ext80 *x) {
    TNR_SQUARE(x, x);
    return x;
}

// The load order is the reverse of the other members: src goes first and the 1 ends up in st(0),
// so fdivp yields 1 / src, and 4 gives 0.25. With zero-divide masked, a zero gives an infinity of
// the same sign.
Ext80 *TENREAL_CALL tenreal_ereciprocal(const Ext80 *src, Ext80 *dst) {
    TNR_RECIPROCAL(src, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_reciprocal(Ext80 *x) {
    TNR_RECIPROCAL(x, x);
    return x;
}

// ---- sign and zeroing: memory only ----

Ext80 *TENREAL_CALL tenreal_eabs(const Ext80 *src, Ext80 *dst) {
    // The sign word is taken before dst is touched, and memmove allows overlap, so src and dst may
    // be the same object.
    const uint16_t w = sign_exponent(src) & ~kSignBit;
    std::memmove(dst->b, src->b, 8);
    set_sign_exponent(dst, w);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_enabs(const Ext80 *src, Ext80 *dst) {
    const uint16_t w = sign_exponent(src) | kSignBit;
    std::memmove(dst->b, src->b, 8);
    set_sign_exponent(dst, w);
    return dst;
}

// Flipping the bit differs from computing 0 - src: +0 becomes -0, and a NaN changes sign with its
// payload intact.
Ext80 *TENREAL_CALL tenreal_echsign(const Ext80 *src, Ext80 *dst) {
    const uint16_t w = sign_exponent(src) ^ kSignBit;
    std::memmove(dst->b, src->b, 8);
    set_sign_exponent(dst, w);
    return dst;
}

// Byte 9 is the top byte of the little-endian value: bit 7 is the sign and the low seven bits
// belong to the exponent, so the mask must spare those.
Ext80 *TENREAL_CALL tenreal_abs(Ext80 *x) {
    x->b[9] &= 0x7F;
    return x;
}

Ext80 *TENREAL_CALL tenreal_nabs(Ext80 *x) {
    x->b[9] |= 0x80;
    return x;
}

Ext80 *TENREAL_CALL tenreal_chsign(Ext80 *x) {
    x->b[9] ^= 0x80;
    return x;
}

// Ten zero bytes encode +0, so the sign of a former negative value goes too.
Ext80 *TENREAL_CALL tenreal_setz(Ext80 *x) {
    std::memset(x->b, 0, sizeof x->b);
    return x;
}

// A 10-byte load and store: bit-exact for every encoding, raises nothing.
Ext80 *TENREAL_CALL tenreal_copy(Ext80 *dst, const Ext80 *src) {
    asm volatile(
        "fldt %1\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*src));
    return dst;
}

// ---- comparisons and sign tests ----

namespace {

int compare_code(uint16_t sw) {
    constexpr uint16_t c3c2c0 = TENREAL_SW_C3 | TENREAL_SW_C2 | TENREAL_SW_C0;
    // An unordered result sets all three bits, C3 among them, so this test must come first;
    // otherwise a NaN would be reported as equal.
    if ((sw & c3c2c0) == c3c2c0) return 2;
    if (sw & TENREAL_SW_C3) return 0;
    if (sw & TENREAL_SW_C0) return -1;
    return 1;
}

}  // namespace

// Returns -1, 0 or 1 for a below, equal to or above b, and 2 when they are unordered. Since b is
// loaded first, a is st(0) and C0 means a < b. FCOMPP signals invalid operation for quiet NaNs
// too, and the waiting fstsw delivers it inside the call if unmasked.
int32_t TENREAL_CALL tenreal_comp(const Ext80 *a, const Ext80 *b) {
    uint16_t sw;
    asm volatile(
        "fldt %2\n\t"
        "fldt %1\n\t"
        "fcompp\n\t"
        "fstsw %0"
        : "=a"(sw)
        : "m"(*a), "m"(*b));
    return compare_code(sw);
}

// Same codes as tenreal_comp, but FUCOMPP lets quiet NaNs through without an invalid operation; a
// signalling NaN still raises it.
int32_t TENREAL_CALL tenreal_ucomp(const Ext80 *a, const Ext80 *b) {
    uint16_t sw;
    asm volatile(
        "fldt %2\n\t"
        "fldt %1\n\t"
        "fucompp\n\t"
        "fstsw %0"
        : "=a"(sw)
        : "m"(*a), "m"(*b));
    return compare_code(sw);
}

int32_t TENREAL_CALL tenreal_sgn(const Ext80 *x) {
    const int code = examine_code(x);
    // C1 carries the sign, so it is masked off before the class is compared; +0 and -0 both give
    // 0. A NaN has no case of its own and yields -1 or 1 by its sign bit.
    if ((code & ~TENREAL_SW_C1) == TENREAL_CLASS_ZERO) return 0;
    return (code & TENREAL_SW_C1) ? -1 : 1;
}

// Tests the class, not the value, so denormals, infinities and NaNs all count as nonzero, while -0
// counts as zero.
int32_t TENREAL_CALL tenreal_nzero(const Ext80 *x) {
    return (examine_code(x) & ~TENREAL_SW_C1) == TENREAL_CLASS_ZERO ? 0 : 1;
}

}  // extern "C"
