// SPDX-License-Identifier: MIT
// The fast digit paths against the exact long-arithmetic ones, which stay as
// their reference: the same digits for every class of value, and the fast
// path deciding every value whose digits do not hinge on an exact tie or an
// exact decimal.  NUMTEXT_DIFFERENTIAL_COUNT sets the number of values of
// each random class (default 5000).
#include <cstdint>
#if NUMTEXT_TEST_REFERENCES
#include <gmp.h>
#endif
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "exact_text.h"
#include "fpu_test.h"
#include "numtext.h"
#include "pow5.h"
#include "writer.h"

namespace {

using namespace numtext;

// f x 2^e of a finite non-zero encoding, and whether the gap below is half
// the gap above; false for every other encoding.
struct Finite {
    uint64_t f;
    int e;
    bool unequal;
};

bool finite(uint16_t se, uint64_t sig, Finite *v) {
    const int be = se & 0x7FFF;
    if (be == 0x7FFF || sig == 0) return false;
    if (be == 0) {  // denormals and pseudo-denormals
        *v = {sig, -16445, false};
        return true;
    }
    if (!(sig >> 63)) return false;  // unnormal
    *v = {sig, be - 16383 - 63, sig == (1ull << 63) && be > 1};
    return true;
}

std::string digits_text(const char *d, int n, int k) {
    std::string s(d, static_cast<size_t>(n));
    while (s.size() > 1 && s.back() == '0') s.pop_back();  // digits past n are zeros either way
    return s + "e" + std::to_string(n ? k : 1);
}

long count_from_environment() {
    const char *s = std::getenv("NUMTEXT_DIFFERENTIAL_COUNT");
    const long n = s ? std::strtol(s, nullptr, 10) : 0;
    return n > 0 ? n : 5000;
}

struct Tally {
    long compared = 0, fallbacks = 0;
};

// Shortest digits: the fast path, when it answers, agrees with the exact
// path, and the text of ___numtext_ldtoa is byte for byte the one the exact
// digits and the old layout give.
void check_shortest(uint16_t se, uint64_t sig, Tally *t) {
    unsigned char bytes[10];
    std::memcpy(bytes, &sig, 8);
    std::memcpy(bytes + 8, &se, 2);
    char text[40];
    ASSERT_EQ(___numtext_ldtoa(bytes, text), NUMTEXT_OK);
    Finite v;
    if (!finite(se, sig, &v)) return;
    char a[24], b[24], want[40];
    int na, ka, nb, kb;
    shortest_digits_exact(v.f, v.e, v.unequal, a, &na, &ka);
    if (shortest_digits_fast(v.f, v.e, v.unequal, b, &nb, &kb)) {
        ASSERT_EQ(std::string(b, static_cast<size_t>(nb)) + "e" + std::to_string(kb),
                  std::string(a, static_cast<size_t>(na)) + "e" + std::to_string(ka))
            << std::hex << se << " " << sig;
    } else {
        ++t->fallbacks;
    }
    shortest_text_exact((se & 0x8000) != 0, v.f, v.e, v.unequal, want);
    ASSERT_STREQ(text, want) << std::hex << se << " " << sig;
    // The digits entry point gives the same digits: d1.d2... x 10^(k - 1).
    NumtextDecimal dec;
    ASSERT_EQ(___numtext_ldtod(bytes, &dec), NUMTEXT_OK);
    ASSERT_EQ(std::string(dec.digits) + "e" + std::to_string(dec.exponent + 1),
              std::string(a, static_cast<size_t>(na)) + "e" + std::to_string(ka))
        << std::hex << se << " " << sig;
    ASSERT_EQ(dec.count, na);
    ASSERT_EQ(dec.negative, (se & 0x8000) ? 1 : 0);
    ++t->compared;
}

// Correctly rounded digits at every count the fast path takes.
void check_rounded(uint16_t se, uint64_t sig, int count, Tally *t) {
    Finite v;
    if (!finite(se, sig, &v)) return;
    static char a[kMaxRoundedDigits], b[kMaxRoundedDigits];
    int na, ka, nb, kb;
    rounded_digits_exact(v.f, v.e, true, count, a, &na, &ka);
    if (rounded_digits_fast(v.f, v.e, count, b, &nb, &kb)) {
        ASSERT_EQ(digits_text(b, nb, kb), digits_text(a, na, ka)) << std::hex << se << " " << sig << std::dec << " at "
                                                                  << count;
    } else {
        ++t->fallbacks;
    }
    ++t->compared;
}

uint16_t random_sign(std::mt19937_64 &rng) { return (rng() & 1) ? 0x8000 : 0; }

// The random classes: whole exponent range, exponents within 80 of 1's,
// denormals of every length, pseudo-denormals, any 80 bits.
enum class Random { Whole, NearOne, Denormal, PseudoDenormal, AnyBits };
const Random kRandomClasses[] = {Random::Whole, Random::NearOne, Random::Denormal, Random::PseudoDenormal,
                                 Random::AnyBits};

void random_encoding(std::mt19937_64 &rng, Random c, uint16_t *se, uint64_t *sig) {
    const uint64_t bits = rng();
    switch (c) {
    case Random::Whole:
        *se = random_sign(rng) | static_cast<uint16_t>(1 + rng() % 0x7FFE);
        *sig = bits | (1ull << 63);
        return;
    case Random::NearOne:
        *se = random_sign(rng) | static_cast<uint16_t>(0x3FFF - 80 + rng() % 161);
        *sig = bits | (1ull << 63);
        return;
    case Random::Denormal:
        *se = random_sign(rng);
        *sig = ((bits >> 1) >> (rng() % 63)) | 1;
        return;
    case Random::PseudoDenormal:
        *se = random_sign(rng);
        *sig = bits | (1ull << 63);
        return;
    case Random::AnyBits:
        *se = static_cast<uint16_t>(rng());
        *sig = bits;
        return;
    }
}

// Encodings chosen for their digits: every power of two (the lower gap
// halves there) and its neighbours, the ends of the range, small integers,
// exact decimals m 10^p and m 2^-t, which end in exact ties.
std::vector<std::pair<uint16_t, uint64_t>> chosen_encodings() {
    std::vector<std::pair<uint16_t, uint64_t>> v;
    for (int be = 0; be < 0x7FFF; ++be) {
        v.push_back({static_cast<uint16_t>(be), 1ull << 63});
        if (be % 16 == 0)
            for (uint64_t sig : {(1ull << 63) + 1, ~0ull}) v.push_back({static_cast<uint16_t>(be), sig});
    }
    for (uint64_t sig = 1; sig < 2048; ++sig) v.push_back({0, sig});  // smallest denormals
    v.push_back({0, (1ull << 63) - 1});                                 // largest denormal
    v.push_back({0x7FFE, ~0ull});                                       // largest finite
    auto add = [&](uint64_t m, int e2) {                                // m 2^e2
        const int sh = __builtin_clzll(m);
        v.push_back({static_cast<uint16_t>(e2 - sh + 63 + 16383), m << sh});
    };
    for (uint64_t m = 1; m <= 20000; ++m) add(m, 0);
    std::mt19937_64 rng(25);
    uint64_t p5 = 1;
    for (int p = 0; p <= 27; ++p, p5 *= 5) {
        for (int i = 0; i < 200; ++i) {  // m 10^p = (m 5^p) 2^p
            const uint64_t m = 1 + rng() % (~0ull / p5);
            add(m * p5, p);
        }
    }
    for (int t = 1; t <= 70; ++t)
        for (int i = 0; i < 100; ++i) add(1 + rng() % (1ull << (1 + rng() % 40)), -t);
    return v;
}

using NumtextDigits = FpuTest;

TEST_F(NumtextDigits, ShortestFastPathMatchesTheExactOne) {
    const long count = count_from_environment();
    Tally chosen, random;
    for (const auto &e : chosen_encodings()) {
        check_shortest(e.first, e.second, &chosen);
        if (HasFatalFailure()) return;
    }
    std::mt19937_64 rng(1221);
    for (Random c : kRandomClasses) {
        for (long i = 0; i < count; ++i) {
            uint16_t se;
            uint64_t sig;
            random_encoding(rng, c, &se, &sig);
            check_shortest(se, sig, &random);
            if (HasFatalFailure()) return;
        }
    }
    // Only exact decimals too large for an exact power send a value to the
    // exact path; random values never should.
    EXPECT_EQ(random.fallbacks, 0);
    EXPECT_LT(chosen.fallbacks, chosen.compared / 1000);
    RecordProperty("compared", std::to_string(chosen.compared + random.compared));
    std::printf("shortest: %ld values compared, %ld chosen sent to the exact path\n",
                chosen.compared + random.compared, chosen.fallbacks);
}

TEST_F(NumtextDigits, RoundedFastPathMatchesTheExactOne) {
    const long count = count_from_environment();
    Tally chosen, random;
    std::mt19937_64 rng(1222);
    const auto encodings = chosen_encodings();
    for (size_t i = 0; i < encodings.size(); i += 3) {
        const int digits = 1 + static_cast<int>(rng() % kMaxFastDigits);
        check_rounded(encodings[i].first, encodings[i].second, digits, &chosen);
        if (HasFatalFailure()) return;
    }
    for (Random c : kRandomClasses) {
        for (long i = 0; i < count; ++i) {
            uint16_t se;
            uint64_t sig;
            random_encoding(rng, c, &se, &sig);
            check_rounded(se, sig, 1 + static_cast<int>(i % kMaxFastDigits), &random);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_EQ(random.fallbacks, 0);
    std::printf("rounded: %ld values compared, %ld chosen sent to the exact path\n",
                chosen.compared + random.compared, chosen.fallbacks);
}

#if NUMTEXT_TEST_REFERENCES
// The powers of five the writer scales by, 5^q for every q the table spans:
// rounded up, 5^q <= M 2^b < 5^q + 3 2^b with 2^127 <= M < 2^128, and
// exact for 0 <= q <= 55; and every table entry is 5^q cut down to 128
// bits, M 2^b <= 5^q < (M + 1) 2^b.  By GMP.
TEST_F(NumtextDigits, PowersOfFiveAreAboveTheirValueByLessThanThreeUnits) {
    mpz_t m, p, lhs, rhs;
    mpz_inits(m, p, lhs, rhs, nullptr);
    // compare 5^q with (M + add) 2^b, both scaled to integers: the sign of
    // 5^q - (M + add) 2^b
    auto compare = [&](const Pow5 &g, long add, long q) {
        mpz_set_ui(m, static_cast<unsigned long>(g.hi));
        mpz_mul_2exp(m, m, 64);
        mpz_add_ui(m, m, static_cast<unsigned long>(g.lo));
        if (add >= 0)
            mpz_add_ui(m, m, static_cast<unsigned long>(add));
        else
            mpz_sub_ui(m, m, static_cast<unsigned long>(-add));
        mpz_ui_pow_ui(p, 5, static_cast<unsigned long>(q < 0 ? -q : q));
        // q >= 0: 5^q 2^-b against M; q < 0: 2^-b against M 5^-q
        if (q >= 0)
            mpz_set(lhs, p);
        else
            mpz_set_ui(lhs, 1);
        mpz_set(rhs, m);
        if (q < 0) mpz_mul(rhs, rhs, p);
        if (g.b >= 0)
            mpz_mul_2exp(rhs, rhs, static_cast<unsigned long>(g.b));
        else
            mpz_mul_2exp(lhs, lhs, static_cast<unsigned long>(-g.b));
        return mpz_cmp(lhs, rhs);
    };
    const int last = kPow5TableFirst + kPow5TableStep * kPow5TableCount - 1;
    for (int q = kPow5TableFirst; q <= last; ++q) {
        const Pow5 g = pow5_above(q);
        ASSERT_TRUE(g.hi >> 63) << q;
        ASSERT_LE(compare(g, 0, q), 0) << q;   // 5^q <= M 2^b
        ASSERT_GT(compare(g, -3, q), 0) << q;  // (M - 3) 2^b < 5^q
        if (q >= 0 && q <= 55) {
            ASSERT_EQ(compare(g, 0, q), 0) << q << " is exact";
        }
    }
    for (int a = 0; a < kPow5TableCount; ++a) {
        const int q = kPow5TableFirst + kPow5TableStep * a;
        const Pow5 g{kPow5Table[a][0], kPow5Table[a][1], floor_log2_pow5(q) - 127};
        ASSERT_TRUE(g.hi >> 63) << q;
        ASSERT_GE(compare(g, 0, q), 0) << q;  // M 2^b <= 5^q
        ASSERT_LT(compare(g, 1, q), 0) << q;  // 5^q < (M + 1) 2^b
    }
    mpz_clears(m, p, lhs, rhs, nullptr);
}
#endif

TEST_F(NumtextDigits, DecimalWriterWritesEveryLength) {
    char buf[24];
    uint64_t v = 0;
    std::string want;
    EXPECT_EQ(write_decimal(0, buf), 0);
    for (int len = 1; len <= 20; ++len) {
        const char digit = len == 1 ? '1' : static_cast<char>('0' + (len * 7) % 10);
        v = v * 10 + static_cast<uint64_t>(digit - '0');
        want += digit;
        const int n = write_decimal(v, buf);
        EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), want);
    }
    const int n = write_decimal(~0ull, buf);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "18446744073709551615");
}

}  // namespace
