// SPDX-License-Identifier: MIT
// Integer helpers of both directions: bit counts, 64 x 64 -> 128-bit
// products and 128 / 64-bit quotients (portable to i686, which has no
// 128-bit type), the small powers of five and ten, and the exponent
// logarithms that place a power of ten among powers of two.
#pragma once

#include <cstdint>

namespace numtext {

// Leading zero bits of v (v != 0).
inline int clz64(uint64_t v) { return __builtin_clzll(v); }

// Unsigned 128-bit integer as two halves, for the platforms without a
// 128-bit type (i686) as much as for the others.
struct U128 {
    uint64_t hi, lo;
};

// a x b, from four 32 x 32 -> 64-bit products.
inline U128 mul64_portable(uint64_t a, uint64_t b) {
    const uint64_t a0 = static_cast<uint32_t>(a), a1 = a >> 32;
    const uint64_t b0 = static_cast<uint32_t>(b), b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // middle column: at most 3 (2^32 - 1) < 2^34, no overflow
    const uint64_t mid = (p00 >> 32) + static_cast<uint32_t>(p01) + static_cast<uint32_t>(p10);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | static_cast<uint32_t>(p00)};
}

inline U128 mul64(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#else
    return mul64_portable(a, b);
#endif
}

// (hi 2^64 + lo) / d and its remainder, for hi < d < 2^63.
inline uint64_t div128(uint64_t hi, uint64_t lo, uint64_t d, uint64_t *rem) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    uint64_t q, r;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
    *rem = r;
    return q;
#elif defined(__SIZEOF_INT128__)
    const unsigned __int128 n = (static_cast<unsigned __int128>(hi) << 64) | lo;
    *rem = static_cast<uint64_t>(n % d);
    return static_cast<uint64_t>(n / d);
#else
    // One quotient bit at a time; d < 2^63 keeps the shifted remainder in
    // 64 bits.
    uint64_t q = 0;
    for (int i = 63; i >= 0; --i) {
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        q <<= 1;
        if (hi >= d) {
            hi -= d;
            q |= 1;
        }
    }
    *rem = hi;
    return q;
#endif
}

// ---- small powers ----

template <int N>
struct PowerTable {
    uint64_t v[N];
    constexpr uint64_t operator[](int i) const { return v[i]; }
};

template <int N>
constexpr PowerTable<N> powers(uint64_t base) {
    PowerTable<N> t{};
    t.v[0] = 1;
    for (int i = 1; i < N; ++i) t.v[i] = t.v[i - 1] * base;
    return t;
}

// 5^0 .. 5^27, each below 2^63: the factors between the entries of the
// 128-bit table (up to 5^26) and the exact divisors of the writer (up to
// 5^27).  5^0 .. 5^13 fit in 32 bits.
inline constexpr PowerTable<28> kPow5u64 = powers<28>(5);
static_assert(kPow5u64[27] == 7450580596923828125ull && kPow5u64[27] < (1ull << 63), "5^27 fits in 63 bits");
static_assert(kPow5u64[13] < (1ull << 32) && kPow5u64[14] >= (1ull << 32), "5^13 is the last in 32 bits");

// 10^0 .. 10^19, every power of ten below 2^64.
inline constexpr PowerTable<20> kPow10u64 = powers<20>(10);
static_assert(kPow10u64[19] == 10000000000000000000ull, "10^19");

// ---- exponent logarithms ----
// Each is exact over the exponents the conversions ask for, as
// tools/pow5_table.py --check verifies.

// floor(log10(2^q)), or of 3/4 2^q, for -16509 <= q <= 16384.
inline int floor_log10_pow2(int q, bool three_quarters = false) {
    return static_cast<int>((static_cast<int64_t>(q) * 661971961083LL - (three_quarters ? 274743187321LL : 0)) >> 41);
}

// floor(log2(5^q)) for -5000 <= q <= 5000.
inline int floor_log2_pow5(int q) { return static_cast<int>((static_cast<int64_t>(q) * 9972605231LL) >> 32); }

}  // namespace numtext
