// SPDX-License-Identifier: MIT
// Integrity checks of saved unit states: MD5 (RFC 1321) and CRC-32/BZIP2,
// written here so that the library links against nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tnr {

constexpr std::size_t kImageCheckBytes = 20;

// The 16-byte MD5 digest of the length bytes at data, in output order.
void md5(const void *data, std::size_t length, uint8_t out[16]);

// CRC-32/BZIP2: polynomial 0x04C11DB7 most significant bit first, initial
// value 0xFFFFFFFF, no reflection, final complement.
uint32_t crc32_bzip2(const void *data, std::size_t length);

// The eight tables of the CRC taken eight bytes at a time (crc32.cpp).
struct CrcTables {
    uint32_t t[8][256];
};
extern const CrcTables crc_tables;

// The CRC register between steps, for taking the CRC beside other work.
class Crc32Bzip2 {
public:
    // Eight bytes: the first four meet the register, the last four enter
    // fresh; eight independent look-ups.
    void update8(const uint8_t *p) {
        const auto &t = crc_tables.t;
        const uint32_t hi = reg_ ^ (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        reg_ = t[7][hi >> 24] ^ t[6][(hi >> 16) & 0xFF] ^ t[5][(hi >> 8) & 0xFF] ^ t[4][hi & 0xFF] ^
               t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    void update(const uint8_t *p, std::size_t n) {
        for (; n >= 8; n -= 8, p += 8) update8(p);
        for (; n != 0; --n, ++p) reg_ = (reg_ << 8) ^ crc_tables.t[0][(reg_ >> 24) ^ *p];
    }
    uint32_t value() const { return ~reg_; }

private:
    uint32_t reg_ = 0xFFFFFFFF;
};

// out[0..15] = MD5 of the bytes, out[16..19] = their CRC-32, little-endian.
void image_check(const void *data, std::size_t length, uint8_t out[kImageCheckBytes]);

}  // namespace tnr
