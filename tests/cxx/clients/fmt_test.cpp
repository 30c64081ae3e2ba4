// SPDX-License-Identifier: MIT
// fmt's formatting of ext80 and reg80 against fmt's own for long double (the
// same digits, since both are correctly rounded, and the same layout), over
// the whole specification: fill, align, sign, "#", "0", width and precision
// given and from arguments, every type; the shortest form against to_chars;
// the hex form against the formatted writer's; errors.
#include <fmt/format.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fpu_test.h"
#include "tenreal/fmt.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;

// Gives 57 values: 17 chosen ones and 40 random ones. At precision 0, 0.5, -2.5 and 9.5 are ties,
// which round to the even digits 0, -2 and 10.
std::vector<ext80> values() {
    std::vector<ext80> v = {0.0, -0.0, 1.0, -2.5, 0.1, 1e-5, 123456789.0, 1e300, -1e-300, 65536.0, 0.5, 9.5};
    v.push_back(ext80(1) / ext80(3));
    v.push_back(std::numeric_limits<ext80>::max());
    v.push_back(std::numeric_limits<ext80>::denorm_min());
    v.push_back(std::numeric_limits<ext80>::infinity());
    v.push_back(-std::numeric_limits<ext80>::infinity());
    std::mt19937_64 gen(8);
    // The exponents run from -70 to 69. Bit 63 is forced on because the 80-bit format stores the
    // leading 1 explicitly and a normal number must have it set.
    for (int i = 0; i < 40; ++i)
        v.push_back(ext80::from_parts(static_cast<uint16_t>(((gen() & 1) ? 0x8000 : 0) | (0x3FFF - 70 + gen() % 140)),
                                      gen() | (1ull << 63)));
    return v;
}

using CxxFmt = FpuTest;

// The text a specification must give, from the C library's printf for
// long double (correctly rounded digits; its own zero padding) and padding
// done here for a fill or centring, which printf has not.
struct Spec {
    char fill;  // 0: default
    char align;
    char sign;
    bool alternate, zero;
    int width, precision;  // precision < 0: none
    char type;
    // The parts must follow the order of fmt's grammar. Fill '*', align '^', sign '+', alternate,
    // width 25, precision 3 and type 'e' give "{:*^+#25.3e}". Width 0 is left out, while precision
    // 0 is written as ".0".
    std::string text() const {
        std::string s = "{:";
        if (fill) s += fill;
        if (align) s += align;
        if (sign) s += sign;
        if (alternate) s += '#';
        if (zero) s += '0';
        if (width) s += std::to_string(width);
        if (precision >= 0) s += "." + std::to_string(precision);
        s += type;
        return s + "}";
    }
};

std::string expected(const Spec &spec, long double v) {
    std::string f = "%";
    if (spec.sign == '+' || spec.sign == ' ') f += spec.sign;
    if (spec.alternate) f += '#';
    // v == v fails for a NaN, and v - v is a NaN for an infinity, so only finite values pass.
    const bool finite = v == v && v - v == 0;
    // printf does the zero padding because the zeros belong between sign and digits, where the
    // padding below cannot put them. An explicit alignment overrides the 0, and infinities are
    // padded with spaces, so both skip this.
    if (spec.zero && !spec.align && finite && spec.width) f += "0" + std::to_string(spec.width);
    if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
    f += 'L';
    f += spec.type;
    // The largest finite value has 4933 digits before the point in the 'f' form; with a sign, a
    // point and 21 decimals it still fits.
    static char buf[6000];
    std::snprintf(buf, sizeof buf, f.c_str(), v);
    std::string t = buf;
    const std::size_t width = static_cast<std::size_t>(spec.width);
    // This return also keeps the unsigned subtraction below from wrapping; with width 0 it is
    // always taken.
    if (t.size() >= width) return t;
    const std::size_t pad = width - t.size();
    const char fill = spec.fill ? spec.fill : ' ';
    // Without an alignment numbers go to the right. Centring puts the odd character after the
    // text: a pad of 5 becomes 2 before and 3 after.
    const std::size_t before = spec.align == '<' ? 0 : spec.align == '^' ? pad / 2 : pad;
    return std::string(before, fill) + t + std::string(pad - before, fill);
}

TEST_F(CxxFmt, SpecificationsAsPrintfHasThem) {
    const auto vs = values();
    int checked = 0;
    for (char type : {'e', 'E', 'f', 'F', 'g', 'G'})
        for (char align : {'\0', '<', '>', '^'})
            for (char fill : {'\0', '*'})
                for (char sign : {'\0', '+', ' '})
                    for (bool alternate : {false, true})
                        for (bool zero : {false, true})
                            for (int width : {0, 25})
                                for (int precision : {-1, 0, 3, 21}) {
                                    // A fill is only valid in front of an alignment, which leaves
                                    // 7 of the 8 pairs.
                                    if (fill && !align) continue;
                                    const Spec spec{fill, align, sign, alternate, zero, width, precision, type};
                                    const std::string text = spec.text();
                                    for (std::size_t i = 0; i < vs.size(); i += 3) {
                                        // checked grows along with i, so the index moves by 4 at
                                        // each step and the start shifts by 19 for each
                                        // specification. Three specifications in a row thus cover
                                        // all 57 values.
                                        const ext80 x = vs[(i + static_cast<std::size_t>(checked)) % vs.size()];
                                        const long double l = static_cast<long double>(x);
                                        const std::string want = expected(spec, l);
                                        ASSERT_EQ(fmt::format(fmt::runtime(text), x), want) << text << " " << x.bits();
                                        ASSERT_EQ(fmt::format(fmt::runtime(text), reg80(x)), want) << text;
                                        ++checked;
                                    }
                                }
    // 4032 specifications with 19 values each make 76608 checks, so the bound catches a loop that
    // skips too much.
    EXPECT_GT(checked, 50000);
    // width and precision from arguments, as when written out
    for (const ext80 &x : vs) {
        EXPECT_EQ(fmt::format("{:{}.{}f}", x, 25, 4), fmt::format("{:25.4f}", x));
        // Argument 1 serves both as the width and as printed text, hence the 18 after the bar.
        EXPECT_EQ(fmt::format("{0:>{1}.{2}e}|{1}", x, 18, 3), fmt::format("{:>18.3e}|18", x));
    }
}

TEST_F(CxxFmt, ShortestAndHexForms) {
    for (const ext80 &x : values()) {
        const std::string shortest = tenreal::to_string(x);
        EXPECT_EQ(fmt::format("{}", x), shortest);
        // The subtraction is unsigned, so the shortest text must not exceed 40 characters.
        EXPECT_EQ(fmt::format("{:>40}", x), std::string(40 - shortest.size(), ' ') + shortest);
        EXPECT_EQ(fmt::format("{:_<40}", x), shortest + std::string(40 - shortest.size(), '_'));
        char hex[64];
        ASSERT_EQ(tenreal_numtext_ldtoa_f(&x.bits(), "%La", 0, hex, sizeof hex), 0);
        EXPECT_EQ(fmt::format("{:a}", x), hex);
        ASSERT_EQ(tenreal_numtext_ldtoa_f(&x.bits(), "%.3LA", 0, hex, sizeof hex), 0);
        EXPECT_EQ(fmt::format("{:.3A}", x), hex);
    }
    EXPECT_EQ(fmt::format("{}", ext80(0.5)), "0.5");
    EXPECT_EQ(fmt::format("{:+}", ext80(0.5)), "+0.5");
    EXPECT_EQ(fmt::format("{:#}", ext80(1)), "1.");
    // "-1.5" has four characters, so four zeros go in after the sign to reach width 8.
    EXPECT_EQ(fmt::format("{:08}", ext80(-1.5)), "-00001.5");
    EXPECT_EQ(fmt::format("{:08}", -std::numeric_limits<ext80>::infinity()), "    -inf");
    // In the hex form the padding zero goes after the "0x" prefix: nine characters become ten.
    EXPECT_EQ(fmt::format("{:010a}", ext80(-3)), "-0x01.8p+1");
    // The fill takes several bytes in UTF-8 but counts as one column, so 6 columns split into 3 on
    // each side.
    EXPECT_EQ(fmt::format("{:€^7}", ext80(2)), "€€€2€€€");
    // The payload printed is the significand without its integer and quiet bits, 0x12 here.
    EXPECT_EQ(fmt::format("{}", ext80::from_parts(0x7FFF, 0xC000000000000012ull)), "nan(0x12)");
    EXPECT_EQ(fmt::format("{:L}", ext80(1234.5)), "1234.5");
}

TEST_F(CxxFmt, ErrorsAreFormatErrors) {
    const ext80 x = 1;
    // The two strings with nested braces fail because x is the only argument, leaving nothing for
    // the width or precision.
    for (const char *bad : {"{:d}", "{:.}", "{:.f}", "{:q}", "{:{}}", "{:.{}f}", "{:10.3fx}"})
        EXPECT_THROW((void)fmt::format(fmt::runtime(bad), x), fmt::format_error) << bad;
    // Here the specification itself is valid and the argument is at fault: a precision must be a
    // non-negative integer.
    EXPECT_THROW((void)fmt::format("{:.{}f}", x, -1), fmt::format_error);
    EXPECT_THROW((void)fmt::format("{:.{}f}", x, 2.5), fmt::format_error);
    EXPECT_THROW((void)fmt::format("{:.2000000f}", x), fmt::format_error);
}

}  // namespace
