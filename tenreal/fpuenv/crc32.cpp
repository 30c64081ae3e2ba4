// SPDX-License-Identifier: MIT
// CRC-32/BZIP2.  Bit by bit, the register takes each byte in its top 8 bits
// and is shifted left eight times, the polynomial XORed in whenever a 1
// falls out.  Table 0 holds those eight steps for every byte value; table k
// holds them followed by k further zero bytes, so that eight bytes are taken
// with eight independent look-ups (slicing by eight), and the tail a byte at
// a time.
#include "fpuenv/digest.h"

namespace tnr {
namespace {

constexpr uint32_t kPoly = 0x04C11DB7;

constexpr struct CrcTables {
    uint32_t t[8][256];
    constexpr CrcTables() : t() {
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t crc = b << 24;
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ kPoly : crc << 1;
            t[0][b] = crc;
        }
        for (int k = 1; k < 8; ++k)
            for (uint32_t b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 24];
    }
} kTables;

inline uint32_t load_be32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

uint32_t crc32_bzip2(const void *data, std::size_t length) {
    const auto &t = kTables.t;
    const uint8_t *p = static_cast<const uint8_t *>(data);
    uint32_t crc = 0xFFFFFFFF;
    for (; length >= 8; length -= 8, p += 8) {
        // The first four bytes meet the register; the last four enter fresh.
        const uint32_t hi = crc ^ load_be32(p);
        crc = t[7][hi >> 24] ^ t[6][(hi >> 16) & 0xFF] ^ t[5][(hi >> 8) & 0xFF] ^ t[4][hi & 0xFF] ^
              t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; length != 0; --length, ++p) crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p];
    return ~crc;
}

}  // namespace tnr
