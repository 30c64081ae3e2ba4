// SPDX-License-Identifier: MIT
// Operands of every class for the conversion and rounding tests, and the
// four rounding modes.
#pragma once

#include <cstdint>
#include <random>

#include "fpu_test.h"

namespace tc {

// Every exception masked, 64-bit precision, the given rounding control.
constexpr uint16_t kModes[4] = {0x037F, 0x077F, 0x0B7F, 0x0F7F};

constexpr uint64_t kInt = 0x8000000000000000ull;

// An Ext80 from an unsigned magnitude (exact for any 64-bit value).
inline Ext80 from_u64(uint64_t m, bool negative = false) {
    if (m == 0) return tt::ext(negative ? 0x8000 : 0, 0);
    int shift = __builtin_clzll(m);
    return tt::ext(static_cast<uint16_t>((negative ? 0x8000 : 0) | (0x3FFF + 63 - shift)), m << shift);
}

// Random operands: every class the unit knows, weighted towards the values
// where rounding and range decisions happen.
class Operands {
public:
    explicit Operands(uint64_t seed) : g_(seed) {}

    uint64_t bits() { return g_(); }

    Ext80 any() {
        const uint64_t r = g_();
        const uint16_t sign = (r >> 63) ? 0x8000 : 0;
        uint64_t s = g_();
        uint16_t e;
        switch (r % 20) {
        case 0: return tt::ext(sign, 0);
        case 1: e = 0; s = (s & ~kInt) >> (r >> 8) % 64; if (!s) s = 1; break;  // denormal
        case 2: e = 0; s |= kInt; break;                                        // pseudo-denormal
        case 3: return tt::ext(sign | 0x7FFF, kInt);                            // infinity
        case 4: e = 0x7FFF; s |= kInt | (kInt >> 1); break;                     // quiet NaN
        case 5: e = 0x7FFF; s = (s | kInt) & ~(kInt >> 1); if (s == kInt) s |= 1; break;  // signalling
        case 6: e = 1 + (r >> 8) % 0x7FFE; s &= ~kInt; break;                   // unnormal, pseudo-zero
        case 7: e = 0x7FFF; s &= ~kInt; if ((r >> 8) & 1) s = 0; break;         // pseudo-NaN / -infinity
        case 8: e = 1 + (r >> 8) % 0x7FFE; s |= kInt; break;                    // normal, any size
        case 9: e = 1 + (r >> 8) % 8; s |= kInt; break;                         // tiny normal
        case 10:                                                                // near 2^31, 2^32, 2^63, 2^64
        case 11: {
            static constexpr uint16_t edges[] = {0x401D, 0x401E, 0x401F, 0x403D, 0x403E, 0x403F};
            e = edges[(r >> 8) % 6];
            s = ((r >> 16) & 1) ? (s | kInt) : ~0ull << ((r >> 20) % 40);
            break;
        }
        default: {  // moderate values with few fraction bits: integers, halves, ties
            e = static_cast<uint16_t>(0x3FFB + (r >> 8) % 72);
            s |= kInt;
            const int keep = 1 + static_cast<int>((r >> 24) % 70);
            if (keep < 64) s &= ~0ull << (64 - keep);
            break;
        }
        }
        return tt::ext(static_cast<uint16_t>(sign | e), s);
    }

    // A finite normal number with a biased exponent in [lo, hi].
    Ext80 normal(uint16_t lo, uint16_t hi) {
        const uint64_t r = g_();
        const uint16_t e = static_cast<uint16_t>(lo + r % (hi - lo + 1));
        return tt::ext(static_cast<uint16_t>(((r >> 63) ? 0x8000 : 0) | e), g_() | kInt);
    }

    // Random doubles of every class, as bit patterns.
    uint64_t double_bits() {
        const uint64_t r = g_();
        const uint64_t sign = r & (1ull << 63);
        const uint64_t frac = g_() & 0xFFFFFFFFFFFFFull;
        switch (r % 8) {
        case 0: return sign;
        case 1: return sign | (frac ? frac : 1);                                   // denormal
        case 2: return sign | 0x7FF0000000000000ull;                               // infinity
        case 3: return sign | 0x7FF8000000000000ull | frac;                        // quiet NaN
        case 4: return sign | 0x7FF0000000000000ull | ((frac & ~(1ull << 51)) | 1);  // signalling
        default: return sign | (((r >> 8) % 0x7FE + 1) << 52) | frac;              // normal
        }
    }

private:
    std::mt19937_64 g_;
};

}  // namespace tc
