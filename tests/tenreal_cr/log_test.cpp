// SPDX-License-Identifier: MIT
// tenreal_cr_log, _log2, _log10 and _log1p against MPFR under all 12
// precision and rounding pairs (cr_driver.h): the special values, every
// exact case, the kernel's table bins and thresholds, published and searched
// hard cases, and random arguments over the whole domain (TENREAL_CR_RANDOM
// per function per pair; a CI-sized count by default; TENREAL_CR_HARD=all
// runs every entry of the long published lists instead of a stride).
#include <cstdlib>
#include <string>
#include <vector>

#include "cr_driver.h"
#include "mpfr_ext.h"
#include "tenreal_cr.h"

namespace {

using MpUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Fn {
    const char *name;
    crt::Unary f;
    MpUnary mp;
    bool is_log1p;
};

const Fn kLog{"log", tenreal_cr_log, mpfr_log, false};
const Fn kLog2{"log2", tenreal_cr_log2, mpfr_log2, false};
const Fn kLog10{"log10", tenreal_cr_log10, mpfr_log10, false};
const Fn kLog1p{"log1p", tenreal_cr_log1p, mpfr_log1p, true};
const Fn *const kAll[] = {&kLog, &kLog2, &kLog10, &kLog1p};

// The library's module for the trap checks: an address taken at run time
// (a static table's on Windows is the executable's import thunk).
const void *module() { return reinterpret_cast<const void *>(&tenreal_cr_log); }

bool is_denormal(const Ext80 &x) { return (tt::se_of(x) & 0x7FFF) == 0 && tt::sig_of(x) != 0; }

// The exact answer for a finite operand, from MPFR; special results (the
// domain's ends, zeros) as the functions' contract gives them.
void truth(const Fn &fn, const Ext80 &x, crt::Truth &t) {
    if (crt::nan_truth(x, t)) return;
    const uint16_t se = tt::se_of(x);
    const bool neg = (se & 0x8000) != 0;
    if ((se & 0x7FFF) == 0x7FFF) {  // infinities
        if (neg) t.set_special(tt::indefinite(), TENREAL_SW_IE);
        else t.set_special(tt::pos_inf(), 0);
        return;
    }
    tt::Mp xv(64), y(96);
    if (tt::sig_of(x) == 0) {  // zeros
        if (fn.is_log1p) t.set_special(x, 0);
        else t.set_special(tt::neg_inf(), TENREAL_SW_ZE);
        return;
    }
    crt::mpfr_of(xv, x);
    if (fn.is_log1p ? mpfr_cmp_si(xv, -1) < 0 : neg) {
        t.set_special(tt::indefinite(), TENREAL_SW_IE);  // domain error: no DE
        return;
    }
    if (fn.is_log1p && mpfr_cmp_si(xv, -1) == 0) {
        t.set_special(tt::neg_inf(), TENREAL_SW_ZE);
        return;
    }
    t.denormal_operand = is_denormal(x);
    const int ternary = fn.mp(y, xv, MPFR_RNDZ);
    if (mpfr_zero_p(y)) {
        t.set_special(tt::pos_zero(), 0);  // log_b(1)
        t.denormal_operand = false;
        return;
    }
    crt::exact_from_toward_zero(t.z, y, ternary);
}

void check(crt::Checker &c, const Fn &fn, const Ext80 &x, bool all_masks) {
    crt::Truth t;
    truth(fn, x, t);
    if (all_masks) c.unary(fn.f, x, t);
    else c.unary_masked(fn.f, x, t);
}

Ext80 value(long double v) { return tt::from_ld(v); }

// Every stride-th entry of a long list by default (CI), every entry when
// TENREAL_CR_HARD=all.
size_t hard_stride(size_t fallback) {
    const char *s = std::getenv("TENREAL_CR_HARD");
    return s && std::string(s) == "all" ? 1 : fallback;
}

using CrLog = FpuTest;

TEST_F(CrLog, SpecialValues) {
    const std::vector<Ext80> xs = {
        tt::pos_zero(), tt::neg_zero(), tt::pos_inf(), tt::neg_inf(), tt::one(), value(-1.0L), value(-0.5L),
        value(-2.0L), tt::ext(0x8000, 1),               // -smallest denormal: domain error, IE alone
        tt::ext(0x0000, 1), tt::ext(0x0000, 0x7FFFFFFFFFFFFFFFull),  // denormals: DE first
        tt::ext(0x0000, 0x8000000000000000ull),  // pseudo-denormal
        tt::qnan(0x1234), tt::qnan(7, true), tt::snan(0x99), tt::snan(1, true), tt::default_nan(),
        tt::indefinite(), tt::ext(0x3FFF, 0x4000000000000000ull),  // unnormal
        tt::ext(0x4000, 0), tt::ext(0x7FFF, 0),                     // pseudo-zero, pseudo-infinity
        tt::ext(0x7FFF, 0x4000000000000000ull),                     // pseudo-NaN
        value(-0x1p-16000L), value(0x1p16383L),
    };
    for (const Fn *fn : kAll) {
        crt::Checker c(std::string(fn->name) + " special", module());
        for (const Ext80 &x : xs) check(c, *fn, x, true);
    }
}

TEST_F(CrLog, ExactResults) {
    // log2(2^k) = k for every k, log10(10^k) = k, no PE; the ones next to
    // them are inexact
    crt::Checker c2("log2 exact", module());
    for (int k = -16445; k <= 16383; k += (k < -16300 || (k > -80 && k < 80) || k > 16300) ? 1 : 37) {
        const Ext80 x = k >= -16382 ? tt::ext(uint16_t(k + 16383), 0x8000000000000000ull)
                                    : tt::ext(0, uint64_t{1} << (k + 16445));
        check(c2, kLog2, x, k % 7 == 0);
    }
    crt::Checker c10("log10 exact", module());
    long double p = 1.0L;
    for (int k = 0; k <= 30; ++k, p *= 10.0L) {  // 10^28 .. 10^30 are rounded: inexact
        const Ext80 x = value(p);
        check(c10, kLog10, x, true);
        check(c10, kLog10, tt::ext(tt::se_of(x), tt::sig_of(x) + 1), false);
        check(c10, kLog10, tt::ext(tt::se_of(x), tt::sig_of(x) - 1), false);
    }
}

// Every bin of the reduction tables at its edges, the near-1 thresholds and
// log1p's ranges, each at the boundary and a unit either side.
TEST_F(CrLog, TableBinsAndThresholds) {
    std::vector<Ext80> xs;
    auto around = [&](const Ext80 &x) {
        xs.push_back(x);
        xs.push_back(tt::ext(tt::se_of(x), tt::sig_of(x) + 1));
        if (tt::sig_of(x) != 0x8000000000000000ull) xs.push_back(tt::ext(tt::se_of(x), tt::sig_of(x) - 1));
    };
    for (uint64_t i = 0; i < 256; ++i) {
        around(tt::ext(0x3FFF, 0x8000000000000000ull | (i << 55)));  // level-1 bins of [1, 2)
        around(tt::ext(0x3FFE, 0x8000000000000000ull | (i << 55)));  // of [1/2, 1)
    }
    // level-2 bins: z1 near the multiples of 2^-16 within the first bins
    for (uint64_t j = 0; j < 160; ++j) around(tt::ext(0x3FFF, 0x8000000000000000ull | (j << 47)));
    // log of x within 2^-18 of 1, and log1p's thresholds
    for (int s : {17, 18, 19, 45, 46, 63}) {
        around(tt::ext(0x3FFF, 0x8000000000000000ull | (uint64_t{1} << (63 - s))));
        around(tt::ext(0x3FFE, 0 - (uint64_t{1} << (64 - s))));
    }
    for (int e : {-70, -69, -68, -20, -19, -18, -1, 0, 1, 62, 63, 64, 65, 126, 127, 128, 129, 16383})
        for (uint16_t sign : {uint16_t(0), uint16_t(0x8000)})
            if (!(sign && e >= 0)) around(tt::ext(uint16_t(sign | (e + 16383)), 0x8000000000000000ull));
    around(tt::ext(0xBFFE, 0xFFFFFFFFFFFFFFFFull));  // log1p of -1 + 2^-64
    for (const Fn *fn : kAll) {
        crt::Checker c(std::string(fn->name) + " bins", module());
        for (size_t k = 0; k < xs.size(); ++k) check(c, *fn, xs[k], k % 5 == 0);
    }
}

TEST_F(CrLog, PublishedHardCases) {
    // CORE-MATH's worst cases of log2 (tests/tenreal_cr/data/README.md)
    crt::Checker c("log2 hard cases", module());
    const std::vector<Ext80> xs = crt::read_cases("log2l.wc");
    EXPECT_GT(xs.size(), 30000u);
    const size_t stride = hard_stride(8);
    for (size_t k = 0; k < xs.size(); k += stride) check(c, kLog2, xs[k], k % (64 * stride) == 0);
}

TEST_F(CrLog, SearchedHardCases) {
    // arguments whose value lies close to a rounding boundary of 64, 53 or
    // 24 bits, from the random search of tests/tenreal_cr/data/README.md
    for (const Fn *fn : kAll) {
        crt::Checker c(std::string(fn->name) + " searched", module());
        const std::vector<Ext80> xs = crt::read_cases(std::string(fn->name) + "_hard.txt");
        EXPECT_GT(xs.size(), 100u) << fn->name;
        for (size_t k = 0; k < xs.size(); ++k) check(c, *fn, xs[k], k % 8 == 0);
    }
}

TEST_F(CrLog, Random) {
    const long n = crt::random_count(3000);
    std::mt19937_64 rng(20250105);
    for (const Fn *fn : kAll) {
        crt::Checker c(std::string(fn->name) + " random", module());
        for (long k = 0; k < n; ++k) {
            Ext80 x;
            const unsigned kind = static_cast<unsigned>(rng() % 8);
            if (!fn->is_log1p) {
                if (kind < 3) {
                    x = crt::random_normal(rng, -16382, 16383, 0);
                } else if (kind < 6) {  // 1 +- a random small offset
                    const uint64_t d = rng() >> (1 + rng() % 63);
                    x = (kind & 1) ? tt::ext(0x3FFF, 0x8000000000000000ull | d)
                                   : tt::ext(0x3FFE, 0xFFFFFFFFFFFFFFFFull - d);
                } else if (kind == 6) {
                    x = tt::ext(0, rng() >> (rng() % 64));  // denormals
                } else {
                    x = crt::random_normal(rng, -70, 70, 0);
                }
            } else {
                if (kind < 3) x = crt::random_normal(rng, -80, 130, -1);
                else if (kind < 5) x = crt::random_normal(rng, -16382, 16383, 0);
                else if (kind == 5) x = crt::random_normal(rng, -16382, -1, 1);
                else if (kind == 6) x = tt::ext(uint16_t((rng() & 1) ? 0x8000 : 0), rng() >> (rng() % 64));
                else x = crt::random_normal(rng, -30, -1, -1);
                if ((tt::se_of(x) & 0x8000) && (tt::se_of(x) & 0x7FFF) >= 0x3FFF) x = tt::ext(0xBFFE, tt::sig_of(x));
            }
            check(c, *fn, x, k % 16 == 0);
        }
    }
}

// dst may be the operand.
TEST_F(CrLog, ResultOverwritesOperand) {
    for (const Fn *fn : kAll) {
        Ext80 x = value(3.0L);
        crt::Truth t;
        truth(*fn, x, t);
        Ext80 want;
        fn->f(&x, &want);
        EXPECT_EQ(fn->f(&x, &x), &x);
        EXPECT_TRUE(tt::same_bits(x, want)) << fn->name;
    }
}

}  // namespace
