// SPDX-License-Identifier: MIT
// MD5 message digest (RFC 1321), and the check of saved states: MD5 and
// CRC-32/BZIP2 of the same bytes, computed side by side.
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

// One step with its message word k, shift s and table index i known at
// compile time: a = b + ((a + f(b, c, d) + x[k] + T[i]) <<< s).  The four
// words are not rotated; the calls below name them in turn.  The sum is
// grouped so that the terms that do not wait for b, the word computed by
// the step before, are added first: a + x[k] + T[i], and in the second round
// the half of G that does not involve b (G = (b & d) + (c & ~d), the two
// halves having no bit in common).  What remains after b is known is the
// part of f that needs it, one addition, the rotation and the last addition.
#define MD5_F(a, b, c, d, k, s, i) a = b + rotl((a + x[k] + kSine[i]) + (d ^ (b & (c ^ d))), s)
#define MD5_G(a, b, c, d, k, s, i) a = b + rotl((a + x[k] + kSine[i] + (c & ~d)) + (b & d), s)
#define MD5_H(a, b, c, d, k, s, i) a = b + rotl((a + x[k] + kSine[i]) + (b ^ c ^ d), s)
#define MD5_I(a, b, c, d, k, s, i) a = b + rotl((a + x[k] + kSine[i]) + (c ^ (b | ~d)), s)

// The 64 steps written out, so that every shift, message index and table
// entry is a constant and the words stay in registers.  side() runs after
// every eighth step: independent work (the CRC of the same bytes) placed
// there runs in the gaps the steps' chain of dependences leaves.
template <class Side>
void compress(uint32_t h[4], const uint8_t block[64], Side &side) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = load_le32(block + 4 * i);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];

    MD5_F(a, b, c, d, 0, 7, 0);
    MD5_F(d, a, b, c, 1, 12, 1);
    MD5_F(c, d, a, b, 2, 17, 2);
    MD5_F(b, c, d, a, 3, 22, 3);
    MD5_F(a, b, c, d, 4, 7, 4);
    MD5_F(d, a, b, c, 5, 12, 5);
    MD5_F(c, d, a, b, 6, 17, 6);
    MD5_F(b, c, d, a, 7, 22, 7);
    side();
    MD5_F(a, b, c, d, 8, 7, 8);
    MD5_F(d, a, b, c, 9, 12, 9);
    MD5_F(c, d, a, b, 10, 17, 10);
    MD5_F(b, c, d, a, 11, 22, 11);
    MD5_F(a, b, c, d, 12, 7, 12);
    MD5_F(d, a, b, c, 13, 12, 13);
    MD5_F(c, d, a, b, 14, 17, 14);
    MD5_F(b, c, d, a, 15, 22, 15);
    side();

    // Message index (5i + 1) mod 16.
    MD5_G(a, b, c, d, 1, 5, 16);
    MD5_G(d, a, b, c, 6, 9, 17);
    MD5_G(c, d, a, b, 11, 14, 18);
    MD5_G(b, c, d, a, 0, 20, 19);
    MD5_G(a, b, c, d, 5, 5, 20);
    MD5_G(d, a, b, c, 10, 9, 21);
    MD5_G(c, d, a, b, 15, 14, 22);
    MD5_G(b, c, d, a, 4, 20, 23);
    side();
    MD5_G(a, b, c, d, 9, 5, 24);
    MD5_G(d, a, b, c, 14, 9, 25);
    MD5_G(c, d, a, b, 3, 14, 26);
    MD5_G(b, c, d, a, 8, 20, 27);
    MD5_G(a, b, c, d, 13, 5, 28);
    MD5_G(d, a, b, c, 2, 9, 29);
    MD5_G(c, d, a, b, 7, 14, 30);
    MD5_G(b, c, d, a, 12, 20, 31);
    side();

    // Message index (3i + 5) mod 16.
    MD5_H(a, b, c, d, 5, 4, 32);
    MD5_H(d, a, b, c, 8, 11, 33);
    MD5_H(c, d, a, b, 11, 16, 34);
    MD5_H(b, c, d, a, 14, 23, 35);
    MD5_H(a, b, c, d, 1, 4, 36);
    MD5_H(d, a, b, c, 4, 11, 37);
    MD5_H(c, d, a, b, 7, 16, 38);
    MD5_H(b, c, d, a, 10, 23, 39);
    side();
    MD5_H(a, b, c, d, 13, 4, 40);
    MD5_H(d, a, b, c, 0, 11, 41);
    MD5_H(c, d, a, b, 3, 16, 42);
    MD5_H(b, c, d, a, 6, 23, 43);
    MD5_H(a, b, c, d, 9, 4, 44);
    MD5_H(d, a, b, c, 12, 11, 45);
    MD5_H(c, d, a, b, 15, 16, 46);
    MD5_H(b, c, d, a, 2, 23, 47);
    side();

    // Message index 7i mod 16.
    MD5_I(a, b, c, d, 0, 6, 48);
    MD5_I(d, a, b, c, 7, 10, 49);
    MD5_I(c, d, a, b, 14, 15, 50);
    MD5_I(b, c, d, a, 5, 21, 51);
    MD5_I(a, b, c, d, 12, 6, 52);
    MD5_I(d, a, b, c, 3, 10, 53);
    MD5_I(c, d, a, b, 10, 15, 54);
    MD5_I(b, c, d, a, 1, 21, 55);
    side();
    MD5_I(a, b, c, d, 8, 6, 56);
    MD5_I(d, a, b, c, 15, 10, 57);
    MD5_I(c, d, a, b, 6, 15, 58);
    MD5_I(b, c, d, a, 13, 21, 59);
    MD5_I(a, b, c, d, 4, 6, 60);
    MD5_I(d, a, b, c, 11, 10, 61);
    MD5_I(c, d, a, b, 2, 15, 62);
    MD5_I(b, c, d, a, 9, 21, 63);
    side();

    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

// MD5 of the bytes, with side() run eight times a block (see compress).
template <class Side>
void md5_with(const uint8_t *p, std::size_t length, uint8_t out[16], Side &side) {
    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::size_t left = length;
    for (; left >= 64; left -= 64, p += 64) compress(h, p, side);

    // The tail, a 0x80 byte, zeros up to 56 mod 64, the bit length (64 bits,
    // little-endian): one block, or two when fewer than 9 bytes are free.
    uint8_t tail[128] = {};
    if (left != 0) std::memcpy(tail, p, left);
    tail[left] = 0x80;
    const std::size_t tail_len = left < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(length) * 8u;
    for (int i = 0; i < 8; ++i) tail[tail_len - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
    compress(h, tail, side);
    if (tail_len == 128) compress(h, tail + 64, side);

    for (int i = 0; i < 4; ++i) store_le32(out + 4 * i, h[i]);
}

}  // namespace

void md5(const void *data, std::size_t length, uint8_t out[16]) {
    const auto nothing = [] {};
    md5_with(static_cast<const uint8_t *>(data), length, out, nothing);
}

// The CRC is taken eight bytes at a time inside the MD5 blocks, which have
// room for it (faster than the two one after the other).  The blocks, padding included, give eight steps for
// every 64 bytes and one more block, so the CRC has always reached the end
// by the last of them; the update after it then takes no byte.
void image_check(const void *data, std::size_t length, uint8_t out[kImageCheckBytes]) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    Crc32Bzip2 crc;
    std::size_t done = 0;
    const auto side = [&] {
        const std::size_t step = length - done < 8 ? length - done : 8;
        crc.update(p + done, step);
        done += step;
    };
    md5_with(p, length, out, side);
    crc.update(p + done, length - done);
    const uint32_t c = crc.value();
    for (int i = 0; i < 4; ++i) out[16 + i] = static_cast<uint8_t>(c >> (8 * i));
}

}  // namespace tnr
