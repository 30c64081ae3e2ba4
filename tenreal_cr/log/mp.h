// SPDX-License-Identifier: MIT
// Multiple-precision positive numbers with directed rounding, for the
// accurate paths of tenreal_cr (logarithms here; the power function and any
// other family may use it too).
//
// A number is D 2^e with D an integer of exactly 32 n bits (its top bit set)
// or zero; n, the count of 32-bit limbs, is chosen per computation. Every
// operation rounds its exact result to n limbs downward (Dir::down, a
// truncation) or upward (Dir::up), so that pairs of numbers computed with
// down and up bound the exact quantity: interval arithmetic, rigorous by
// construction. Slow and simple on purpose: it runs only for the rare
// arguments that the fast kernels cannot round.
//
// Portable (32-bit limbs, 64-bit intermediates); no floating point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "u128.h"

namespace tenreal_cr::mp {

enum class Dir { down, up };

// An exact non-negative integer, least significant 32-bit limb first: a
// growable array of its own (the standard containers would put inline
// variables of the standard library among the shared library's exports in
// unoptimised builds).
class Int {
public:
    Int() = default;
    Int(std::initializer_list<uint32_t> v);
    Int(size_t n, uint32_t fill);
    Int(const uint32_t *first, const uint32_t *last);
    Int(const Int &o);
    Int(Int &&o) noexcept;
    Int &operator=(const Int &o);
    Int &operator=(Int &&o) noexcept;
    ~Int() { delete[] p_; }

    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    uint32_t &operator[](size_t i) { return p_[i]; }
    uint32_t operator[](size_t i) const { return p_[i]; }
    uint32_t *begin() { return p_; }
    uint32_t *end() { return p_ + n_; }
    const uint32_t *begin() const { return p_; }
    const uint32_t *end() const { return p_ + n_; }
    uint32_t back() const { return p_[n_ - 1]; }
    void push_back(uint32_t v);
    void resize(size_t n, uint32_t fill = 0);
    void assign(size_t n, uint32_t fill);

private:
    void reserve(size_t cap);
    uint32_t *p_ = nullptr;
    size_t n_ = 0, cap_ = 0;
};

struct Num {
    Int d;          // n limbs, least significant first; all zero: the number 0
    int64_t e = 0;  // value = D 2^e
    bool zero() const;
};

Num from_int(const Int &v, int64_t e, unsigned n, Dir dir);  // v 2^e
Num from_u64(uint64_t v, int64_t e, unsigned n);            // exact if 64 <= 32 n
Num add(const Num &a, const Num &b, unsigned n, Dir dir);
Num sub(const Num &a, const Num &b, unsigned n, Dir dir);    // a >= b
Num mul(const Num &a, const Num &b, unsigned n, Dir dir);
Num mul_small(const Num &a, uint32_t k, unsigned n, Dir dir);
Num div_small(const Num &a, uint32_t k, unsigned n, Dir dir);
Num div(const Num &a, const Num &b, unsigned n, Dir dir);    // b != 0
Num quotient(const Int &a, const Int &b, unsigned n, Dir dir);  // a / b, b != 0
int cmp(const Num &a, const Num &b);                         // -1, 0, 1

// An interval [lo, hi] of a real number (sign and magnitudes).
struct Interval {
    bool neg = false;
    Num lo, hi;
};

// Where the interval lies on the grid of 65-bit numbers (every 64-bit
// number and every midpoint between two): decided when lo and hi lie
// strictly between the same two neighbours of that grid (or are one and the
// same grid point). Then *top holds the 65 leading bits of the grid point
// below (bit 64 set), *exp2 its weight (the point is top 2^exp2) and *exact
// whether the value is that point. Needs n >= 3.
bool grid_class(const Interval &v, w::U128 *top, int64_t *exp2, bool *exact);

}  // namespace tenreal_cr::mp
