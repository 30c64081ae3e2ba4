// SPDX-License-Identifier: MIT
// The 10-byte value seen from the integer side, and the rounding of an exact
// binary quantity to it.
#pragma once

#include <cstdint>
#include <cstring>

namespace numtext {

constexpr int kBias = 16383;
constexpr int kMinExp = -16382;            // exponent of the smallest normal
constexpr int kDenormExp = -16445;         // weight of the last significand bit of a denormal
constexpr uint64_t kTop = 1ull << 63;

struct Bits {
    uint16_t se;   // sign and biased exponent
    uint64_t sig;  // significand, explicit integer bit in bit 63
};

inline Bits load_bits(const void *p) {
    Bits b;
    std::memcpy(&b.sig, p, 8);
    std::memcpy(&b.se, static_cast<const unsigned char *>(p) + 8, 2);
    return b;
}

inline void store_bits(void *p, uint16_t se, uint64_t sig) {
    std::memcpy(p, &sig, 8);
    std::memcpy(static_cast<unsigned char *>(p) + 8, &se, 2);
}

}  // namespace numtext
