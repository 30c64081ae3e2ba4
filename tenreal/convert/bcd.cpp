// SPDX-License-Identifier: MIT
// Packed BCD: the x87 decimal load and store, and integer converters that
// use every nibble of the record.
#include "core/x87.h"

namespace {

// The 20 decimal digits of v, units first, into the 20 nibbles of dst.
void put_digits(uint64_t v, PackedBcd *dst) {
    for (int k = 0; k < 10; ++k) {
        const unsigned lo = static_cast<unsigned>(v % 10);
        v /= 10;
        const unsigned hi = static_cast<unsigned>(v % 10);
        v /= 10;
        dst->b[k] = static_cast<uint8_t>(lo | hi << 4);
    }
}

// value = value * 10 + nibble over the nibbles from index top down to 0,
// wrapping modulo 2^64.
uint64_t accumulate(const PackedBcd *src, int top) {
    uint64_t v = 0;
    for (int i = top; i >= 0; --i) {
        const uint8_t byte = src->b[i / 2];
        v = v * 10 + ((i & 1) ? byte >> 4 : byte & 0x0F);
    }
    return v;
}

}  // namespace

extern "C" {

void TENREAL_CALL tenreal_loadBCD(const PackedBcd *src, Ext80 *dst) {
    asm volatile(
        "fbld %1\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*src));
}

void TENREAL_CALL tenreal_storeBCD(const Ext80 *src, PackedBcd *dst) {
    asm volatile(
        "fldt %1\n\t"
        "fbstp %0\n\t"
        "fwait"
        : "=m"(*dst)
        : "m"(*src)
        : "memory");
}

void TENREAL_CALL tenreal_i64toBCD(int64_t v, PackedBcd *dst) {
    // Two's complement magnitude: the most negative value gives 2^63.
    const bool negative = v < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    put_digits(magnitude, dst);  // digit 19 is 0 for any magnitude up to 2^63
    if (negative) dst->b[9] |= 0x80;
}

void TENREAL_CALL tenreal_ui64toBCD(uint64_t v, PackedBcd *dst) { put_digits(v, dst); }

int64_t TENREAL_CALL tenreal_BCDtoi64(const PackedBcd *src) {
    uint64_t v = accumulate(src, 18);
    if (src->b[9] & 0x80) v = 0 - v;
    return static_cast<int64_t>(v);
}

uint64_t TENREAL_CALL tenreal_BCDtoui64(const PackedBcd *src) { return accumulate(src, 19); }

}  // extern "C"
