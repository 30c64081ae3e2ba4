// SPDX-License-Identifier: MIT
// MD5 message digest (RFC 1321).
#include <cstring>

#include "fpuenv/digest.h"

namespace tnr {
namespace {

inline uint32_t rotl(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t load_le32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void store_le32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// T[i] = floor(2^32 * |sin(i + 1)|).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Per-round shift amounts, four per round.
constexpr unsigned kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// One step: a = b + ((a + f + x[k] + T[i]) <<< s), then the words rotate.
#define MD5_STEP(f, k, s)                                     \
    do {                                                      \
        const uint32_t t = a + (f) + x[k] + kSine[i];         \
        a = d;                                                \
        d = c;                                                \
        c = b;                                                \
        b = b + rotl(t, s);                                   \
    } while (0)

void compress(uint32_t h[4], const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = load_le32(block + 4 * i);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    unsigned i = 0;
    for (; i < 16; ++i) MD5_STEP((b & c) | (~b & d), i, kShift[0][i & 3]);
    for (; i < 32; ++i) MD5_STEP((b & d) | (c & ~d), (5 * i + 1) & 15, kShift[1][i & 3]);
    for (; i < 48; ++i) MD5_STEP(b ^ c ^ d, (3 * i + 5) & 15, kShift[2][i & 3]);
    for (; i < 64; ++i) MD5_STEP(c ^ (b | ~d), (7 * i) & 15, kShift[3][i & 3]);
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
}

#undef MD5_STEP

}  // namespace

void md5(const void *data, std::size_t length, uint8_t out[16]) {
    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const uint8_t *p = static_cast<const uint8_t *>(data);
    std::size_t left = length;
    for (; left >= 64; left -= 64, p += 64) compress(h, p);

    // The tail, a 0x80 byte, zeros up to 56 mod 64, the bit length (64 bits,
    // little-endian): one block, or two when fewer than 9 bytes are free.
    uint8_t tail[128] = {};
    if (left != 0) std::memcpy(tail, p, left);
    tail[left] = 0x80;
    const std::size_t tail_len = left < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(length) * 8u;
    for (int i = 0; i < 8; ++i) tail[tail_len - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
    compress(h, tail);
    if (tail_len == 128) compress(h, tail + 64);

    for (int i = 0; i < 4; ++i) store_le32(out + 4 * i, h[i]);
}

}  // namespace tnr
