// SPDX-License-Identifier: MIT
// The x87 sequences of tenreal_cr, one asm block per exact instruction
// sequence (shared; the finishing step and the delivery helpers of
// finish.h are built on them, and functions should use those instead).
//
// Each block loads 10-byte operands, performs one arithmetic operation
// under the caller's control word (two for x87_add_mul), and stores the
// result with a 10-byte store, which is a waiting instruction: an
// unmasked exception is delivered there, before anything is written.  The
// register stack is left as it was (each block pushes at most two values and
// pops them); the caller must have it empty or nearly so.
#pragma once

#include <cstdint>
#include <cstring>

#include "tenreal.h"

namespace tcr {

// The 10 bytes of (-1)^negative * sig * 2^(exp - 63) for a normal value
// (exp in -16382..16383, sig with its top bit set), built with integer
// stores.
inline Ext80 ext_normal(bool negative, int32_t exp, uint64_t sig) {
    Ext80 e;
    const uint16_t se = uint16_t((negative ? 0x8000u : 0u) | uint32_t(exp + 16383));
    std::memcpy(e.b, &sig, 8);
    std::memcpy(e.b + 8, &se, 2);
    return e;
}

inline Ext80 ext_bits(uint16_t se, uint64_t sig) {
    Ext80 e;
    std::memcpy(e.b, &sig, 8);
    std::memcpy(e.b + 8, &se, 2);
    return e;
}

// dst = a + b
inline void x87_add(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    asm volatile(
        "fldt %1\n\t"
        "fldt %2\n\t"
        "faddp\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*a), "m"(*b));
}

// dst = (a + b) * c
inline void x87_add_mul(const Ext80 *a, const Ext80 *b, const Ext80 *c, Ext80 *dst) {
    asm volatile(
        "fldt %1\n\t"
        "fldt %2\n\t"
        "faddp\n\t"
        "fldt %3\n\t"
        "fmulp\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*a), "m"(*b), "m"(*c));
}

// dst = a * b
inline void x87_mul(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    asm volatile(
        "fldt %1\n\t"
        "fldt %2\n\t"
        "fmulp\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*a), "m"(*b));
}

// dst = a / b (with a pushed first, GNU as's "fdivrp" divides st(1) by
// st(0) into st(1) and pops)
inline void x87_div(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    asm volatile(
        "fldt %1\n\t"
        "fldt %2\n\t"
        "fdivrp\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*a), "m"(*b));
}

// FTST of a: the flags a comparison of a with zero raises (DE for a
// denormal), nothing stored; the pop is a waiting instruction, so an
// unmasked exception is delivered inside the block.
inline void x87_test(const Ext80 *a) {
    asm volatile(
        "fldt %0\n\t"
        "ftst\n\t"
        "fstp %%st(0)"
        :
        : "m"(*a));
}

}  // namespace tcr
