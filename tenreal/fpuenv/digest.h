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

// out[0..15] = MD5 of the bytes, out[16..19] = their CRC-32, little-endian.
void image_check(const void *data, std::size_t length, uint8_t out[kImageCheckBytes]);

}  // namespace tnr
