// SPDX-License-Identifier: MIT
// The kernels of the logarithm, root and power families held to their
// proven error bounds against MPFR: log_fast and log1p_small (|exact - v|
// <= err in every base, on random arguments and at the table edges), the
// accurate path's class decisions, the cube root's and
// hypot's exact classes. A bound that fails here is a hole in a proof.
#include <cmath>
#include <random>
#include <string>

#include "cbrt/cbrt_kernel.h"
#include "cr_driver.h"
#include "hypot/hypot_kernel.h"
#include "core/finish.h"
#include "log/log_accurate.h"
#include "log/log_kernel.h"
#include "log/log_tables.h"
#include "pow/pow_accurate.h"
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

using Kernel = logk::Approx (*)(const logk::Arg &, logk::Base);

struct KernelCase {
    const char *name;
    Kernel f;
};
const KernelCase kKernels[] = {{"log_fast", logk::log_fast}, {"log_precise", logk::log_precise}};

// |exact - v| <= err for one argument in every base; the worst ratio kept.
void expect_bound(const KernelCase &kc, const logk::Arg &a, tt::Mp &x, tt::Mp &y, double *worst) {
    set_arg(x, a);
    for (logk::Base b : kBases) {
        const logk::Approx r = kc.f(a, b);
        log_base(y, x, b);
        ASSERT_EQ(r.neg, mpfr_cmp_ui(y, 0) < 0) << kc.name;
        ASSERT_TRUE(r.sig.hi >> 63) << kc.name << ": not normalised";
        const double e = error_units(r, y);
        ASSERT_LE(e, static_cast<double>(r.err))
            << kc.name << " base " << static_cast<int>(b) << " sig " << a.sig << " exp " << a.exp << " lo " << a.lo;
        *worst = std::max(*worst, e / static_cast<double>(r.err));
    }
}

TEST(CrLogKernel, FastBoundHolds) {
    for (const KernelCase &kc : kKernels) {
        std::mt19937_64 rng(11);
        const long n = crt::random_count(20000);
        tt::Mp x(200), y(400);
        double worst = 0;
        for (long k = 0; k < n; ++k) ASSERT_NO_FATAL_FAILURE(expect_bound(kc, random_arg(rng, k), x, y, &worst));
        RecordProperty(std::string(kc.name) + "_worst_error_over_bound", std::to_string(worst));
    }
}

// Every pair of table indices (i, j) the reduction reaches, at the edges of
// the level-2 bins (z1 within 2^-26 of (j +- 1/2) 2^-15, where |z| is
// largest) and in between, in binades of every kind (E = 0 and -1 next to
// 1, small and large |E|), with and without a low part.
TEST(CrLogKernel, EveryTableIndex) {
    std::mt19937_64 rng(13);
    tt::Mp x(200), y(400);
    double worst[2] = {0, 0};
    const int32_t exps[] = {0, -1, 1, 5, -7, 16383, -16445};
    for (uint64_t i = 0; i < 256; ++i) {
        const uint64_t r1 = logk::kL1[i].r;
        for (int jj = -logk::kJMax; jj <= logk::kJMax; ++jj) {
            for (int edge = -1; edge <= 1; ++edge) {
                // m with m r1 = 1 + (j + edge/2) 2^-15 (+ a little noise)
                const long double want = (1.0L + (jj + 0.5L * edge) * 0x1p-15L) / (static_cast<long double>(r1) * 0x1p-16L);
                if (want < 1.0L + i / 256.0L || want >= 1.0L + (i + 1) / 256.0L) continue;
                uint64_t M = static_cast<uint64_t>(want * 0x1p63L);
                M += (rng() >> 38) - (uint64_t{1} << 25);
                if (M >> 55 != (0x100 | i)) continue;
                const int32_t E = exps[rng() % 7];
                logk::Arg a{M, E, (rng() & 1) ? rng() : 0};
                if (logk::near_one(a)) continue;
                if (logk::near_one(logk::Arg{M, E, 0})) a.lo = 0;
                for (int k = 0; k < 2; ++k) ASSERT_NO_FATAL_FAILURE(expect_bound(kKernels[k], a, x, y, &worst[k]));
            }
        }
    }
    RecordProperty("log_fast_worst_error_over_bound", std::to_string(worst[0]));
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

// A multi-word value (-1)^neg v 2^scale as MPFR's.
void set_mp(mpfr_ptr r, const logk::MpValue &m) {
    mpfr_set_ui(r, 0, MPFR_RNDN);
    tt::Mp w(64);
    for (int i = m.v.n - 1; i >= 0; --i) {
        mpfr_mul_2ui(r, r, 64, MPFR_RNDN);
        set_u64(w, m.v.w[i]);
        mpfr_add(r, r, w, MPFR_RNDN);
    }
    mpfr_mul_2si(r, r, m.scale - 64 * (m.v.n - 1), MPFR_RNDN);
    if (m.neg) mpfr_neg(r, r, MPFR_RNDN);
}

// |exact - v| <= err units of v's last bit (times 2^scale)
void expect_mp_bound(const logk::MpValue &m, mpfr_srcptr exact, const std::string &what) {
    tt::Mp v(2600), d(2600);
    set_mp(v, m);
    mpfr_sub(d, v, exact, MPFR_RNDN);
    mpfr_mul_2si(d, d, 64 * (m.v.n - 1) - m.scale, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    EXPECT_LE(mpfr_get_d(d, MPFR_RNDU), static_cast<double>(m.err)) << what;
    EXPECT_LT(m.err, uint64_t{1} << 40) << what;
}

void log_base_exact(mpfr_ptr y, mpfr_srcptr x, logk::Base b) {
    if (b == logk::Base::natural) mpfr_log(y, x, MPFR_RNDN);
    else if (b == logk::Base::two) mpfr_log2(y, x, MPFR_RNDN);
    else mpfr_log10(y, x, MPFR_RNDN);
}

// The accurate paths' values within their bounds at 5 and 9 words, in every
// base: log_mp (the reduction's R over its whole range, low parts, every
// exponent), log1p_small_mp (z down to the smallest denormal) and
// log1p_large_mp.
TEST(CrLogKernel, AccurateBoundsHold) {
    std::mt19937_64 rng(14);
    const long count = crt::random_count(600);
    tt::Mp x(200), z(64), y(2700);
    for (long k = 0; k < count; ++k) {
        const int n = k % 2 ? 9 : 5;
        mpfr_set_prec(y, 64 * n + 200);
        logk::Arg a = random_arg(rng, k);
        if (logk::near_one(a)) a.exp += 2;
        set_arg(x, a);
        for (logk::Base b : kBases) {
            logk::MpValue m;
            logk::log_mp(a, b, n, &m);
            log_base_exact(y, x, b);
            expect_mp_bound(m, y, "log_mp " + std::to_string(a.sig) + " " + std::to_string(a.exp));
            // log1p of a small z
            const bool neg = rng() & 1;
            const uint64_t A = rng() | (uint64_t{1} << 63);
            const int32_t e = -19 - static_cast<int32_t>(rng() % (k % 4 ? 200 : 16420));
            set_u64(z, A);
            mpfr_mul_2si(z, z, e - 63, MPFR_RNDN);
            if (neg) mpfr_neg(z, z, MPFR_RNDN);
            logk::log1p_small_mp(neg, A, e, b, n, &m);
            mpfr_log1p(y, z, MPFR_RNDN);
            if (b != logk::Base::natural) {
                tt::Mp l(2700);
                mpfr_set_ui(l, b == logk::Base::two ? 2 : 10, MPFR_RNDN);
                mpfr_log(l, l, MPFR_RNDN);
                mpfr_div(y, y, l, MPFR_RNDN);
            }
            expect_mp_bound(m, y, "log1p_small_mp " + std::to_string(A) + " " + std::to_string(e));
        }
        const uint64_t A = rng() | (uint64_t{1} << 63);
        const int32_t e = 128 + static_cast<int32_t>(rng() % (k % 3 ? 200 : 16255));
        set_u64(z, A);
        mpfr_mul_2si(z, z, e - 63, MPFR_RNDN);
        logk::MpValue m;
        logk::log1p_large_mp(A, e, n, &m);
        mpfr_log1p(y, z, MPFR_RNDN);
        expect_mp_bound(m, y, "log1p_large_mp " + std::to_string(A) + " " + std::to_string(e));
    }
}

// The accurate paths alone, as the functions' last resort, against MPFR
// under every precision, rounding and mask: the class they deliver is the
// exact value's.
TEST(CrLogKernel, AccuratePathsAlone) {
    std::mt19937_64 rng(16);
    const long count = crt::random_count(600) / 4;
    const void *module = reinterpret_cast<const void *>(&tcr::finish);
    crt::Checker c("accurate logarithms", module);
    tt::Mp xv(200), r(96);
    for (long k = 0; k < count; ++k) {
        logk::Arg a = random_arg(rng, k);
        a.lo = 0;
        if (a.sig == (uint64_t{1} << 63) && a.exp == 0) a.sig |= 1;
        const Ext80 x = tt::ext(static_cast<uint16_t>(a.exp + 16383), a.sig);
        if (a.exp < -16382 || a.exp > 16383) continue;
        crt::mpfr_of(xv, x);
        for (logk::Base b : kBases) {
            crt::Truth t;
            const int ternary = b == logk::Base::natural ? mpfr_log(r, xv, MPFR_RNDZ)
                                : b == logk::Base::two   ? mpfr_log2(r, xv, MPFR_RNDZ)
                                                         : mpfr_log10(r, xv, MPFR_RNDZ);
            if (mpfr_zero_p(r) || mpfr_integer_p(r)) continue;  // exact results are not theirs
            crt::exact_from_toward_zero(t.z, r, ternary);
            c.check("log_decide", t, [&](Ext80 *d) { logk::log_decide(a, b, d); }, k % 8 != 0);
        }
        // log1p of a small z and of a large x
        const bool neg = rng() & 1;
        const uint64_t A = rng() | (uint64_t{1} << 63);
        const int32_t e = -19 - static_cast<int32_t>(rng() % 60);
        const Ext80 zx = tt::ext(static_cast<uint16_t>((neg ? 0x8000 : 0) | (e + 16383)), A);
        crt::mpfr_of(xv, zx);
        crt::Truth t1;
        crt::exact_from_toward_zero(t1.z, r, mpfr_log1p(r, xv, MPFR_RNDZ));
        c.check("log1p_small_decide", t1, [&](Ext80 *d) { logk::log1p_small_decide(neg, A, e, logk::Base::natural, d); }, true);
        const int32_t eb = 128 + static_cast<int32_t>(rng() % 16000);
        const Ext80 bx = tt::ext(static_cast<uint16_t>(eb + 16383), A);
        crt::mpfr_of(xv, bx);
        crt::Truth t2;
        crt::exact_from_toward_zero(t2.z, r, mpfr_log1p(r, xv, MPFR_RNDZ));
        c.check("log1p_large_decide", t2, [&](Ext80 *d) { logk::log1p_large_decide(A, eb, d); }, true);
    }
}

// pow's accurate path alone against MPFR under every pair: x over many
// binades (powers of two too), y of every size that keeps |x|^y in range.
TEST(CrLogKernel, PowAccuratePathAlone) {
    std::mt19937_64 rng(17);
    const long count = crt::random_count(600) / 4;
    crt::Checker c("accurate pow", reinterpret_cast<const void *>(&tcr::finish));
    tt::Mp xv(64), yv(64), r(96);
    for (long k = 0; k < count; ++k) {
        uint64_t mx = rng() | (uint64_t{1} << 63);
        if (k % 11 == 0) mx = uint64_t{1} << 63;
        const int32_t ex = static_cast<int32_t>(rng() % 400) - 200;
        if (mx == (uint64_t{1} << 63) && ex == 0) continue;
        const uint64_t my = rng() | (uint64_t{1} << 63);
        const int32_t ey = static_cast<int32_t>(rng() % 30) - 20;
        const bool yneg = rng() & 1;
        const Ext80 x = tt::ext(static_cast<uint16_t>(ex + 16383), mx);
        const Ext80 y = tt::ext(static_cast<uint16_t>((yneg ? 0x8000 : 0) | (ey + 16383)), my);
        crt::mpfr_of(xv, x);
        crt::mpfr_of(yv, y);
        const int ternary = mpfr_pow(r, xv, yv, MPFR_RNDZ);
        if (ternary == 0 || mpfr_get_exp(r) > 16000 || mpfr_get_exp(r) < -16000) continue;  // exact or far out
        tt::Mp t(200);
        mpfr_log2(t, xv, MPFR_RNDN);
        mpfr_mul(t, t, yv, MPFR_RNDN);
        mpfr_abs(t, t, MPFR_RNDN);
        if (mpfr_cmp_d(t, 0x1p-70) < 0) continue;  // the fast path's own range
        crt::Truth tr;
        crt::exact_from_toward_zero(tr.z, r, ternary);
        c.check("pow_decide", tr, [&](Ext80 *d) { powk::pow_decide(mx, ex, yneg, my, ey, false, d); }, k % 8 != 0);
    }
    EXPECT_GT(c.cases(), count / 2);
}

// The roots' refined start, u^(-1/3) and t^(-1/2), within the 2^-57.5 their
// proofs take, over every bin of the start tables (both edges, the centre
// and random points; u = M 2^(r - 63), t = M 2^(p - 63)).
TEST(CrLogKernel, RootStartsWithinBound) {
    std::mt19937_64 rng(18);
    tt::Mp u(80), w(200), d(200);
    double worst[2] = {0, 0};
    for (int root = 0; root < 2; ++root) {
        const unsigned shifts = root == 0 ? 3 : 2;
        for (unsigned r = 0; r < shifts; ++r) {
            for (uint64_t bin = 0; bin < 128; ++bin) {
                const uint64_t lo = (uint64_t{1} << 63) | (bin << 56);
                const uint64_t picks[] = {lo, lo | ((uint64_t{1} << 56) - 1), lo | (uint64_t{1} << 55),
                                          lo | (rng() >> 8), lo | (rng() >> 8)};
                for (uint64_t M : picks) {
                    const uint64_t W = root == 0 ? cbrtk::detail::refine(cbrtk::detail::start(M, r), M, r)
                                                 : hypotk::detail::refine(hypotk::detail::start(M, r), M, r);
                    set_u64(u, M);
                    mpfr_mul_2si(u, u, static_cast<long>(r) - 63, MPFR_RNDN);
                    if (root == 0) {
                        mpfr_cbrt(w, u, MPFR_RNDN);
                    } else {
                        mpfr_sqrt(w, u, MPFR_RNDN);
                    }
                    mpfr_ui_div(w, 1, w, MPFR_RNDN);  // u^(-1/3), t^(-1/2)
                    set_u64(d, W);
                    mpfr_mul_2si(d, d, -63, MPFR_RNDN);
                    mpfr_sub(d, d, w, MPFR_RNDN);
                    mpfr_div(d, d, w, MPFR_RNDN);
                    mpfr_abs(d, d, MPFR_RNDN);
                    const double e = mpfr_get_d(d, MPFR_RNDU);
                    ASSERT_LE(e, std::exp2(-57.5)) << (root ? "hypot" : "cbrt") << " M " << M << " r " << r;
                    worst[root] = std::max(worst[root], e);
                }
            }
        }
    }
    RecordProperty("cbrt_worst_log2", std::to_string(std::log2(worst[0])));
    RecordProperty("hypot_worst_log2", std::to_string(std::log2(worst[1])));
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
