// SPDX-License-Identifier: MIT
// tenreal_cr_cbrt and tenreal_cr_hypot against MPFR under all 12 precision
// and rounding pairs (cr_driver.h): special values, exact results (cubes,
// Pythagorean triples), the kernels' start-table bins and branches,
// CORE-MATH's cbrt worst cases, and random arguments (TENREAL_CR_RANDOM per
// function per pair; TENREAL_CR_HARD=all for every entry of the long list).
#include <cstdlib>
#include <string>
#include <vector>

#include "cr_driver.h"
#include "mpfr_ext.h"
#include "pair_cases.h"
#include "tenreal_cr.h"

namespace {

bool is_denormal(const Ext80 &x) { return (tt::se_of(x) & 0x7FFF) == 0 && tt::sig_of(x) != 0; }
bool is_inf(const Ext80 &x) { return (tt::se_of(x) & 0x7FFF) == 0x7FFF && tt::sig_of(x) == 0x8000000000000000ull; }
bool is_zero(const Ext80 &x) { return (tt::se_of(x) & 0x7FFF) == 0 && tt::sig_of(x) == 0; }
bool signals(const Ext80 &x) {
    const unsigned e = tt::se_of(x) & 0x7FFF;
    const uint64_t s = tt::sig_of(x);
    if (e != 0 && !(s & 0x8000000000000000ull)) return true;                    // unsupported
    return e == 0x7FFF && (s << 1) != 0 && !(s & 0x4000000000000000ull);         // signalling
}

size_t hard_stride(size_t fallback) {
    const char *s = std::getenv("TENREAL_CR_HARD");
    return s && std::string(s) == "all" ? 1 : fallback;
}

void cbrt_truth(const Ext80 &x, crt::Truth &t) {
    if (crt::nan_truth(x, t)) return;
    if (is_inf(x) || is_zero(x)) {
        t.set_special(x, 0);
        return;
    }
    tt::Mp xv(64), y(96);
    crt::mpfr_of(xv, x);
    t.denormal_operand = is_denormal(x);
    crt::exact_from_toward_zero(t.z, y, mpfr_cbrt(y, xv, MPFR_RNDZ));
}

void hypot_truth(const Ext80 &x, const Ext80 &y, crt::Truth &t) {
    if (!signals(x) && !signals(y) && (is_inf(x) || is_inf(y))) {
        t.set_special(tt::pos_inf(), 0);
        return;
    }
    if (crt::nan_truth2(x, y, t)) return;
    t.denormal_operand = is_denormal(x) || is_denormal(y);
    if (is_zero(x) && is_zero(y)) {
        t.set_special(tt::pos_zero(), 0);
        t.denormal_operand = false;
        return;
    }
    tt::Mp a(64), b(64), h(96);
    crt::mpfr_of(a, x);
    crt::mpfr_of(b, y);
    crt::exact_from_toward_zero(t.z, h, mpfr_hypot(h, a, b, MPFR_RNDZ));
}

void check_cbrt(crt::Checker &c, const Ext80 &x, bool all_masks) {
    crt::Truth t;
    cbrt_truth(x, t);
    if (all_masks) c.unary(tenreal_cr_cbrt, x, t);
    else c.unary_masked(tenreal_cr_cbrt, x, t);
}

void check_hypot(crt::Checker &c, const Ext80 &x, const Ext80 &y, bool all_masks) {
    crt::Truth t;
    hypot_truth(x, y, t);
    if (all_masks) {
        c.binary(tenreal_cr_hypot, x, y, t);
    } else {
        c.check("x=" + tt::hex(x) + " y=" + tt::hex(y), t, [&](Ext80 *dst) { tenreal_cr_hypot(&x, &y, dst); }, true);
    }
}

Ext80 value(long double v) { return tt::from_ld(v); }
Ext80 negated(const Ext80 &x) { return tt::ext(uint16_t(tt::se_of(x) ^ 0x8000), tt::sig_of(x)); }

// An exact integer v (below 2^64) times 2^e as an Ext80 (a normal value).
Ext80 scaled(uint64_t v, int e) {
    const int lz = __builtin_clzll(v);
    return tt::ext(uint16_t(e + 63 - lz + 16383), v << lz);
}

const std::vector<Ext80> &odd_operands() {
    static const std::vector<Ext80> xs = {
        tt::qnan(0x1234), tt::qnan(7, true), tt::snan(0x99), tt::snan(1, true), tt::default_nan(),
        tt::indefinite(), tt::ext(0x3FFF, 0x4000000000000000ull), tt::ext(0x4000, 0), tt::ext(0x7FFF, 0),
        tt::ext(0x7FFF, 0x4000000000000000ull), tt::ext(0x0000, 1), tt::ext(0x8000, 0x7FFFFFFFFFFFFFFFull),
        tt::ext(0x0000, 0x8000000000000000ull), tt::pos_zero(), tt::neg_zero(), tt::pos_inf(), tt::neg_inf(),
        tt::one(), value(-8.0L), value(0x1p16383L), value(-0x1p-16382L),
    };
    return xs;
}

using CrRoots = FpuTest;

TEST_F(CrRoots, CbrtSpecialAndExact) {
    crt::Checker c("cbrt special and exact", reinterpret_cast<const void *>(tenreal_cr_cbrt));
    for (const Ext80 &x : odd_operands()) check_cbrt(c, x, true);
    // exact cubes: every c^3 2^3k for odd c < 2^10, and large odd c up to
    // the 21 bits a cube in 64 bits allows, both signs, every exponent class
    std::mt19937_64 rng(3);
    for (uint64_t k = 1; k < 1024; k += 2) {
        const Ext80 x = scaled(k * k * k, 3 * static_cast<int>(rng() % 2000) - 3000);
        check_cbrt(c, k % 3 == 0 ? negated(x) : x, k % 31 == 1);
    }
    for (int i = 0; i < 300; ++i) {
        const uint64_t k = (rng() >> 43) | 1;  // < 2^21
        check_cbrt(c, scaled(k * k * k, 3 * static_cast<int>(rng() % 10000) - 15000), i % 16 == 0);
    }
    // powers of two (exact when the exponent is a multiple of 3), denormals too
    for (int e = -16445; e <= 16383; e += (e > -16400 && e < 16340) ? 29 : 1) {
        const Ext80 x = e >= -16382 ? tt::ext(uint16_t(e + 16383), 0x8000000000000000ull)
                                    : tt::ext(0, uint64_t{1} << (e + 16445));
        check_cbrt(c, x, false);
    }
}

TEST_F(CrRoots, CbrtStartTableBins) {
    // each bin of the Newton start table (r = exponent mod 3, 7 bits of m),
    // at its ends and a unit beside them
    crt::Checker c("cbrt bins", reinterpret_cast<const void *>(tenreal_cr_cbrt));
    for (int r = 0; r < 3; ++r)
        for (uint64_t i = 0; i <= 128; ++i) {
            const uint64_t sig = i == 128 ? ~uint64_t{0} : 0x8000000000000000ull | (i << 56);
            for (uint64_t d : {uint64_t{0}, uint64_t{1}})
                check_cbrt(c, tt::ext(uint16_t(16383 + r - 3), i == 128 ? sig - d : sig + d), i % 16 == 0);
        }
}

TEST_F(CrRoots, CbrtPublishedHardCases) {
    crt::Checker c("cbrt hard cases", reinterpret_cast<const void *>(tenreal_cr_cbrt));
    const std::vector<Ext80> xs = crt::read_cases("cbrtl.wc");
    EXPECT_GT(xs.size(), 90000u);
    const size_t stride = hard_stride(32);
    for (size_t k = 0; k < xs.size(); k += stride) check_cbrt(c, xs[k], k % (64 * stride) == 0);
}

TEST_F(CrRoots, CbrtRandom) {
    const long n = crt::random_count(3000);
    std::mt19937_64 rng(20250106);
    crt::Checker c("cbrt random", reinterpret_cast<const void *>(tenreal_cr_cbrt));
    for (long k = 0; k < n; ++k) {
        const Ext80 x = k % 8 == 7 ? tt::ext(uint16_t((rng() & 1) << 15), rng() >> (rng() % 64))
                                   : crt::random_normal(rng, -16382, 16383);
        check_cbrt(c, x, k % 16 == 0);
    }
}

TEST_F(CrRoots, HypotSpecialValues) {
    crt::Checker c("hypot special", reinterpret_cast<const void *>(tenreal_cr_hypot));
    const std::vector<Ext80> &xs = odd_operands();
    for (const Ext80 &x : xs)
        for (const Ext80 &y : xs) check_hypot(c, x, y, true);
    // hypot(x, 0) is |x| rounded to the precision (a 64-bit x: PE at 24 bits)
    for (const Ext80 &x : {value(3.0L), tt::ext(0xC123, 0xFFFFFFFFFFFFFFFFull), tt::ext(0x0000, 0x0000000123456789ull)})
        for (const Ext80 &z : {tt::pos_zero(), tt::neg_zero()}) {
            check_hypot(c, x, z, true);
            check_hypot(c, z, x, true);
        }
}

TEST_F(CrRoots, HypotExact) {
    // Pythagorean triples (a^2 - b^2, 2ab, a^2 + b^2), scaled, any order and
    // signs: no PE where the hypotenuse fits the precision
    crt::Checker c("hypot exact", reinterpret_cast<const void *>(tenreal_cr_hypot));
    std::mt19937_64 rng(5);
    for (int i = 0; i < 400; ++i) {
        uint64_t a = (rng() >> (34 + rng() % 28)) | 2, b = (rng() >> (35 + rng() % 28)) + 1;
        if (a <= b) a = b + 1;
        const int e = static_cast<int>(rng() % 32000) - 16000;
        Ext80 p = scaled(a * a - b * b, e), q = scaled(2 * a * b, e);
        if (rng() & 1) p = negated(p);
        if (rng() & 1) std::swap(p, q);
        check_hypot(c, p, q, i % 8 == 0);
    }
    check_hypot(c, value(3.0L), value(-4.0L), true);
}

TEST_F(CrRoots, HypotRangesAndBranches) {
    crt::Checker c("hypot ranges", reinterpret_cast<const void *>(tenreal_cr_hypot));
    std::mt19937_64 rng(7);
    // every exponent difference around the kernel's far branch (35), equal
    // exponents with either significand larger, overflow, denormal results
    for (int d = 0; d <= 70; ++d)
        for (int i = 0; i < 12; ++i) {
            const int e = static_cast<int>(rng() % 200) - 100;
            const Ext80 x = crt::random_normal(rng, e, e), y = crt::random_normal(rng, e - d, e - d);
            check_hypot(c, x, y, i == 0);
            check_hypot(c, y, x, false);
        }
    const Ext80 big = tt::ext(0x7FFE, 0xFFFFFFFFFFFFFFFFull);
    for (const Ext80 &y : {big, tt::ext(0x7FFE, 0xB504F333F9DE6484ull), tt::ext(0x7FFD, 0x8000000000000000ull)})
        check_hypot(c, big, y, true);  // overflows (OE) by the precision and direction
    for (int i = 0; i < 200; ++i) {
        const Ext80 x = tt::ext(0, rng() >> (rng() % 64)), y = tt::ext(0, rng() >> (rng() % 64));
        check_hypot(c, x, y, i % 8 == 0);  // denormal results, UE by the rounding
        check_hypot(c, crt::random_normal(rng, -16382, -16370), x, false);
    }
}

TEST_F(CrRoots, HypotPublishedCases) {
    // the first part of CORE-MATH's hypotl.wc: overflow thresholds, results
    // next to 1, a midpoint, special and extremal pairs, denormal results
    // rounding to the smallest normal (tests/tenreal_cr/data/README.md)
    crt::Checker c("hypot hypotl.wc", reinterpret_cast<const void *>(tenreal_cr_hypot));
    const auto pairs = crt::read_pairs("hypotl.wc");
    EXPECT_GT(pairs.size(), 300u);
    for (size_t k = 0; k < pairs.size(); ++k) check_hypot(c, pairs[k].first, pairs[k].second, k % 4 == 0);
}

TEST_F(CrRoots, HypotRandom) {
    const long n = crt::random_count(3000);
    std::mt19937_64 rng(20250107);
    crt::Checker c("hypot random", reinterpret_cast<const void *>(tenreal_cr_hypot));
    for (long k = 0; k < n; ++k) {
        const Ext80 x = crt::random_normal(rng, -16382, 16383);
        const int ex = (tt::se_of(x) & 0x7FFF) - 16383;
        const Ext80 y = k % 2 ? crt::random_normal(rng, -16382, 16383)
                              : crt::random_normal(rng, std::max(-16382, ex - 40), std::min(16383, ex + 3));
        check_hypot(c, x, y, k % 16 == 0);
    }
}

}  // namespace
