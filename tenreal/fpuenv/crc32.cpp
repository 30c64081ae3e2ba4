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

constexpr CrcTables make_tables() {
    CrcTables r{};
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t crc = b << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ kPoly : crc << 1;
        r.t[0][b] = crc;
    }
    for (int k = 1; k < 8; ++k)
        for (uint32_t b = 0; b < 256; ++b) r.t[k][b] = (r.t[k - 1][b] << 8) ^ r.t[0][r.t[k - 1][b] >> 24];
    return r;
}

}  // namespace

constexpr CrcTables crc_tables = make_tables();

uint32_t crc32_bzip2(const void *data, std::size_t length) {
    Crc32Bzip2 crc;
    crc.update(static_cast<const uint8_t *>(data), length);
    return crc.value();
}

}  // namespace tnr
