// SPDX-License-Identifier: MIT
// The reader's fast path against its exact one, both reading the one record
// the scanner makes of a text: the same bits and result on texts of every
// kind, and the pieces the fast path rests on (the powers of ten, the
// portable 64 x 64-bit product) against exact integers.
//
// NUMTEXT_READER_TEXTS=<count> sets how many texts the comparison reads
// (default 120000; every class gets its share).
#include <cstdint>
#if NUMTEXT_TEST_REFERENCES
#include <gmp.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fpu_test.h"
#include "intmath.h"
#include "numtext.h"
#include "pow5.h"
#include "reader.h"

namespace {

using numtext::U128;

// ---- exact decimal digits of small binary quantities ----

// An unsigned integer in base 10^9, least significant limb first.
struct Decimal9 {
    std::vector<uint32_t> limb;

    explicit Decimal9(uint64_t v) {
        do {
            limb.push_back(static_cast<uint32_t>(v % 1000000000u));
            v /= 1000000000u;
        } while (v);
    }
    void mul(uint32_t m) {
        uint64_t carry = 0;
        for (uint32_t &l : limb) {
            const uint64_t t = static_cast<uint64_t>(l) * m + carry;
            l = static_cast<uint32_t>(t % 1000000000u);
            carry = t / 1000000000u;
        }
        while (carry) {
            limb.push_back(static_cast<uint32_t>(carry % 1000000000u));
            carry /= 1000000000u;
        }
    }
    void add(uint32_t a) {
        uint64_t carry = a;
        for (size_t i = 0; i < limb.size() && carry; ++i) {
            const uint64_t t = limb[i] + carry;
            limb[i] = static_cast<uint32_t>(t % 1000000000u);
            carry = t / 1000000000u;
        }
        if (carry) limb.push_back(static_cast<uint32_t>(carry));
    }
    std::string str() const {
        std::string s = std::to_string(limb.back());
        char buf[16];
        for (size_t i = limb.size() - 1; i-- > 0;) {
            std::snprintf(buf, sizeof buf, "%09u", static_cast<unsigned>(limb[i]));
            s += buf;
        }
        return s;
    }
};

// A decimal number as significant digits S (no leading zero) and an
// exponent: the value is S x 10^exp.
struct Digits {
    std::string s;
    int64_t exp;
};

// Exact digits of odd x 2^q (odd below 2^65, given as 2 half + low bit).
Digits exact_binary(uint64_t half, bool low_bit, int q) {
    Decimal9 d(half);
    d.mul(2);
    d.add(low_bit ? 1 : 0);
    if (q >= 0) {
        for (int k = q; k > 0; k -= 29) d.mul(1u << (k < 29 ? k : 29));
        return {d.str(), 0};
    }
    for (int k = -q; k > 0; k -= 13) {
        uint32_t f = 1;
        for (int i = 0; i < k && i < 13; ++i) f *= 5;
        d.mul(f);
    }
    return {d.str(), q};
}

// Drops trailing zeros into the exponent.
Digits trimmed(Digits d) {
    while (d.s.size() > 1 && d.s.back() == '0') {
        d.s.pop_back();
        ++d.exp;
    }
    return d;
}

// ---- text layouts ----

std::string exponent_text(std::mt19937_64 &rng, int64_t x) {
    std::string t = (rng() & 1) ? "e" : "E";
    if (x < 0)
        t += '-';
    else if (rng() % 3 == 0)
        t += '+';
    if (rng() % 8 == 0) t += "00";
    return t + std::to_string(x < 0 ? -x : x);
}

// S x 10^exp written in one of several equivalent ways.
std::string layout(std::mt19937_64 &rng, const Digits &d) {
    const int64_t n = static_cast<int64_t>(d.s.size());
    switch (rng() % 6) {
    case 0:  // integer digits, exponent
        return d.s + exponent_text(rng, d.exp);
    case 1: {  // d.ddd, exponent
        std::string t = d.s.substr(0, 1);
        if (n > 1 || rng() % 2) t += "." + d.s.substr(1);
        return t + exponent_text(rng, d.exp + n - 1);
    }
    case 2: {  // the point anywhere inside, maybe no exponent
        const int64_t p = static_cast<int64_t>(rng() % static_cast<uint64_t>(n + 1));
        const std::string t = d.s.substr(0, static_cast<size_t>(p)) + "." + d.s.substr(static_cast<size_t>(p));
        const int64_t x = d.exp + (n - p);
        return x == 0 && rng() % 2 ? t : t + exponent_text(rng, x);
    }
    case 3: {  // leading zeros before and after the point
        const int z = static_cast<int>(rng() % 30);
        return std::string(rng() % 4, '0') + "." + std::string(static_cast<size_t>(z), '0') + d.s +
               exponent_text(rng, d.exp + n + z);
    }
    case 4: {  // trailing zeros, in the integer part or the fraction
        const int z = static_cast<int>(rng() % 25);
        if (rng() % 2) return d.s + std::string(static_cast<size_t>(z), '0') + exponent_text(rng, d.exp - z);
        return d.s.substr(0, 1) + "." + d.s.substr(1) + std::string(static_cast<size_t>(z), '0') +
               exponent_text(rng, d.exp + n - 1);
    }
    default: {  // plain notation where the exponent is small
        if (d.exp >= 0 && d.exp < 30) return d.s + std::string(static_cast<size_t>(d.exp), '0');
        if (d.exp < 0 && -d.exp < n) {
            const size_t p = static_cast<size_t>(n + d.exp);
            return d.s.substr(0, p) + "." + d.s.substr(p);
        }
        if (d.exp < 0 && -d.exp < n + 40)
            return "0." + std::string(static_cast<size_t>(-d.exp - n), '0') + d.s;
        return d.s + exponent_text(rng, d.exp);
    }
    }
}

std::string random_digits(std::mt19937_64 &rng, int n) {
    std::string s(static_cast<size_t>(n), '0');
    s[0] = static_cast<char>('1' + rng() % 9);
    for (int i = 1; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<char>('0' + rng() % 10);
    if (n > 1 && rng() % 4 == 0) s.back() = '0';  // zeros at the end are common in real texts
    return s;
}

// S of n digits with S x 10^exp near 10^(decimal exponent x).
Digits random_decimal(std::mt19937_64 &rng, int n, int64_t x) { return {random_digits(rng, n), x - (n - 1)}; }

int64_t uniform(std::mt19937_64 &rng, int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1));
}

// Variations of a digit string that fall just beside it: cut, cut and the
// last digit raised, a 1 or zeros appended.
Digits perturbed(std::mt19937_64 &rng, Digits d) {
    const size_t n = d.s.size();
    switch (rng() % 5) {
    case 0:
        return d;
    case 1:
    case 2: {
        const size_t k = std::min(n, static_cast<size_t>(uniform(rng, 17, 40)));
        Digits t{d.s.substr(0, k), d.exp + static_cast<int64_t>(n - k)};
        if (rng() % 2) {  // raise the last digit, carrying
            size_t i = k;
            while (i > 0 && t.s[i - 1] == '9') t.s[--i] = '0';
            if (i == 0)
                t.s.insert(0, "1");
            else
                ++t.s[i - 1];
        }
        return trimmed(t);
    }
    case 3: {
        const int64_t z = uniform(rng, 0, 30);
        return {d.s + std::string(static_cast<size_t>(z), '0') + "1", d.exp - 1 - z};
    }
    default:
        return {d.s + "000", d.exp - 3};
    }
}

enum Kind {
    kShortWhole,    // 1-21 digits, the whole exponent range
    kShortNear1,    // 1-21 digits, decimal exponents within 25
    kLong,          // 22-120 digits, sometimes thousands
    kHalfway,       // midpoints of adjacent values and texts beside them
    kExact,         // values of the format written exactly
    kLowEdge,       // around the smallest normal and through the denormals
    kHighEdge,      // around the largest finite value
    kZero,          // zeros in every spelling
    kOther,         // hexadecimal, infinities, NaNs, bad texts, odd exponents
    kKinds
};

const char *const kKindNames[kKinds] = {"1-21 digits, whole range", "1-21 digits, near 1", "long digit strings",
                                        "halfway and beside",       "exact values",        "low edge",
                                        "high edge",                "zeros",               "other texts"};

// The unsigned part of a text of the given kind.
std::string body(std::mt19937_64 &rng, Kind kind) {
    switch (kind) {
    case kShortWhole: {
        const int n = static_cast<int>(uniform(rng, 1, 21));
        return layout(rng, random_decimal(rng, n, uniform(rng, -4960, 4940)));
    }
    case kShortNear1: {
        const int n = static_cast<int>(uniform(rng, 1, 21));
        return layout(rng, random_decimal(rng, n, uniform(rng, -25, 25)));
    }
    case kLong: {
        const int n = static_cast<int>(rng() % 64 == 0 ? uniform(rng, 121, 3000) : uniform(rng, 22, 120));
        const int64_t x = rng() % 2 ? uniform(rng, -30, 30) : uniform(rng, -4960, 4935);
        return layout(rng, random_decimal(rng, n, x));
    }
    case kHalfway: {
        // v = m 2^q and its successor; their midpoint is (2m + 1) 2^(q - 1).
        const uint64_t m = rng() | (1ull << 63);
        const int q = static_cast<int>(uniform(rng, -64 - 63, 60));
        return layout(rng, perturbed(rng, trimmed(exact_binary(m, true, q - 1))));
    }
    case kExact: {
        const int bits = static_cast<int>(uniform(rng, 1, 64));
        const uint64_t m = (rng() >> (64 - bits)) | (1ull << (bits - 1));
        const int q = static_cast<int>(uniform(rng, -70, 70));
        // m 2^q = (m / 2) 2^(q + 1) + ...: written as half and low bit
        return layout(rng, trimmed(exact_binary(m >> 1, m & 1, q)));
    }
    case kLowEdge: {
        // 2^-16382, to 68 digits
        static const char *const kMinNormal = "33621031431120935062626778173217526025980793448464712401088272298087";
        if (rng() % 3 == 0) return layout(rng, perturbed(rng, {kMinNormal, -4932 - 67}));
        const int n = static_cast<int>(uniform(rng, 1, 25));
        return layout(rng, random_decimal(rng, n, uniform(rng, -4975, -4925)));
    }
    case kHighEdge: {
        // the largest finite value, and half a unit above it, to 68 digits
        static const char *const kMax = "11897314953572317650212638530309702051690633222946242004403237338917";
        static const char *const kMaxHalfUp = "11897314953572317650535115898294886679662540046955672189564992775624";
        if (rng() % 3 == 0) return layout(rng, perturbed(rng, {rng() % 2 ? kMax : kMaxHalfUp, 4932 - 67}));
        const int n = static_cast<int>(uniform(rng, 1, 25));
        return layout(rng, random_decimal(rng, n, uniform(rng, 4925, 4940)));
    }
    case kZero: {
        static const char *const kZeros[] = {"0", "000", "0.", ".0", "0.000", "0e5", "0E-99999999999999",
                                             "00.00e+12", "0e", "0.0e-"};
        return kZeros[rng() % 10];
    }
    default: {
        static const char *const kTexts[] = {
            "", ".", "e5", ".e1", "-1", "+", " 1", "x", "1e", "1e+", "1.5e-", "1.2.3", "1..2", "1e5e5",
            "0x1.8p3", "0x.8", "0x", "0x1p-16445", "0x1.fffffffffffffffep16383", "inf", "INFINITY", "nan",
            "nan(0x12)", "snan", "1e99999999999999999", "1e-99999999999999999", "1e0000000000000000005",
            "12345678901234567890123456789012345678e-99999999999", "9e4932", "1e4933", "1e-4951", "1e-4952",
            "0.0000000000000000000000000000000000000000000000000012345678901234567890123456789",
            "123456789012345678901234567890123456789", "12345678901234567890123456789012345678",
            "18446744073709551615", "18446744073709551616", "9223372036854775808.5"};
        const size_t count = sizeof kTexts / sizeof kTexts[0];
        if (rng() % 2) return kTexts[rng() % count];
        // junk from the characters that matter to the syntax
        static const char kAlphabet[] = "+-.0123456789eExXpPinfa";
        std::string s;
        for (int k = static_cast<int>(uniform(rng, 0, 14)); k > 0; --k) s += kAlphabet[rng() % (sizeof kAlphabet - 1)];
        return s;
    }
    }
}

struct Reading {
    int32_t rc;
    ptrdiff_t used;
    unsigned char bits[10];
};

// The whole reader, as ___numtext_strtold runs it.
Reading read(const std::string &text) {
    Reading r;
    std::memset(r.bits, 0xA5, sizeof r.bits);
    char *end = nullptr;
    r.rc = numtext::read_text(text.c_str(), &end, r.bits);
    r.used = end - text.c_str();
    return r;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_hex(char c) { return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'f'); }

// Where the decimal number of a text starts, past white space and sign, or
// npos when the text is another form (infinity, NaN, hexadecimal).
size_t decimal_start(const std::string &t, bool *neg) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r'))) ++i;
    *neg = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::string rest;
    for (size_t j = i; j < t.size() && j < i + 4; ++j) rest += lower(t[j]);
    if (rest.rfind("inf", 0) == 0 || rest.rfind("nan", 0) == 0 || rest.rfind("snan", 0) == 0) return std::string::npos;
    if (rest.size() >= 3 && rest[0] == '0' && rest[1] == 'x' &&
        (is_hex(rest[2]) || (rest[2] == '.' && rest.size() >= 4 && is_hex(rest[3]))))
        return std::string::npos;
    return i;
}

// The exact path alone on the scanner's record of the decimal number at
// position `at` (the result code NUMTEXT_NO_NUMBER when it has no digit).
Reading read_exactly(const std::string &text, size_t at, bool neg, numtext::DecimalText *record) {
    Reading r;
    std::memset(r.bits, 0xA5, sizeof r.bits);
    const char *end = numtext::scan_decimal(text.c_str() + at, record);
    if (!end) {
        r.rc = NUMTEXT_NO_NUMBER;
        r.used = 0;
        return r;
    }
    r.rc = numtext::read_exact(*record, neg, r.bits);
    r.used = end - text.c_str();
    return r;
}

std::string shown(const Reading &r) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string bits;
    for (int i = 9; i >= 0; --i) {
        bits += kHex[r.bits[i] >> 4];
        bits += kHex[r.bits[i] & 15];
        if (i == 8) bits += ' ';
    }
    return "rc " + std::to_string(r.rc) + ", " + std::to_string(r.used) + " used, " + bits;
}

long texts_to_read() {
    const char *s = std::getenv("NUMTEXT_READER_TEXTS");
    const long n = s ? std::atol(s) : 0;
    return n > 0 ? n : 120000;
}

using NumtextReader = FpuTest;

TEST_F(NumtextReader, FastPathGivesTheExactPathsBitsAndResult) {
    std::mt19937_64 rng(20261231);
    const long total = texts_to_read();
    long read_count[kKinds] = {}, fast_count[kKinds] = {};
    for (long i = 0; i < total; ++i) {
        // Most texts are short decimal ones; every kind is there.
        static const Kind kMix[] = {kShortWhole, kShortWhole, kShortWhole, kShortNear1, kShortNear1,
                                    kShortNear1, kLong,       kHalfway,    kHalfway,    kExact,
                                    kLowEdge,    kHighEdge,   kZero,       kOther};
        const Kind kind = kMix[rng() % (sizeof kMix / sizeof kMix[0])];
        static const char *const kPrefixes[] = {"", "", "", "-", "+", " ", "\t-", "\n+"};
        const std::string prefix = kPrefixes[rng() % 8];
        const std::string text = prefix + body(rng, kind);
        ++read_count[kind];
        bool neg;
        const size_t at = decimal_start(text, &neg);
        if (at == std::string::npos) continue;  // no decimal number: neither path reads it

        // The reader as exported, and its exact path alone on the same record.
        const Reading whole = read(text);
        numtext::DecimalText record;
        const Reading exact = read_exactly(text, at, neg, &record);
        ASSERT_TRUE(whole.rc == exact.rc && whole.used == exact.used && !std::memcmp(whole.bits, exact.bits, 10))
            << "[" << text.substr(0, 200) << "]\n reader: " << shown(whole) << "\n exact:  " << shown(exact);
        if (exact.rc == NUMTEXT_NO_NUMBER) continue;

        // Whether the fast path answered; when it does not, it leaves the
        // destination alone.
        unsigned char probe[10];
        std::memset(probe, 0x5A, sizeof probe);
        int32_t rc = -1;
        if (numtext::read_fast(record, neg, probe, &rc)) {
            ++fast_count[kind];
            ASSERT_EQ(rc, exact.rc) << text;
            ASSERT_EQ(std::memcmp(probe, exact.bits, 10), 0) << text;
        } else {
            ASSERT_EQ(rc, -1) << text;
            for (unsigned char b : probe) ASSERT_EQ(b, 0x5A) << text;
        }
    }
    long all = 0, all_fast = 0;
    for (int k = 0; k < kKinds; ++k) {
        if (k == kOther)
            std::printf("  %-26s %9ld texts\n", kKindNames[k], read_count[k]);
        else
            std::printf("  %-26s %9ld texts, %7.3f%% by the fast path\n", kKindNames[k], read_count[k],
                        read_count[k] ? 100.0 * static_cast<double>(fast_count[k]) / static_cast<double>(read_count[k])
                                      : 0.0);
        all += read_count[k];
        all_fast += fast_count[k];
    }
    std::printf("  %ld texts read both ways, %ld by the fast path\n", all, all_fast);
    // Short texts miss the fast path when they are halfway between two values
    // (integers of 65 significant bits, say "278135278258E12") or within a few
    // units of 2^-128 of it, and below the normal range (about 35 of the 9900
    // decimal exponents drawn over the whole range).
    EXPECT_GT(fast_count[kShortNear1], read_count[kShortNear1] * 99 / 100);
    EXPECT_GT(fast_count[kShortWhole], read_count[kShortWhole] * 99 / 100);
}

// Every text that is exactly halfway between two values (at most 38
// significant digits) is left to the exact reader, which breaks the tie.
TEST_F(NumtextReader, HalfwayTextsAreLeftToTheExactReader) {
    std::mt19937_64 rng(7);
    int checked = 0;
    for (int i = 0; i < 5000; ++i) {
        const uint64_t m = rng() | (1ull << 63);
        const int q = static_cast<int>(uniform(rng, -26, 60));
        const Digits d = trimmed(exact_binary(m, true, q - 1));
        if (d.s.size() > 38) continue;
        const std::string text = d.s + "e" + std::to_string(d.exp);
        numtext::DecimalText record;
        ASSERT_NE(numtext::scan_decimal(text.c_str(), &record), nullptr) << text;
        unsigned char probe[10];
        int32_t rc;
        ASSERT_FALSE(numtext::read_fast(record, false, probe, &rc)) << text;
        ++checked;
    }
    EXPECT_GT(checked, 2000);
}

#if defined(__SIZEOF_INT128__)
TEST_F(NumtextReader, PortableProductMatchesTheCompilers) {
    std::mt19937_64 rng(5);
    const uint64_t edges[] = {0, 1, 2, 0xFFFFFFFFull, 0x100000000ull, 0x8000000000000000ull, ~0ull, ~0ull - 1};
    std::vector<uint64_t> operands(std::begin(edges), std::end(edges));
    for (int i = 0; i < 2000; ++i) operands.push_back(rng() >> (rng() % 64));
    for (uint64_t a : operands)
        for (size_t j = 0; j < operands.size(); j += 7) {
            const uint64_t b = operands[j];
            const unsigned __int128 want = static_cast<unsigned __int128>(a) * b;
            const U128 got = numtext::mul64_portable(a, b);
            ASSERT_EQ(got.hi, static_cast<uint64_t>(want >> 64)) << a << " x " << b;
            ASSERT_EQ(got.lo, static_cast<uint64_t>(want)) << a << " x " << b;
        }
}
#endif

#if NUMTEXT_TEST_REFERENCES
// P x 2^b <= 10^q < (P + 3) x 2^b with P in [2^127, 2^128), for every
// exponent the fast path may ask for.
TEST_F(NumtextReader, PowersOfTenAreBelowTheirValueByLessThanThreeUnits) {
    mpz_t p, lo, hi, ten;
    mpz_inits(p, lo, hi, ten, nullptr);
    // 10^q = 5^q 2^q for the reader's exponents, -4970 .. 4932
    for (int q = -4970; q <= 4932; ++q) {
        const numtext::Pow5 g = numtext::pow5_below(q);
        const U128 P{g.hi, g.lo};
        const int b = g.b + q;
        ASSERT_TRUE(P.hi >> 63) << q;
        mpz_set_ui(p, static_cast<unsigned long>(P.hi));
        mpz_mul_2exp(p, p, 64);
        mpz_add_ui(p, p, static_cast<unsigned long>(P.lo));
        // compare P 2^b and (P + 3) 2^b with 10^q, all scaled to integers
        mpz_ui_pow_ui(ten, 10, static_cast<unsigned long>(q < 0 ? -q : q));
        mpz_set(lo, p);
        mpz_add_ui(hi, p, 3);
        const long shift = b;
        if (q >= 0) {
            // P 2^b <= 10^q < (P + 3) 2^b
            if (shift >= 0) {
                mpz_mul_2exp(lo, lo, static_cast<unsigned long>(shift));
                mpz_mul_2exp(hi, hi, static_cast<unsigned long>(shift));
            } else {
                mpz_mul_2exp(ten, ten, static_cast<unsigned long>(-shift));
            }
            ASSERT_LE(mpz_cmp(lo, ten), 0) << q;
            ASSERT_LT(mpz_cmp(ten, hi), 0) << q;
        } else {
            // P 10^-q <= 2^-b < (P + 3) 10^-q
            mpz_mul(lo, lo, ten);
            mpz_mul(hi, hi, ten);
            mpz_set_ui(ten, 1);
            mpz_mul_2exp(ten, ten, static_cast<unsigned long>(-shift));
            ASSERT_LE(mpz_cmp(lo, ten), 0) << q;
            ASSERT_LT(mpz_cmp(ten, hi), 0) << q;
        }
    }
    mpz_clears(p, lo, hi, ten, nullptr);
}
#endif

}  // namespace
