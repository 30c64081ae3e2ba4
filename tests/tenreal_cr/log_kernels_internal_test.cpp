// SPDX-License-Identifier: MIT
// The kernels of the logarithm, root and power families held to their
// proven error bounds against MPFR: log_fast and log1p_small (|exact - v|
// <= err in every base, on random arguments and at the table edges), the
// accurate path's class decisions, the cube root's and
// hypot's exact classes. A bound that fails here is a hole in a proof.
#include <random>
#include <string>

#include "cbrt/cbrt_kernel.h"
#include "cr_driver.h"
#include "hypot/hypot_kernel.h"
#include "log/log_accurate.h"
#include "log/log_kernel.h"
#include "mpfr_ext.h"

namespace {

using namespace tenreal_cr;

void set_u64(mpfr_ptr v, uint64_t x) {
    mpfr_set_ui(v, static_cast<unsigned long>(x >> 32), MPFR_RNDN);
    mpfr_mul_2ui(v, v, 32, MPFR_RNDN);
    mpfr_add_ui(v, v, static_cast<unsigned long>(x & 0xFFFFFFFFu), MPFR_RNDN);
}

void set_u128(mpfr_ptr v, w::U128 x) {  // v needs 128 bits
    mpfr_t t;
    mpfr_init2(t, 64);
    set_u64(v, x.hi);
    mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
    set_u64(t, x.lo);
    mpfr_add(v, v, t, MPFR_RNDN);
    mpfr_clear(t);
}

void set_approx(mpfr_ptr v, const logk::Approx &a) {
    set_u128(v, a.sig);
    mpfr_mul_2si(v, v, a.scale, MPFR_RNDN);
    if (a.neg) mpfr_neg(v, v, MPFR_RNDN);
}

// |exact - a| in units of a's last bit, rounded up to a double
double error_units(const logk::Approx &a, mpfr_srcptr exact) {
    tt::Mp v(400), d(400);
    set_approx(v, a);
    mpfr_sub(d, v, exact, MPFR_RNDN);
    mpfr_mul_2si(d, d, -a.scale, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    return mpfr_get_d(d, MPFR_RNDU);
}

void log_base(mpfr_ptr y, mpfr_srcptr x, logk::Base b) {
    if (b == logk::Base::natural) mpfr_log(y, x, MPFR_RNDN);
    else if (b == logk::Base::two) mpfr_log2(y, x, MPFR_RNDN);
    else mpfr_log10(y, x, MPFR_RNDN);
}

// X of an Arg, exactly
void set_arg(mpfr_ptr x, const logk::Arg &a) {
    tt::Mp lo(64);
    set_u64(x, a.sig);
    mpfr_mul_2ui(x, x, 64, MPFR_RNDN);
    set_u64(lo, a.lo);
    mpfr_add(x, x, lo, MPFR_RNDN);
    mpfr_mul_2si(x, x, a.exp - 127, MPFR_RNDN);
}

const logk::Base kBases[] = {logk::Base::natural, logk::Base::two, logk::Base::ten};

logk::Arg random_arg(std::mt19937_64 &rng, long k) {
    uint64_t M = rng() | (uint64_t{1} << 63);
    int E;
    switch (k % 5) {
    case 0: E = static_cast<int>(rng() % 32891) - 16445; break;
    case 1: E = 0; M = (uint64_t{1} << 63) | (rng() >> (1 + rng() % 63)); break;  // just above 1
    case 2: E = -1; M = ~(rng() >> (1 + rng() % 63)); break;                      // just below 1
    case 3: E = static_cast<int>(rng() % 5) - 2; break;
    default: M = (uint64_t{1} << 63) | ((rng() % 256) << 55) | (rng() >> (9 + rng() % 50)); E = 0; break;
    }
    if (E == 0 && M == (uint64_t{1} << 63)) M |= 1;
    uint64_t lo = k % 3 == 0 ? rng() : 0;
    const bool near1 = (E == 0 && M - (uint64_t{1} << 63) < (uint64_t{1} << 45)) || (E == -1 && ~M < (uint64_t{1} << 46) - 1);
    if (near1) lo = 0;  // log1p never passes a low part there
    return logk::Arg{M, E, lo};
}

TEST(CrLogKernel, FastBoundHolds) {
    std::mt19937_64 rng(11);
    const long n = crt::random_count(20000);
    tt::Mp x(200), y(400);
    double worst = 0;
    for (long k = 0; k < n; ++k) {
        const logk::Arg a = random_arg(rng, k);
        set_arg(x, a);
        for (logk::Base b : kBases) {
            const logk::Approx r = logk::log_fast(a, b);
            log_base(y, x, b);
            ASSERT_EQ(r.neg, mpfr_cmp_ui(y, 0) < 0);
            ASSERT_TRUE(r.sig.hi >> 63) << "not normalised";
            const double e = error_units(r, y);
            ASSERT_LE(e, static_cast<double>(r.err)) << "sig " << a.sig << " exp " << a.exp << " lo " << a.lo;
            worst = std::max(worst, e / static_cast<double>(r.err));
        }
    }
    RecordProperty("worst_error_over_bound", std::to_string(worst));
}

TEST(CrLogKernel, SmallBoundHolds) {
    std::mt19937_64 rng(12);
    const long n = crt::random_count(20000);
    tt::Mp z(64), y(400);
    for (long k = 0; k < n; ++k) {
        const bool neg = rng() & 1;
        const uint64_t A = rng() | (uint64_t{1} << 63);
        const int32_t e = -19 - static_cast<int32_t>(rng() % (k % 4 ? 60 : 16440));
        set_u64(z, A);
        mpfr_mul_2si(z, z, e - 63, MPFR_RNDN);
        if (neg) mpfr_neg(z, z, MPFR_RNDN);
        for (logk::Base b : kBases) {
            const logk::Approx r = logk::log1p_small(neg, A, e, b);
            mpfr_log1p(y, z, MPFR_RNDN);
            if (b == logk::Base::two) {
                tt::Mp l(400);
                mpfr_const_log2(l, MPFR_RNDN);
                mpfr_div(y, y, l, MPFR_RNDN);
            } else if (b == logk::Base::ten) {
                tt::Mp l(400);
                mpfr_set_ui(l, 10, MPFR_RNDN);
                mpfr_log(l, l, MPFR_RNDN);
                mpfr_div(y, y, l, MPFR_RNDN);
            }
            ASSERT_LE(error_units(r, y), static_cast<double>(r.err)) << A << " " << e;
        }
    }
}

// The accurate path's class against MPFR's rounding toward zero at 65 bits.
bool same_class(const logk::Approx &a, mpfr_srcptr exact) {
    tt::Mp t(65), v(130), vt(65);
    mpfr_set(t, exact, MPFR_RNDZ);
    set_approx(v, a);
    mpfr_set(vt, v, MPFR_RNDZ);
    return a.err == 0 && mpfr_equal_p(t, vt) && !mpfr_equal_p(v, vt);
}

TEST(CrLogKernel, AccurateClassIsExact) {
    std::mt19937_64 rng(14);
    const long n = crt::random_count(600);
    tt::Mp x(200), y(500);
    for (long k = 0; k < n; ++k) {
        const logk::Arg a = random_arg(rng, k);
        set_arg(x, a);
        for (logk::Base b : kBases) {
            log_base(y, x, b);
            ASSERT_TRUE(same_class(logk::log_accurate(a, b), y)) << a.sig << " " << a.exp << " " << a.lo;
        }
    }
}

TEST(CrLogKernel, CbrtAndHypotClassesAreExact) {
    std::mt19937_64 rng(15);
    const long n = crt::random_count(20000);
    tt::Mp x(64), y(64), t(66), v(130), t65(65), v65(65);
    auto check = [&](const logk::Approx &a, int ternary) {
        set_approx(v, a);
        mpfr_set(t65, t, MPFR_RNDZ);
        mpfr_set(v65, v, MPFR_RNDZ);
        // the same 65-bit floor; v is that grid point exactly iff the value is
        return a.err == 0 && mpfr_equal_p(t65, v65) && ((ternary == 0 && mpfr_equal_p(v, t)) || (ternary != 0 && !mpfr_equal_p(v, v65)));
    };
    for (long k = 0; k < n; ++k) {
        uint64_t M = rng() | (uint64_t{1} << 63);
        int E = static_cast<int>(rng() % 33000) - 16500;
        if (k % 5 == 0) {  // a cube
            const uint64_t c = (rng() >> 43) | 1;
            const uint64_t cube = c * c * c;
            const int s = __builtin_clzll(cube);
            M = cube << s;
            E = 3 * static_cast<int>(rng() % 300) - 450 + 63 - s;
        }
        set_u64(x, M);
        mpfr_mul_2si(x, x, E - 63, MPFR_RNDN);
        ASSERT_TRUE(check(cbrtk::cbrt_class(M, E), mpfr_cbrt(t, x, MPFR_RNDZ))) << M << " " << E;
        // hypot of x and a second operand at most as large
        uint64_t M2 = rng() | (uint64_t{1} << 63);
        int E2 = E - static_cast<int>(rng() % (k % 2 ? 40 : 4));
        if (E2 == E && M2 > M) std::swap(M, M2);
        set_u64(x, M);
        mpfr_mul_2si(x, x, E - 63, MPFR_RNDN);
        set_u64(y, M2);
        mpfr_mul_2si(y, y, E2 - 63, MPFR_RNDN);
        ASSERT_TRUE(check(hypotk::hypot_class(M, E, M2, E2), mpfr_hypot(t, x, y, MPFR_RNDZ))) << M << " " << M2;
    }
}

}  // namespace
