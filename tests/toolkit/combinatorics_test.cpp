// SPDX-License-Identifier: MIT
// Factorial, permutations, combinations, gcd and lcm: exact values from GMP,
// the overflow and domain edges, bounded loops for huge and infinite
// magnitudes, and the NaN screens.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "reference.h"

namespace {

using tt::ext;

// These bits match the x87 status word, and each has the same position as its mask bit in the
// control word. That is why kMasked & ~OE unmasks overflow alone.
constexpr uint16_t IE = 0x01, ZE = 0x04, OE = 0x08, PE = 0x20;
// Both words select 64-bit precision with every exception masked. kTowardZero also sets the two
// rounding-control bits, 0x0C00, for truncation.
constexpr uint16_t kMasked = 0x037F, kTowardZero = 0x0F7F;

Ext80 v(long double x) { return tt::from_ld(x); }
// The integer bit is clear although the exponent is not zero, an encoding x87 arithmetic does not
// produce. A destination left unwritten therefore cannot pass for a computed result, and a test
// can also check that nothing was stored.
Ext80 garbage() { return ext(0x1234, 0x5555555555555555ull); }

// The factorial is built as an exact integer and converted only at the end, so the reference
// shares no floating-point steps with the function under test.
Ext80 factorial_of(unsigned n) {
    mpz_t z;
    mpz_init(z);
    mpz_fac_ui(z, n);
    const Ext80 e = tr::from_mpz(z);
    mpz_clear(z);
    return e;
}

Ext80 binomial_of(unsigned n, unsigned r) {
    mpz_t z;
    mpz_init(z);
    mpz_bin_uiui(z, n, r);
    const Ext80 e = tr::from_mpz(z);
    mpz_clear(z);
    return e;
}

// Computes n! / (n - r)!, for example 5! / 3! = 20 for n = 5, r = 2. Requires r <= n, since the
// unsigned difference would wrap otherwise; mpz_divexact is valid because the smaller factorial
// divides the larger one.
Ext80 falling_of(unsigned n, unsigned r) {
    mpz_t a, b;
    mpz_inits(a, b, nullptr);
    mpz_fac_ui(a, n);
    mpz_fac_ui(b, n - r);
    mpz_divexact(a, a, b);
    const Ext80 e = tr::from_mpz(a);
    mpz_clears(a, b, nullptr);
    return e;
}

using Combinatorics = FpuTest;

// 25 is the last count that fits: 25! has 84 bits, of which the low 22 are zero, leaving 62
// significant bits. 26! would need 66, more than the 64-bit significand holds.
TEST_F(Combinatorics, FactorialsUpTo25AreExact) {
    for (unsigned n = 0; n <= 25; ++n) {
        Ext80 x = v(n), d = garbage();
        EXPECT_EQ(tenreal_fact(&x, &d), &d);
        EXPECT_EQ(d, factorial_of(n)) << n;
        // Exception flags are sticky and are not cleared inside the loop, so the first n that
        // rounds makes the later ones fail too. Look at the lowest n reported.
        EXPECT_EQ(tt::fpu_flags(), 0) << n << " needs no rounding";
    }
}

TEST_F(Combinatorics, FactorialTakesTheIntegerMagnitude) {
    const struct {
        long double x;
        // This is the expected factorial, not the count: -5 is taken as 5 and gives 120, while
        // 5.99 is cut to 5 and gives the same 120. PE is expected just where a fraction is
        // dropped.
        unsigned n;
        uint16_t flags;
    } cases[] = {{0.9L, 1, PE}, {-0.9L, 1, PE}, {-0.0L, 1, 0}, {-5, 120, 0}, {5.99L, 120, PE}};
    for (const auto &c : cases) {
        tt::fpu_clear();
        Ext80 x = v(c.x), d = garbage();
        tenreal_fact(&x, &d);
        EXPECT_EQ(d, v(c.n)) << c.x;
        EXPECT_EQ(tt::fpu_flags(), c.flags) << c.x;
    }
}

TEST_F(Combinatorics, FactorialOverflowsFrom1755) {
    Ext80 x = v(1754), d;
    tenreal_fact(&x, &d);
    // Exact equality matters here: the result is inexact, but no intermediate product may overflow
    // at the largest count that still fits.
    EXPECT_EQ(tt::fpu_flags(), PE);
    // 1754 roundings of at most half an ulp each.
    tr::Big ref;
    mpfr_fac_ui(ref, 1754, MPFR_RNDN);
    EXPECT_LT(tr::rel_error(d, ref), 1754 * 0x1p-64);
    // The PE left by 1754! has to go, or the flag check for 1755 could not tell which call raised
    // it.
    tt::fpu_clear();
    x = v(1755);
    tenreal_fact(&x, &d);
    EXPECT_EQ(d, tt::pos_inf());
    EXPECT_EQ(tt::fpu_flags(), OE | PE);
}

// Subtracting one from infinity leaves infinity, so a loop that waits for the count to reach one
// would hang. These inputs check that the function stops by other means, and that an infinite
// argument still reports overflow.
TEST_F(Combinatorics, HugeAndInfiniteMagnitudesEndWithInfinity) {
    // From 2^64 on, stepping the count down by one no longer changes it.
    const Ext80 xs[] = {tr::pow2(64), tr::pow2(70), tr::pow2(16000), tt::pos_inf(), tt::neg_inf()};
    for (const Ext80 &x : xs) {
        tt::fpu_clear();
        Ext80 d;
        tenreal_fact(&x, &d);
        EXPECT_EQ(d, tt::pos_inf()) << x;
        EXPECT_TRUE(tt::fpu_flags() & OE) << x;
    }
    // Toward zero the overflowing product saturates at the largest value.
    tt::fpu_load_control(kTowardZero);
    Ext80 d;
    const Ext80 big = tr::pow2(70);
    tenreal_fact(&big, &d);
    // Exponent 0x7FFE with a full significand is the largest finite value, which is what a masked
    // overflow delivers when rounding toward zero.
    EXPECT_EQ(d, ext(0x7FFE, ~0ull));
    EXPECT_TRUE(tt::fpu_flags() & OE);
}

// The destination must still hold its old contents after the trap, so the function may store the
// result only once the whole product is done. 3000 is well past the last count that fits, 1754.
TEST_F(Combinatorics, UnmaskedOverflowTrapsAtTheProduct) {
    Ext80 x = v(3000), d = garbage();
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            // The control word is changed inside the guarded callable, so the exception is
            // unmasked only once the trap can be caught.
            tt::fpu_load_control(kMasked & ~OE);
            tenreal_fact(&x, &d);
        },
        &trap));
    EXPECT_TRUE(trap.flags & OE);
    EXPECT_EQ(d, garbage());
}

// No operand pair here may round, not even in an intermediate step. One check after both loops is
// enough because the flags accumulate.
TEST_F(Combinatorics, PermutationsAndCombinationsUpTo25AreExact) {
    for (unsigned n = 0; n <= 25; ++n) {
        for (unsigned r = 0; r <= n; ++r) {
            Ext80 nn = v(n), rr = v(r), p, c;
            tenreal_permutation(&nn, &rr, &p);
            tenreal_combination(&nn, &rr, &c);
            EXPECT_EQ(p, falling_of(n, r)) << n << " " << r;
            EXPECT_EQ(c, binomial_of(n, r)) << n << " " << r;
        }
    }
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Combinatorics, LargerCountsRoundOncePerFactor) {
    // N!, R! and (N - R)! round at most once per factor, the product and the
    // quotient once each: (2N + 2) units of 2^-64 at most.  Measured over
    // N up to 1754: 26.5 units for combinations, 16.1 for permutations.
    mpz_t z, w;
    mpz_inits(z, w, nullptr);
    double worst_c = 0, worst_p = 0;
    // The steps thin out the sweep to bound its run time: every n below 300, then every 29th,
    // ending at 1750. From n = 60 on, r moves by 7, so r = n is reached only when n is a multiple
    // of 7.
    for (unsigned n = 26; n <= 1754; n += (n < 300 ? 1 : 29)) {
        for (unsigned r = 0; r <= n; r += (n < 60 ? 1 : 7)) {
            Ext80 nn = v(n), rr = v(r), p, c;
            tenreal_permutation(&nn, &rr, &p);
            tenreal_combination(&nn, &rr, &c);
            tr::Big ref;
            mpz_bin_uiui(z, n, r);
            mpfr_set_z(ref, z, MPFR_RNDN);
            const double ec = tr::rel_error(c, ref);
            // This is the derived bound for the pair at hand, 54 units for n = 26. The checks
            // after the loops are much tighter and guard the measured accuracy instead.
            ASSERT_LT(ec, (2 * n + 2) * 0x1p-64) << n << " " << r;
            mpz_fac_ui(z, n);
            mpz_fac_ui(w, n - r);
            mpz_divexact(z, z, w);
            mpfr_set_z(ref, z, MPFR_RNDN);
            const double ep = tr::rel_error(p, ref);
            ASSERT_LT(ep, (2 * n + 2) * 0x1p-64) << n << " " << r;
            worst_c = std::max(worst_c, ec);
            worst_p = std::max(worst_p, ep);
        }
    }
    mpz_clears(z, w, nullptr);
    // These limits sit slightly above the measured 26.5 and 16.1 units, so a change that loses
    // accuracy fails here even while it stays within the derived bound.
    EXPECT_LT(worst_c, 30 * 0x1p-64);
    EXPECT_LT(worst_p, 18 * 0x1p-64);
    RecordProperty("combination_units", tr::measured(worst_c / 0x1p-64));
    RecordProperty("permutation_units", tr::measured(worst_p / 0x1p-64));
}

TEST_F(Combinatorics, CountsWhoseFactorialsOverflow) {
    // From N = 1755 on the counts are products of the factors that do not
    // cancel: R factors for permutations, min(R, N - R) over as many for
    // combinations, each rounding once, the quotient once: (2R + 2) units
    // of 2^-64 at most.
    mpz_t z, w;
    mpz_inits(z, w, nullptr);
    double worst_c = 0, worst_p = 0;
    const unsigned ns[] = {1755, 1800, 2000, 5000, 65536, 1000003, 4000000000u};
    for (unsigned n : ns) {
        // The values crowd both ends, where few factors remain, and include the middle, where the
        // most do. n - 1000 relies on every n being at least 1000; a smaller one would wrap and be
        // dropped by the check below.
        for (unsigned r : {0u, 1u, 2u, 3u, 17u, 100u, 1000u, n / 2, n - 1000, n - 2, n - 1, n}) {
            if (r > n) continue;
            Ext80 nn = v(n), rr = v(r), p = garbage(), c = garbage();
            tenreal_permutation(&nn, &rr, &p);
            tenreal_combination(&nn, &rr, &c);
            // C(n, r) equals C(n, n - r), so the shorter side gives the number of factors: for n =
            // 2000, r = 1999 just one is left.
            const unsigned s = std::min(r, n - r);
            tr::Big ref;
            // Keeps the exact binomial affordable. For a longer middle case, such as n =
            // 4000000000 with r = n / 2, the value is not compared, but the call above still has
            // to return in reasonable time.
            if (s < 20000) {
                mpz_bin_uiui(z, n, r);
                mpfr_set_z(ref, z, MPFR_RNDN);
                if (mpfr_get_exp(ref) < 16384) {
                    const double ec = tr::rel_error(c, ref);
                    EXPECT_LT(ec, (2 * s + 2) * 0x1p-64) << n << " " << r;
                    worst_c = std::max(worst_c, ec);
                } else {
                    EXPECT_EQ(c, tt::pos_inf()) << n << " " << r;
                }
            }
            if (r < 20000) {
                mpz_set_ui(z, 1);
                // Multiplies the r factors directly, 1999 * 2000 for n = 2000, r = 2, because the
                // factorial of a count like 4000000000 is out of reach even for GMP.
                for (unsigned k = n - r + 1; k <= n && r > 0; ++k) mpz_mul_ui(z, z, k);
                mpfr_set_z(ref, z, MPFR_RNDN);
                if (mpfr_get_exp(ref) < 16384) {
                    const double ep = tr::rel_error(p, ref);
                    EXPECT_LT(ep, (2 * r + 2) * 0x1p-64) << n << " " << r;
                    worst_p = std::max(worst_p, ep);
                } else {
                    EXPECT_EQ(p, tt::pos_inf()) << n << " " << r;
                }
            } else {
                // With r >= 20000 the product is at least 20000!, far beyond 1754!, so infinity is
                // certain and no reference is needed.
                EXPECT_EQ(p, tt::pos_inf()) << n << " " << r;
            }
        }
    }
    mpz_clears(z, w, nullptr);
    RecordProperty("combination_units", tr::measured(worst_c / 0x1p-64));
    RecordProperty("permutation_units", tr::measured(worst_p / 0x1p-64));
}

// The flags are compared for equality, so a row fails on an extra exception as well as on a
// missing one.
struct PairCase {
    long double a, b;
    Ext80 expected;
    uint16_t flags;
};

TEST_F(Combinatorics, PermutationEdges) {
    // R above N yields the default NaN without raising IE. In the 0.5 row N is first cut to 0,
    // which is below R = 1; the PE comes from that cut.
    const PairCase cases[] = {
        {5, 2, v(20), 0},   {5, 5, v(120), 0}, {0, 0, v(1), 0},
        {-5, 2, v(20), 0},  {2, -2, v(2), 0},  {5, 6, tt::default_nan(), 0},
        {0.5L, 1, tt::default_nan(), PE},
        // 2000! overflows and so does 1999!; the count does not.
        {2000, 1, v(2000), 0},
        {2000, 2, v(3998000), 0},
        // 1e6^1000 = 1e6000 and more: beyond the range.
        {1e6L, 1000, tt::pos_inf(), OE | PE},
    };
    for (const PairCase &c : cases) {
        tt::fpu_clear();
        Ext80 a = v(c.a), b = v(c.b), d = garbage();
        EXPECT_EQ(tenreal_permutation(&a, &b, &d), &d);
        EXPECT_EQ(d, c.expected) << c.a << " " << c.b;
        EXPECT_EQ(tt::fpu_flags(), c.flags) << c.a << " " << c.b;
    }
}

TEST_F(Combinatorics, CombinationEdges) {
    // The 2000 rows must be exact and free of flags, which rules out going through 2000!. For R =
    // 2 the value is 2000 * 1999 / 2 = 1999000.
    const PairCase cases[] = {
        {5, 2, v(10), 0},
        {5, 5, v(1), 0},
        {5, 0, v(1), 0},
        {3, 5, tt::default_nan(), 0},
        {2000, 1, v(2000), 0},
        {2000, 2, v(1999000), 0},
        {2000, 1999, v(2000), 0},
        // C(20000, 10000) is about 2^19990.
        {20000, 10000, tt::pos_inf(), OE | PE},
    };
    for (const PairCase &c : cases) {
        tt::fpu_clear();
        Ext80 a = v(c.a), b = v(c.b), d = garbage();
        EXPECT_EQ(tenreal_combination(&a, &b, &d), &d);
        EXPECT_EQ(d, c.expected) << c.a << " " << c.b;
        EXPECT_EQ(tt::fpu_flags(), c.flags) << c.a << " " << c.b;
    }
    // R = 0 answers 1 without looking at n, infinities and unsupported
    // encodings included.
    const Ext80 ns[] = {tt::pos_inf(), tt::neg_inf(), ext(0x4000, 0x4000000000000000ull)};
    for (const Ext80 &n : ns) {
        tt::fpu_clear();
        // R = 0.4 is cut to 0 and accounts for the PE. Since PE must be the only flag, n cannot
        // have entered the arithmetic: the unsupported encoding would add IE.
        Ext80 z = v(0.4L), d;
        tenreal_combination(&n, &z, &d);
        EXPECT_EQ(d, v(1));
        EXPECT_EQ(tt::fpu_flags(), PE) << n;
    }
}

TEST_F(Combinatorics, GcdAndLcmTables) {
    // Signs and fractions are dropped before the algorithm runs, so -12 and 18.9 behave as 12 and
    // 18. The last row has an lcm of 3 * 2^63, too large for a 64-bit integer but exact in this
    // format.
    const struct {
        long double a, b, gcd, lcm;
    } cases[] = {
        {12, 18, 6, 36}, {0, 7, 7, 0},        {7, 0, 7, 0},     {-12, 18.9L, 6, 36},
        {4, 6, 2, 12},   {5, 0, 5, 0},        {0, 5, 5, 0},     {-4, 6.5L, 2, 12},
        {1, 1, 1, 1},    {0x1p63L, 3, 1, 0x3p63L},
    };
    for (const auto &c : cases) {
        Ext80 a = v(c.a), b = v(c.b), g = garbage(), l = garbage();
        EXPECT_EQ(tenreal_gcm(&a, &b, &g), &g);
        EXPECT_EQ(tenreal_lcm(&a, &b, &l), &l);
        EXPECT_EQ(g, v(c.gcd)) << c.a << " " << c.b;
        EXPECT_EQ(l, v(c.lcm)) << c.a << " " << c.b;
    }
    // Both operands exceed the 64-bit integer range, so the remainders have to be taken in
    // floating point. Either order must give the same answer.
    Ext80 a = tr::pow2(70), b = tr::pow2(65), g;
    tenreal_gcm(&a, &b, &g);
    EXPECT_EQ(g, tr::pow2(65));
    tenreal_gcm(&b, &a, &g);
    EXPECT_EQ(g, tr::pow2(65));
    // Zero with zero: the gcd is 0, the lcm 0 / 0.
    Ext80 z = v(0), l;
    tenreal_gcm(&z, &z, &g);
    EXPECT_EQ(g, v(0));
    tt::fpu_clear();
    tenreal_lcm(&z, &z, &l);
    EXPECT_EQ(l, tt::indefinite());
    EXPECT_EQ(tt::fpu_flags(), IE);
}

TEST_F(Combinatorics, GcdAndLcmOfRandomIntegersMatchGmp) {
    // The fixed seed makes a failing pair reproducible.
    std::mt19937_64 rng(20261231);
    mpz_t za, zb, zg, zl;
    mpz_inits(za, zb, zg, zl, nullptr);
    for (int i = 0; i < 2000; ++i) {
        // 64-bit operands for the gcd; 32-bit ones keep the lcm's product exact.
        const uint64_t x = rng() | 1, y = rng() >> (i % 40);
        const uint64_t common = rng() >> 52;
        // 52 bits times a 12-bit common factor cannot overflow 64 bits. The shared factor makes
        // gcds above 1 frequent, and the varying shift of y gives operands of unequal size. A
        // common factor of 0 makes both operands 0, which is a valid case for the gcd.
        const uint64_t a64 = (x >> 12) * common, b64 = (y >> 12) * common;
        tr::set_u64(za, a64);
        tr::set_u64(zb, b64);
        mpz_gcd(zg, za, zb);
        Ext80 a = tr::from_mpz(za), b = tr::from_mpz(zb), g;
        tenreal_gcm(&a, &b, &g);
        ASSERT_EQ(g, tr::from_mpz(zg)) << a64 << " " << b64;
        const uint32_t c32 = uint32_t(rng() >> 48) + 1;
        // Each factor is at most 2^16, so each operand is at most 2^32 and their product at most
        // 2^64, which the significand holds exactly. Adding 1 keeps zeros out, as the lcm of two
        // zeros is invalid.
        const uint64_t a32 = ((rng() >> 48) + 1) * c32, b32 = ((rng() >> 48) + 1) * c32;
        tr::set_u64(za, a32);
        tr::set_u64(zb, b32);
        mpz_lcm(zl, za, zb);
        a = tr::from_mpz(za);
        b = tr::from_mpz(zb);
        Ext80 l;
        tenreal_lcm(&a, &b, &l);
        ASSERT_EQ(l, tr::from_mpz(zl)) << a32 << " " << b32;
    }
    mpz_clears(za, zb, zg, zl, nullptr);
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Combinatorics, GcdWithInfinities) {
    // An infinity and 0: no remainder of the infinity is taken.
    Ext80 inf = tt::pos_inf(), z = v(0), three = v(3), d;
    tenreal_gcm(&inf, &z, &d);
    EXPECT_EQ(d, tt::pos_inf());
    tenreal_gcm(&z, &inf, &d);
    EXPECT_EQ(d, tt::pos_inf());
    EXPECT_EQ(tt::fpu_flags(), 0);
    // Otherwise the remainder of the infinity is invalid and ends the loop
    // with that NaN; the lcm follows.
    const Ext80 *orders[][2] = {{&inf, &three}, {&three, &inf}};
    // Both orders end the same way: 3 modulo infinity is still 3, and the swapped step then takes
    // the remainder of infinity.
    for (auto &o : orders) {
        tt::fpu_clear();
        tenreal_gcm(o[0], o[1], &d);
        EXPECT_EQ(d, tt::indefinite());
        EXPECT_EQ(tt::fpu_flags(), IE);
        tt::fpu_clear();
        tenreal_lcm(o[0], o[1], &d);
        EXPECT_EQ(d, tt::indefinite());
        EXPECT_EQ(tt::fpu_flags(), IE);
    }
}

// Covers the destination as first operand, as second operand and as the sole one. The functions
// must finish reading their arguments before they store.
TEST_F(Combinatorics, DestinationMayBeAnArgument) {
    Ext80 n = v(6), r = v(2);
    tenreal_combination(&n, &r, &n);
    EXPECT_EQ(n, v(15));
    Ext80 a = v(12), b = v(18);
    tenreal_lcm(&a, &b, &b);
    EXPECT_EQ(b, v(36));
    Ext80 x = v(4);
    tenreal_fact(&x, &x);
    EXPECT_EQ(x, v(24));
}

TEST_F(Combinatorics, NanArgumentsAreScreened) {
    const Ext80 q = tt::qnan(0x77), s = tt::snan(0x55, true), five = v(5);
    using Binary = Ext80 *(TENREAL_CALL *)(const Ext80 *, const Ext80 *, Ext80 *);
    const Binary fns[] = {tenreal_permutation, tenreal_combination, tenreal_gcm, tenreal_lcm};
    for (Binary f : fns) {
        Ext80 d = garbage();
        tt::fpu_clear();
        f(&q, &five, &d);
        // A quiet NaN passes through with its payload intact and raises nothing.
        EXPECT_EQ(d, q);
        EXPECT_EQ(tt::fpu_flags(), 0);
        // A signalling NaN after a quiet one wins, quieted.
        f(&q, &s, &d);
        EXPECT_EQ(d, tt::qnan(0x55, true));
        EXPECT_EQ(tt::fpu_flags(), IE);
    }
    Ext80 d = garbage();
    tt::fpu_clear();
    tenreal_fact(&q, &d);
    EXPECT_EQ(d, q);
    EXPECT_EQ(tt::fpu_flags(), 0);
    // Unmasked, the trap comes after the destination holds the quiet NaN.
    tenreal_guard_trap trap{};
    // Refilled so that the final comparison proves a store by the trapping call. This is the
    // reverse of the overflow trap, which leaves the destination alone.
    d = garbage();
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(kMasked & ~IE);
            tenreal_fact(&s, &d);
        },
        &trap));
    EXPECT_TRUE(trap.flags & IE);
    EXPECT_EQ(d, tt::qnan(0x55, true));
}

TEST_F(Combinatorics, PrecisionControlAppliesToTheProducts) {
    // 25! needs 64 significant bits; under 53-bit precision it rounds.
    tt::fpu_load_control(0x027F);
    Ext80 x = v(25), d;
    tenreal_fact(&x, &d);
    tr::Big ref;
    mpfr_fac_ui(ref, 25, MPFR_RNDN);
    EXPECT_NE(d, factorial_of(25));
    // Each of the up to 25 products is off by at most half a unit of a 53-bit significand, a
    // relative 2^-53.
    EXPECT_LT(tr::rel_error(d, ref), 25 * 0x1p-53);
    EXPECT_TRUE(tt::fpu_flags() & PE);
    (void)ZE;
}

}  // namespace

namespace {

// The figures tenreal.h states, over random pairs (N, R), N from 26 to
// 1754 (TENREAL_TOOLKIT_POINTS pairs, CI-sized by default).
TEST_F(Combinatorics, StatedFiguresHold) {
    const char *s = std::getenv("TENREAL_TOOLKIT_POINTS");
    const int n_pairs = s ? std::atoi(s) : 3000;
    std::mt19937_64 g(1754);
    mpz_t z, w;
    mpz_inits(z, w, nullptr);
    double worst_c = 0, worst_p = 0;
    for (int i = 0; i < n_pairs; ++i) {
        // The remainder spans 0 to 1728, so n covers 26 to 1754 inclusive, and r covers 0 to n
        // inclusive. n is drawn before r, so swapping the two would change the sequence of pairs.
        const unsigned n = 26 + unsigned(g() % 1729), r = unsigned(g() % (n + 1));
        Ext80 nn = v(n), rr = v(r), p, c;
        tenreal_permutation(&nn, &rr, &p);
        tenreal_combination(&nn, &rr, &c);
        tr::Big ref;
        mpz_bin_uiui(z, n, r);
        mpfr_set_z(ref, z, MPFR_RNDN);
        worst_c = std::max(worst_c, tr::rel_error(c, ref));
        mpz_fac_ui(z, n);
        mpz_fac_ui(w, n - r);
        mpz_divexact(z, z, w);
        mpfr_set_z(ref, z, MPFR_RNDN);
        worst_p = std::max(worst_p, tr::rel_error(p, ref));
    }
    mpz_clears(z, w, nullptr);
    std::printf("[ stated ] permutation %.3g (stated 1.1e-18), combination %.3g (stated 1.8e-18), %d pairs\n",
                worst_p, worst_c, n_pairs);
    // In units of 2^-64 the limits are about 20 for permutations and 33 for combinations, a little
    // looser than those of the sweep above. The same figures are repeated in the printed text and
    // must be changed together.
    EXPECT_LE(worst_p, 1.1e-18);
    EXPECT_LE(worst_c, 1.8e-18);
    RecordProperty("permutation_rel", tr::measured(worst_p));
    RecordProperty("combination_rel", tr::measured(worst_c));
}

}  // namespace
