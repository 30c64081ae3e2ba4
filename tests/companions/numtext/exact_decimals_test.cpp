// SPDX-License-Identifier: MIT
// The writer on values that are exact decimals, or exactly halfway between
// two decimals, where a scaled product cannot decide the digits and the
// fast paths divide exactly by a power of five instead (5^1 .. 5^27: values
// from 2^63 to 2^153 for the shortest digits, 10^18 to 10^45 for rounded
// ones).  Every power of five that division uses and every binary exponent
// that reaches it is swept, against exact decimal arithmetic written here.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "exact_decimal.h"
#include "fpu_test.h"
#include "numtext.h"
#include "writer.h"

namespace {

using namespace numtext;

constexpr uint64_t kTop = 1ull << 63;

uint64_t pow5(int j) {
    uint64_t p = 1;
    while (j-- > 0) p *= 5;
    return p;
}

// Number of decimal digits of 2^q (q >= 0), or of 3 2^(q - 2) (q >= 2).
int digits_of_pow2(int q, bool three_quarters) {
    exact::Decimal d(three_quarters ? 3 : 1);
    d.mul_pow2(three_quarters ? q - 2 : q);
    return static_cast<int>(d.str().size());
}

// Significands c in [2^63, 2^64) that are multiples of `factor`: a few at
// random, and the smallest and largest.
std::vector<uint64_t> multiples(std::mt19937_64 &rng, uint64_t factor, int count) {
    std::vector<uint64_t> out;
    const uint64_t lo = kTop / factor + (kTop % factor ? 1 : 0), hi = ~0ull / factor;
    if (lo > hi) return out;
    out.push_back(lo * factor);
    out.push_back(hi * factor);
    for (int i = 0; i < count; ++i) out.push_back((lo + rng() % (hi - lo + 1)) * factor);
    return out;
}

exact::Digits trimmed(const char *d, int n, int k) {
    std::string s(d, static_cast<size_t>(n));
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (s.empty()) return {"", 1};
    return {s, k};
}

// Significands c in [2^63, 2^64) with c = r (mod m): the smallest, the
// largest and a few at random.
std::vector<uint64_t> congruent(std::mt19937_64 &rng, uint64_t m, uint64_t r, int count) {
    std::vector<uint64_t> out;
    // c = r + t m, t in [lo, hi]
    const uint64_t lo = (kTop - r) / m + ((kTop - r) % m ? 1 : 0), hi = (~0ull - r) / m;
    if (lo > hi) return out;
    out.push_back(r + lo * m);
    out.push_back(r + hi * m);
    for (int i = 0; i < count; ++i) out.push_back(r + (lo + rng() % (hi - lo + 1)) * m);
    return out;
}

// The significands that make c 2^q, or an end of its reading interval, an
// exact decimal at 10^j for j from jlo to jhi (and 0 <= j <= 27), those that
// make it halfway between two, and random ones.
std::vector<uint64_t> significands_near_decimals(std::mt19937_64 &rng, int q, int jlo, int jhi, int count) {
    std::vector<uint64_t> cs;
    auto add = [&](const std::vector<uint64_t> &v) { cs.insert(cs.end(), v.begin(), v.end()); };
    for (int j = jlo < 0 ? 0 : jlo; j <= jhi && j <= 27; ++j) {
        const uint64_t p = pow5(j);
        // c 2^q = M 10^j: c a multiple of 5^j 2^(j - q)
        const int two = j - q > 0 ? j - q : 0;
        if (two < 64 && (p << two) >> two == p) add(multiples(rng, p << two, count));
        // c 2^q = (M + 1/2) 10^j: c an odd multiple of 5^j 2^(j - 1 - q)
        if (j >= 1 && j - 1 - q >= 0 && j - 1 - q < 64 && (p << (j - 1 - q)) >> (j - 1 - q) == p) {
            const uint64_t f = p << (j - 1 - q);
            for (uint64_t c : multiples(rng, f, count))
                if ((c / f) & 1) cs.push_back(c);
        }
        // an end of the interval, (2c -+ 1) 2^(q - 1), at M 10^j (j <= q - 1):
        // 2c -+ 1 a multiple of 5^j
        if (j >= 1 && j <= q - 1) {
            add(congruent(rng, p, (p + 1) / 2, count));
            add(congruent(rng, p, (p - 1) / 2, count));
        }
    }
    for (int i = 0; i < 2 * count; ++i) cs.push_back(rng() | kTop);
    cs.push_back(kTop);
    cs.push_back(~0ull);
    return cs;
}

using NumtextExactDecimals = FpuTest;

TEST_F(NumtextExactDecimals, ShortestQuotientStageAnswersEveryValueOfItsRange) {
    std::mt19937_64 rng(45);
    bool seen[28][2] = {};
    long checked = 0;
    for (int q = -70; q <= 130; ++q) {
        for (bool unequal : {false, true}) {
            if (unequal && q < 2) continue;
            // The scale of the interval's width: 10^(k - 1) <= 2^q (3/4 2^q) < 10^k.
            const int k = q >= 0 ? digits_of_pow2(q, unequal) : 0;
            const bool in_range = q >= 0 && k >= 1 && k <= 27;
            std::vector<uint64_t> cs = unequal ? std::vector<uint64_t>{kTop} : significands_near_decimals(rng, q, k - 3, k + 1, 6);
            for (uint64_t c : cs) {
                char d[24];
                int n = -1, kk = 0;
                const bool answered = shortest_digits_quotient(c, q, unequal, d, &n, &kk);
                ASSERT_EQ(answered, in_range) << "q " << q << " c " << c;
                if (!answered) continue;
                const exact::Digits want = exact::shortest(c, q, unequal);
                ASSERT_EQ(trimmed(d, n, kk), want) << "q " << q << " c " << c << ": " << exact::shown(want);
                seen[k][unequal] = true;
                ++checked;
            }
        }
    }
    for (int k = 1; k <= 27; ++k) EXPECT_TRUE(seen[k][0]) << "5^" << k << " never divided by";
    std::printf("%ld values through the shortest quotient stage\n", checked);
}

TEST_F(NumtextExactDecimals, RoundedQuotientStageAnswersEveryValueOfItsRange) {
    std::mt19937_64 rng(1045);
    bool seen[28] = {};
    long checked = 0;
    for (int e2 = 40; e2 <= 170; ++e2) {
        const int q = e2 - 63;
        // 10^(x) <= 2^e2 < 10^(x + 1); the digits before the point are cut at 10^(x - 17)
        const int k = digits_of_pow2(e2, false) - 18;
        const bool in_range = k >= 1 && k <= 27;
        // digits are cut at 10^(k - 4) .. 10^(k + 17)
        const std::vector<uint64_t> cs = significands_near_decimals(rng, q, k - 4, k + 17, 2);
        for (int count = 0; count <= kMaxFastDigits + 1; ++count) {
            for (size_t i = 0; i < cs.size(); i += (count % 3) + 1) {
                const uint64_t c = cs[i];
                static char d[kMaxRoundedDigits];
                int n = -1, kk = 0;
                const bool answered = rounded_digits_quotient(c, q, count, d, &n, &kk);
                ASSERT_EQ(answered, in_range && count >= 1 && count <= kMaxFastDigits)
                    << "e2 " << e2 << " c " << c << " count " << count;
                if (!answered) continue;
                const exact::Digits want = exact::rounded(c, q, count);
                ASSERT_EQ(trimmed(d, n, kk), want)
                    << "e2 " << e2 << " c " << c << " count " << count << ": " << exact::shown(want);
                seen[k] = true;
                ++checked;
            }
        }
    }
    for (int k = 1; k <= 27; ++k) EXPECT_TRUE(seen[k]) << "5^" << k << " never divided by";
    std::printf("%ld values through the rounded quotient stage\n", checked);
}

// The significant digits and decimal exponent of a text "d.ddd" "E+xx" or
// plain "ddd.ddd", as value ~ 0.d1 d2 ... x 10^k.
exact::Digits digits_of_text(const std::string &t) {
    std::string d;
    int point = -1, lead = 0;
    size_t i = t[0] == '-' ? 1 : 0;
    for (; i < t.size() && (t[i] == '.' || (t[i] >= '0' && t[i] <= '9')); ++i) {
        if (t[i] == '.') {
            point = static_cast<int>(d.size()) + lead;
            continue;
        }
        if (d.empty() && t[i] == '0') {
            ++lead;
            continue;
        }
        d += t[i];
    }
    if (point < 0) point = static_cast<int>(d.size()) + lead;
    const int x = i + 1 < t.size() ? std::atoi(t.c_str() + i + 1) : 0;
    while (!d.empty() && d.back() == '0') d.pop_back();
    if (d.empty()) return {"", 1};
    return {d, point - lead + x};
}

// Through the public functions: the shortest text and "%.*Le" at every
// precision of the fast path, for exact decimals at every binary exponent
// whose digits the division decides.
TEST_F(NumtextExactDecimals, PublicWritersGiveTheExactDigits) {
    std::mt19937_64 rng(4595);
    for (int q = -10; q <= 100; ++q) {
        const int k = q >= 0 ? digits_of_pow2(q, false) : 0;
        for (uint64_t c : significands_near_decimals(rng, q, k - 3, k + 17, 2)) {
            for (uint16_t sign : {uint16_t(0), uint16_t(0x8000)}) {
                const Ext80 v = tt::ext(static_cast<uint16_t>(sign | (q + 63 + 16383)), c);
                char text[64];
                std::memset(text, '#', sizeof text);
                ASSERT_EQ(___numtext_ldtoa(&v, text), NUMTEXT_OK);
                ASSERT_EQ(text[NUMTEXT_LDTOA_MAX + 1], '#');
                ASSERT_EQ(text[0] == '-', sign != 0) << text;
                ASSERT_EQ(digits_of_text(text), exact::shortest(c, q, c == kTop)) << v << " " << text;
            }
            const Ext80 v = tt::ext(static_cast<uint16_t>(q + 63 + 16383), c);
            for (int count = 1; count <= kMaxFastDigits + 1; ++count) {
                char text[64];
                ASSERT_EQ(___numtext_ldtoa_f(&v, "%.*Le", count - 1, text, sizeof text), NUMTEXT_OK);
                ASSERT_EQ(digits_of_text(text), exact::rounded(c, q, count)) << v << " " << text;
            }
        }
    }
}

TEST_F(NumtextExactDecimals, ValuesThatOnceTrapped) {
    // 2^61 10^27 and 2^58 10^27: exact decimals at 10^27, digits by hand.
    const Ext80 a = tt::ext(0x4095, 0xCECB8F27F4200F3Aull), b = tt::ext(0x4092, 0xCECB8F27F4200F3Aull);
    char text[64];
    ASSERT_EQ(___numtext_ldtoa(&a, text), NUMTEXT_OK);
    EXPECT_STREQ(text, "2.305843009213693952E+45");
    ASSERT_EQ(___numtext_ldtoa_f(&b, "%.18Le", 0, text, sizeof text), NUMTEXT_OK);
    EXPECT_STREQ(text, "2.882303761517117440e+44");
    ASSERT_EQ(___numtext_ldtoa_f(&b, "%.21Lg", 0, text, sizeof text), NUMTEXT_OK);
    EXPECT_STREQ(text, "2.88230376151711744e+44");
    ASSERT_EQ(___numtext_ldtoa_f(&a, "%.0Le", 0, text, sizeof text), NUMTEXT_OK);
    EXPECT_STREQ(text, "2e+45");
}

}  // namespace
