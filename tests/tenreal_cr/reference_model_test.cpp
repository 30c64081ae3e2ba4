// SPDX-License-Identifier: MIT
// The tests' model of the unit (harness/cr_model.h) against the unit
// itself: FADD, FMUL and FDIV of exact operands under all 12 precision and
// rounding pairs, masked, unmasked and with only precision masked, over
// results in every range (normal, the bottom of the normal range, every
// denormal binade, below the denormals, overflow), exact and inexact, and
// the boundaries themselves (midpoints, tininess near 2^-16382, the
// largest values).  The tests of the functions trust the model only
// because of this test.
#include <random>

#include "cr_driver.h"

namespace {

using Op = void (*)(const Ext80 *, const Ext80 *, Ext80 *);

void unit_add(const Ext80 *a, const Ext80 *b, Ext80 *d) {
    asm volatile("fldt %1\n\tfldt %2\n\tfaddp\n\tfstpt %0" : "=m"(*d) : "m"(*a), "m"(*b));
}
void unit_mul(const Ext80 *a, const Ext80 *b, Ext80 *d) {
    asm volatile("fldt %1\n\tfldt %2\n\tfmulp\n\tfstpt %0" : "=m"(*d) : "m"(*a), "m"(*b));
}
void unit_div(const Ext80 *a, const Ext80 *b, Ext80 *d) {
    asm volatile("fldt %1\n\tfldt %2\n\tfdivrp\n\tfstpt %0" : "=m"(*d) : "m"(*a), "m"(*b));
}

enum class Kind { add, mul, div };

// The exact result of a op b into t (false when it is zero: no rounding).
bool truth_of(Kind k, const Ext80 &a, const Ext80 &b, crt::Truth &t) {
    mpfr_t x, y;
    mpfr_inits2(64, x, y, static_cast<mpfr_ptr>(nullptr));
    crt::mpfr_of(x, a);
    crt::mpfr_of(y, b);
    bool nonzero = true;
    if (k == Kind::add) {
        mpfr_set_prec(t.z, 33000);  // any two finite values sum exactly
        EXPECT_EQ(mpfr_add(t.z, x, y, MPFR_RNDN), 0);
        nonzero = !mpfr_zero_p(t.z);
    } else if (k == Kind::mul) {
        mpfr_set_prec(t.z, 128);
        EXPECT_EQ(mpfr_mul(t.z, x, y, MPFR_RNDN), 0);
    } else {
        mpfr_t q;
        mpfr_init2(q, 128);
        const int ternary = mpfr_div(q, x, y, MPFR_RNDZ);
        crt::exact_from_toward_zero(t.z, q, ternary);
        mpfr_clear(q);
    }
    mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
    return nonzero;
}

void check_op(crt::Checker &c, Kind k, const Ext80 &a, const Ext80 &b) {
    crt::Truth t;
    if (!truth_of(k, a, b, t)) return;
    const Op op = k == Kind::add ? unit_add : k == Kind::mul ? unit_mul : unit_div;
    const char *name = k == Kind::add ? " + " : k == Kind::mul ? " * " : " / ";
    c.check(tt::hex(a) + name + tt::hex(b), t, [&](Ext80 *dst) { op(&a, &b, dst); });
}

Ext80 normal(bool neg, int e, uint64_t sig) { return tt::ext(uint16_t((neg ? 0x8000 : 0) | (e + 16383)), sig); }

// A significand with its top `bits` bits random (the rest zero), so that
// products and sums are often exact or midpoints.
uint64_t short_sig(std::mt19937_64 &rng, unsigned bits) {
    const uint64_t r = rng() | 0x8000000000000000ull;
    return bits >= 64 ? r : r & ~((1ull << (64 - bits)) - 1);
}

using ReferenceModel = FpuTest;

TEST_F(ReferenceModel, ProductsOverEveryRange) {
    crt::Checker c("FMUL", reinterpret_cast<const void *>(&unit_mul));
    std::mt19937_64 rng(1);
    const unsigned widths[] = {1, 12, 24, 25, 32, 53, 54, 64};
    // product exponents: normal, the bottom of the normal range, denormal,
    // just below the denormals, deep underflow, overflow
    const int targets[] = {0, 100, -16300, -16382, -16383, -16384, -16400, -16430, -16444, -16445,
                           -16446, -16447, -16500, 16383, 16384, 16390};
    const long n = crt::random_count(120) / 4 + 4;
    for (long i = 0; i < n; ++i) {
        for (int target : targets) {
            const unsigned wa = widths[rng() % 8], wb = widths[rng() % 8];
            const int ea = -8000 + int(rng() % 16000);
            int eb = target - ea;
            if (eb < -16382 || eb > 16383) {
                eb = target < 0 ? -16382 : 16383;
            }
            const int ea2 = target - eb;
            if (ea2 < -16382 || ea2 > 16383) continue;
            check_op(c, Kind::mul, normal(rng() & 1, ea2, short_sig(rng, wa)), normal(rng() & 1, eb, short_sig(rng, wb)));
        }
    }
}

TEST_F(ReferenceModel, SumsWithCancellationAndTinyResults) {
    crt::Checker c("FADD", reinterpret_cast<const void *>(&unit_add));
    std::mt19937_64 rng(2);
    const long n = crt::random_count(120) + 10;
    for (long i = 0; i < n; ++i) {
        const int ea = (i % 3 == 0) ? -16382 + int(rng() % 4) : -16000 + int(rng() % 32000);
        const int d = int(rng() % 140);
        const int eb = std::max(-16382, ea - d);
        const Ext80 a = normal(rng() & 1, ea, short_sig(rng, 64 - unsigned(rng() % 30)));
        const Ext80 b = normal(rng() & 1, eb, short_sig(rng, 64 - unsigned(rng() % 30)));
        check_op(c, Kind::add, a, b);
    }
    // the largest value plus half an ulp of each precision: overflow or not
    for (unsigned p : {24u, 53u, 64u}) {
        const uint64_t top = p == 64 ? ~0ull : ~((1ull << (64 - p)) - 1);
        for (int extra : {-1, 0, 1}) {
            const Ext80 big = normal(false, 16383, top);
            const Ext80 half = normal(false, 16383 - int(p) + extra, 0x8000000000000000ull);
            check_op(c, Kind::add, big, half);
        }
    }
}

TEST_F(ReferenceModel, QuotientsInexactEverywhere) {
    crt::Checker c("FDIV", reinterpret_cast<const void *>(&unit_div));
    std::mt19937_64 rng(3);
    const int targets[] = {0, -16382, -16383, -16390, -16440, -16446, -16450, 16383, 16384};
    const long n = crt::random_count(120) / 4 + 4;
    for (long i = 0; i < n; ++i) {
        for (int target : targets) {
            const int eb = -8000 + int(rng() % 16000);
            const int ea = target + eb;
            if (ea < -16382 || ea > 16383) continue;
            check_op(c, Kind::div, normal(rng() & 1, ea, rng() | (1ull << 63)), normal(rng() & 1, eb, rng() | (1ull << 63)));
        }
    }
}

TEST_F(ReferenceModel, BoundariesNearTheSmallestNormal) {
    crt::Checker c("FMUL", reinterpret_cast<const void *>(&unit_mul));
    // (2^65 - 1) 2^-16447: tininess under rounding to nearest is decided there
    check_op(c, Kind::mul, normal(false, -8000, 253921ull << 46), normal(false, -16447 + 64 + 8000 - 17 - 47, 145295143558111ull << 16));
    // products just below and above it, and the top cells of the binade
    const uint64_t k = 0x7FFFFFFFull;
    check_op(c, Kind::mul, normal(false, -8000, (1ull << 63) + k), normal(false, -16382 + 8000 - 1, 0 - 2 * k));
    check_op(c, Kind::mul, normal(true, -8000, (1ull << 63) + 1), normal(false, -16382 + 8000 - 1, 0 - 2ull));
    // every 64-bit point near 2^-16382, and 2^-16382 itself
    for (uint64_t d = 0; d < 4; ++d) {
        check_op(c, Kind::mul, normal(false, -8000, ~0ull - d), normal(false, -16383 + 8000, 1ull << 63));
        check_op(c, Kind::mul, normal(false, -8000, (1ull << 63) + d), normal(false, -16382 + 8000, 1ull << 63));
    }
}

TEST_F(ReferenceModel, NanOperandsOfTheAddition) {
    crt::Checker c("FADD", reinterpret_cast<const void *>(&unit_add));
    const Ext80 operands[] = {tt::qnan(0x1234), tt::qnan(0x1234, true), tt::qnan(0x999), tt::snan(0x1234),
                              tt::snan(0x77, true), tt::ext(0x4000, 0x4000000000000000ull) /* unnormal */,
                              tt::ext(0x7FFF, 0) /* pseudo-infinity */, tt::one(), tt::pos_inf(),
                              tt::ext(0, 5) /* denormal */};
    for (const Ext80 &a : operands)
        for (const Ext80 &b : operands) {
            crt::Truth t;
            if (!crt::nan_truth2(a, b, t)) continue;
            c.check(tt::hex(a) + " + " + tt::hex(b), t, [&](Ext80 *dst) { unit_add(&a, &b, dst); });
        }
    const Ext80 zero = tt::pos_zero();
    for (const Ext80 &a : operands) {
        crt::Truth t;
        if (!crt::nan_truth(a, t)) continue;
        c.check(tt::hex(a) + " + 0", t, [&](Ext80 *dst) { unit_add(&a, &zero, dst); });
    }
}

}  // namespace
