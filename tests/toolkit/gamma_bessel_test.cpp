// SPDX-License-Identifier: MIT
// Gamma and Bessel functions against MPFR, and their edges.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <random>
#include <vector>

#include "reference.h"

namespace {

using tt::ext;

constexpr uint16_t IE = 0x01, ZE = 0x04, OE = 0x08, UE = 0x10, PE = 0x20;
constexpr uint16_t kMasked = 0x037F;

Ext80 v(long double x) { return tt::from_ld(x); }
Ext80 garbage() { return ext(0x1234, 0x5555555555555555ull); }

tr::Big gamma_ref(long double x) {
    tr::Big r(x);
    mpfr_gamma(r, r, MPFR_RNDN);
    return r;
}

Ext80 gamma_of(long double x) {
    Ext80 a = v(x), d;
    tenreal_gamma(&a, &d);
    return d;
}

// The relative error allowed for gamma at x, from the steps' documented
// accuracy.  For y >= 0 the library shifts y up to 16 (p = the product of
// the shifted values), then l = s/y + ln(2 pi)/2 - ln p - y + (y - 1/2) ln y
// and the result is 2^(l log2(e)).  The terms, in units of 2^-64:
//  - ln p and ln y by FYL2X (1 ulp, at most 2^-63 relative) and a division
//    by FLDL2E: 4 |ln p| and 4 |ln y| (y - 1/2), 2 more for that product;
//  - the products forming p (1 each) and each shift that crosses a binade,
//    where y + 1 may round by half an ulp: |psi(y)| y, psi(y) < ln y + 1/y;
//  - the four sums, each half an ulp of its partial result;
//  - the exponent's constant and product (2 |l|), the split (3).
// For x < 0 it is pi / (sin(pi x) gamma(1 - x)): the argument pi x is off by
// 2 |pi x| 2^-64 (constant and product), FSIN by an ulp and its reduction by
// |pi x| 2^-66, and three more roundings.
long double gamma_core_allowed(long double x) {
    long double y = x, p = 1, crossings = 0;
    int n = 0;
    while (y < 16) {
        p *= y;
        const long double next = y + 1;
        if (std::ilogb(next) > std::ilogb(y)) crossings += (std::fabs(std::log(next)) + 1 / next) * next;
        y = next;
        ++n;
    }
    const long double lnp = std::fabs(std::log(p)), l2 = std::fabs((y - 0.5L) * std::log(y));
    const long double l = std::fabs(std::lgamma(x));
    const long double units = 4 * lnp + 6 * l2 + n + crossings + 2 + 4 * (lnp + y + l2 + 1) + 2 * l + 3;
    return std::ldexp(units, -64);
}

long double gamma_allowed(long double x) {
    if (x >= 0) return gamma_core_allowed(x);
    const long double a = std::fabs(3.14159265358979323846264338327950288L * x);
    const long double sn = std::fabs(std::sin(a)), cs = std::fabs(std::cos(a));
    const long double sine = (cs * a * 0x1p-63L + a * 0x1p-66L) / sn + 0x1p-63L;
    // 1 - x rounds by half an ulp, moving gamma by psi(1 - x) times that
    const long double shift = (std::log(1 - x) + 1 / (1 - x)) * (1 - x) * 0x1p-64L;
    return gamma_core_allowed(1 - x) + sine + shift + 3 * 0x1p-64L;
}

struct GammaSweep {
    double worst = 0;  // largest relative error
    double share = 0;  // largest error over what is allowed
};

// Gamma over n + 1 points of [lo, hi], leaving out points closer than gap
// to a non-positive integer.
GammaSweep gamma_sweep(long double lo, long double hi, int n, long double gap = 0) {
    GammaSweep w;
    for (int i = 0; i <= n; ++i) {
        const long double x = lo + (hi - lo) * i / n;
        if (x <= 0 && std::fabs(x - std::nearbyint(x)) <= gap) continue;
        const double e = tr::rel_error(gamma_of(x), gamma_ref(x));
        w.worst = std::max(w.worst, e);
        w.share = std::max(w.share, e / static_cast<double>(gamma_allowed(x)));
    }
    return w;
}

using Gamma = FpuTest;

TEST_F(Gamma, NamedValues) {
    const long double xs[] = {1, 2, 5, 0.5L, -0.5L, 3, 10, 1.5L, -1.5L};
    for (long double x : xs) {
        EXPECT_LE(tr::rel_error(gamma_of(x), gamma_ref(x)), static_cast<double>(gamma_allowed(x))) << x;
    }
}

TEST_F(Gamma, AccuracyOverSweeps) {
    // Each point within its derived allowance.  Largest relative errors
    // measured on an Intel Xeon: 9.5e-18 on (0, 20] (finer sweeps have found
    // 1.2e-17), 1.5e-16 on [20, 200], 1.8e-15 on [200, 1755], 1.4e-17 on [-20, 0)
    // away from the integers, 1.4e-15 with the points beside them (pi * x
    // is rounded before the sine, so the error grows like |x| 2^-64 over
    // the distance to the integer).
    const struct {
        const char *name;
        long double lo, hi;
        int n;
        long double gap;
    } sweeps[] = {{"gamma_0_20", 0.01L, 20, 4000, 0},
                  {"gamma_20_200", 20, 200, 2000, 0},
                  {"gamma_200_1755", 200, 1755, 2000, 0},
                  {"gamma_-20_0_off_integers", -20, -0.01L, 4001, 0.05L},
                  {"gamma_-20_0", -20, -0.01L, 4001, 0}};
    for (const auto &c : sweeps) {
        const GammaSweep w = gamma_sweep(c.lo, c.hi, c.n, c.gap);
        EXPECT_LE(w.share, 1.0) << c.name;
        RecordProperty(c.name, tr::measured(w.worst));
        std::printf("[ gamma ] %-26s largest error %.3g, largest share of the allowance %.3f\n", c.name,
                    w.worst, w.share);
    }
}

TEST_F(Gamma, Edges) {
    Ext80 d = gamma_of(1755);
    EXPECT_EQ(tt::fpu_flags() & OE, 0);
    EXPECT_LT(tr::rel_error(d, gamma_ref(1755)), 2e-16);
    tt::fpu_clear();
    EXPECT_EQ(gamma_of(1756), tt::pos_inf());
    EXPECT_TRUE(tt::fpu_flags() & OE);
    // Both zeros: the logarithm of the zero product, then infinity minus
    // infinity.
    for (long double z : {0.0L, -0.0L}) {
        tt::fpu_clear();
        EXPECT_EQ(gamma_of(z), tt::indefinite());
        EXPECT_EQ(tt::fpu_flags() & (ZE | IE), ZE | IE);
    }
    // No pole test: gamma(-1) is finite and huge, gamma(-1e-30) about -1e30.
    tt::fpu_clear();
    d = gamma_of(-1);
    EXPECT_LT(tt::se_of(d) & 0x7FFF, 0x7FFF);
    EXPECT_GT(std::fabs(tt::to_ld(d)), 1e15L);
    EXPECT_EQ(tt::fpu_flags() & ~PE, 0);
    d = gamma_of(-1e-30L);
    EXPECT_LT(tr::rel_error(d, gamma_ref(-1e-30L)), 5e-18);
    // Infinities: invalid operation, a NaN.
    tt::fpu_clear();
    EXPECT_EQ(gamma_of(tt::to_ld(tt::pos_inf())), tt::indefinite());
    EXPECT_TRUE(tt::fpu_flags() & IE);
    tt::fpu_clear();
    EXPECT_EQ(gamma_of(tt::to_ld(tt::neg_inf())), tt::indefinite());
    EXPECT_TRUE(tt::fpu_flags() & IE);
    // Large negative non-integers: gamma(1 - x) would overflow, the
    // quotient is formed from its scaled value; below the range it is a
    // zero of the sine's sign with underflow, and no overflow.
    tt::fpu_clear();
    d = gamma_of(-2000.5L);
    EXPECT_EQ(tt::sig_of(d), 0u);
    EXPECT_EQ(tt::fpu_flags() & (OE | UE), UE);
}

TEST_F(Gamma, UnmaskedZeroDivideTrapsAtTheLogarithm) {
    Ext80 z = v(0), d = garbage();
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(kMasked & ~ZE);
            tenreal_gamma(&z, &d);
        },
        &trap));
    EXPECT_TRUE(trap.flags & ZE);
    EXPECT_EQ(d, garbage());
}

TEST_F(Gamma, NanArgumentAndAliasing) {
    Ext80 q = tt::qnan(4), d = garbage();
    tenreal_gamma(&q, &d);
    EXPECT_EQ(d, q);
    EXPECT_EQ(tt::fpu_flags(), 0);
    Ext80 s = tt::snan(4);
    tenreal_gamma(&s, &s);
    EXPECT_EQ(s, tt::qnan(4));
    EXPECT_EQ(tt::fpu_flags(), IE);
    Ext80 x = v(4.5L);
    const Ext80 expected = gamma_of(4.5L);
    tenreal_gamma(&x, &x);
    EXPECT_EQ(x, expected);
}

// ---- Bessel functions ----

tr::Big jn_ref(long n, long double x) {
    tr::Big r(x);
    mpfr_jn(r, n, r, MPFR_RNDN);
    return r;
}

tr::Big yn_ref(long n, long double x) {
    tr::Big r(x);
    mpfr_yn(r, n, r, MPFR_RNDN);
    return r;
}

Ext80 jn_of(int32_t n, long double x) {
    Ext80 a = v(x), d;
    tenreal_jn(n, &a, &d);
    return d;
}

Ext80 yn_of(int32_t n, long double x) {
    Ext80 a = v(x), d;
    tenreal_yn(n, &a, &d);
    return d;
}

// Error relative to the envelope of the function near x: near the zeros the
// result is judged against the size of the oscillation, not against the
// vanishing value (max of |f(x)| and sqrt(2 / (pi x)) for x past the order).
// Below the order the error is relative, whatever the size of the value.
double bessel_error(const Ext80 &got, const tr::Big &ref, long n, long double x) {
    if (x <= n) return tr::rel_error(got, ref);
    const double scale = std::max(std::fabs(mpfr_get_d(ref, MPFR_RNDN)),
                                  0.5 * std::sqrt(2 / (3.141592653589793 * double(x))));
    return tr::abs_error(got, ref) / scale;
}

// Reference values of orders 0 to top at one argument, from MPFR's orders 0
// and 1 and the three-term recurrence in MPFR.  Y grows or oscillates with
// the order, so its forward recurrence loses nothing; J's forward recurrence
// loses past the turning point about as many bits as J falls below Y there,
// so it runs with twice the binary exponent of the largest Y (and that of x)
// as extra bits.
struct Orders {
    std::vector<tr::Big> j, y;
};

void recur(std::vector<tr::Big> &out, mpfr_prec_t prec, long double x,
           int (*f0)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), int (*f1)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
    mpfr_t a, b, c, xv;
    mpfr_inits2(prec, a, b, c, xv, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ld(xv, x, MPFR_RNDN);
    f0(a, xv, MPFR_RNDN);
    f1(b, xv, MPFR_RNDN);
    mpfr_set(out[0], a, MPFR_RNDN);
    if (out.size() > 1) mpfr_set(out[1], b, MPFR_RNDN);
    for (size_t k = 1; k + 1 < out.size(); ++k) {
        mpfr_mul_ui(c, b, 2 * k, MPFR_RNDN);
        mpfr_div(c, c, xv, MPFR_RNDN);
        mpfr_sub(c, c, a, MPFR_RNDN);
        mpfr_swap(a, b);
        mpfr_swap(b, c);
        mpfr_set(out[k + 1], b, MPFR_RNDN);
    }
    mpfr_clears(a, b, c, xv, static_cast<mpfr_ptr>(nullptr));
}

Orders orders_ref(int top, long double x) {
    Orders r{std::vector<tr::Big>(top + 1), std::vector<tr::Big>(top + 1)};
    recur(r.y, 320, x, mpfr_y0, mpfr_y1);
    long e = 0;
    for (const tr::Big &v : r.y) e = std::max(e, long(mpfr_get_exp(v)));
    recur(r.j, 320 + 2 * e + long(std::ilogb(x)) + 64, x, mpfr_j0, mpfr_j1);
    return r;
}

using Bessel = FpuTest;

TEST_F(Bessel, NamedValues) {
    const struct {
        int n;
        long double x;
    } j[] = {{0, 1}, {1, 1}, {3, 2}, {2, 1}, {0, 0.25L}, {10, 3}};
    for (const auto &c : j) EXPECT_LE(tr::ulp_error(jn_of(c.n, c.x), jn_ref(c.n, c.x)), 4) << c.n << " " << c.x;
    const struct {
        int n;
        long double x;
    } y[] = {{0, 1}, {1, 1}, {2, 1}, {0, 0.5L}, {1, 2}, {5, 3}};
    for (const auto &c : y) EXPECT_LE(tr::ulp_error(yn_of(c.n, c.x), yn_ref(c.n, c.x)), 8) << c.n << " " << c.x;
}

TEST_F(Bessel, AccuracyOverSweeps) {
    double wj = 0, wy = 0, rj = 0;
    for (int n = 0; n <= 20; ++n) {
        for (int i = 1; i <= 200; ++i) {
            const long double x = i * 0.25L - 0.0625L;
            wj = std::max(wj, bessel_error(jn_of(n, x), jn_ref(n, x), n, x));
            wy = std::max(wy, bessel_error(yn_of(n, x), yn_ref(n, x), n, x));
            if (x <= n) rj = std::max(rj, tr::rel_error(jn_of(n, x), jn_ref(n, x)));
        }
    }
    // Measured over this sweep and one of step 0.125: at most 2.3e-18,
    // 3.1e-18 and 6.5e-19.
    EXPECT_LT(wj, 3e-18);
    EXPECT_LT(wy, 4e-18);
    EXPECT_LT(rj, 1e-18);
    RecordProperty("jn_envelope", tr::measured(wj));
    RecordProperty("jn_rel_below_order", tr::measured(rj));
    RecordProperty("yn_envelope", tr::measured(wy));
}

TEST_F(Bessel, SignRules) {
    const Ext80 j1 = jn_of(1, 1), j2 = jn_of(2, 1), y1 = yn_of(1, 1), y2 = yn_of(2, 1);
    Ext80 neg_j1 = j1, neg_y1 = y1;
    tenreal_chsign(&neg_j1);
    tenreal_chsign(&neg_y1);
    EXPECT_EQ(jn_of(-1, 1), neg_j1);
    EXPECT_EQ(jn_of(1, -1), neg_j1);
    EXPECT_EQ(jn_of(-1, -1), j1);
    EXPECT_EQ(jn_of(-2, -1), j2);
    EXPECT_EQ(jn_of(2, -1), j2);
    EXPECT_EQ(yn_of(-1, 1), neg_y1);
    EXPECT_EQ(yn_of(-2, 1), y2);
}

TEST_F(Bessel, ZeroAndDomainEdges) {
    EXPECT_EQ(jn_of(0, 0), v(1));
    EXPECT_EQ(jn_of(0, -0.0L), v(1));
    EXPECT_EQ(jn_of(5, 0), tt::pos_zero());
    EXPECT_EQ(jn_of(-3, 0), tt::neg_zero());
    EXPECT_EQ(jn_of(-2, 0), tt::pos_zero());
    EXPECT_EQ(jn_of(-3, -0.0L), tt::neg_zero());
    for (long double x : {0.0L, -0.0L, -2.0L, -1e-4000L, -0x1p-16440L}) {
        EXPECT_EQ(yn_of(0, x), tt::default_nan()) << x;
        EXPECT_EQ(yn_of(3, x), tt::default_nan()) << x;
    }
    tt::fpu_clear();
    Ext80 ninf = tt::neg_inf(), d;
    tenreal_yn(1, &ninf, &d);
    EXPECT_EQ(d, tt::default_nan());
    EXPECT_EQ(tt::fpu_flags(), 0);
    EXPECT_EQ(tt::fpu_flags(), 0) << "not even denormal operand";
    // The most negative order: the default NaN, no flag.
    EXPECT_EQ(jn_of(INT32_MIN, 1), tt::default_nan());
    EXPECT_EQ(jn_of(INT32_MIN, 0x1p-16440L), tt::default_nan());
    EXPECT_EQ(yn_of(INT32_MIN, 1), tt::default_nan());
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Bessel, HugeAndInfiniteArgumentsAreInvalid) {
    const long double xs[] = {0x1p31L, -0x1p31L, 1e300L, tt::to_ld(tt::pos_inf()),
                              tt::to_ld(tt::neg_inf())};
    for (long double x : xs) {
        tt::fpu_clear();
        EXPECT_EQ(jn_of(3, x), tt::indefinite()) << x;
        EXPECT_EQ(tt::fpu_flags() & IE, IE) << x;
        if (x > 0) {
            tt::fpu_clear();
            EXPECT_EQ(yn_of(3, x), tt::indefinite()) << x;
            EXPECT_EQ(tt::fpu_flags() & IE, IE) << x;
        }
    }
    // Just below 2^31 the truncation is fine (and the result small).
    tt::fpu_clear();
    (void)jn_of(0, 0x1p20L);
    EXPECT_EQ(tt::fpu_flags() & IE, 0);
    // Unmasked, the truncation traps before anything is stored.
    Ext80 x = v(0x1p40L), d = garbage();
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(kMasked & ~IE);
            tenreal_jn(0, &x, &d);
        },
        &trap));
    EXPECT_TRUE(trap.flags & IE);
    EXPECT_EQ(d, garbage());
}

TEST_F(Bessel, OrdersFarAboveTheArgumentOverflow) {
    // The unnormalised J0 leaves the range; the recurrence's flags are
    // dropped and the power series gives J, here below the range: zero
    // with underflow and precision, no overflow and no invalid.  The
    // largest orders show that both stop early.
    for (int32_t n : {2000, 100000000, INT32_MAX}) {
        tt::fpu_clear();
        Ext80 d = jn_of(n, 1);
        EXPECT_EQ(d, v(0)) << n;
        EXPECT_EQ(tt::fpu_flags() & (OE | IE | UE), UE) << n;
    }
    // The forward recurrence of Y overflows too, below 45 and above.
    for (long double x : {1.0L, 46.0L}) {
        for (int32_t n : {3000, INT32_MAX}) {
            tt::fpu_clear();
            Ext80 d = yn_of(n, x);
            EXPECT_EQ(d, tt::indefinite()) << n << " " << x;
            EXPECT_EQ(tt::fpu_flags() & (OE | IE), OE | IE) << n << " " << x;
        }
    }
}

// log2(x / 2) by the unit's FYL2X: the one step of the short recurrence
// whose last bit may differ between processor models (Y takes ln(x / 2)
// from it; J and the rest are basic operations).
Ext80 unit_log2_half(long double x) {
    const Ext80 h = v(x / 2);
    Ext80 r;
    asm volatile("fld1\n\tfldt %1\n\tfyl2x\n\tfstpt %0" : "=m"(r) : "m"(h));
    return r;
}

// What that FYL2X gave on the unit the bits below were recorded on.
bool log2_half_as_recorded(long double x) {
    const struct {
        long double x;
        uint16_t se;
        uint64_t sig;
    } recorded[] = {{0x1p-10L, 0xC002, 0xB000000000000000ull}, {0.5L, 0xC000, 0x8000000000000000ull},
                    {2.75L, 0x3FFD, 0xEB3A9F01975077F2ull},    {12, 0x4000, 0xA570068E7EF5A1E8ull},
                    {19.9L, 0x4000, 0xD423FCE576F2E64Bull},    {31.25L, 0x4000, 0xFDCF68E36752A0FBull},
                    {45, 0x4001, 0x8FBD42B465836767ull}};
    for (const auto &r : recorded)
        if (r.x == x) return unit_log2_half(x) == ext(r.se, r.sig);
    return false;
}

// Bits of the short recurrence, recorded before the large-argument methods
// came in: they must not move.  J's hold on any unit; Y's where the unit's
// FYL2X gives the recorded logarithm, and elsewhere Y is held to the short
// recurrence's accuracy instead.
TEST_F(Bessel, ShortRecurrenceKeepsItsBits) {
    const struct {
        char f;
        int n;
        long double x;
        uint16_t se;
        uint64_t sig;
    } cases[] = {
        {'j', 0, 0x1p-10L, 0x3FFE, 0xFFFFFC0000040000ull},
        {'y', 0, 0x1p-10L, 0xC001, 0x8F918810EF818D09ull},
        {'j', 0, 0.5L, 0x3FFE, 0xF03F8EAA61F9A346ull},
        {'y', 0, 0.5L, 0xBFFD, 0xE397F59DBDC50EE7ull},
        {'j', 0, 2.75L, 0xBFFC, 0xA814B0C16CDCD240ull},
        {'y', 0, 2.75L, 0x3FFD, 0xE5B6989068C02BC4ull},
        {'j', 0, 12, 0x3FFA, 0xC355DDE3DBDF498Cull},
        {'y', 0, 12, 0xBFFC, 0xE6A49C2E69FE8410ull},
        {'j', 0, 19.9L, 0x3FFC, 0xB106DDD7A60AE46Cull},
        {'y', 0, 19.9L, 0x3FFA, 0xBB71089CF9FF17A2ull},
        {'j', 0, 31.25L, 0x3FFB, 0xA8C0E9F8131575D2ull},
        {'y', 0, 31.25L, 0xBFFB, 0xEEA817155E5726FBull},
        {'j', 0, 45, 0x3FFB, 0xED3256D6766FAFA2ull},
        {'y', 0, 45, 0x3FF9, 0xDDADEB14BB0097D9ull},
        {'j', 1, 0x1p-10L, 0x3FF3, 0xFFFFFE0000015554ull},
        {'y', 1, 0x1p-10L, 0xC008, 0xA2F9A9DE96A576BAull},
        {'j', 1, 0.5L, 0x3FFC, 0xF81538FA4386B442ull},
        {'y', 1, 0.5L, 0xBFFF, 0xBC593515BE26F6DAull},
        {'j', 1, 2.75L, 0x3FFD, 0xDA190AAC6978207Cull},
        {'y', 1, 2.75L, 0x3FFC, 0xFBEC67B680DBF600ull},
        {'j', 1, 12, 0xBFFC, 0xE4CF5158B14BB31Aull},
        {'y', 1, 12, 0xBFFA, 0xE9E0DEB0EC683166ull},
        {'j', 1, 19.9L, 0x3FFA, 0xCD47EDC81E7557EEull},
        {'y', 1, 19.9L, 0xBFFC, 0xAFE7E4143A2D1005ull},
        {'j', 1, 31.25L, 0xBFFB, 0xEBFCDC19CAA855ECull},
        {'y', 1, 31.25L, 0xBFFB, 0xAC97B90E8EB50E77ull},
        {'j', 1, 45, 0x3FF9, 0xE83BDB4DA03BE9F0ull},
        {'y', 1, 45, 0xBFFB, 0xEC987723910510A8ull},
        {'j', 3, 0x1p-10L, 0x3FDB, 0xAAAAAA0000004444ull},
        {'y', 3, 0x1p-10L, 0xC01F, 0xA2F984B4414D7DADull},
        {'j', 3, 0.5L, 0x3FF6, 0xA804407B86DAD17Dull},
        {'y', 3, 0.5L, 0xC004, 0xA83CEC1334596E35ull},
        {'j', 3, 2.75L, 0x3FFD, 0x86DB9A8E2F311145ull},
        {'y', 3, 2.75L, 0xBFFE, 0xA36BB1288044E080ull},
        {'j', 3, 12, 0x3FFC, 0xC7D1FA561C3BFF78ull},
        {'y', 3, 12, 0x3FFC, 0x841A2FC05B265421ull},
        {'j', 3, 19.9L, 0xBFFB, 0xABBBCA430E08CFB0ull},
        {'y', 3, 19.9L, 0x3FFC, 0xA2EEDED9E6D76DD9ull},
        {'j', 3, 31.25L, 0x3FFB, 0xD4743D9A5FA591D1ull},
        {'y', 3, 31.25L, 0x3FFB, 0xC9BA11C1BA33988Aull},
        {'j', 3, 45, 0xBFFA, 0x9DD39338E00D48F4ull},
        {'y', 3, 45, 0x3FFB, 0xE6BC12C17EE4094Cull},
        {'j', 20, 0x1p-10L, 0x3EE5, 0xF2A15CF1D8F33EB8ull},
        {'y', 20, 0x1p-10L, 0xC112, 0x899065C3498BF517ull},
        {'j', 20, 0.5L, 0x3F99, 0xF1E8C3D1AB010EC3ull},
        {'y', 20, 0.5L, 0xC05E, 0x8A04711CB5FCD2DAull},
        {'j', 20, 2.75L, 0x3FCA, 0xFCAADB9A848E42E1ull},
        {'y', 20, 2.75L, 0xC02D, 0x855E9732819CE6B6ull},
        {'j', 20, 12, 0x3FF3, 0x83B5463D7DDA3ED6ull},
        {'y', 20, 12, 0xC005, 0x9EB30B89B1EBD378ull},
        {'j', 20, 19.9L, 0x3FFC, 0xA3263964216082AAull},
        {'y', 20, 19.9L, 0xBFFD, 0x9746EB02FF3084D9ull},
        {'j', 20, 31.25L, 0x3FFC, 0x8A126EB0A3B22A6Full},
        {'y', 20, 31.25L, 0xBFFB, 0xBA78875149F98D6Eull},
        {'j', 20, 45, 0x3FF7, 0x9C15D2E61DF43294ull},
        {'y', 20, 45, 0xBFFC, 0x809415553851F2AAull},
        {'j', 1000, 0.5L, 0x16DD, 0xC244A6AAB898FA13ull},
        {'y', 1000, 0.5L, 0xE914, 0xDBEAB3CE09D4A5FBull},
        {'j', 1000, 2.75L, 0x2079, 0x82C5292D23DCEEB3ull},
        {'y', 1000, 2.75L, 0xDF79, 0xA359F8DB09A486A6ull},
        {'j', 1000, 12, 0x28C6, 0xB69BC975F1EE9F91ull},
        {'y', 1000, 12, 0xD72B, 0xE9F9B38C58581645ull},
        {'j', 1000, 19.9L, 0x2BA0, 0x8E9982FC477B97C5ull},
        {'y', 1000, 19.9L, 0xD452, 0x95D45F124CD43666ull},
        {'j', 1000, 31.25L, 0x2E2B, 0x8315FF6C6EDCE62Aull},
        {'y', 1000, 31.25L, 0xD1C7, 0xA309770050C0083Eull},
        {'j', 1000, 45, 0x3038, 0xD39C80D031FEEED6ull},
        {'y', 1000, 45, 0xCFB9, 0xCA18FEE90F067F38ull},
        {'j', -13, 0x1p-10L, 0xBF4F, 0xB092306AD07F011Dull},
        {'y', -13, 0x1p-10L, 0x40A9, 0x91685A3CEA34B1B1ull},
        {'j', -13, 0.5L, 0xBFC4, 0xAFC8D073F580C41Eull},
        {'y', -13, 0.5L, 0x4034, 0x922AC7D02EDBFA39ull},
        {'j', -13, 2.75L, 0xBFE4, 0x97459F662A327B82ull},
        {'y', -13, 2.75L, 0x4014, 0xADAEC9E3C4924F6Full},
        {'j', -13, 12, 0xBFFB, 0xF61017DED49C0E11ull},
        {'y', -13, 12, 0x3FFD, 0xF5BEADF81B6319C8ull},
        {'j', -13, 19.9L, 0x3FFC, 0xD1D8DBB78CAE83F2ull},
        {'y', -13, 19.9L, 0xBFF8, 0x93D138EC7CF1F9D0ull},
        {'j', -13, 31.25L, 0xBFFC, 0x95A35DF23089B3D2ull},
        {'y', -13, 31.25L, 0xBFFA, 0x840F43159BEA5C2Cull},
        {'j', -13, 45, 0xBFFB, 0xD450FAB77338434Dull},
        {'y', -13, 45, 0xBFFB, 0x81FB29D7C985B1AEull},
    };
    for (const auto &c : cases) {
        const Ext80 got = c.f == 'j' ? jn_of(c.n, c.x) : yn_of(c.n, c.x);
        if (c.f == 'j' || log2_half_as_recorded(c.x))
            EXPECT_EQ(got, ext(c.se, c.sig)) << c.f << " " << c.n << " " << c.x;
        else
            EXPECT_LT(bessel_error(got, yn_ref(c.n, c.x), c.n, c.x), 4e-18) << c.n << " " << c.x;
    }
}

// Beyond 45 the short recurrence started too low (J0(200) was off by 8e-14,
// J at 1000 by 4e-8).  Orders 0 to 1000 against the MPFR references, as error
// over max(|f|, half the envelope) past the order and relative below it:
// the orders of the asymptotic expansion (up to 2 sqrt(x)) and the orders
// reached by recurrence from there (in pairs; a plain recurrence lost up to
// 1.8e-17 near the turning point n = x).  Only FSINCOS of an argument within
// about pi/4 and the basic operations enter, so the bounds hold on any x87;
// measured on an Intel Xeon over denser sweeps: at most 5.0e-19 and 1.1e-18.
TEST_F(Bessel, LargeArgumentsOverOrders) {
    const long double xs[] = {45.25L,  47.9L,   63.3L,    100.5L,    199.7L,     400.1L,
                              733.3L,  999.9L,  1000.5L,  1700.2L,   3141.6L,    9999.9L,
                              31415.9L, 1e5L,   271828.2L, 999999.5L, 123456789.3L, 2147483647.0L};
    double expansion = 0, recurrence = 0;
    for (long double x : xs) {
        const int top = 1000;
        const Orders ref = orders_ref(top, x);
        const int last_expanded = int(2 * std::sqrt(std::floor(double(x))));
        for (int n = 0; n <= top; n += (n < 40 ? 1 : 7)) {
            const double e = std::max(bessel_error(jn_of(n, x), ref.j[n], n, x),
                                      bessel_error(yn_of(n, x), ref.y[n], n, x));
            double &worst = n <= last_expanded ? expansion : recurrence;
            worst = std::max(worst, e);
            EXPECT_LT(e, n <= last_expanded ? 1.5e-18 : 2.5e-18) << n << " " << x;
        }
    }
    RecordProperty("bessel_large_expansion", tr::measured(expansion));
    RecordProperty("bessel_large_recurrence", tr::measured(recurrence));
}

// The references themselves against mpfr_jn and mpfr_yn where those are quick.
TEST_F(Bessel, RecurrenceReferencesAgreeWithMpfr) {
    for (long double x : {47.9L, 999.9L, 2147483647.0L}) {
        const Orders ref = orders_ref(300, x);
        for (int n : {0, 1, 2, 17, 100, 300}) {
            if (n > 20 && x > 100 && x < 1e6L) continue;  // slow in MPFR
            tr::Big d;
            mpfr_sub(d, ref.j[n], jn_ref(n, x), MPFR_RNDN);
            EXPECT_LT(std::fabs(mpfr_get_d(d, MPFR_RNDN)), 1e-60) << n << " " << x;
            mpfr_sub(d, ref.y[n], yn_ref(n, x), MPFR_RNDN);
            EXPECT_LE(mpfr_cmpabs(d, tr::Big(1e-60L)), 0) << n << " " << x;
        }
    }
}

TEST_F(Bessel, LargeArgumentSignsAndExtremes) {
    // J_n(-x) = (-1)^n J_n(x) and J_-n = (-1)^n J_n on every path.
    for (long double x : {100.5L, 5e4L, 2e9L}) {
        for (int n : {3, 400, 1001}) {
            Ext80 j = jn_of(n, x), y = yn_of(n, x);
            if (n & 1) {
                tenreal_chsign(&j);
                tenreal_chsign(&y);
            }
            EXPECT_EQ(jn_of(n, -x), j) << n << " " << x;
            EXPECT_EQ(jn_of(-n, x), j) << n << " " << x;
            EXPECT_EQ(jn_of(-n, -x), jn_of(n, x)) << n << " " << x;
            EXPECT_EQ(yn_of(-n, x), y) << n << " " << x;
        }
    }
    // The largest argument below 2^31, and orders whose J lies below the
    // range: a zero with underflow (negative for a negative odd order).
    const long double top = 2147483647.0L;
    for (int n : {0, 1, 1000}) {
        EXPECT_LT(bessel_error(jn_of(n, top), jn_ref(n, top), n, top), 4e-18) << n;
        EXPECT_LT(bessel_error(yn_of(n, top), yn_ref(n, top), n, top), 4e-18) << n;
    }
    for (long double x : {46.0L, 1e5L}) {
        tt::fpu_clear();
        EXPECT_EQ(jn_of(INT32_MAX, x), tt::pos_zero()) << x;
        EXPECT_EQ(tt::fpu_flags() & (UE | PE), UE | PE) << x;
        EXPECT_EQ(jn_of(-1000001, x), tt::neg_zero()) << x;
    }
    // J_8000(4000), about 1e-1567: the backward recurrence from far above is
    // rescaled on the way.
    const Orders ref = orders_ref(8000, 4000);
    tt::fpu_clear();
    EXPECT_LT(tr::rel_error(jn_of(8000, 4000), ref.j[8000]), 4e-18);
    EXPECT_EQ(tt::fpu_flags() & (IE | ZE | OE | UE), 0);
}

// The reduction of the phase runs with 64-bit precision whatever the
// caller's precision control says, and the caller's word is back afterwards.
TEST_F(Bessel, ReductionIsExactUnderReducedPrecision) {
    const long double x = 2147483647.0L;
    const uint16_t double_precision = 0x027F;
    tt::fpu_load_control(double_precision);
    const Ext80 j = jn_of(0, x), y = yn_of(5, x);
    EXPECT_EQ(tt::fpu_control(), uint16_t((double_precision & 0x1F3F) | 0x0040));
    tt::fpu_load_control(kMasked);
    EXPECT_LT(bessel_error(j, jn_ref(0, x), 0, x), 1e-15);
    EXPECT_LT(bessel_error(y, yn_ref(5, x), 5, x), 1e-15);
}

TEST_F(Bessel, NanArgument) {
    Ext80 q = tt::qnan(8), s = tt::snan(8), d = garbage();
    tenreal_jn(2, &q, &d);
    EXPECT_EQ(d, q);
    tenreal_yn(2, &q, &d);
    EXPECT_EQ(d, q);
    EXPECT_EQ(tt::fpu_flags(), 0);
    tenreal_yn(2, &s, &d);
    EXPECT_EQ(d, tt::qnan(8));
    EXPECT_EQ(tt::fpu_flags(), IE);
}

}  // namespace

namespace {

// ---- the figures tenreal.h states, on samples with every bit random ----
//
// CI-sized by default; TENREAL_TOOLKIT_POINTS sets the points per region
// (for the Bessel regions the points are arguments times orders).

int region_points(int ci) {
    const char *s = std::getenv("TENREAL_TOOLKIT_POINTS");
    return s ? std::atoi(s) : ci;
}

long double random_in(std::mt19937_64 &g, long double lo, long double hi) {
    const long double u = std::ldexp(static_cast<long double>(g() | 1), -64);
    return tt::to_ld(v(lo + (hi - lo) * u));
}

struct Largest {
    double error = 0;
    long double x = 0;
    long n = 0;
    void note(double e, long double at, long order = 0) {
        if (e > error || std::isnan(e)) {
            error = std::isnan(e) ? INFINITY : e;
            x = at;
            n = order;
        }
    }
};

void stated(const char *name, const Largest &w, double figure, long count) {
    std::printf("[ stated ] %-30s %9ld points, largest %.3g (stated %.3g) at n=%ld x=%.21Lg\n", name, count,
                w.error, figure, w.n, w.x);
    ::testing::Test::RecordProperty(name, tr::measured(w.error));
    EXPECT_LE(w.error, figure) << name << " at n=" << w.n << " x=" << static_cast<double>(w.x);
}

TEST_F(Gamma, StatedFiguresHold) {
    const struct {
        const char *name;
        long double lo, hi;
        double figure;
    } regions[] = {{"gamma_0_20", 0, 20, 1.6e-17},        {"gamma_20_200", 20, 200, 2.5e-16},
                   {"gamma_200_1755", 200, 1755, 2.5e-15}, {"gamma_-20_0", -20, 0, 2.5e-17},
                   {"gamma_-200_-20", -200, -20, 2.5e-16}, {"gamma_-1754_-200", -1754, -200, 2.5e-15}};
    for (const auto &r : regions) {
        std::mt19937_64 g(std::hash<std::string>{}(r.name));
        Largest w;
        const int n = region_points(3000);
        for (int i = 0; i < n; ++i) {
            const long double x = random_in(g, r.lo, r.hi);
            if (x == 0 || (x < 0 && x == std::nearbyint(x))) continue;
            const tr::Big ref = gamma_ref(x);
            if (mpfr_get_exp(ref) < -16381) continue;
            w.note(tr::rel_error(gamma_of(x), ref), x);
        }
        stated(r.name, w, r.figure, n);
    }
}

TEST_F(Bessel, StatedFiguresHold) {
    // |x| <= 45, orders 0 to 1000; 45 < x < 2^31 up to the expansion's
    // orders; 45 < x <= 10^6, orders above them up to 1000.
    std::mt19937_64 g(2027);
    Largest j, y, hankel, above;
    const int args = std::max(4, region_points(20000) / 1000);
    long counted = 0, counted_large = 0, counted_above = 0;
    for (int a = 0; a < args; ++a) {
        const long double x = random_in(g, 0, 45);
        const Orders ref = orders_ref(1000, x);
        for (int n = 0; n <= 1000; ++n) {
            j.note(bessel_error(jn_of(n, x), ref.j[n], n, x), x, n);
            if (mpfr_get_exp(ref.y[n]) < 16384) y.note(bessel_error(yn_of(n, x), ref.y[n], n, x), x, n);
            ++counted;
        }
    }
    for (int a = 0; a < args; ++a) {
        const bool wide = a & 1;
        const long double x = wide ? std::exp(random_in(g, std::log(45.0L), std::log(2147483647.0L)))
                                   : std::exp(random_in(g, std::log(45.0L), std::log(1e6L)));
        const long double xv = tt::to_ld(v(x));
        const Orders ref = orders_ref(1000, xv);
        const int last = int(2 * std::sqrt(std::floor(double(xv))));
        for (int n = 0; n <= 1000; ++n) {
            if (n > last && (wide || xv > 1e6L)) break;
            const double e = std::max(bessel_error(jn_of(n, xv), ref.j[n], n, xv),
                                      bessel_error(yn_of(n, xv), ref.y[n], n, xv));
            if (n <= last) {
                hankel.note(e, xv, n);
                ++counted_large;
            } else {
                above.note(e, xv, n);
                ++counted_above;
            }
        }
    }
    stated("bessel_j_x_le_45", j, 8e-18, counted);
    stated("bessel_y_x_le_45", y, 6.5e-18, counted);
    stated("bessel_hankel", hankel, 8e-19, counted_large);
    stated("bessel_above_expansion", above, 1.6e-18, counted_above);
}

}  // namespace
