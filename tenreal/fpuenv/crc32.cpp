// SPDX-License-Identifier: MIT
// CRC-32/BZIP2.  Bit by bit, the register takes each byte in its top 8 bits
// and is shifted left eight times, the polynomial XORed in whenever a 1
// falls out; the table holds those eight steps for every byte value.
#include "fpuenv/digest.h"

namespace tnr {
namespace {

constexpr uint32_t kPoly = 0x04C11DB7;

constexpr struct CrcTable {
    uint32_t t[256];
    constexpr CrcTable() : t() {
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t crc = b << 24;
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ kPoly : crc << 1;
            t[b] = crc;
        }
    }
} kTable;

}  // namespace

uint32_t crc32_bzip2(const void *data, std::size_t length) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < length; ++i) crc = (crc << 8) ^ kTable.t[(crc >> 24) ^ p[i]];
    return ~crc;
}

}  // namespace tnr
