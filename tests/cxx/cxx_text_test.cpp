// SPDX-License-Identifier: MIT
// Text of ext80 values: to_chars / from_chars round trips over every class,
// the layout of std::to_chars for long double, the stream operators against
// the formatted writer, and bad or cut texts.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fpu_test.h"
#include "tenreal.hpp"

namespace {

using tenreal::ext80;

// The classes random_value can build. Encodings outside them, such as a nonzero exponent with the
// integer bit clear, are never generated.
enum class Kind { normal, denormal, zero, infinity, qnan, snan };

ext80 random_value(std::mt19937_64 &gen, Kind kind) {
    const uint16_t sign = (gen() & 1) ? 0x8000 : 0;
    uint64_t sig = gen();
    switch (kind) {
    case Kind::normal:
        // The remainder plus 1 gives exponents 1 to 0x7FFE, leaving out 0 (zeros and denormals)
        // and 0x7FFF (infinities and NaNs). The integer bit, bit 63, must be set or the encoding
        // would not be a normal.
        return ext80::from_parts(static_cast<uint16_t>(sign | (1 + gen() % 0x7FFE)), sig | (1ull << 63));
    case Kind::denormal:
        // The complement binds before the shift, so the mask is 63 ones moved right by 0 to 62
        // places. Bit 63 is cleared and 1 to 63 low bits survive, which spreads the denormals over
        // many magnitudes instead of crowding them near the largest.
        sig &= ~(1ull << 63) >> (gen() % 63);
        // A significand masked down to 0 would be a zero, not a denormal, so it becomes 1.
        return ext80::from_parts(sign, sig ? sig : 1);
    case Kind::zero:
        return ext80::from_parts(sign, 0);
    case Kind::infinity:
        return ext80::from_parts(sign | 0x7FFF, 1ull << 63);
    case Kind::qnan:
        // Bit 63 is the integer bit and bit 62 the quiet bit; the other 62 bits stay random as the
        // payload.
        return ext80::from_parts(sign | 0x7FFF, sig | (3ull << 62));
    case Kind::snan:
        sig = (sig | (1ull << 63)) & ~(1ull << 62);
        // With the quiet bit clear, an empty payload would be the encoding of infinity, so the
        // lowest bit is set in that case.
        return ext80::from_parts(sign | 0x7FFF, (sig & 0x3FFFFFFFFFFFFFFFull) ? sig : sig | 1);
    }
    return {};
}

// A moderate normal, whose fixed notation stays short.
ext80 random_moderate(std::mt19937_64 &gen) {
    const uint16_t sign = (gen() & 1) ? 0x8000 : 0;
    // The unbiased exponent runs from -80 to 79, so magnitudes lie between 2^-80 and just under
    // 2^80, about 1.2e24: at most 25 digits before the point.
    return ext80::from_parts(static_cast<uint16_t>(sign | (0x3FFF - 80 + gen() % 160)), gen() | (1ull << 63));
}

// to_chars writes no terminator, so the string is cut at the returned pointer and never read as a
// C string.
std::string text_of(const ext80 &x) {
    char buf[5000];
    const auto r = tenreal::to_chars(buf, buf + sizeof buf, x);
    EXPECT_EQ(r.ec, std::errc{});
    return std::string(buf, r.ptr);
}

using CxxText = FpuTest;

TEST_F(CxxText, ToCharsFromCharsRoundTripsEveryClass) {
    std::mt19937_64 gen(2024);
    const Kind kinds[] = {Kind::normal, Kind::denormal, Kind::zero, Kind::infinity, Kind::qnan, Kind::snan};
    for (Kind kind : kinds)
        for (int i = 0; i < 400; ++i) {
            const ext80 x = random_value(gen, kind);
            const std::string t = text_of(x);
            // The starting value has a nonzero exponent and a clear integer bit, which
            // random_value never produces, so a from_chars that left it untouched could not pass
            // for a round trip.
            ext80 back = ext80::from_parts(0x1234, 0x5678);
            const auto r = tenreal::from_chars(t.data(), t.data() + t.size(), back);
            ASSERT_EQ(r.ec, std::errc{}) << t;
            ASSERT_EQ(r.ptr, t.data() + t.size()) << t;
            // Bits are compared, not values: NaNs are unequal to themselves, and -0 equals +0,
            // which would hide a lost sign.
            ASSERT_EQ(back.bits(), x.bits()) << t;
        }
    // Checked once after all 2400 round trips, denormals and signalling NaNs included; flags are
    // sticky, so one raised by any of them would still be seen here.
    EXPECT_EQ(tt::fpu_flags(), 0) << "text raises nothing";
}

TEST_F(CxxText, ShortestFormsAreThoseOfStdToCharsForLongDouble) {
#if TENREAL_LONG_DOUBLE_IS_X87
    std::mt19937_64 gen(99);
    const std::chars_format formats[] = {std::chars_format::scientific, std::chars_format::fixed,
                                         std::chars_format::general};
    for (int i = 0; i < 3000; ++i) {
        // One value in four is a normal of any exponent, one a denormal, and two are moderate.
        // NaNs stay out of this loop, since the payload text written here, such as snan(0x1), is
        // tenreal's own.
        const int pick = i % 4;
        const ext80 x = pick == 0   ? random_value(gen, Kind::normal)
                        : pick == 1 ? random_value(gen, Kind::denormal)
                                    : random_moderate(gen);
        const long double v = static_cast<long double>(x);
        // Fixed notation sets the size: the largest normals need 4933 digits before the point and
        // the smallest denormals about 4950 after it, plus sign and point.
        char ours[5000], theirs[5000];
        // Without a format the notation is chosen by the function itself; the inner loop then
        // forces each one in turn, so a wrong choice and wrong digits fail at different checks.
        auto a = tenreal::to_chars(ours, ours + sizeof ours, x);
        auto b = std::to_chars(theirs, theirs + sizeof theirs, v);
        ASSERT_EQ(std::string(ours, a.ptr), std::string(theirs, b.ptr)) << x.bits();
        for (auto fmt : formats) {
            a = tenreal::to_chars(ours, ours + sizeof ours, x, fmt);
            b = std::to_chars(theirs, theirs + sizeof theirs, v, fmt);
            ASSERT_EQ(b.ec, std::errc{});
            ASSERT_EQ(std::string(ours, a.ptr), std::string(theirs, b.ptr)) << x.bits() << " " << static_cast<int>(fmt);
        }
    }
    for (const ext80 &x : {ext80(0.0), ext80(-0.0), ext80(100), ext80(1e6), ext80(0.0001), ext80(1e-5),
                           std::numeric_limits<ext80>::infinity(), -std::numeric_limits<ext80>::infinity(),
                           std::numeric_limits<ext80>::quiet_NaN()}) {
        char ours[64], theirs[64];
        const auto a = tenreal::to_chars(ours, ours + sizeof ours, x);
        const auto b = std::to_chars(theirs, theirs + sizeof theirs, static_cast<long double>(x));
        EXPECT_EQ(std::string(ours, a.ptr), std::string(theirs, b.ptr));
    }
#else
    GTEST_SKIP() << "long double is not the x87 format here";
#endif
}

TEST_F(CxxText, PrecisionFormsAreCorrectlyRounded) {
    // expected digits worked out by hand from the exact binary values
    const ext80 third = ext80(1) / ext80(3);  // 0.333333333333333333342...
    char buf[128];
    // The stored quotient exceeds 1/3 by a third of its last bit, 2^-65 / 3 or about 9.0e-21, so
    // twenty decimals end in 42 and not in 33.
    auto r = tenreal::to_chars(buf, buf + sizeof buf, third, std::chars_format::scientific, 20);
    EXPECT_EQ(std::string(buf, r.ptr), "3.33333333333333333342e-01");
    r = tenreal::to_chars(buf, buf + sizeof buf, ext80(2.5), std::chars_format::fixed, 0);
    EXPECT_EQ(std::string(buf, r.ptr), "2");  // ties to even
    // The decimal exponent -5 is below -4, so general takes the scientific form; three significant
    // digits would be 1.00e-05, and the trailing zeros are dropped.
    r = tenreal::to_chars(buf, buf + sizeof buf, ext80(1e-5), std::chars_format::general, 3);
    EXPECT_EQ(std::string(buf, r.ptr), "1e-05");
    // 3 is 1.1b x 2^1, whose fraction is the hex digit 8; precision 2 pads it to 80. As in
    // std::to_chars, no 0x is written.
    r = tenreal::to_chars(buf, buf + sizeof buf, ext80(3), std::chars_format::hex, 2);
    EXPECT_EQ(std::string(buf, r.ptr), "1.80p+1");
    r = tenreal::to_chars(buf, buf + sizeof buf, ext80(-0.75), std::chars_format::hex);
    EXPECT_EQ(std::string(buf, r.ptr), "-1.8p-1");
    ext80 back;
    const std::string hex = "1.8p-1";
    // The hex format reads text without a prefix: 1.8 in hex is 1.5, halved by p-1 to 0.75.
    ASSERT_EQ(tenreal::from_chars(hex.data(), hex.data() + hex.size(), back, std::chars_format::hex).ec, std::errc{});
    EXPECT_EQ(back.bits(), ext80(0.75).bits());
#if TENREAL_LONG_DOUBLE_IS_X87
    std::mt19937_64 gen(5);
    for (int i = 0; i < 500; ++i) {
        const ext80 x = random_moderate(gen);
        for (auto fmt : {std::chars_format::scientific, std::chars_format::fixed, std::chars_format::general})
            for (int p : {0, 3, 17, 25}) {
                // Enough for the longest case: a sign, 25 digits, the point and 25 decimals in
                // fixed notation.
                char ours[512], theirs[512];
                const auto a = tenreal::to_chars(ours, ours + sizeof ours, x, fmt, p);
                const auto b = std::to_chars(theirs, theirs + sizeof theirs, static_cast<long double>(x), fmt, p);
                ASSERT_EQ(std::string(ours, a.ptr), std::string(theirs, b.ptr)) << x.bits();
            }
    }
#endif
}

TEST_F(CxxText, CutBuffersReportValueTooLargeAndWriteNothingBeyond) {
    const ext80 x = ext80(-1) / ext80(7);
    const std::string full = text_of(x);
    for (std::size_t n = 0; n < full.size(); ++n) {
        // The function is told of n characters; the eight after them are filled with '#' so that a
        // write past the end can be seen.
        std::vector<char> buf(n + 8, '#');
        const auto r = tenreal::to_chars(buf.data(), buf.data() + n, x);
        EXPECT_EQ(r.ec, std::errc::value_too_large) << n;
        // On failure the pointer is the end of the range, as for std::to_chars, and not the place
        // where writing stopped.
        EXPECT_EQ(r.ptr, buf.data() + n);
        for (std::size_t i = n; i < buf.size(); ++i) ASSERT_EQ(buf[i], '#') << n;
        // Thirty decimals take 37 characters with the sign, point and exponent, more than the
        // shortest text, so each n in this loop is too small for this form as well.
        const auto p = tenreal::to_chars(buf.data(), buf.data() + n, x, std::chars_format::scientific, 30);
        EXPECT_EQ(p.ec, std::errc::value_too_large) << n;
        for (std::size_t i = n; i < buf.size(); ++i) ASSERT_EQ(buf[i], '#') << n;
    }
    // exactly the length, no room for a terminator: fits
    std::vector<char> exact(full.size());
    const auto r = tenreal::to_chars(exact.data(), exact.data() + exact.size(), x);
    EXPECT_EQ(r.ec, std::errc{});
    char e64[80];
    const auto s = tenreal::to_chars(e64, e64 + 80, x, std::chars_format::scientific, 60);
    ASSERT_EQ(s.ec, std::errc{});
    // Sized to the 67 characters of the first call (three before the decimals, 60 decimals, four
    // for the exponent), so a writer that wanted one more for a terminator would fail.
    std::vector<char> tight(static_cast<std::size_t>(s.ptr - e64));
    const auto t = tenreal::to_chars(tight.data(), tight.data() + tight.size(), x, std::chars_format::scientific, 60);
    EXPECT_EQ(t.ec, std::errc{});
    EXPECT_EQ(std::string(tight.begin(), tight.end()), std::string(e64, s.ptr));
}

TEST_F(CxxText, FromCharsRejectsAndReportsAsTheStandardDoes) {
    // A row states the whole contract: the error, where the pointer ends up and, through ec,
    // whether the value may change. An out-of-range number still consumes its full text, while an
    // invalid one consumes nothing.
    struct Row {
        const char *text;
        std::chars_format fmt;
        std::errc ec;
        int consumed;  // -1: nothing, the value kept
    };
    const auto g = std::chars_format::general;
    // Several rows stop early and still succeed: "1e" gives 1 because an exponent without digits
    // is not part of the number, "0x1p3" gives the 0 before the x, and "1e5" in fixed ends at the
    // e. Scientific demands an exponent, so "15" is refused.
    const Row rows[] = {
        {"", g, std::errc::invalid_argument, -1},
        {"abc", g, std::errc::invalid_argument, -1},
        {"+1", g, std::errc::invalid_argument, -1},
        {" 1", g, std::errc::invalid_argument, -1},
        {"-", g, std::errc::invalid_argument, -1},
        {".", g, std::errc::invalid_argument, -1},
        {"1e", g, std::errc{}, 1},
        {"1.5e+", g, std::errc{}, 3},
        {"0x1p3", g, std::errc{}, 1},
        {"12abc", g, std::errc{}, 2},
        {"1e5", std::chars_format::fixed, std::errc{}, 1},
        {"15", std::chars_format::scientific, std::errc::invalid_argument, -1},
        {"1.5e1", std::chars_format::scientific, std::errc{}, 5},
        {"ff", std::chars_format::hex, std::errc{}, 2},
        {"1e99999", g, std::errc::result_out_of_range, 7},
        {"-1e-99999", g, std::errc::result_out_of_range, 9},
        {"infinity", g, std::errc{}, 8},
        {"nan(0x12)x", g, std::errc{}, 9},
    };
    for (const Row &r : rows) {
        // A distinctive pattern that none of the texts spells, so any store on a failing row
        // changes the bits.
        const ext80 kept = ext80::from_parts(0x4321, 0x8765432187654321ull);
        ext80 v = kept;
        const std::size_t n = std::strlen(r.text);
        const auto res = tenreal::from_chars(r.text, r.text + n, v, r.fmt);
        EXPECT_EQ(res.ec, r.ec) << r.text;
        if (r.consumed < 0) {
            EXPECT_EQ(res.ptr, r.text) << r.text;
        } else {
            EXPECT_EQ(res.ptr, r.text + r.consumed) << r.text;
        }
        // Covers both kinds of error: an out-of-range text must leave the value alone too, without
        // storing infinity or zero.
        if (r.ec != std::errc{}) {
            EXPECT_EQ(v.bits(), kept.bits()) << r.text;
        }
    }
    // a text not terminated where the caller's range ends
    const char digits[] = "123456";
    ext80 v;
    // Reading past the given end would find 456 and yield 123456.
    const auto res = tenreal::from_chars(digits, digits + 3, v);
    EXPECT_EQ(res.ptr, digits + 3);
    EXPECT_EQ(v.bits(), ext80(123).bits());
    // a value that rounds to a denormal is read as it
    const std::string tiny = "1e-4940";
    // 1e-4940 lies below the smallest normal, about 3.4e-4932, and above the smallest denormal,
    // about 3.6e-4951, so it is a success and not out of range.
    ASSERT_EQ(tenreal::from_chars(tiny.data(), tiny.data() + tiny.size(), v).ec, std::errc{});
    EXPECT_EQ(v.sign_exponent(), 0);
    EXPECT_NE(v.significand(), 0u);
}

// Gives the expected text for the insertion test: the same value through the library's
// printf-style writer, which must report 0.
std::string writer(const ext80 &x, const char *format) {
    char buf[256];
    EXPECT_EQ(tenreal_numtext_ldtoa_f(&x.bits(), format, 0, buf, sizeof buf), 0) << format;
    return buf;
}

TEST_F(CxxText, InsertionFollowsTheStreamsFormatAsTheFormattedWriter) {
    const ext80 x = ext80(-2) / ext80(3);
    const ext80 y = ext80(12345.678);
    // Returns a function that applies the manipulators, in the order given, to a new stream before
    // inserting the value, so no format setting carries over from one check to the next.
    auto out = [](auto... manip) {
        return [=](const ext80 &v) {
            std::ostringstream os;
            (os << ... << manip) << v;
            return os.str();
        };
    };
    EXPECT_EQ(out(std::fixed, std::setprecision(3))(x), writer(x, "%.3Lf"));
    EXPECT_EQ(out(std::scientific, std::uppercase, std::showpos, std::setprecision(10))(y), writer(y, "%+.10LE"));
    EXPECT_EQ(out(std::scientific, std::setw(30), std::setprecision(5))(x), writer(x, "%30.5Le"));
    std::string left = writer(y, "%-30.2Lf");
    // The printf format pads on the right with spaces only. The number itself contains none, so
    // replacing them changes just the padding.
    std::replace(left.begin(), left.end(), ' ', '*');
    EXPECT_EQ(out(std::fixed, std::left, std::setfill('*'), std::setw(30), std::setprecision(2))(y), left);
    // Internal adjustment puts the fill between sign and digits, which with '0' is what printf's 0
    // flag does.
    EXPECT_EQ(out(std::fixed, std::internal, std::setfill('0'), std::setw(25), std::setprecision(4))(x),
              writer(x, "%025.4Lf"));
    // No precision in the expected format: hexfloat ignores the stream's precision, 6 by default,
    // and writes the digits the value needs.
    EXPECT_EQ(out(std::hexfloat)(y), writer(y, "%La"));
    EXPECT_EQ(out(std::hexfloat, std::uppercase)(y), writer(y, "%LA"));
    EXPECT_EQ(out(std::fixed, std::showpoint, std::setprecision(0))(ext80(3)), "3.");
    // default: %Lg with the stream's precision, as for long double
    EXPECT_EQ(out(std::setprecision(3))(x), writer(x, "%.3Lg"));
    EXPECT_EQ(out()(x), writer(x, "%.6Lg"));
    EXPECT_EQ(out(std::setprecision(25))(x), writer(x, "%.25Lg"));
    EXPECT_EQ(out(std::setw(12))(ext80(0.5)), "         0.5");
    EXPECT_EQ(out(std::showpos)(ext80(0.5)), "+0.5");
    // the width applies once
    std::ostringstream os;
    // The first insertion pads 1 to six characters and resets the width to 0, so the 2 adds a
    // single character, seven in all.
    os << std::setw(6) << ext80(1) << ext80(2);
    EXPECT_EQ(os.str(), "     12");
}

#if TENREAL_LONG_DOUBLE_IS_X87
// Insertion as long double's own (the standard library's num_put), for
// every combination of the stream's flags but hexfloat (whose form differs:
// ours is normalised to a leading 1) over numbers of every magnitude,
// infinities and zeros.
TEST_F(CxxText, InsertionAsLongDoublesOwn) {
    std::mt19937_64 gen(17);
    std::vector<ext80> values = {ext80(0.0), ext80(-0.0), ext80(1), ext80(-2) / ext80(3), ext80(1e-5), ext80(123456.0),
                                 ext80(1e300), std::numeric_limits<ext80>::infinity(), -std::numeric_limits<ext80>::infinity(),
                                 std::numeric_limits<ext80>::max(), std::numeric_limits<ext80>::denorm_min()};
    for (int i = 0; i < 30; ++i) values.push_back(random_moderate(gen));
    const std::ios_base::fmtflags fields[] = {std::ios_base::fmtflags{}, std::ios_base::fixed, std::ios_base::scientific};
    const std::ios_base::fmtflags adjusts[] = {std::ios_base::fmtflags{}, std::ios_base::left, std::ios_base::internal};
    int compared = 0;
    for (const ext80 &x : values)
        for (auto field : fields)
            for (auto adjust : adjusts)
                for (int extra = 0; extra < 8; ++extra)
                    for (int precision : {0, 1, 6, 17, 25})
                        for (int width : {0, 30}) {
                            // Sets both streams up identically. The setf calls with a mask clear
                            // the old field first, so an empty value means the default notation or
                            // adjustment; the low three bits of extra switch showpos, showpoint
                            // and uppercase, so 5 is showpos with uppercase.
                            auto put = [&](std::ostream &os) -> std::ostream & {
                                os.setf(field, std::ios_base::floatfield);
                                os.setf(adjust, std::ios_base::adjustfield);
                                if (extra & 1) os.setf(std::ios_base::showpos);
                                if (extra & 2) os.setf(std::ios_base::showpoint);
                                if (extra & 4) os.setf(std::ios_base::uppercase);
                                os.precision(precision);
                                os.width(width);
                                os.fill('#');
                                return os;
                            };
                            std::ostringstream ours, theirs;
                            put(ours) << x;
                            put(theirs) << static_cast<long double>(x);
                            ASSERT_EQ(ours.str(), theirs.str()) << x.bits() << " field " << field << " extra " << extra
                                                                << " precision " << precision;
                            ++compared;
                        }
    // Guards against loops that compare little or nothing: 41 values x 3 notations x 3 adjustments
    // x 8 flag sets x 5 precisions x 2 widths make 29520.
    EXPECT_GT(compared, 10000);
    std::ostringstream os;
    os << ext80(1) / ext80(3);
    EXPECT_EQ(os.str(), "0.333333");  // the default precision, 6
}
#endif

TEST_F(CxxText, ExtractionReadsNumbersAndFailsAsTheStandardExtractors) {
    // Unlike from_chars with the general format, extraction accepts the 0x prefix, so the second
    // number is -16. The comma ends 2e3 and stays in the stream for get() to return.
    std::istringstream is("  1.5 -0x1p4 inf nan(0x12) 2e3,7 1e99999");
    ext80 a, b, c, d, e, f, g;
    is >> a >> b >> c >> d >> e;
    ASSERT_TRUE(is);
    EXPECT_EQ(a.bits(), ext80(1.5).bits());
    EXPECT_EQ(b.bits(), ext80(-16).bits());
    EXPECT_EQ(c.bits(), std::numeric_limits<ext80>::infinity().bits());
    EXPECT_EQ(d.bits(), tt::qnan(0x12));
    EXPECT_EQ(e.bits(), ext80(2000).bits());
    EXPECT_EQ(is.get(), ',');
    is >> f;
    EXPECT_EQ(f.bits(), ext80(7).bits());
    is >> g;  // overflow: the largest value and failbit
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(g.bits(), std::numeric_limits<ext80>::max().bits());
    // The last number runs to the end of the input, so eofbit is set along with failbit.
    EXPECT_TRUE(is.eof());

    std::istringstream bad("x12");
    ext80 v = 5;
    bad >> v;
    EXPECT_TRUE(bad.fail());
    // A failed extraction stores zero over the earlier 5, where from_chars would have kept it.
    EXPECT_EQ(v.bits(), tt::pos_zero());
    // from_chars takes 1.5 from this same text and leaves the rest; the extractor has already
    // consumed the unfinished exponent and fails instead.
    std::istringstream cut("1.5e+");
    cut >> v;
    EXPECT_TRUE(cut.fail());
    std::istringstream empty("   ");
    // Skipping the blanks reaches the end before any digit, which sets both failbit and eofbit.
    empty >> v;
    EXPECT_TRUE(empty.fail());
    EXPECT_TRUE(empty.eof());
}

TEST_F(CxxText, ToStringRoundTrips) {
    EXPECT_EQ(tenreal::to_string(ext80(0.5)), "0.5");
    // The shorter notation wins: five characters against the seven of 1000000.
    EXPECT_EQ(tenreal::to_string(ext80(1e6)), "1e+06");
    EXPECT_EQ(tenreal::to_string(tenreal::numbers::pi), "3.1415926535897932385");
    // Only the sign, integer and quiet bits are set, so the payload is empty and no parentheses
    // follow; in the next value the quiet bit is clear and the payload 1 is written out.
    EXPECT_EQ(tenreal::to_string(ext80::from_parts(0xFFFF, 0xC000000000000000ull)), "-nan");
    EXPECT_EQ(tenreal::to_string(ext80::from_parts(0x7FFF, 0x8000000000000001ull)), "snan(0x1)");
}

}  // namespace
