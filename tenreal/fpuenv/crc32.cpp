// CRC-32/BZIP2, bit by bit: the register takes each byte in its top 8 bits
// and is shifted left eight times, with the polynomial XORed in whenever a 1
// falls out.
#include "fpuenv/digest.h"

namespace tnr {

uint32_t crc32_bzip2(const void *data, std::size_t length) {
    constexpr uint32_t kPoly = 0x04C11DB7;
    const uint8_t *p = static_cast<const uint8_t *>(data);
    uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= uint32_t(p[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ kPoly : crc << 1;
    }
    return ~crc;
}

}  // namespace tnr
