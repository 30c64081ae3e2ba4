// SPDX-License-Identifier: MIT
// The 10-byte value seen from the integer side: its two words, and the
// kinds of encoding with the value f x 2^e of the finite ones.
#pragma once

#include <cstdint>
#include <cstring>

namespace numtext {

constexpr int kBias = 16383;
constexpr int kMinExp = -16382;     // exponent of the smallest normal
constexpr int kDenormExp = -16445;  // weight of the last significand bit of a denormal
constexpr uint64_t kTop = 1ull << 63;
constexpr uint64_t kPayloadMask = 0x3FFFFFFFFFFFFFFFull;  // a NaN's significand without its top two bits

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

enum class Kind { Zero, Finite, Infinity, QuietNan, SignallingNan, Unsupported };

struct Value {
    Kind kind;
    bool neg;
    uint64_t f;    // significand (finite)
    int e;         // value = f x 2^e (finite)
    bool unequal;  // the gap below is half the gap above (a power of two above the smallest binade)
    Bits raw;
};

inline Value decode(const void *p) {
    Value v{};
    v.raw = load_bits(p);
    v.neg = (v.raw.se & 0x8000) != 0;
    const int be = v.raw.se & 0x7FFF;
    const uint64_t sig = v.raw.sig;
    v.f = sig;
    if (be == 0x7FFF) {
        if (!(sig & kTop))
            v.kind = Kind::Unsupported;  // pseudo-infinity, pseudo-NaN
        else if ((sig << 1) == 0)
            v.kind = Kind::Infinity;
        else
            v.kind = (sig & (1ull << 62)) ? Kind::QuietNan : Kind::SignallingNan;
    } else if (be == 0) {
        // Denormals and pseudo-denormals alike: f x 2^-16445.
        v.kind = sig ? Kind::Finite : Kind::Zero;
        v.e = kDenormExp;
    } else if (!(sig & kTop)) {
        v.kind = Kind::Unsupported;  // unnormal, pseudo-zero
    } else {
        v.kind = Kind::Finite;
        v.e = be - kBias - 63;
        v.unequal = sig == kTop && be > 1;
    }
    return v;
}

}  // namespace numtext
