// SPDX-License-Identifier: MIT
// Approximations and the rounding decision of the circular and inverse
// functions (used by every file in trig/ and hyper/).
//
// Why a class on the 65-bit grid decides every rounding: for every
// precision (24, 53, 64 bits) and direction, and below 2^-16382 as well,
// the rounding boundaries of a value in [2^e, 2^(e+1)) are multiples of
// 2^(e-64), the grid of 65-bit numbers of that binade.  When the interval
// [v - err, v + err] around an approximation holds no grid point, the exact
// value and the midpoint of the grid cell it lies in round alike in every
// mode and precision, with the same overflow and tininess; that midpoint is
// an exact 66-bit number, handed on with no error.  (An exact value on the
// grid itself is never approximated: those cases are found beforehand.)
#pragma once

#include <cstdint>

#include "../reduce/mpfix.h"
#include "../reduce/u128.h"

namespace tenreal_cr {

// (hi 2^64 + lo) 2^(exp - 127): hi's top bit set, so the value is in
// [2^exp, 2^(exp+1)).  (exp a full word: a Wide is copied by words, and a
// narrower field would make the copy read what a narrower store wrote, which
// the processor cannot forward.)
struct Wide {
    uint64_t hi, lo;
    int64_t exp;
};

// err 2^k for a bound, saturating at 2^62 (a bound that large decides
// nothing, which is all it has to do).
inline uint64_t sat_shl(uint64_t err, int k) {
    if (k >= 62 || (err >> (62 - k)) != 0) return 1ull << 62;
    return err << k;
}

// err 2^-k, rounded up, for k >= 0.
inline uint64_t sat_shr(uint64_t err, int k) { return k >= 64 ? 1 : (err >> k) + 1; }

// A 128-bit fixed-point fraction (value in 2^-128 units) with an error bound
// in those units, made a Wide of its top bits; the bound scales with the
// normalising shift.  v must be nonzero.
inline Wide normalize(U128 v, int exp_of_unit_bit, uint64_t err, uint64_t &err_out) {
    const int z = clz128(v);
    err_out = sat_shl(err, z);
    const U128 n = lshift(v, z);
    return {n.hi, n.lo, exp_of_unit_bit + 127 - z};
}

// The class of the exact value, known to lie within err units of v's last
// bit (err < 2^62): true, and its representative, when no 65-bit grid point
// is within reach.
inline bool decide(const Wide &v, uint64_t err, Wide &rep) {
    const uint64_t r = v.lo & 0x7FFFFFFFFFFFFFFFull;
    if (r <= err || r + err >= 0x8000000000000000ull) return false;
    rep = {v.hi, (v.lo & 0x8000000000000000ull) | 0x4000000000000000ull, v.exp};
    return true;
}

// The same for a non-negative multiword fixed-point value (err in units of
// its last bit, err < 2^62); the value must have more than 128 significant
// bits below its leading one.
inline bool decide_fx(const Fx &v, uint64_t err, Wide &rep) {
    const int L = fx_lead(v);
    const int g = L - 64;  // bits 0 .. g-1 lie below the 65-bit grid
    if (g < 128) return false;
    // r = v mod 2^g: is r > err, and is 2^g - 1 - r >= err?
    bool r_big = false, c_big = false;
    const int top_word = (g - 1) / 64;
    for (int i = 1; i <= top_word; i++) {
        uint64_t w = v.w[i];
        const int bits = g - 64 * i < 64 ? g - 64 * i : 64;
        const uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
        w &= mask;
        if (w) r_big = true;
        if (w != mask) c_big = true;
    }
    if (!r_big && v.w[0] <= err) return false;
    if (!c_big && ~v.w[0] < err) return false;
    rep = {fx_bits64(v, L - 63),
           (static_cast<uint64_t>(fx_bit(v, g)) << 63) | 0x4000000000000000ull,
           L - 64 * (v.n - 1)};
    return true;
}

}  // namespace tenreal_cr
