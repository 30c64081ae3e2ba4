// SPDX-License-Identifier: MIT
// numtext against independent references: MPFR for every correctly rounded
// reading and for the shortness of the written digits, the C library for the
// syntax it accepts and for the printf forms.
#include <cstdint>
#if NUMTEXT_TEST_REFERENCES
// (after cstdint, so that the intmax_t members are declared)
#include <mpfr.h>
#endif

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fpu_test.h"
#include "numtext.h"

// The bridge passes numtext's results on unchanged: the names of tenreal.h
// are numtext's, and its sizes numtext's limits.
static_assert(TENREAL_NUMTEXT_OK == NUMTEXT_OK && TENREAL_NUMTEXT_NO_NUMBER == NUMTEXT_NO_NUMBER &&
                  TENREAL_NUMTEXT_OVERFLOW == NUMTEXT_OVERFLOW && TENREAL_NUMTEXT_UNDERFLOW == NUMTEXT_UNDERFLOW &&
                  TENREAL_NUMTEXT_BAD_FORMAT == NUMTEXT_BAD_FORMAT && TENREAL_NUMTEXT_TRUNCATED == NUMTEXT_TRUNCATED &&
                  TENREAL_NUMTEXT_BAD_ARGUMENT == NUMTEXT_BAD_ARGUMENT,
              "the bridge's result codes are numtext's");
static_assert(TENREAL_NUMTEXT_MISSING < 0 && TENREAL_NUMTEXT_MISSING != NUMTEXT_OK, "missing is none of numtext's");
// The size counts the terminator, the maximum does not: a text of up to NUMTEXT_LDTOA_MAX
// characters needs one more byte, and a caller who allocates by the bridge's name must get that
// byte.
static_assert(TENREAL_NUMTEXT_LDTOA_SIZE == NUMTEXT_LDTOA_MAX + 1 && TENREAL_NUMTEXT_FIELD_MAX == NUMTEXT_FIELD_MAX &&
                  TENREAL_NUMTEXT_FIXED_MAX == NUMTEXT_FIXED_MAX,
              "the bridge's sizes are numtext's");

namespace {

#if NUMTEXT_TEST_REFERENCES
// ---- references ----

// Exact value of a finite encoding (pseudo-denormals have their value).
void exact(const Ext80 &e, mpfr_t out) {
    // The sign is masked off here and applied at the end, because the significand of this format
    // is a plain magnitude, not two's complement.
    const uint16_t be = tt::se_of(e) & 0x7FFF;
    // q is the weight of the lowest significand bit. An exponent field of 0 uses the same scale as
    // a field of 1, since 1 - 16383 - 63 = -16445; treating it as 0 would halve every denormal.
    // For 1.0 the field is 16383, so q = -63 and 2^63 * 2^-63 = 1.
    const long q = be == 0 ? -16445 : be - 16383 - 63;
    // Exact only if out has at least 64 bits of precision, which is what the callers give it; with
    // fewer the significand would be rounded here without notice.
    mpfr_set_uj_2exp(out, tt::sig_of(e), q, MPFR_RNDN);
    if (tt::se_of(e) & 0x8000) mpfr_neg(out, out, MPFR_RNDN);
}

// The encoding of a 64-bit MPFR number already rounded to the format.
Ext80 encode(const mpfr_t x) {
    // The sign is taken from the sign bit and not from a comparison with zero, so that -0 keeps
    // its sign. Infinity and zero are answered first because they have no significand to extract.
    // x must not be a NaN and must have at most 64 bits.
    const uint16_t sign = mpfr_signbit(x) ? 0x8000 : 0;
    if (mpfr_inf_p(x)) return tt::ext(sign | 0x7FFF, 0x8000000000000000ull);
    if (mpfr_zero_p(x)) return tt::ext(sign, 0);
    mpz_t m;
    mpz_init(m);
    // From here on |x| = m * 2^q with m an integer.
    long q = mpfr_get_z_2exp(m, x);
    mpz_abs(m, m);
    const long bits = static_cast<long>(mpz_sizeinbase(m, 2));
    // Shift m up until its top bit is bit 63, and lower q by the same count so that the product
    // stays the same. The format stores its leading bit explicitly, so a normal number needs bit
    // 63 set.
    mpz_mul_2exp(m, m, 64 - bits);
    q -= 64 - bits;
    // mpz_get_ui returns the low unsigned long of m; the whole significand comes through because
    // that type has 64 bits on the platforms this is built for.
    uint64_t sig = mpz_get_ui(m);
    mpz_clear(m);
    // Bit 63 weighs 2^(q+63), and that exponent plus the bias 16383 is the field to store.
    long biased = q + 63 + 16383;
    if (biased <= 0) {
        // Below the normal range the significand moves right until its scale is that of field 1.
        // For 2^-16445, q is -16508 and biased is -62, so 2^63 is shifted by 63 and leaves 1, the
        // smallest denormal. The bits shifted out are zeros, because reference_read has already
        // rounded at the denormal's last place.
        sig >>= 1 - biased;
        biased = 0;
    }
    return tt::ext(static_cast<uint16_t>(sign | biased), sig);
}

// Correct reading of a decimal or hexadecimal text: round to 64 bits with the
// format's exponent range and denormals.
Ext80 reference_read(const char *text) {
    // The exponent range is state of the MPFR library and not of one number, so it is saved here
    // and put back before returning; otherwise the other MPFR computations of these tests would
    // run in the narrow range.
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    // MPFR writes a number as a fraction in [1/2, 1) times a power of two. The smallest denormal
    // 2^-16445 is 1/2 * 2^-16444, hence this minimum, and the largest finite value lies just below
    // 1 * 2^16384, hence the maximum.
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_t x;
    mpfr_init2(x, 64);
    // Base 0 lets the 0x prefix choose between hexadecimal and decimal. The returned t tells on
    // which side of the exact value x was rounded.
    int t = mpfr_strtofr(x, text, nullptr, 0, MPFR_RNDN);
    // A denormal has fewer than 64 bits and so must be rounded again. With t, MPFR can correct for
    // the first rounding; without it a value first rounded onto a tie could go the wrong way the
    // second time.
    mpfr_subnormalize(x, t, MPFR_RNDN);
    const Ext80 r = encode(x);
    mpfr_clear(x);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return r;
}

// Exact decimal digits of x (finite, non-zero) as "0.ddd" "e" exponent.
std::string exact_decimal(const mpfr_t x) {
    mpfr_exp_t e10;
    // The weight of the lowest bit that x can have, given its precision: x is an integer times
    // 2^q.
    const long q = mpfr_get_exp(x) - static_cast<long>(mpfr_get_prec(x));
    // Enough digits to make the conversion exact. For negative q, an integer times 2^q has the
    // digits of that integer times 5^-q, about 0.699 digits for each unit of -q, rounded up here
    // to 7/10; for positive q each power of two adds about 0.301, rounded up to 31/100. The 30
    // covers the integer itself, which takes about 24 digits at 80 bits.
    const size_t n = 30 + static_cast<size_t>(q < 0 ? (-q) * 7 / 10 : q * 31 / 100);
    char *s = mpfr_get_str(nullptr, &e10, 10, n, x, MPFR_RNDN);
    std::string digits = s;
    mpfr_free_str(s);
    std::string sign;
    // mpfr_get_str gives a sign and bare digits with the point understood before the first digit.
    // The minus has to come off so that "0." can be put between it and the digits.
    if (digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return sign + "0." + digits + "e" + std::to_string(static_cast<long>(e10));
}

#endif  // NUMTEXT_TEST_REFERENCES

// ---- values ----

const Ext80 kMax = tt::ext(0x7FFE, 0xFFFFFFFFFFFFFFFFull);  // largest finite
const Ext80 kMin = tt::ext(0x0001, 0x8000000000000000ull);  // smallest normal

// Reads text through the library and returns the value, with the result code and the end position
// on request. The output starts as a recognizable pattern, so a call that stores nothing returns
// that pattern. The end pointer points into text, so the caller's string must outlive it.
Ext80 read(const char *text, int32_t *rc = nullptr, const char **end = nullptr) {
    Ext80 v = tt::ext(0xDEAD, 0xDEADBEEFDEADBEEFull);
    char *e = nullptr;
    const int32_t r = ___numtext_strtold(text, &e, &v);
    if (rc) *rc = r;
    if (end) *end = e;
    return v;
}

// Writes the shortest text of v. The buffer is larger than the promised 32 bytes and filled with
// '#', so that a write to the byte just after them shows up. The checks are EXPECT and not ASSERT
// because a fatal assertion can only stand in a function returning void.
std::string write(const Ext80 &v) {
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(___numtext_ldtoa(&v, buf), NUMTEXT_OK);
    EXPECT_EQ(buf[NUMTEXT_LDTOA_MAX + 1], '#') << "wrote past 32 bytes";
    return buf;
}

// Formats v with fmt, n serving a star in the format. Texts must stay below 512 characters: a
// longer one comes back cut, and only the code in rc tells.
std::string format(const Ext80 &v, const char *fmt, int32_t n = 0, int32_t *rc = nullptr) {
    char buf[512];
    const int32_t r = ___numtext_ldtoa_f(&v, fmt, n, buf, sizeof buf);
    if (rc) *rc = r;
    return buf;
}

// The kinds of encoding random_value can make. Moderate is a subset of the normal numbers with
// small exponents, whose texts in the plain notation stay short.
enum class Class { Normal, Denormal, Zero, Infinity, QuietNan, SignallingNan, Moderate };

// Makes a random encoding of the wanted class. The generator is advanced by two draws and a
// class-dependent third, so adding a draw or changing the order changes the values that a fixed
// seed yields in the tests. Pseudo-denormals and unsupported encodings are not made here; tests
// that want them build them on their own.
Ext80 random_value(std::mt19937_64 &rng, Class c) {
    const uint16_t sign = (rng() & 1) ? 0x8000 : 0;
    const uint64_t bits = rng();
    switch (c) {
    case Class::Normal:
        // The exponent field runs from 1 to 0x7FFE, leaving out 0 (denormals) and 0x7FFF (infinity
        // and NaN). Bit 63 must be set, or the encoding would be an unsupported unnormal.
        return tt::ext(sign | static_cast<uint16_t>(1 + rng() % 0x7FFE), bits | (1ull << 63));
    case Class::Moderate:
        // Fields from 80 below the bias to 79 above it, so magnitudes from 2^-80 to just under
        // 2^80.
        return tt::ext(sign | static_cast<uint16_t>(0x3FFF - 80 + rng() % 160), bits | (1ull << 63));
    case Class::Denormal:
        // The shift by 0 to 62 spreads the values over all denormal lengths, from 63 significant
        // bits down to one. It binds tighter than the final | 1, which keeps the significand from
        // becoming zero.
        return tt::ext(sign, (bits & ~(1ull << 63)) >> (rng() % 63) | 1);
    case Class::Zero:
        return tt::ext(sign, 0);
    case Class::Infinity:
        return tt::ext(sign | 0x7FFF, 1ull << 63);
    case Class::QuietNan:
        // Bits 63 and 62 mark a quiet NaN. About half of them carry no payload, which is spelled
        // without parentheses, and the others a random one.
        return tt::ext(sign | 0x7FFF, (3ull << 62) | ((rng() & 1) ? bits : 0));
    case Class::SignallingNan:
        // Bit 62 stays clear to make the NaN signalling, and the low bit is forced on because an
        // empty payload would turn the encoding into infinity.
        return tt::ext(sign | 0x7FFF, (1ull << 63) | ((bits & 0x3FFFFFFFFFFFFFFFull) | 1));
    }
    return {};
}

// Tests index this list with i % 7, so its length matters, and so does Normal standing first:
// DecimalFormsMatchTheCLibrary leaves out huge values by testing i % 7 == 0.
const Class kClasses[] = {Class::Normal, Class::Moderate, Class::Denormal, Class::Zero,
                          Class::Infinity, Class::QuietNan, Class::SignallingNan};

using Numtext = FpuTest;

// ---- writing ----

TEST_F(Numtext, EveryClassReadsBackToTheSameBits) {
    // Writes a value and reads the text again, comparing encodings and not numbers, so the sign of
    // zero and the payload of a NaN have to survive too.
    std::mt19937_64 rng(20261231);
    for (Class c : kClasses) {
        for (int i = 0; i < 4000; ++i) {
            const Ext80 v = random_value(rng, c);
            const std::string text = write(v);
            ASSERT_LE(text.size(), 31u) << v;
            int32_t rc;
            const char *end;
            const Ext80 back = read(text.c_str(), &rc, &end);
            ASSERT_EQ(back, v) << text;
            ASSERT_EQ(*end, '\0') << text;
            // A denormal is reported as an underflow even though its text reads back to exactly
            // the same bits; zero, which also has a zero exponent field, is not.
            const bool tiny = (tt::se_of(v) & 0x7FFF) == 0 && tt::sig_of(v) != 0;
            ASSERT_EQ(rc, tiny ? NUMTEXT_UNDERFLOW : NUMTEXT_OK) << text;
        }
    }
}

#if NUMTEXT_TEST_REFERENCES
// Shows that the text is correct and that it is minimal. For a text of n digits it tries the two
// neighbours of n-1 digits, one below and one above the value. Reading never reverses the order of
// two texts, so if neither neighbour gives v, no text farther out does; and a text with still
// fewer digits equals one of n-1 digits with zeros appended.
TEST_F(Numtext, DigitsAreCorrectAndNoShorterTextReadsBack) {
    std::mt19937_64 rng(7);
    mpfr_t x, y;
    mpfr_init2(x, 64);
    mpfr_init2(y, 64);
    std::vector<Ext80> values;
    for (int i = 0; i < 6000; ++i)
        values.push_back(random_value(rng, i % 3 == 0 ? Class::Normal : (i % 3 == 1 ? Class::Moderate : Class::Denormal)));
    // Powers of two, whose lower neighbour is nearer than the upper one.
    for (int be = 1; be < 0x7FFF; be += (be > 0x3F00 && be < 0x4100) ? 1 : 37)
        values.push_back(tt::ext(static_cast<uint16_t>(be), 0x8000000000000000ull));
    for (const Ext80 &v : values) {
        const std::string text = write(v);
        ASSERT_EQ(reference_read(text.c_str()), v) << text;  // correct digits, by MPFR
        // Count significant digits of the text.
        size_t digits = 0;
        // Zeros before the first non-zero digit only place the point: "0.0001" has one significant
        // digit.
        bool started = false;
        for (char ch : text) {
            // The digits of the exponent are not digits of the number.
            if (ch == 'E') break;
            if (ch >= '1' && ch <= '9') started = true;
            if (started && ch >= '0' && ch <= '9') ++digits;
        }
        // Trailing zeros of an integer in plain notation do not count.
        std::string mant = text.substr(0, text.find('E'));
        // Without a point, zeros at the end are there to reach the units place: "100000" counts
        // six digits at first and one after this loop. The mantissa must be cut at the E
        // beforehand, or its last character would be an exponent digit.
        if (mant.find('.') == std::string::npos)
            while (digits > 1 && mant.back() == '0') {
                mant.pop_back();
                --digits;
            }
        // Nothing can be shorter than one digit. The test also keeps a count of 0 from
        // mpfr_get_str below, which takes 0 as a request to choose the number of digits itself.
        if (digits <= 1) continue;
        // The two texts of one digit fewer around the value do not read back.
        exact(v, x);
        // Rounding down and rounding up give the two neighbours on either side of the value. For a
        // negative value they swap roles, but the pair still encloses it.
        for (mpfr_rnd_t rnd : {MPFR_RNDD, MPFR_RNDU}) {
            mpfr_exp_t e10;
            char *s = mpfr_get_str(nullptr, &e10, 10, digits - 1, x, rnd);
            std::string t = s;
            mpfr_free_str(s);
            const bool neg = t[0] == '-';
            // Rebuild a readable number from the bare digits: the sign, "0.", the digits without
            // the sign, and the exponent that goes with a point before the first digit.
            t = (neg ? "-0." : "0.") + t.substr(neg ? 1 : 0) + "e" + std::to_string(static_cast<long>(e10));
            ASSERT_FALSE(reference_read(t.c_str()) == v) << text << " could be " << t;
        }
    }
    mpfr_clear(x);
    mpfr_clear(y);
}

// Values read from short decimal texts at every decimal exponent: the written
// digits stop anywhere from the first digit to the twentieth, and no later
// than the text they came from.
TEST_F(Numtext, ValuesOfShortTextsAreWrittenNoLonger) {
    std::mt19937_64 rng(1231);
    // These are the decimal exponents at which a text with one digit before the point can give a
    // finite non-zero value; at both ends some texts still fall outside.
    for (int x = -4951; x <= 4932; ++x) {
        for (int rep = 0; rep < 3; ++rep) {
            const int n = 1 + static_cast<int>(rng() % 20);
            // The first digit is never 0, so the text has n digits counted from a significant one,
            // and n is an upper limit for what the writer needs.
            std::string text(1, static_cast<char>('1' + rng() % 9));
            text += '.';
            for (int i = 1; i < n; ++i) text += static_cast<char>('0' + rng() % 10);
            text += "e" + std::to_string(x);
            const Ext80 v = reference_read(text.c_str());
            const uint16_t be = tt::se_of(v) & 0x7FFF;
            // Texts at the ends of the range may have become infinity or zero. Those are written
            // as a word or as "0", which says nothing about digits.
            if (be == 0x7FFF || tt::sig_of(v) == 0) continue;
            const std::string out = write(v);
            ASSERT_EQ(reference_read(out.c_str()), v) << text << " written " << out;
            int digits = 0;
            bool started = false;
            std::string mant = out.substr(0, out.find('E'));
            if (mant.find('.') == std::string::npos)
                while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
            for (char ch : mant) {
                if (ch >= '1' && ch <= '9') started = true;
                if (started && ch >= '0' && ch <= '9') ++digits;
            }
            // The source text has n digits and reads as v, so the shortest text reading as v
            // cannot have more.
            ASSERT_LE(digits, n) << text << " written " << out;
        }
    }
}

#endif  // NUMTEXT_TEST_REFERENCES

// An encoding and the exact text the writer must give for it.
struct Spelling {
    Ext80 v;
    const char *text;
};

TEST_F(Numtext, StyleAndSpellings) {
    // Fixed texts pin down what a round trip cannot see: the notation, the capitals, the two-digit
    // minimum of the exponent. Encodings follow from the value: 100000 is 1.52587890625 * 2^16, so
    // the field is 0x3FFF + 16 = 0x400F and the significand 0xC350 followed by zeros. A NaN's
    // payload is its low 62 bits, so an all-ones significand shows 0x3FFFFFFFFFFFFFFF, while an
    // unsupported encoding shows all 80 bits.
    const Spelling table[] = {
        {tt::pos_zero(), "0"},
        {tt::neg_zero(), "-0"},
        {tt::one(), "1"},
        {tt::ext(0xBFFF, 0xC000000000000000ull), "-1.5"},
        {tt::ext(0x400F, 0xC350000000000000ull), "100000"},  // 1e5
        {tt::ext(0x4012, 0xF424000000000000ull), "1E+06"},   // 1e6
        {tt::ext(0x401B, 0x9502F90000000000ull), "3.125E+08"},  // four digits: exponent from 6 on
        {tt::ext(0x4013, 0x96B4380000000000ull), "1234567"},    // seven digits: plain up to 7
        {tt::ext(0x403F, 0x8000000000000000ull), "18446744073709551616"},  // 2^64
        {tt::ext(0x3FF1, 0xD1B71758E219652Cull), "0.0001"},
        {tt::ext(0x3FEE, 0xA7C5AC471B478423ull), "1E-05"},
        {kMax, "1.189731495357231765E+4932"},
        {kMin, "3.3621031431120935063E-4932"},
        {tt::ext(0x0000, 1), "4E-4951"},  // smallest denormal: one digit is enough
        {tt::pos_inf(), "INF"},
        {tt::neg_inf(), "-INF"},
        {tt::default_nan(), "NAN"},
        {tt::indefinite(), "-NAN"},
        {tt::qnan(0x1F), "NAN(0x1F)"},
        {tt::ext(0xFFFF, 0xFFFFFFFFFFFFFFFFull), "-NAN(0x3FFFFFFFFFFFFFFF)"},
        {tt::snan(1), "SNAN(0x1)"},
        {tt::ext(0xFFFF, 0xBFFFFFFFFFFFFFFFull), "-SNAN(0x3FFFFFFFFFFFFFFF)"},
        {tt::ext(0x3FFF, 0), "UNSUP(0x3FFF0000000000000000)"},                  // pseudo-zero
        {tt::ext(0xFFFF, 0x4000000000000001ull), "UNSUP(0xFFFF4000000000000001)"},  // pseudo-NaN
        {tt::ext(0x4000, 0x7FFFFFFFFFFFFFFFull), "UNSUP(0x40007FFFFFFFFFFFFFFF)"},  // unnormal
        {tt::ext(0x0000, 0x8000000000000000ull), "3.3621031431120935063E-4932"},  // pseudo-denormal
    };
    for (const Spelling &s : table) {
        const std::string text = write(s.v);
        EXPECT_EQ(text, s.text) << s.v;
        EXPECT_LE(text.size(), 31u);
    }
}

TEST_F(Numtext, LongestTextsFitIn32Bytes) {
    // Seventeen or more digits with a four-digit exponent and a sign, or a
    // fraction with four leading zeros.
    const Ext80 table[] = {
        tt::ext(0xFFFE, 0xFFFFFFFFFFFFFFFFull), tt::ext(0x8000, 0x7FFFFFFFFFFFFFFFull),
        tt::ext(0x8001, 0xFFFFFFFFFFFFFFFFull), tt::ext(0x8000, 0x0000000000000001ull),
        tt::ext(0xBFF2, 0xD1B71758E219652Dull), tt::ext(0xBFF1, 0xFFFFFFFFFFFFFFFFull),
        tt::ext(0xC03F, 0xFFFFFFFFFFFFFFFFull), tt::ext(0xC043, 0xFFFFFFFFFFFFFFFFull),
        tt::ext(0xFFFF, 0xFFFFFFFFFFFFFFFFull), tt::ext(0x8000, 0x8000000000000000ull),
    };
    for (const Ext80 &v : table) {
        const std::string text = write(v);
        EXPECT_LE(text.size(), 31u) << text;
        // The pseudo-denormal has the value of the smallest normal number and is written like it,
        // so reading gives the encoding with exponent field 1 and the bits differ.
        if (tt::se_of(v) != 0x8000 || tt::sig_of(v) != 0x8000000000000000ull) {  // not the pseudo-denormal
            EXPECT_EQ(read(text.c_str()), v) << text;
        }
    }
}

// ---- digits ----

struct DigitsCase {
    // One expected result of ___numtext_ldtod, whose fields are compared one by one.
    Ext80 v;
    const char *digits;
    // The exponent belongs to the first digit, as if the point followed it: digits "15" with
    // exponent 0 mean 1.5, and "1" with exponent -5 means 0.00001. Kinds other than finite have no
    // digits and exponent 0.
    int32_t exponent, negative, kind;
    // The low 62 bits of the significand for a NaN, the whole significand for an unsupported
    // encoding, and 0 for the other kinds.
    uint64_t payload;
};

TEST_F(Numtext, DigitsEntryPointGivesEveryKind) {
    const DigitsCase table[] = {
        {tt::pos_zero(), "0", 0, 0, NUMTEXT_KIND_FINITE, 0},
        {tt::neg_zero(), "0", 0, 1, NUMTEXT_KIND_FINITE, 0},
        {tt::one(), "1", 0, 0, NUMTEXT_KIND_FINITE, 0},
        {tt::ext(0xBFFF, 0xC000000000000000ull), "15", 0, 1, NUMTEXT_KIND_FINITE, 0},
        {tt::ext(0x3FEE, 0xA7C5AC471B478423ull), "1", -5, 0, NUMTEXT_KIND_FINITE, 0},
        {tt::ext(0x403F, 0x8000000000000000ull), "18446744073709551616", 19, 0, NUMTEXT_KIND_FINITE, 0},
        {kMax, "1189731495357231765", 4932, 0, NUMTEXT_KIND_FINITE, 0},
        {kMin, "33621031431120935063", -4932, 0, NUMTEXT_KIND_FINITE, 0},
        {tt::ext(0x0000, 1), "4", -4951, 0, NUMTEXT_KIND_FINITE, 0},
        {tt::ext(0x8000, 0x8000000000000000ull), "33621031431120935063", -4932, 1, NUMTEXT_KIND_FINITE, 0},
        {tt::ext(0x4095, 0xCECB8F27F4200F3Aull), "2305843009213693952", 45, 0, NUMTEXT_KIND_FINITE, 0},
        {tt::pos_inf(), "", 0, 0, NUMTEXT_KIND_INFINITY, 0},
        {tt::neg_inf(), "", 0, 1, NUMTEXT_KIND_INFINITY, 0},
        {tt::default_nan(), "", 0, 0, NUMTEXT_KIND_QNAN, 0},
        {tt::indefinite(), "", 0, 1, NUMTEXT_KIND_QNAN, 0},
        {tt::ext(0xFFFF, 0xFFFFFFFFFFFFFFFFull), "", 0, 1, NUMTEXT_KIND_QNAN, 0x3FFFFFFFFFFFFFFFull},
        {tt::snan(1), "", 0, 0, NUMTEXT_KIND_SNAN, 1},
        {tt::snan(0x2A, true), "", 0, 1, NUMTEXT_KIND_SNAN, 0x2A},
        {tt::ext(0x3FFF, 0), "", 0, 0, NUMTEXT_KIND_UNSUPPORTED, 0},                                       // pseudo-zero
        {tt::ext(0xFFFF, 0x4000000000000001ull), "", 0, 1, NUMTEXT_KIND_UNSUPPORTED, 0x4000000000000001ull},  // pseudo-NaN
        {tt::ext(0x7FFF, 0), "", 0, 0, NUMTEXT_KIND_UNSUPPORTED, 0},                                       // pseudo-infinity
        {tt::ext(0x4000, 0x7FFFFFFFFFFFFFFFull), "", 0, 0, NUMTEXT_KIND_UNSUPPORTED, 0x7FFFFFFFFFFFFFFFull},  // unnormal
    };
    for (const DigitsCase &c : table) {
        NumtextDecimal d;
        // Filled with a non-zero byte first, so that a field the call leaves unset cannot pass as
        // a zero.
        std::memset(&d, 0xA5, sizeof d);
        ASSERT_EQ(___numtext_ldtod(&c.v, &d), NUMTEXT_OK) << c.v;
        EXPECT_STREQ(d.digits, c.digits) << c.v;
        EXPECT_EQ(d.count, static_cast<int32_t>(std::strlen(c.digits))) << c.v;
        // The rest of the digit array has to be zero, not only the terminator, so that the whole
        // structure is determined by the value.
        for (size_t i = std::strlen(c.digits); i < sizeof d.digits; ++i) EXPECT_EQ(d.digits[i], 0) << c.v;
        EXPECT_EQ(d.exponent, c.exponent) << c.v;
        EXPECT_EQ(d.negative, c.negative) << c.v;
        EXPECT_EQ(d.kind, c.kind) << c.v;
        EXPECT_EQ(d.payload, c.payload) << c.v;
        EXPECT_EQ(d.sign_exponent, tt::se_of(c.v)) << c.v;
        for (uint8_t r : d.reserved) EXPECT_EQ(r, 0) << c.v;
    }
    // the ends of the exponent's range, as the header names them
    NumtextDecimal d;
    ASSERT_EQ(___numtext_ldtod(&kMax, &d), NUMTEXT_OK);
    EXPECT_EQ(d.exponent, NUMTEXT_DECIMAL_EXPONENT_MAX);
    // The smallest denormal, negative here, is about 3.6E-4951 and is written with the single
    // digit 4; it has the lowest decimal exponent of the format.
    const Ext80 smallest = tt::ext(0x8000, 1);
    ASSERT_EQ(___numtext_ldtod(&smallest, &d), NUMTEXT_OK);
    EXPECT_EQ(d.exponent, NUMTEXT_DECIMAL_EXPONENT_MIN);
    // Fill the structure again, so that the refused call below can be seen to leave it alone.
    std::memset(&d, 0xA5, sizeof d);
    const Ext80 one = tt::one();
    EXPECT_EQ(___numtext_ldtod(nullptr, &d), NUMTEXT_BAD_ARGUMENT);
    EXPECT_EQ(static_cast<unsigned char>(d.digits[0]), 0xA5) << "nothing written";
    EXPECT_EQ(___numtext_ldtod(&one, nullptr), NUMTEXT_BAD_ARGUMENT);
}

// The entry point's digits and exponent are those of the shortest text, for
// every class of value.
TEST_F(Numtext, DigitsEntryPointAgreesWithTheShortestText) {
    std::mt19937_64 rng(2027);
    for (int i = 0; i < 40000; ++i) {
        // One value in eight is 80 random bits, which brings in the unsupported encodings that
        // random_value does not make.
        const Ext80 v = i % 8 == 7 ? tt::ext(static_cast<uint16_t>(rng()), rng()) : random_value(rng, kClasses[i % 7]);
        const std::string text = write(v);
        NumtextDecimal d;
        ASSERT_EQ(___numtext_ldtod(&v, &d), NUMTEXT_OK);
        ASSERT_EQ(d.negative, (tt::se_of(v) & 0x8000) ? 1 : 0) << text;
        ASSERT_EQ(d.sign_exponent, tt::se_of(v));
        const size_t body = text[0] == '-' ? 1 : 0;
        if (d.kind != NUMTEXT_KIND_FINITE) {
            const char *word = d.kind == NUMTEXT_KIND_INFINITY ? "INF"
                               : d.kind == NUMTEXT_KIND_QNAN   ? "NAN"
                               : d.kind == NUMTEXT_KIND_SNAN   ? "SNAN"
                                                               : "UNSUP";
            // The comparison covers the word only, not a payload after it. An unsupported encoding
            // is looked for at position 0 because its text has no minus even if the sign bit is
            // set; the bit appears in the hexadecimal digits instead.
            ASSERT_EQ(text.compare(d.kind == NUMTEXT_KIND_UNSUPPORTED ? 0 : body, std::strlen(word), word), 0) << text;
            ASSERT_EQ(d.count, 0) << text;
            continue;
        }
        // The text's significant digits and the exponent of its first one.
        std::string digits;
        // point is the number of digits before the decimal point, seen the number read so far with
        // leading zeros included, and first the position, counted from 1, of the first non-zero
        // digit.
        int point = -1, seen = 0, first = -1;
        size_t j = body;
        for (; j < text.size() && (text[j] == '.' || (text[j] >= '0' && text[j] <= '9')); ++j) {
            if (text[j] == '.') {
                point = seen;
                continue;
            }
            ++seen;
            if (digits.empty() && text[j] == '0') continue;
            if (digits.empty()) first = seen;
            digits += text[j];
        }
        // A text without a point is an integer, so the point stands after its last digit.
        if (point < 0) point = seen;
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        // The scan stopped at the E or at the end. atoi accepts the sign and the leading zero, so
        // "+06" gives 6.
        const int x = j < text.size() ? std::atoi(text.c_str() + j + 1) : 0;
        // No digit was collected, so the value is a zero; the entry point reports it as "0" with
        // exponent 0.
        if (digits.empty()) {
            ASSERT_STREQ(d.digits, "0") << text;
            ASSERT_EQ(d.exponent, 0) << text;
        } else {
            ASSERT_EQ(std::string(d.digits), digits) << text;
            // "0.0001" has point 1 and first 5, giving -4. "100000" has point 6 and first 1,
            // giving 5. "3.125E+08" has both equal to 1, which leaves the written exponent 8.
            ASSERT_EQ(d.exponent, point - first + x) << text;
        }
        ASSERT_EQ(d.count, static_cast<int32_t>(std::strlen(d.digits))) << text;
    }
}

// ---- reading ----

#if NUMTEXT_TEST_REFERENCES
TEST_F(Numtext, HalfwayTextsRoundToEvenAndTheirNeighboursAway) {
    // For each value the test takes the exact midpoint to its neighbour away from zero and two
    // texts very close on either side. A reader that drops digits or decides from an approximation
    // gets at least one of the three wrong.
    std::mt19937_64 rng(99);
    mpfr_t x, mid;
    mpfr_init2(x, 64);
    // A midpoint needs one bit more than the 64 of a significand; in 64 bits the sum below would
    // itself be rounded to a neighbour.
    mpfr_init2(mid, 80);
    int cases = 0;
    for (int i = 0; i < 1500; ++i) {
        // Mostly moderate exponents; some at the ends of the range.
        Class c = i % 10 == 0 ? Class::Denormal : (i % 10 == 1 ? Class::Normal : Class::Moderate);
        Ext80 v = random_value(rng, c);
        // Of the values taken from the whole normal range only every fourth is kept, because their
        // exact expansions run to thousands of digits. That drops 112 of the 1500 rounds and
        // leaves 1388, above the limit checked at the end.
        if (i % 10 == 1 && (i / 10) % 4 != 0) continue;  // few huge expansions
        exact(v, x);
        // Midpoint to the next larger magnitude: half a unit of the last place.
        const uint16_t be = tt::se_of(v) & 0x7FFF;
        // The weight of the last place, by the same rule as in exact(): fields 0 and 1 share one
        // scale.
        const long ulp_exp = (be == 0 ? -16445 : be - 16383 - 63);
        mpfr_set(mid, x, MPFR_RNDN);
        mpfr_t half;
        mpfr_init2(half, 2);
        mpfr_set_ui_2exp(half, 1, ulp_exp - 1, MPFR_RNDN);
        // The half unit takes the sign of x, so the midpoint lies away from zero for negative
        // values as well.
        if (mpfr_signbit(x)) mpfr_neg(half, half, MPFR_RNDN);
        mpfr_add(mid, mid, half, MPFR_RNDN);  // exact at 80 bits
        mpfr_clear(half);
        const std::string t = exact_decimal(mid);
        // The same digits a little above and below the midpoint.
        const size_t epos = t.find('e');
        // Digits appended after the last one raise the magnitude by a tiny amount, whatever the
        // sign.
        std::string above = t.substr(0, epos) + "000001" + t.substr(epos);
        std::string below = t.substr(0, epos);
        // exact_decimal has removed trailing zeros, so the last digit is at least 1 and can be
        // lowered without a borrow. A final 5 becomes 4999, just below the midpoint.
        below.back() = static_cast<char>(below.back() - 1);
        below += "999" + t.substr(epos);
        for (const std::string &s : {t, above, below}) {
            int32_t rc;
            const char *end;
            const Ext80 got = read(s.c_str(), &rc, &end);
            ASSERT_EQ(got, reference_read(s.c_str())) << s.substr(0, 80) << "...";
            ASSERT_EQ(*end, '\0');
        }
        ++cases;
    }
    EXPECT_GT(cases, 1000);
    mpfr_clear(x);
    mpfr_clear(mid);
}

TEST_F(Numtext, RandomDecimalAndHexTextsMatchTheReference) {
    std::mt19937_64 rng(3);
    const char *digits = "0123456789abcdef";
    for (int i = 0; i < 20000; ++i) {
        const bool hex = i % 4 == 0;
        std::string s = (rng() & 1) ? "-" : "";
        if (hex) s += "0x";
        // One text in fifty may have up to 60 digits, far more than a 64-bit significand can tell
        // apart; the others have at most 25.
        const int n = 1 + static_cast<int>(rng() % (i % 50 == 0 ? 60 : 25));
        // A position of 0 puts the point before the digits, and a position of n is not reached by
        // the loop, so the text then has no point at all.
        const int point = static_cast<int>(rng() % (n + 1));
        for (int k = 0; k < n; ++k) {
            if (k == point) s += '.';
            s += digits[rng() % (hex ? 16 : 10)];
        }
        // The wide ranges pass the ends of the format on both sides and so produce overflows,
        // denormals and zeros. Two thirds of the decimal exponents stay within 40 of zero, where
        // ordinary numbers lie.
        const long range = hex ? 16500 : (i % 3 ? 40 : 4990);
        const long e = static_cast<long>(rng() % (2 * range + 1)) - range;
        s += (hex ? "p" : "e") + std::to_string(e);
        int32_t rc;
        const char *end;
        const Ext80 got = read(s.c_str(), &rc, &end);
        const Ext80 want = reference_read(s.c_str());
        ASSERT_EQ(got, want) << s;
        ASSERT_EQ(*end, '\0') << s;
        const uint16_t be = tt::se_of(want) & 0x7FFF;
        // An infinite reference must come with the overflow code and a normal one with OK. A zero
        // exponent field is left unchecked, because an exact zero is OK while a tiny value is an
        // underflow.
        if (be == 0x7FFF) {
            EXPECT_EQ(rc, NUMTEXT_OVERFLOW) << s;
        } else if (be != 0) {
            EXPECT_EQ(rc, NUMTEXT_OK) << s;
        }
    }
}

#endif  // NUMTEXT_TEST_REFERENCES

// A text with the code, the length and the value that reading it must give.
struct ReadCase {
    const char *text;
    int32_t rc;
    // Counted from the start of the text, so leading white space and the sign are included: "
    // \t\n+1.5x" uses 7. It is 0 when there is no number.
    size_t used;   // characters consumed
    Ext80 value;   // ignored when rc is NUMTEXT_NO_NUMBER
};

TEST_F(Numtext, SyntaxRangeAndSpecialSpellings) {
    // The pattern that read() starts from. Expecting it for texts without a number shows that the
    // call leaves the output alone in that case.
    const Ext80 untouched = tt::ext(0xDEAD, 0xDEADBEEFDEADBEEFull);
    // The longest prefix that is a number counts: "1e+" stops after the 1, "0x.p1" after the 0,
    // "nan(1" after the word. A payload may be hexadecimal, decimal or octal, so 0x1F, 31 and 037
    // agree, and a plain snan gets payload 1 because a payload of 0 would encode infinity.
    // Underflow goes by the value before rounding, as the last row shows: its result is a normal
    // number, but the text lies just below it.
    const ReadCase table[] = {
        {"", NUMTEXT_NO_NUMBER, 0, untouched},
        {"   ", NUMTEXT_NO_NUMBER, 0, untouched},
        {"+", NUMTEXT_NO_NUMBER, 0, untouched},
        {" -.e5", NUMTEXT_NO_NUMBER, 0, untouched},
        {"x1", NUMTEXT_NO_NUMBER, 0, untouched},
        {"in", NUMTEXT_NO_NUMBER, 0, untouched},
        {" \t\n+1.5x", NUMTEXT_OK, 7, tt::ext(0x3FFF, 0xC000000000000000ull)},
        {"1.5 ", NUMTEXT_OK, 3, tt::ext(0x3FFF, 0xC000000000000000ull)},
        {"1e", NUMTEXT_OK, 1, tt::one()},
        {"1e+", NUMTEXT_OK, 1, tt::one()},
        {"1.e1", NUMTEXT_OK, 4, tt::ext(0x4002, 0xA000000000000000ull)},
        {".5", NUMTEXT_OK, 2, tt::ext(0x3FFE, 0x8000000000000000ull)},
        {"-0", NUMTEXT_OK, 2, tt::neg_zero()},
        {"0e99999999999999999999", NUMTEXT_OK, 22, tt::pos_zero()},
        {"0x", NUMTEXT_OK, 1, tt::pos_zero()},
        {"0x.p1", NUMTEXT_OK, 1, tt::pos_zero()},
        {"0x1p", NUMTEXT_OK, 3, tt::one()},
        {"0X1.8P1", NUMTEXT_OK, 7, tt::ext(0x4000, 0xC000000000000000ull)},
        {"0x.8", NUMTEXT_OK, 4, tt::ext(0x3FFE, 0x8000000000000000ull)},
        {"inf", NUMTEXT_OK, 3, tt::pos_inf()},
        {"-INFINITY!", NUMTEXT_OK, 9, tt::neg_inf()},
        {"infinit", NUMTEXT_OK, 3, tt::pos_inf()},
        {"nan", NUMTEXT_OK, 3, tt::default_nan()},
        {"-NaN", NUMTEXT_OK, 4, tt::indefinite()},
        {"nan(0x1F)", NUMTEXT_OK, 9, tt::qnan(0x1F)},
        {"nan(31)", NUMTEXT_OK, 7, tt::qnan(0x1F)},
        {"nan(037)", NUMTEXT_OK, 8, tt::qnan(0x1F)},
        {"nan(abc_1)", NUMTEXT_OK, 10, tt::default_nan()},
        {"nan(1", NUMTEXT_OK, 3, tt::default_nan()},
        {"nan(1 )", NUMTEXT_OK, 3, tt::default_nan()},
        {"snan", NUMTEXT_OK, 4, tt::snan(1)},
        {"-snan(0x2a)", NUMTEXT_OK, 11, tt::snan(0x2A, true)},
        {"1e5000", NUMTEXT_OVERFLOW, 6, tt::pos_inf()},
        {"-1e5000", NUMTEXT_OVERFLOW, 7, tt::neg_inf()},
        {"0x1p16384", NUMTEXT_OVERFLOW, 9, tt::pos_inf()},
        // 2^16384, the first power of two beyond the range.
        {"1.18973149535723176508575932662800702e4932", NUMTEXT_OVERFLOW, 42, tt::pos_inf()},
        // Just above and just below the midpoint between the largest finite
        // value and 2^16384 (1.18973149535723176505351158982948866797e4932).
        {"1.189731495357231765053511589829488668e4932", NUMTEXT_OVERFLOW, 43, tt::pos_inf()},
        {"1.189731495357231765053511589829488667e4932", NUMTEXT_OK, 43, kMax},
        {"1.18973149535723176502e4932", NUMTEXT_OK, 27, kMax},
        {"1e-5000", NUMTEXT_UNDERFLOW, 7, tt::pos_zero()},
        {"-1e-5000", NUMTEXT_UNDERFLOW, 8, tt::neg_zero()},
        {"0x1p-16445", NUMTEXT_UNDERFLOW, 10, tt::ext(0, 1)},
        {"0x1p-16446", NUMTEXT_UNDERFLOW, 10, tt::pos_zero()},      // a tie: to even, zero
        {"0x1.8p-16446", NUMTEXT_UNDERFLOW, 12, tt::ext(0, 1)},
        {"0x1p-16382", NUMTEXT_OK, 10, kMin},
        {"0x1.fffffffffffffffffp-16383", NUMTEXT_UNDERFLOW, 28, kMin},  // rounds up to normal
    };
    for (const ReadCase &c : table) {
        int32_t rc;
        const char *end;
        const Ext80 v = read(c.text, &rc, &end);
        EXPECT_EQ(rc, c.rc) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

#if NUMTEXT_TEST_REFERENCES
TEST_F(Numtext, AcceptsWhatTheCLibraryAccepts) {
    // The consumed length agrees with strtold on texts built from the
    // characters that matter to the syntax (NaN texts aside: "snan" is ours).
    std::mt19937_64 rng(11);
    const char alphabet[] = " +-.0123456789eEpPxXaAfFiInNtTyY()_";
    for (int i = 0; i < 50000; ++i) {
        std::string s;
        const int n = 1 + static_cast<int>(rng() % 12);
        // The last element of the array is the string's terminator, which must not be drawn.
        for (int k = 0; k < n; ++k) s += alphabet[rng() % (sizeof alphabet - 1)];
        char *gend;
        errno = 0;
        // Only the end position matters here; the value is covered by the comparisons with MPFR.
        strtold(s.c_str(), &gend);
        const char *end;
        int32_t rc;
        read(s.c_str(), &rc, &end);
        if (s.find_first_of("sS") != std::string::npos) continue;
        ASSERT_EQ(end - s.c_str(), gend - s.c_str()) << "[" << s << "]";
        // An end pointer equal to the start is how strtold says that it found no number, so the
        // two conditions have to coincide.
        ASSERT_EQ(rc == NUMTEXT_NO_NUMBER, gend == s.c_str()) << "[" << s << "]";
    }
}

#endif  // NUMTEXT_TEST_REFERENCES

TEST_F(Numtext, VeryLongDigitStringsAreRoundedByAllTheirDigits) {
    // 1 + 2^-64 (a tie between 1 and its successor) written out exactly,
    // then with a non-zero digit far beyond: the tie breaks upward.
    std::string tie = "1.0000000000000000000542101086242752217003726400434970855712890625";
    // The tie goes to the even significand, which is that of 1 and not that of its successor.
    EXPECT_EQ(read(tie.c_str()), tt::one());
    // The digit that decides stands 20,000 places after the tie's last one. A reader that keeps a
    // fixed number of digits must at least remember that something non-zero followed.
    std::string far = tie + std::string(20000, '0') + "1";
    EXPECT_EQ(read(far.c_str()), tt::ext(0x3FFF, 0x8000000000000001ull));
    std::string many = std::string(30000, '9') + "e-30000";  // just below 1
    // The text is 1 - 10^-30000, much closer to 1 than to the next value below it, so it rounds up
    // through all of its nines.
    EXPECT_EQ(read(many.c_str()), tt::one());
}

// Exponents of any length are read exactly where they can matter: the
// point moves by the count of leading zeros (four bits each in hex) and
// the exponent moves it back.  Exponents too large for any text to
// balance decide overflow or underflow alone.
TEST_F(Numtext, ExponentsOfAnyLengthAreReadExactly) {
    // Leading zeros of an exponent do not add to its size, so a 40-digit exponent can still mean
    // 4932. A zero mantissa stays a zero, with its sign and the code OK, whatever the exponent
    // says.
    const ReadCase table[] = {
        {"1e0000000000000000000000000000000000004932", NUMTEXT_OK, 42, tt::ext(0x7FFE, 0xD72CB2A95C7EF6CDull)},
        {"0x1p000000000000000000000000000000016383", NUMTEXT_OK, 40, tt::ext(0x7FFE, 0x8000000000000000ull)},
        {"1e99999999999999999999999999", NUMTEXT_OVERFLOW, 28, tt::pos_inf()},
        {"-0x1p99999999999999999999999999", NUMTEXT_OVERFLOW, 31, tt::neg_inf()},
        {"1e-99999999999999999999999999", NUMTEXT_UNDERFLOW, 29, tt::pos_zero()},
        {"0x1p-99999999999999999999999999", NUMTEXT_UNDERFLOW, 31, tt::pos_zero()},
        {"0e99999999999999999999999999", NUMTEXT_OK, 28, tt::pos_zero()},
        {"-0x0p-99999999999999999999999", NUMTEXT_OK, 29, tt::neg_zero()},
    };
    for (const ReadCase &c : table) {
        int32_t rc;
        const char *end;
        const Ext80 v = read(c.text, &rc, &end);
        EXPECT_EQ(rc, c.rc) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // 250,000,000 zeros after the point, balanced by a ten-digit exponent:
    // exactly 1, in hex ("0x0.00...01p1000000004") and in decimal
    // ("0.00...01e250000003").
    const size_t zeros = 250000000;
    // The 1 is hexadecimal digit 250,000,001 after the point and so weighs 2^-1,000,000,004, which
    // the exponent cancels. The string takes about 250 MB, so the test needs that much memory.
    std::string text = "0x0." + std::string(zeros, '0') + "1p1000000004";
    int32_t rc;
    const char *end;
    EXPECT_EQ(read(text.c_str(), &rc, &end), tt::one());
    EXPECT_EQ(rc, NUMTEXT_OK);
    EXPECT_EQ(static_cast<size_t>(end - text.c_str()), text.size());
    // The long string is edited in place instead of being built again. Turning "0x0." into "0.00"
    // adds two zeros after the point, so the 1 becomes decimal digit 250,000,003, which is why the
    // new exponent is zeros + 3.
    text[1] = '.';
    text[2] = text[3] = '0';
    const size_t e = text.size() - 11;  // "p1000000004"
    text.replace(e, 11, "e" + std::to_string(zeros + 3));
    EXPECT_EQ(read(text.c_str(), &rc, &end), tt::one());
    EXPECT_EQ(rc, NUMTEXT_OK);
    EXPECT_EQ(static_cast<size_t>(end - text.c_str()), text.size());
}

TEST_F(Numtext, NullArgumentsAreRefused) {
    Ext80 v = tt::one();
    // The address of v serves as a marker: if a refused call stored an end position, the
    // comparison below would see a different pointer.
    char *end = reinterpret_cast<char *>(&v);
    EXPECT_EQ(___numtext_strtold(nullptr, &end, &v), NUMTEXT_BAD_ARGUMENT);
    EXPECT_EQ(___numtext_strtold("1", &end, nullptr), NUMTEXT_BAD_ARGUMENT);
    EXPECT_EQ(end, reinterpret_cast<char *>(&v));
    EXPECT_EQ(v, tt::one());
    EXPECT_EQ(___numtext_ldtoa(&v, nullptr), NUMTEXT_BAD_ARGUMENT);
    char buf[8] = "xxxxxxx";
    // With a null value but a usable buffer the call still leaves an empty text, so a caller who
    // ignores the code does not print old contents.
    EXPECT_EQ(___numtext_ldtoa(nullptr, buf), NUMTEXT_BAD_ARGUMENT);
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "xxxxxxx");
    EXPECT_EQ(___numtext_ldtoa_f(&v, nullptr, 0, buf, 8), NUMTEXT_BAD_ARGUMENT);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(___numtext_ldtoa_f(&v, "%Lf", 0, nullptr, 8), NUMTEXT_BAD_ARGUMENT);
    EXPECT_EQ(___numtext_ldtoa_f(&v, "%Lf", 0, buf, -1), NUMTEXT_BAD_ARGUMENT);
    // The number is written out once and compared with the header's constant once, so a change of
    // version has to be made in the library, the header and this test together.
    EXPECT_EQ(___numtext_verinfo(), 0x00010000);
    EXPECT_EQ(___numtext_verinfo(), NUMTEXT_VERSION_WORD);
}

// ---- formatted writing ----

#if NUMTEXT_TEST_REFERENCES
TEST_F(Numtext, DecimalFormsMatchTheCLibrary) {
    // The formats cover the flags, widths and precisions of the e, f and g forms, and literal text
    // and %% around the conversion. %La is absent because the C standard leaves the leading
    // hexadecimal digit to the library, so its text is no fixed reference.
    const char *formats[] = {"%Le", "%.0Le", "%.3LE", "%.25Le", "%+.10Le", "% 30.4Le", "%-30.4Le|", "%030.4Le",
                             "%Lf", "%.0Lf", "%#.0Lf", "%.3Lf", "%.30Lf", "%+012.2LF", "%Lg", "%.0Lg",
                             "%.1LG", "%.21Lg", "%.30Lg", "%#Lg", "%#.3LG", "%-+15Lg|", "x=%Lg%%", "%%%Le%%"};
    std::mt19937_64 rng(5);
    for (int i = 0; i < 3000; ++i) {
        const Class c = kClasses[i % 7];
        const Ext80 v = random_value(rng, c);
        long double x;
        // The ten bytes of the encoding are the start of an x87 long double; what follows in the
        // object is padding.
        std::memcpy(&x, v.b, 10);
        for (const char *f : formats) {
            // A normal number may have nearly 5000 digits before the point, more than both
            // 512-byte buffers hold, and format() would then report a cut text. Fields up to
            // 0x4100 stay below 2^258, about 78 digits. Among the other classes only infinities
            // and NaNs have larger fields, and they are written as words.
            if ((i % 7 == 0) && std::strpbrk(f, "fF") && (tt::se_of(v) & 0x7FFF) > 0x4100) continue;
            char want[512];
            std::snprintf(want, sizeof want, f, x);
            int32_t rc;
            const std::string got = format(v, f, 0, &rc);
            ASSERT_EQ(rc, NUMTEXT_OK) << f;
            ASSERT_EQ(got, want) << f << " " << v;
        }
    }
}

#endif  // NUMTEXT_TEST_REFERENCES

TEST_F(Numtext, StarTakesTheIntegerArgument) {
    // The integer argument supplies the star: a negative width means left-justified in its
    // magnitude, and a negative precision counts as none, giving the usual six digits.
    const Ext80 v = tt::ext(0x4000, 0xC90FDAA22168C235ull);  // pi
    EXPECT_EQ(format(v, "[%*Lf]", 12), "[    3.141593]");
    EXPECT_EQ(format(v, "[%*Lf]", -12), "[3.141593    ]");
    EXPECT_EQ(format(v, "[%.*Lf]", 2), "[3.14]");
    EXPECT_EQ(format(v, "[%.*Lf]", -2), "[3.141593]");
    EXPECT_EQ(format(v, "[%LG]", 3), "[3.14159]");  // no star: ignored
}

TEST_F(Numtext, HexForms) {
    // For non-zero numbers the leading digit is 1, denormals included. The fraction is the
    // significand moved left by one bit: pi's C90FDAA22168C235 becomes 921fb54442d1846a with
    // exponent 1. At three digits the next one is f, so 921 goes up to 922. Infinity ignores the 0
    // flag and is padded with blanks.
    struct {
        Ext80 v;
        const char *fmt;
        const char *text;
    } table[] = {
        {tt::one(), "%La", "0x1p+0"},
        {tt::ext(0xBFFF, 0xC000000000000000ull), "%LA", "-0X1.8P+0"},
        {tt::ext(0x4000, 0xC90FDAA22168C235ull), "%La", "0x1.921fb54442d1846ap+1"},
        {tt::ext(0x4000, 0xC90FDAA22168C235ull), "%.3La", "0x1.922p+1"},
        {tt::ext(0x3FFF, 0xC000000000000000ull), "%.0La", "0x1p+1"},   // 1.5: tie, to even (2)
        {tt::ext(0x3FFF, 0xA000000000000000ull), "%.0La", "0x1p+0"},   // 1.25
        {tt::ext(0x3FFF, 0xFFFFFFFFFFFFFFFFull), "%.2La", "0x1.00p+1"},
        {tt::ext(0x3FFF, 0xFC00000000000000ull), "%.1La", "0x1.0p+1"},   // 1.f8: tie, to even (2)
        {tt::ext(0x3FFF, 0xF400000000000000ull), "%.1La", "0x1.ep+0"},   // 1.e8: tie, to even
        {kMax, "%.3La", "0x1.000p+16384"},
        {kMax, "%.0LA", "0X1P+16384"},
        {tt::ext(0xBFFF, 0xFFFFFFFFFFFFFFFFull), "%#.0La", "-0x1.p+1"},
        {tt::ext(0x0000, 0x7FFFFFFFFFFFFFFFull), "%.3La", "0x1.000p-16382"},  // largest denormal
        {tt::ext(0x0000, 1), "%La", "0x1p-16445"},
        {tt::pos_zero(), "%La", "0x0p+0"},
        {tt::neg_zero(), "%.2La", "-0x0.00p+0"},
        {tt::one(), "%#La", "0x1.p+0"},
        {tt::one(), "%012La", "0x0000001p+0"},
        {tt::one(), "%+.20La", "+0x1.00000000000000000000p+0"},
        {tt::pos_inf(), "%010La", "       inf"},
        {tt::indefinite(), "%LA", "-NAN"},
        {tt::ext(0x3FFF, 0), "%Le", "nan"},  // unsupported forms are not numbers
    };
    for (const auto &c : table) EXPECT_EQ(format(c.v, c.fmt), c.text) << c.fmt << " " << c.v;
}

// A rounding that carries out of the hex digits kept moves the binary
// exponent, never the leading digit: 1.ff...f rounds to 0x1.00...p+1 at
// every precision, and the largest value below the carry keeps its f's.
TEST_F(Numtext, HexRoundingCarriesIntoTheExponent) {
    // The precision ends at 15 because 16 hexadecimal digits hold all 63 bits after the leading
    // one, and nothing is left to round.
    for (int p = 0; p <= 15; ++p) {
        const std::string zeros(static_cast<size_t>(p), '0'), fs(static_cast<size_t>(p), 'f');
        const std::string point = p ? "." : "";
        const std::string fmt = "%." + std::to_string(p) + "La";
        // 1 + (2^(4p) - 1) 2^-4p + 2^-(4p+1): the tie just at the carry, to even (up)
        const uint64_t tie = ~0ull << (62 - 4 * p);
        EXPECT_EQ(format(tt::ext(0x3FFF, ~0ull), fmt.c_str()), "0x1" + point + zeros + "p+1") << p;
        // The tie has 4p + 2 ones at the top: the leading bit, the 4p bits kept and the half. For
        // p = 0 that is 0xC000000000000000, or 1.5, which goes to 2 and is written 0x1p+1; the
        // value one unit lower stays at 0x1p+0.
        EXPECT_EQ(format(tt::ext(0x3FFF, tie), fmt.c_str()), "0x1" + point + zeros + "p+1") << p;
        // the next value below the tie rounds down
        EXPECT_EQ(format(tt::ext(0x3FFF, tie - 1), fmt.c_str()), "0x1" + point + fs + "p+0") << p;
        // At the top of the range the carry gives an exponent of 16384, which no finite value has.
        // The writer must still print it, as only the text is rounded and not the value.
        EXPECT_EQ(format(tt::ext(0x7FFE, ~0ull), fmt.c_str()), "0x1" + point + zeros + "p+16384") << p;
    }
}

TEST_F(Numtext, HexFormReadsBack) {
    std::mt19937_64 rng(8);
    for (int i = 0; i < 3000; ++i) {
        const Ext80 v = random_value(rng, i % 2 ? Class::Normal : Class::Denormal);
        // Without a precision the hexadecimal form is exact, so reading it back involves no
        // rounding, for denormals either.
        const std::string t = format(v, "%La");
        int32_t rc;
        EXPECT_EQ(read(t.c_str(), &rc), v) << t;
#if NUMTEXT_TEST_REFERENCES
        long double g = strtold(t.c_str(), nullptr);  // the C library agrees
        EXPECT_EQ(tt::from_ld(g), v) << t;
#endif
    }
}

TEST_F(Numtext, EveryOtherFormatIsRefusedWithAnEmptyText) {
    // The list holds formats with no conversion, a lone or unfinished %, a missing or wrong length
    // modifier, other conversions, more than one conversion, positional and non-standard flags,
    // two stars, and widths or precisions above one million.
    const char *refused[] = {
        "", "plain text", "%", "abc%", "%L", "%Lf%", "%f", "%lf", "%e", "%LLf", "%hLf", "%lLf", "%Ld", "%Li",
        "%Lx", "%Ls", "%s", "%n", "%Ln", "%Lc", "%Lp", "%Lq", "%Lf %Lf", "%Le%Lg", "%n%Lf", "%Lf%s", "%1$Lf",
        "%'Lf", "%ILf", "%*.*Lf", "%**Lf", "%.Lf.%d", "%1000001Lf", "%.1000001Lf", "%99999999999999999999Lf",
        "%-+ #0", "%5", "%.5", "%L%", "%% %", "%Lf%L",
    };
    const Ext80 v = tt::one();
    for (const char *f : refused) {
        char buf[64];
        std::memset(buf, '#', sizeof buf);
        // The argument 5 would do for a star, so the refusals come from the format itself.
        EXPECT_EQ(___numtext_ldtoa_f(&v, f, 5, buf, sizeof buf), NUMTEXT_BAD_FORMAT) << "[" << f << "]";
        EXPECT_EQ(buf[0], '\0') << "[" << f << "]";
        // A refusal may write the terminator and nothing else; the other bytes must still hold the
        // filling.
        for (size_t i = 1; i < sizeof buf; ++i) ASSERT_EQ(buf[i], '#') << "[" << f << "]";
    }
    // A star argument out of range is refused too.
    char buf[16];
    EXPECT_EQ(___numtext_ldtoa_f(&v, "%*Lf", 2000000, buf, 16), NUMTEXT_BAD_FORMAT);
    // INT32_MIN asks for left justification in a width of 2^31, which an int32_t cannot hold, so
    // negating the argument before checking it would overflow.
    EXPECT_EQ(___numtext_ldtoa_f(&v, "%*Lf", INT32_MIN, buf, 16), NUMTEXT_BAD_FORMAT);
}

TEST_F(Numtext, TextThatDoesNotFitIsCutTerminatedAndReported) {
    const Ext80 v = tt::ext(0x4000, 0xC90FDAA22168C235ull);
    const std::string full = "pi=3.14159265358979323851";
    // The full text has 25 characters, so size 26 is the first that fits it with its terminator. A
    // size of 0 is no error in the arguments: it is reported as cut and nothing is written.
    for (int32_t size = 0; size <= 30; ++size) {
        char buf[40];
        std::memset(buf, '#', sizeof buf);
        const int32_t rc = ___numtext_ldtoa_f(&v, "pi=%.20Lf", 0, buf, size);
        const bool fits = static_cast<size_t>(size) > full.size();
        EXPECT_EQ(rc, fits ? NUMTEXT_OK : NUMTEXT_TRUNCATED) << size;
        if (size > 0) {
            // A cut text uses the whole buffer: size - 1 characters and the terminator.
            const size_t len = fits ? full.size() : static_cast<size_t>(size) - 1;
            EXPECT_EQ(std::string(buf), full.substr(0, len)) << size;
        }
        for (int i = size; i < 40; ++i) ASSERT_EQ(buf[i], '#') << "size " << size << " byte " << i;
    }
    // A huge field is cut as well, without ever being built.
    char small[16];
    // Fifteen characters and a terminator fill the buffer, while the complete text would have more
    // than a million. The digits kept are the leading ones of the exact value, the same as in the
    // form without decimals below.
    EXPECT_EQ(___numtext_ldtoa_f(&kMax, "%.1000000Lf", 0, small, sizeof small), NUMTEXT_TRUNCATED);
    EXPECT_EQ(std::string(small), "118973149535723");
    const Ext80 one = tt::one();
    EXPECT_EQ(___numtext_ldtoa_f(&one, "%1000000Lf", 0, small, sizeof small), NUMTEXT_TRUNCATED);
    // The padding comes first in a right-justified field, so the part that fits is all blanks.
    EXPECT_EQ(std::string(small), std::string(15, ' '));
    EXPECT_EQ(___numtext_ldtoa_f(&kMax, "%.0Lf", 0, small, sizeof small), NUMTEXT_TRUNCATED);
    EXPECT_EQ(std::string(small), "118973149535723");
}

// ---- the host's locale and x87 state do not matter ----

TEST_F(Numtext, IndependentOfTheHostLocale) {
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    const char *set = nullptr;
    for (const char *n : names)
        if ((set = std::setlocale(LC_ALL, n))) break;
    // Which locales exist depends on the machine. Without one that uses a comma the test would
    // show nothing, so it is skipped, not passed.
    if (!set) GTEST_SKIP() << "no locale with a decimal comma is installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const Ext80 v = tt::ext(0x3FFF, 0xC000000000000000ull);  // 1.5
    const char *end;
    int32_t rc;
    EXPECT_EQ(read("1.5", &rc, &end), v);
    EXPECT_EQ(rc, NUMTEXT_OK);
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(read("1,5", &rc, &end), tt::one());  // the comma ends the number
    EXPECT_EQ(*end, ',');
    EXPECT_EQ(write(v), "1.5");
    EXPECT_EQ(format(v, "%.2Lf"), "1.50");
    EXPECT_EQ(format(v, "%.1Le"), "1.5e+00");
    EXPECT_EQ(format(v, "%La"), "0x1.8p+0");
    // 1.5 is a tie and goes to the even 2; the # flag keeps the point, which has to be a point
    // even in this locale.
    EXPECT_EQ(format(v, "%#.0Lf"), "2.");
    // The locale belongs to the whole process, so it goes back to "C" for the tests that run
    // afterwards.
    std::setlocale(LC_ALL, "C");
}

// Runs the entry points with x87 exceptions unmasked, on inputs that would raise them if they were
// loaded or computed with carelessly. The results are not looked at; what counts is that nothing
// traps and that the flags and the control word come out unchanged.
TEST_F(Numtext, NoTrapNoFlagNoControlChangeUnderUnmaskedExceptions) {
    const Ext80 inputs[] = {tt::ext(0x0000, 1), tt::ext(0x8000, 0x7FFFFFFFFFFFFFFFull), kMax,
                            tt::ext(0xFFFE, 0x8000000000000000ull), tt::snan(3, true), tt::qnan(9),
                            tt::pos_inf(), tt::ext(0x3FFF, 0), tt::ext(0x0000, 0x8000000000000000ull)};
    const char *texts[] = {"1e-4950", "1e-5000", "1e99999", "0x1p-16445", "nan(7)", "snan", "-inf",
                           "1.18973149535723176508575932662800702e4932", "3.6e-4951"};
    // 0x0320 leaves only the precision exception masked, with 64-bit precision and rounding to
    // nearest. 0x0C20 has the same mask but 24-bit precision and rounding toward zero. 0x0000
    // unmasks the precision exception too, so a single inexact x87 operation would trap.
    for (uint16_t cw : {uint16_t(0x0320), uint16_t(0x0C20), uint16_t(0x0000)}) {
        tenreal_guard_trap trap{};
        const bool trapped = tt::guarded(
            [&] {
                tt::fpu_load_control(cw);
                // Two values are put on the register stack so that the library does not start with
                // an empty one, as a caller in the middle of a computation might have it.
                asm volatile("fld1\n\tfldz" ::: "memory");  // registers in use too
                char buf[64];
                Ext80 back;
                for (const Ext80 &x : inputs) {
                    ___numtext_ldtoa(&x, buf);
                    ___numtext_ldtoa_f(&x, "%.30Le", 0, buf, sizeof buf);
                    ___numtext_ldtoa_f(&x, "%La", 0, buf, sizeof buf);
                    ___numtext_ldtoa_f(&x, "%.3Lf", 0, buf, sizeof buf);
                }
                // A null end pointer is allowed and means that the caller does not want the
                // position.
                for (const char *t : texts) ___numtext_strtold(t, nullptr, &back);
                // The x87 unit reports an unmasked exception only at the next waiting instruction.
                // The fwait brings a pending one out while the guard is still active; without it
                // the trap could strike later, outside. The two pops then remove the values pushed
                // above.
                asm volatile("fwait\n\tfstp %%st(0)\n\tfstp %%st(0)" ::: "memory");
            },
            &trap);
        ASSERT_FALSE(trapped) << "cw " << std::hex << cw << " status " << trap.status;
        // Flags are sticky, so this also catches an exception that was masked and therefore could
        // not trap, such as the precision exception under the first two control words.
        EXPECT_EQ(tt::fpu_flags(), 0);
        EXPECT_EQ(tt::fpu_control(), tt::reported_cw(cw));
        tt::fpu_init();
    }
}

}  // namespace
