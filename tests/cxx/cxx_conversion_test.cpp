// SPDX-License-Identifier: MIT
// Conversions of ext80 and reg80 against long double's own, as this very
// compiler does them on this platform: from every integer type and the
// floating types, and to every integer type, over a table of every class,
// the halfway and the out-of-range cases, under all four rounding controls;
// the value and the x87 flags.  Also which conversions are implicit.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "mpfr_ext.h"
#include "tenreal/value.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;

// is_convertible asks for copy-initialisation, so it holds for the implicit route alone. Every
// conversion listed here keeps that route open, which lets a builtin value stand where an ext80 is
// expected, as in a < 1.75L.
static_assert(std::is_convertible_v<long double, ext80> && std::is_convertible_v<double, ext80> &&
              std::is_convertible_v<float, ext80> && std::is_convertible_v<bool, ext80> &&
              std::is_convertible_v<int, ext80> && std::is_convertible_v<unsigned long long, ext80> &&
              std::is_convertible_v<char, ext80>);
static_assert(std::is_convertible_v<long double, reg80> && std::is_convertible_v<int, reg80> &&
              std::is_convertible_v<ext80, reg80> && std::is_convertible_v<reg80, ext80>);
// The way back must stay closed to copy-initialisation while the assertion after it still allows a
// cast. With implicit conversions in both directions, a mixed expression such as a * 1.5L could
// become ambiguous between ext80's operator and the builtin one.
static_assert(!std::is_convertible_v<ext80, long double> && !std::is_convertible_v<ext80, double> &&
              !std::is_convertible_v<ext80, int> && !std::is_convertible_v<reg80, double>);
static_assert(std::is_constructible_v<long double, ext80> && std::is_constructible_v<int, ext80> &&
              std::is_constructible_v<float, reg80> && std::is_constructible_v<bool, ext80>);
#if defined(__SIZEOF_INT128__)
static_assert(std::is_convertible_v<__int128, ext80> && std::is_convertible_v<unsigned __int128, ext80> &&
              std::is_constructible_v<unsigned __int128, ext80>);
#endif

#if TENREAL_LONG_DOUBLE_IS_X87

// Values the compiler cannot see.
template <class T>
T opaque(T v) {
    // The volatile store and load keep the optimiser from knowing the value, so the conversion
    // runs at run time under the loaded control word. A folded conversion would ignore the
    // rounding control and raise no flags.
    volatile T w = v;
    return w;
}

// Goes through memcpy because no arithmetic yields some of these encodings. Ten bytes are the
// whole x87 value; the remaining bytes of a long double are padding.
long double ld_of(uint16_t se, uint64_t sig) {
    long double v = 0;
    const Ext80 e = tt::ext(se, sig);
    std::memcpy(&v, e.b, 10);
    return v;
}

// Every class, integers and their halfway points, and the edges of each
// integer type's range (2^k - 1, 2^k, 2^k + 1/2 and their negatives).
std::vector<long double> table() {
    // Some entries sit on either side of a narrow type's range: 255.9 truncates to 255 and fits
    // unsigned char, 256 does not; -128.5 truncates to -128 and fits signed char, -129 does not.
    // 2e38 fits unsigned __int128 but not the signed one, and 4e38 fits neither.
    // 0.49999999999999999997 lies just below one half, where adding 1/2 and truncating could
    // wrongly give 1.
    std::vector<long double> v = {0.0L, -0.0L, 0.5L, -0.5L, 1.5L, -1.5L, 2.5L, -2.5L, 2.7L, -2.7L, 0.49999999999999999997L,
                                  1e3L, 255.9L, 256.0L, -128.5L, -129.0L, 4e4L, 65535.5L, 65536.0L, -32768.9L, -32769.0L,
                                  32767.5L, 1e5L + 0.5L, 3e9L, 3e9L + 0.5L, -3e9L, 5e9L, 1e19L, 1e19L + 0.5L, 2e19L, -1e19L,
                                  1e30L, 2e38L, 4e38L, -4e38L, 1e300L, -1e4000L};
    // Each pair of k is a type's signed and unsigned limit: 7 and 8 for 8 bits, up to 127 and 128
    // for 128 bits.
    for (int k : {7, 8, 15, 16, 31, 32, 63, 64, 127, 128})
        for (long double s : {1.0L, -1.0L}) {
            const long double p = std::ldexp(1.0L, k);
            // For k = 7 this adds 128, 127, 128.5, 127.5 and 129 and their negatives. From k = 64
            // on, p + 1 needs more than 64 significand bits and rounds to a neighbour, so some
            // entries repeat, which does no harm.
            v.insert(v.end(), {s * p, s * (p - 1), s * (p + 0.5L), s * (p - 0.5L), s * (p + 1)});
        }
    // Exponent field 0 with the integer bit clear. Such values truncate to 0 for an integer
    // target, but still count as true for bool.
    v.push_back(ld_of(0x0000, 0x0000000000012345ull));    // denormal
    v.push_back(ld_of(0x8000, 0x4000000000000000ull));    // negative denormal
    v.push_back(ld_of(0x0000, 0x8000000000000001ull));    // pseudo-denormal
    v.push_back(ld_of(0x7FFF, 0x8000000000000000ull));    // +inf
    v.push_back(ld_of(0xFFFF, 0x8000000000000000ull));    // -inf
    v.push_back(ld_of(0x7FFF, 0xC000000000000000ull));    // quiet NaN
    v.push_back(ld_of(0xFFFF, 0xC000000000001234ull));    // negative quiet NaN
    // Bit 62 is the quiet bit; with it clear and the fraction nonzero, the NaN signals.
    v.push_back(ld_of(0x7FFF, 0x8000000000000001ull));    // signalling NaN
    // This entry and the two below have a nonzero exponent field and a clear integer bit. The x87
    // treats such encodings as invalid operands, so they check that our conversions answer them as
    // long double's do.
    v.push_back(ld_of(0x3FFF, 0x4000000000000000ull));    // unnormal
    v.push_back(ld_of(0x4005, 0));                        // pseudo-zero
    v.push_back(ld_of(0x7FFF, 0));                        // pseudo-infinity
    return v;
}

// A cast to an integer truncates under all four directions, while a cast to double follows them.
const uint16_t kRounding[] = {TENREAL_CW_RC_NEAREST, TENREAL_CW_RC_DOWN, TENREAL_CW_RC_UP, TENREAL_CW_RC_ZERO};

std::string hex_of(long double v) {
    return tt::hex(tt::from_ld(v));
}

// One comparable record for any target type. The defaulted comparison covers value and flags
// together, so a right value with a wrong flag still fails.
struct Result {
    uint64_t high = 0, low = 0;  // the integer's bits, zero-extended
    uint16_t flags = 0;
    bool operator==(const Result &) const = default;
};

// make_unsigned does not accept bool, hence its own branch. For the rest, going to the unsigned
// type of the same width first stops sign extension: a signed char of -1 gives low = 0xFF, not 64
// one bits.
template <class V>
void split(V v, Result &r) {
    if constexpr (sizeof(V) == 16) {
#if defined(__SIZEOF_INT128__)
        r.high = static_cast<uint64_t>(static_cast<unsigned __int128>(v) >> 64);
        r.low = static_cast<uint64_t>(v);
#endif
    } else if constexpr (std::is_same_v<V, bool>) {
        r.low = v ? 1 : 0;
    } else {
        r.low = static_cast<uint64_t>(static_cast<std::make_unsigned_t<V>>(v));
    }
}

// The order matters: the control word is in place and old flags are gone before f runs, and the
// flags are read after nothing but integer work in split. cw should mask the exceptions, or an
// invalid conversion would trap instead of setting a flag. The control word stays loaded on
// return; check_target relies on that.
template <class F>
Result measure(uint16_t cw, F f) {
    tt::fpu_load_control(cw);
    tt::fpu_clear();
    Result r;
    const auto v = f();
    split(v, r);
    r.flags = tt::fpu_flags();
    tt::fpu_clear();
    return r;
}

std::string show(const Result &r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%016llx%016llx flags %02x", static_cast<unsigned long long>(r.high),
                  static_cast<unsigned long long>(r.low), r.flags);
    return buf;
}

#if !defined(__clang__)
// An unordered comparison: true for a NaN, and on the x87 also for the unsupported encodings, such
// as the unnormal in the table. Those therefore take the NaN path in check_target too.
bool is_nan(long double v) { return v != v; }
#endif

// Every integer target: ext80's and reg80's conversion against long
// double's, value and flags (for the 128-bit targets the value only: the
// runtime's conversion raises precision for some exact values).
template <class I>
void check_target(const char *name) {
    // The range expression is evaluated once, so the values are built before this loop changes the
    // rounding control.
    for (long double v : table())
        for (uint16_t rc : kRounding) {
            const uint16_t cw = static_cast<uint16_t>(TENREAL_CW_MASKED | rc);
            const long double x = opaque(v);
            const ext80 e(x);
            const reg80 g(x);
            // opaque sits inside the lambda so that long double's conversion happens between
            // measure's clearing and reading of the flags. e and g are built outside, so their
            // construction adds no flags to the measurement.
            const Result expected = measure(cw, [&] { return static_cast<I>(opaque(x)); });
            const Result from_ext80 = measure(cw, [&] { return static_cast<I>(e); });
            const Result from_reg80 = measure(cw, [&] { return static_cast<I>(g); });
            Result want = expected;
            if constexpr (std::is_same_v<I, unsigned long long> || std::is_same_v<I, unsigned long>) {
#if !defined(__clang__)
                // documented: a NaN gives 0 (tenreal_touint64), GCC's own 2^63
                if (sizeof(I) == 8 && is_nan(x)) want.low = 0;
#endif
            }
            if constexpr (sizeof(I) == 16) {
                ASSERT_EQ(from_ext80.high, want.high) << name << " of " << hex_of(x) << " rc " << std::hex << rc;
                ASSERT_EQ(from_ext80.low, want.low) << name << " of " << hex_of(x) << " rc " << std::hex << rc;
                ASSERT_EQ(from_reg80.high, want.high) << name << " of " << hex_of(x) << " rc " << std::hex << rc;
                ASSERT_EQ(from_reg80.low, want.low) << name << " of " << hex_of(x) << " rc " << std::hex << rc;
            } else {
                ASSERT_EQ(from_ext80, want) << name << " of " << hex_of(x) << " under rc " << std::hex << rc << ": ours "
                                            << show(from_ext80) << ", long double " << show(want);
                ASSERT_EQ(from_reg80, want) << name << " of " << hex_of(x) << " under rc " << std::hex << rc;
            }
            // A conversion may switch the rounding control to truncate, and must then put it back.
            // measure does not restore the word itself, so this reads what the reg80 cast left
            // behind.
            EXPECT_EQ(tt::fpu_control(), tt::reported_cw(cw)) << name << ": the caller's word is back";
        }
}

using CxxConversions = FpuTest;

// long is tested beside int and long long because it is a distinct type whose width depends on the
// platform.
TEST_F(CxxConversions, ToEveryIntegerTypeAsLongDoubleConverts) {
    check_target<signed char>("signed char");
    check_target<unsigned char>("unsigned char");
    check_target<short>("short");
    check_target<unsigned short>("unsigned short");
    check_target<int>("int");
    check_target<unsigned>("unsigned");
    check_target<long>("long");
    check_target<unsigned long>("unsigned long");
    check_target<long long>("long long");
    check_target<unsigned long long>("unsigned long long");
    check_target<char16_t>("char16_t");
#if defined(__SIZEOF_INT128__)
    check_target<__int128>("__int128");
    check_target<unsigned __int128>("unsigned __int128");
#endif
}

// Conversion to bool compares with zero and does not truncate: 0.5 gives true although its int
// cast gives 0, and a NaN gives true. Nothing is rounded, so one control word is enough.
TEST_F(CxxConversions, ToBoolAsLongDoubleConverts) {
    for (long double v : table()) {
        const long double x = opaque(v);
        const ext80 e(x);
        const reg80 g(x);
        const Result want = measure(TENREAL_CW_MASKED, [&] { return static_cast<bool>(opaque(x)); });
        EXPECT_EQ(measure(TENREAL_CW_MASKED, [&] { return static_cast<bool>(e); }), want) << hex_of(x);
        EXPECT_EQ(measure(TENREAL_CW_MASKED, [&] { return static_cast<bool>(g); }), want) << hex_of(x);
        EXPECT_EQ(measure(TENREAL_CW_MASKED, [&] { return !e; }), measure(TENREAL_CW_MASKED, [&] { return !opaque(x); }));
    }
}

#if defined(__SIZEOF_INT128__)
// The integer rounded once to p bits in direction rc (MPFR).
template <class I>
Ext80 rounded(I v, int p, uint16_t rc, bool *inexact = nullptr) {
    using U = unsigned __int128;
    const bool negative = v < I(0);
    // Negating in the unsigned type avoids signed overflow: the smallest __int128 becomes 2^127.
    U magnitude = negative ? U(0) - static_cast<U>(v) : static_cast<U>(v);
    // x has 200 bits and holds any 128-bit integer exactly, so the one rounding is the mpfr_set
    // into r.
    tt::Mp x(200), r(p);
    mpfr_set_ui(x, 0, MPFR_RNDN);
    // Feeds the magnitude in 32-bit pieces, top first, since unsigned long may have just 32 bits.
    // 2^100 + 1 arrives as 16, 0, 0, 1.
    for (int shift = 96; shift >= 0; shift -= 32) {
        mpfr_mul_2ui(x, x, 32, MPFR_RNDN);
        mpfr_add_ui(x, x, static_cast<unsigned long>((magnitude >> shift) & 0xFFFFFFFFu), MPFR_RNDN);
    }
    if (negative) mpfr_neg(x, x, MPFR_RNDN);
    // The sign is already applied, so down and up mean towards minus and plus infinity for
    // negative values too. With p = 64, 2^100 + 1 rounds up to 2^100 + 2^37 and to 2^100 in the
    // other three modes.
    const mpfr_rnd_t mode = rc == TENREAL_CW_RC_DOWN ? MPFR_RNDD : rc == TENREAL_CW_RC_UP ? MPFR_RNDU
                            : rc == TENREAL_CW_RC_ZERO ? MPFR_RNDZ : MPFR_RNDN;
    // MPFR returns zero exactly when the result equals the source, which tells whether the
    // precision flag is due.
    const int ternary = mpfr_set(r, x, mode);
    if (inexact) *inexact = ternary != 0;
    return tt::ext_of(r);
}
#endif

// An integer loaded exactly (the 128-bit ones rounded once under the
// caller's precision and rounding control), as long double's conversion
// does it at 64-bit precision.  Under a reduced precision long double's
// conversion of an unsigned 64-bit value from 2^63 on adds 2^64 to the
// signed load and so rounds (and the runtime's 128-bit ones then round
// twice); these stay exact, and the 128-bit ones round once.
template <class I>
void check_source(const std::vector<I> &values, const char *name) {
    for (I v : values)
        for (uint16_t rc : kRounding)
            for (uint16_t pc : {TENREAL_CW_PC_64, TENREAL_CW_PC_53, TENREAL_CW_PC_24}) {
                // Starts from the bare masks because the precision bits are ORed in: the 64-bit
                // setting has both bits set and would hide pc.
                const uint16_t cw = static_cast<uint16_t>(TENREAL_CW_MASKS | rc | pc);
                tt::fpu_load_control(cw);
                tt::fpu_clear();
                const long double own = static_cast<long double>(opaque(v));
                const uint16_t own_flags = tt::fpu_flags();
                tt::fpu_clear();
                const ext80 e = opaque(v);
                const uint16_t e_flags = tt::fpu_flags();
                tt::fpu_clear();
                const reg80 g = opaque(v);
                // bits() is called before the flags are read, so anything raised while the value
                // is stored counts as well.
                const Ext80 g_bits = g.bits();
                const uint16_t g_flags = tt::fpu_flags();
                Ext80 want = tt::from_ld(own);
                uint16_t want_flags = own_flags;
#if defined(__SIZEOF_INT128__)
                if constexpr (sizeof(I) == 16) {
                    const int p = pc == TENREAL_CW_PC_64 ? 64 : pc == TENREAL_CW_PC_53 ? 53 : 24;
                    bool inexact = false;
                    want = rounded(v, p, rc, &inexact);
                    want_flags = inexact ? TENREAL_SW_PE : 0;
                } else
#endif
                if (pc != TENREAL_CW_PC_64) {
                    // Under reduced precision the reference is converted again at 64 bits. At 24
                    // bits, long double's route would turn UINT64_MAX into 2^64 when rounding to
                    // nearest, while ours must keep all 64 ones. e and g are already measured, and
                    // the next pass loads its own control word.
                    tt::fpu_load_control(TENREAL_CW_MASKED);
                    want = tt::from_ld(static_cast<long double>(opaque(v)));  // exact at 64 bits
                    want_flags = 0;
                }
                ASSERT_EQ(e.bits(), want) << name << " under " << std::hex << cw;
                ASSERT_EQ(g_bits, want) << name << " under " << std::hex << cw;
                ASSERT_EQ(e_flags, want_flags) << name << " under " << std::hex << cw;
                ASSERT_EQ(g_flags, want_flags) << name << " under " << std::hex << cw;
            }
}

TEST_F(CxxConversions, FromEveryIntegerTypeAsLongDoubleConverts) {
    check_source<bool>({false, true}, "bool");
    check_source<signed char>({-128, -1, 0, 127}, "signed char");
    check_source<unsigned char>({0, 255}, "unsigned char");
    check_source<short>({-32768, 32767}, "short");
    check_source<unsigned short>({65535}, "unsigned short");
    check_source<int>({INT32_MIN, -1, 0, 1, INT32_MAX}, "int");
    check_source<unsigned>({0u, UINT32_MAX, 0x80000001u}, "unsigned");
    // 2^53 + 1 is the first positive integer a double cannot hold, so a detour through double
    // would show.
    check_source<long long>({INT64_MIN, -1, INT64_MAX, (1ll << 53) + 1}, "long long");
    check_source<unsigned long long>({0, UINT64_MAX, (1ull << 63) + 1, (1ull << 63) - 1}, "unsigned long long");
#if defined(__SIZEOF_INT128__)
    using u128 = unsigned __int128;
    const u128 one = 1;
    // ((2^64 + 1) << 63) is 2^127 + 2^63, exactly halfway between two 64-bit neighbours; the last
    // value is 2^127 + 2^62, a quarter of the way. 2^64 - 1 just fits and must raise nothing at 64
    // bits.
    check_source<u128>({0, (one << 100) + 1, ~u128{0}, (one << 64) - 1, one << 64,
                                     ((one << 64) + 1) << 63, (one << 127) | 0x4000000000000000ull},
                       "unsigned __int128");
    // 2^64 + 3 lies halfway between 2^64 + 2 and 2^64 + 4; at 64 bits the tie goes to the even
    // significand, so its negative gives -(2^64 + 4) under nearest.
    check_source<__int128>({0, -1, -static_cast<__int128>((one << 100) + 1), static_cast<__int128>(one << 127),
                            static_cast<__int128>((one << 127) - 1), -static_cast<__int128>((one << 64) + 3)},
                           "__int128");
#endif
}

// double and long double: the bits as long double's conversion leaves them;
// flags as well for double (a float is widened to double first, so a
// denormal or signalling float raises nothing on the x87, where long
// double's own conversion loads the float and raises denormal or invalid).
TEST_F(CxxConversions, FromFloatingTypesAsLongDoubleConverts) {
    const uint64_t doubles[] = {0x3FB999999999999Aull, 0x8000000000000000ull, 0x0000000000000001ull,
                                0x800FFFFFFFFFFFFFull, 0x7FF0000000000000ull, 0x7FF0000000000001ull,
                                0xFFF8000000000000ull, 0x7FEFFFFFFFFFFFFFull};
    // The flags are cleared before each of the three conversions, so each is judged on its own.
    for (uint64_t bits : doubles) {
        double d;
        std::memcpy(&d, &bits, 8);
        tt::fpu_clear();
        const long double want = static_cast<long double>(opaque(d));
        const uint16_t want_flags = tt::fpu_flags();
        tt::fpu_clear();
        const ext80 e = opaque(d);
        EXPECT_EQ(tt::fpu_flags(), want_flags) << std::hex << bits;
        tt::fpu_clear();
        const reg80 g = opaque(d);
        const Ext80 g_bits = g.bits();
        EXPECT_EQ(tt::fpu_flags(), want_flags) << std::hex << bits;
        EXPECT_EQ(e.bits(), tt::from_ld(want)) << std::hex << bits;
        EXPECT_EQ(g_bits, tt::from_ld(want)) << std::hex << bits;
    }
    const uint32_t floats[] = {0x3DCCCCCDu, 0x80000000u, 0x7F800000u, 0x7FC00000u, 0x7F7FFFFFu, 0x00000001u, 0x7F800001u};
    for (uint32_t bits : floats) {
        float f;
        std::memcpy(&f, &bits, 4);
        const long double want = static_cast<long double>(opaque(f));
        const ext80 e = opaque(f);
        const reg80 g = opaque(f);
        EXPECT_EQ(e.bits(), tt::from_ld(want)) << std::hex << bits;
        EXPECT_EQ(g.bits(), tt::from_ld(want)) << std::hex << bits;
    }
    for (long double v : table()) {
        const long double x = opaque(v);
        tt::fpu_clear();
        const ext80 e = x;
        const reg80 g = x;
        EXPECT_EQ(e.bits(), tt::from_ld(x));
        EXPECT_EQ(g.bits(), tt::from_ld(x));
        EXPECT_EQ(tt::fpu_flags(), 0) << "a bit copy raises nothing";
        const long double back = static_cast<long double>(e);
        // Compares the ten value bytes and leaves out the padding. Signalling NaNs and unsupported
        // encodings must survive the round trip unchanged.
        EXPECT_EQ(std::memcmp(&back, &x, 10), 0);
    }
}

// To double and float: long double's conversion (double exactly, float
// through double, see the header).
TEST_F(CxxConversions, ToDoubleAsLongDoubleConverts) {
    for (long double v : table())
        for (uint16_t rc : kRounding) {
            const uint16_t cw = static_cast<uint16_t>(TENREAL_CW_MASKED | rc);
            const long double x = opaque(v);
            const ext80 e(x);
            const reg80 g(x);
            // Returning the double's bits as an integer makes the comparison exact for NaNs and
            // the sign of zero. The direction matters here: 2^64 - 1 becomes 2^64 under nearest
            // but 2^64 - 2048 under down.
            const Result want = measure(cw, [&] { double d = static_cast<double>(opaque(x)); uint64_t u; std::memcpy(&u, &d, 8); return u; });
            EXPECT_EQ(measure(cw, [&] { double d = static_cast<double>(e); uint64_t u; std::memcpy(&u, &d, 8); return u; }), want)
                << hex_of(x) << " rc " << std::hex << rc;
            EXPECT_EQ(measure(cw, [&] { double d = static_cast<double>(g); uint64_t u; std::memcpy(&u, &d, 8); return u; }), want)
                << hex_of(x) << " rc " << std::hex << rc;
        }
}

#if defined(__SIZEOF_FLOAT128__)
// __float128, where the compiler has it: its conversion to long double.
TEST_F(CxxConversions, FromFloat128AsLongDoubleConverts) {
    // The last product is about 1e-600, formed in __float128 because double would underflow to
    // zero. It is still within ext80's range, so a conversion by way of double would be caught.
    const __float128 values[] = {1.5, -0.1, 1e300, static_cast<__float128>(1e-300) * static_cast<__float128>(1e-300)};
    for (__float128 q : values) {
        const long double want = static_cast<long double>(opaque(q));
        EXPECT_EQ(ext80(opaque(q)).bits(), tt::from_ld(want));
        EXPECT_EQ(reg80(opaque(q)).bits(), tt::from_ld(want));
    }
}
#endif

// The cases of the issue, by hand.
TEST_F(CxxConversions, MixedArithmeticWithLongDoubleAndCasts) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    ext80 a = 1.5L;
    EXPECT_EQ((a * 1.5L).bits(), tt::from_ld(2.25L));
    EXPECT_TRUE(a < 1.75L);
    EXPECT_EQ(ext80(true).bits(), tt::one());
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 big = (static_cast<unsigned __int128>(1) << 100) + 1;
    // 2^100 + 1 needs 101 bits; neighbours at 64 bits are 2^37 apart, so nearest drops the 1.
    EXPECT_EQ(ext80(big).bits(), tt::from_ld(0x1p100L));
#endif
    EXPECT_EQ(static_cast<int>(ext80(2.7)), 2);
    // Truncation, not floor, which would give -3.
    EXPECT_EQ(static_cast<int>(ext80(-2.7)), -2);
    EXPECT_EQ(static_cast<unsigned>(ext80(2.7)), 2u);
    reg80 r = a;
    r += 2.5L;
    EXPECT_EQ(r.bits(), tt::from_ld(4.0L));
    // Towards zero gives 0, where rounding to nearest would give -1.
    EXPECT_EQ(static_cast<long long>(reg80(-0.6)), 0);
}

#endif  // TENREAL_LONG_DOUBLE_IS_X87

}  // namespace
