// SPDX-License-Identifier: MIT
// The integrity check of state images: MD5 and CRC-32/BZIP2 against
// published vectors and against digests computed by independent tools
// (coreutils md5sum, Python's hashlib; the CRC as zlib's reflected CRC-32 of
// the bit-reversed bytes, reversed back).
#include <string>
#include <vector>

#include "fpu_test.h"
#include "fpuenv/digest.h"
#include "unit_peek.h"

namespace {

std::string hex_of(const uint8_t *p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

std::string md5_hex(const std::string &text) {
    uint8_t out[16];
    tnr::md5(text.data(), text.size(), out);
    return hex_of(out, 16);
}

TEST(Md5, RfcTestSuite) {
    const struct {
        const char *text, *digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &c : cases) EXPECT_EQ(md5_hex(c.text), c.digest) << '"' << c.text << '"';
}

// Bytes (7i + 3) mod 256, at the lengths where the padding changes shape.
std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> d(n);
    for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(i * 7 + 3);
    return d;
}

const struct {
    size_t length;
    const char *md5;
    uint32_t crc;
} kPatterns[] = {
    {0, "d41d8cd98f00b204e9800998ecf8427e", 0x00000000},
    {1, "8666683506aacd900bbd5a74ac4edf68", 0xbcb46692},
    {55, "52c0e574e1198de5fe3f8f11440dcb1b", 0x13aa3b81},
    {56, "46c9907fc908ee68b1e7b8e71286a518", 0x2096aad0},
    {57, "1c805dd236c35cab25fcb1bc73802c51", 0xfd390d24},
    {63, "a62f6d59e837867693f042f5b8f5a236", 0x7723e05f},
    {64, "7160b8fb5e9e4023d549c3971fbaeead", 0xe4d644b3},
    {65, "70bd662e7aefbda85a0f7244167b7897", 0xe1d715ae},
    {108, "3e3714728d6560752fa4266bf28857f2", 0xa8068869},
    {119, "e84905d4214f4d1ca56c2cdcc152b143", 0x1ac7c81b},
    {120, "e3eb5a6c8669ea01a8c185b8abc8a5dc", 0x32265046},
    {128, "10b2da1a82f16d99a81a7203fe9f02cb", 0xf65ecfc7},
    {1000, "10046f077f2082ac19676b8079f1cb1a", 0xde576434},
};

TEST(Md5, EveryPaddingShape) {
    for (const auto &c : kPatterns) {
        const std::vector<uint8_t> d = pattern(c.length);
        uint8_t out[16];
        tnr::md5(d.data(), d.size(), out);
        EXPECT_EQ(hex_of(out, 16), c.md5) << c.length << " bytes";
    }
}

TEST(Md5, MillionLetters) {
    const std::string a(1000000, 'a');
    EXPECT_EQ(md5_hex(a), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Crc32Bzip2, CheckValueAndPatterns) {
    EXPECT_EQ(tnr::crc32_bzip2("123456789", 9), 0xFC891918u);
    for (const auto &c : kPatterns) {
        const std::vector<uint8_t> d = pattern(c.length);
        EXPECT_EQ(tnr::crc32_bzip2(d.data(), d.size()), c.crc) << c.length << " bytes";
    }
    const std::string a(1000000, 'a');
    EXPECT_EQ(tnr::crc32_bzip2(a.data(), a.size()), 0x97BEDC38u);
}

// The register bit by bit as the published variant defines it: each byte
// XORed into the top 8 bits, eight shifts, the polynomial after every 1
// shifted out.
uint32_t crc_bit_by_bit(const uint8_t *p, size_t n) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint32_t(p[i]) << 24;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return ~crc;
}

// Every length up to three times the eight bytes taken at once and beyond,
// from every starting offset, on pseudo-random bytes.
TEST(Crc32Bzip2, EveryLengthAndOffsetAgreesWithTheBitwiseDefinition) {
    std::vector<uint8_t> d(300);
    uint32_t x = 12345;
    for (auto &b : d) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 23);
    for (size_t off = 0; off < 8; ++off)
        for (size_t n = 0; off + n <= 280; ++n)
            ASSERT_EQ(tnr::crc32_bzip2(d.data() + off, n), crc_bit_by_bit(d.data() + off, n))
                << n << " bytes at offset " << off;
}

TEST(ImageCheck, DigestThenLittleEndianCrc) {
    uint8_t out[20];
    tnr::image_check("123456789", 9, out);
    EXPECT_EQ(hex_of(out, 16), "25f9e794323b453885f5181f1b624d0b");
    EXPECT_EQ(hex_of(out + 16, 4), "181989fc");

    const uint8_t zeros[108] = {};
    tnr::image_check(zeros, sizeof zeros, out);
    EXPECT_EQ(hex_of(out, 20), "60c6b126049a35e50fffeadf17279275f03ebfcf");
}

// The check takes the CRC inside the MD5 blocks: at every length it is the
// two computed apart.
TEST(ImageCheck, EveryLengthIsTheDigestAndTheCrcOfTheBytes) {
    const std::vector<uint8_t> d = pattern(300);
    for (size_t n = 0; n <= d.size(); ++n) {
        uint8_t out[20], digest[16];
        tnr::image_check(d.data(), n, out);
        tnr::md5(d.data(), n, digest);
        const uint32_t crc = tnr::crc32_bzip2(d.data(), n);
        ASSERT_EQ(hex_of(out, 16), hex_of(digest, 16)) << n << " bytes";
        ASSERT_EQ(uint32_t(out[16]) | uint32_t(out[17]) << 8 | uint32_t(out[18]) << 16 | uint32_t(out[19]) << 24,
                  crc)
            << n << " bytes";
    }
}

using ImageCheckOfSaves = FpuTest;

TEST_F(ImageCheckOfSaves, BothSavesAppendTheCheckOfTheSavedBytes) {
    peek::push(tt::one());
    FpuImage a, b;
    tenreal_fpusave2(&a);
    tenreal_fpusave(&b);
    for (const FpuImage *img : {&a, &b}) {
        uint8_t want[20];
        tnr::image_check(img->state, 108, want);
        EXPECT_EQ(hex_of(img->md5, 16), hex_of(want, 16));
        uint8_t crc[4];
        std::memcpy(crc, &img->crc32, 4);
        EXPECT_EQ(hex_of(crc, 4), hex_of(want + 16, 4));
    }
}

}  // namespace
