// SPDX-License-Identifier: MIT
// The t, chi-square and F tails keep the bits of the plain finite sums
// wherever those were right: the sums as they were before the running
// exponent and the early stop, kept here verbatim (same instructions in the
// same order), must give the same bits as the library on ordinary inputs
// under every precision and rounding control.  Both run on the unit under
// test, so the comparison holds on any x87.
#include <cmath>
#include <cstdint>

#include "fpu_test.h"
#include "elementary/x87_seq.h"
#include "toolkit/constants.h"
#include "toolkit/ops.h"

namespace {

namespace o = tnr::ops;
using namespace tnr::toolkit;

namespace before {

o::ld two() { return o::load(&kTwo); }
o::ld half() { return o::load(&kHalf); }
o::ld exp_e(o::ld v) { return tnr::pow2_split(o::mul(v, o::l2e())); }

// The library's normal tail, unchanged, through its export.
o::ld normal_upper(o::ld z) {
    Ext80 a, r;
    o::store(&a, z);
    tenreal_dist_normal_u(&a, &r);
    return o::load(&r);
}

o::ld student_lower(int32_t df, o::ld t) {
    const o::ld n = o::load_i32(df);
    const o::ld c2 = o::div(n, o::add(o::square(t), n));
    o::ld s = o::sqrt(o::sub(o::one(), c2));
    if (o::less(t, o::zero())) s = o::neg(s);
    o::ld p = o::zero();
    for (int64_t i = int64_t(df % 2) + 2; i <= df; i += 2) {
        p = o::add(p, s);
        s = o::mul(s, o::div(o::mul(o::load_i64(i - 1), c2), o::load_i64(i)));
    }
    if ((df & 1) == 0) return o::div(o::add(o::one(), p), two());
    const o::ld theta = o::atan2(t, o::sqrt(o::load_i32(df)));
    return o::add(half(), o::div(o::add(o::mul(p, o::sqrt(c2)), theta), o::load(&kPi)));
}

o::ld chi_upper(int32_t df, o::ld x) {
    const int64_t n = df;
    if ((df & 1) == 0) {
        const o::ld e = exp_e(o::mul(x, o::load(&kMinusHalf)));
        o::ld q = e, u = e;
        for (int64_t i = 2; i < n; i += 2) {
            u = o::mul(u, o::div(x, o::load_i64(i)));
            q = o::add(q, u);
        }
        return q;
    }
    const o::ld chi = o::sqrt(x);
    if (df == 1) return o::mul(two(), normal_upper(chi));
    o::ld s = o::mul(o::div(exp_e(o::mul(x, o::load(&kMinusHalf))), o::load(&kSqrt2Pi)), chi);
    o::ld u = s;
    for (int64_t i = 3; i <= n - 2; i += 2) {
        u = o::mul(u, o::div(x, o::load_i64(i)));
        s = o::add(s, u);
    }
    return o::mul(two(), o::add(s, normal_upper(chi)));
}

o::ld f_upper(int32_t m, int32_t n, o::ld f) {
    if (!o::greater(f, o::zero())) return o::one();
    if (m % 2 != 0 && n % 2 == 0) return o::sub(o::one(), f_upper(n, m, o::div(o::one(), f)));
    const o::ld c2 = o::div(o::one(), o::add(o::div(o::mul(o::load_i32(m), f), o::load_i32(n)), o::one()));
    const o::ld s2 = o::sub(o::one(), c2);
    if (m % 2 == 0) {
        const o::ld lnc2 = o::yl2x(c2, o::ln2());
        o::ld p = exp_e(o::mul(lnc2, o::div(o::load_i32(n), o::load(&tnr_const_2))));
        o::ld u = p;
        for (int64_t i = 2; i < m; i += 2) {
            u = o::mul(u, o::div(o::mul(o::load_i64((int64_t(n) + i) - 2), s2), o::load_i64(i)));
            p = o::add(p, u);
        }
        return p;
    }
    o::ld p = o::atan2(o::sqrt(o::div(o::load_i32(n), o::mul(o::load_i32(m), f))), o::one());
    o::ld u = o::sqrt(o::mul(s2, c2));
    for (int64_t i = 3; i <= m; i += 2) {
        p = o::add(p, u);
        u = o::mul(u, o::div(o::mul(o::load_i64(i - 1), s2), o::load_i64(i)));
    }
    u = o::mul(o::load_i32(m), u);
    for (int64_t i = 3; i <= n; i += 2) {
        p = o::sub(p, u);
        u = o::mul(u, o::div(o::mul(o::load_i64(int64_t(m) + i - 2), c2), o::load_i64(i)));
    }
    return o::div(o::mul(two(), p), o::load(&kPi));
}

}  // namespace before

Ext80 stored(o::ld v) {
    Ext80 r;
    o::store(&r, v);
    return r;
}

// Under each control word: the tail the old sums give and the library's.
struct Pair {
    Ext80 then, now;
};

// A probability of the old sums that rounded a little outside [0, 1] is
// now the end it passed.
Ext80 in_unit(const Ext80 &p) {
    const long double v = tt::to_ld(p);
    if (v < 0) return tt::from_ld(0);
    if (v > 1) return tt::from_ld(1);
    return p;
}

template <class Old, class New>
Pair under(uint16_t cw, Old old_sum, New library, bool probability = true) {
    Pair p;
    tt::fpu_load_control(cw);
    p.then = stored(old_sum());
    if (probability) p.then = in_unit(p.then);
    library(&p.now);
    tt::fpu_load_control(0x037F);
    return p;
}

// Nearest, up, down, toward zero; then 53- and 24-bit precision.
constexpr uint16_t kControls[] = {0x037F, 0x0B7F, 0x077F, 0x0F7F, 0x027F, 0x0A7F, 0x007F};

using DistributionSums = FpuTest;

// The old bits stay wherever the old sums were sound: chi-square for even
// df, and for odd df below x = 1 (from there the normal tail comes from
// the Mills ratio, see distributions_test.cpp); t where |t| >= df / 64
// (below, the sine comes from t / sqrt(t^2 + df) instead of the
// cancelling sqrt(1 - c2)); sums of at most 2048 terms (longer ones give
// way to the large-df expansions).
bool chi_kept(int df, const Ext80 &x) { return (df & 1) == 0 || tt::to_ld(x) < 1; }
bool t_kept(int df, const Ext80 &t) { return std::fabs(tt::to_ld(t)) * 64 >= df; }

TEST_F(DistributionSums, ChiSquareAndTKeepTheirBitsOnOrdinaryInputs) {
    int compared = 0;
    for (uint16_t cw : kControls) {
        for (int df = 1; df <= 60; ++df) {
            for (int i = 1; i <= 80; i += 3) {
                const Ext80 x = tt::from_ld(i / 4.0L + 0.03125L), mx = tt::from_ld(-(i / 4.0L + 0.03125L));
                Pair chi = under(cw, [&] { return before::chi_upper(df, o::load(&x)); },
                                 [&](Ext80 *d) { tenreal_dist_chi_u(df, &x, d); });
                Pair t = under(cw, [&] { return o::sub(o::one(), before::student_lower(df, o::load(&x))); },
                               [&](Ext80 *d) { tenreal_dist_t_u(df, &x, d); });
                Pair tn = under(cw, [&] { return before::student_lower(df, o::load(&mx)); },
                                [&](Ext80 *d) { tenreal_dist_t_d(df, &mx, d); });
                if (chi_kept(df, x)) {
                    ASSERT_EQ(chi.now, chi.then) << std::hex << cw << std::dec << " chi " << df << " " << i;
                    ++compared;
                }
                if (t_kept(df, x)) {
                    ASSERT_EQ(t.now, t.then) << std::hex << cw << std::dec << " t " << df << " " << i;
                    ASSERT_EQ(tn.now, tn.then) << std::hex << cw << std::dec << " t " << df << " -" << i;
                    compared += 2;
                }
            }
        }
        // Negative statistics for even df (the sum as it stands, outside
        // [0, 1] as it may be), negative df.
        for (int df : {-7, -2, 2, 6, 40}) {
            for (long double xv : {-0.5L, -3.0L, -20.0L}) {
                const Ext80 x = tt::from_ld(xv);
                Pair chi = under(cw, [&] { return before::chi_upper(df, o::load(&x)); },
                                 [&](Ext80 *d) { tenreal_dist_chi_u(df, &x, d); }, false);
                ASSERT_EQ(chi.now, chi.then) << std::hex << cw << std::dec << " chi " << df << " " << xv;
            }
        }
        // Large degrees of freedom whose first term is still normal, their
        // sums at most 2048 terms long (for chi-square x below about df / 4
        // beyond df = 4096).
        for (int df : {100, 201, 1000, 1001, 4096, 4097, 5000, 5001, 20000, 22001}) {
            for (long double k : {0.1L, 0.2L, 0.5L, 1.0L, 1.03L}) {
                const Ext80 x = tt::from_ld(k * df);
                if (df <= 4097 || k * df < 1200) {
                    Pair chi = under(cw, [&] { return before::chi_upper(df, o::load(&x)); },
                                     [&](Ext80 *d) { tenreal_dist_chi_u(df, &x, d); });
                    ASSERT_EQ(chi.now, chi.then) << std::hex << cw << std::dec << " chi " << df << " " << k;
                    ++compared;
                }
                const Ext80 t = tt::from_ld(k * 200);
                if (df <= 4097 && t_kept(df, t)) {
                    Pair st = under(cw, [&] { return before::student_lower(df, o::load(&t)); },
                                    [&](Ext80 *d) { tenreal_dist_t_d(df, &t, d); });
                    ASSERT_EQ(st.now, st.then) << std::hex << cw << std::dec << " t " << df << " " << k;
                    ++compared;
                }
            }
        }
    }
    RecordProperty("compared", compared);
}

TEST_F(DistributionSums, FKeepsItsBitsOnOrdinaryInputs) {
    for (uint16_t cw : kControls) {
        for (int m = 1; m <= 30; ++m) {
            for (int n = 1; n <= 30; ++n) {
                for (int i = 1; i <= 40; i += 5) {
                    const Ext80 f = tt::from_ld(i / 8.0L + 0.0078125L);
                    // Below df1 f / df2 = 1/64 the squared sine comes from that
                    // ratio instead of the cancelling 1 - c2 (tails_test), and so
                    // in the exchanged sum below df2 / (df1 f) = 1/64.
                    const long double v = m * tt::to_ld(f) / n;
                    if (v < 1.0L / 64 || 1 / v < 1.0L / 64) continue;
                    Pair up = under(cw, [&] { return before::f_upper(m, n, o::load(&f)); },
                                    [&](Ext80 *d) { tenreal_dist_f_u(m, n, &f, d); });
                    ASSERT_EQ(up.now, up.then) << std::hex << cw << std::dec << " " << m << " " << n << " " << i;
                }
            }
        }
        // Meaningless degrees of freedom run the same formulas as before.
        for (int m : {-5, -3, 0, 4, 7}) {
            for (int n : {-6, -3, 0, 5, 8}) {
                for (long double k : {0.3L, 1.0L, 2.5L}) {
                    const Ext80 f = tt::from_ld(k);
                    Pair up = under(cw, [&] { return before::f_upper(m, n, o::load(&f)); },
                                    [&](Ext80 *r) { tenreal_dist_f_u(m, n, &f, r); }, m > 0 && n > 0);
                    ASSERT_EQ(up.now, up.then) << std::hex << cw << std::dec << " " << m << " " << n << " " << k;
                }
            }
        }
        for (int d : {100, 1001, 5000, 20001, 32000}) {
            for (long double k : {0.97L, 1.0L, 1.02L}) {
                const Ext80 f = tt::from_ld(k);
                for (int m : {d, d + 1}) {
                    for (int n : {d, d + 1, 7}) {
                        // One df small, the other above 4096: the sums of more than
                        // 2048 terms give way to the expansion (distributions_test.cpp).
                        if (n == 7 && m > 4096) continue;
                        Pair up = under(cw, [&] { return before::f_upper(m, n, o::load(&f)); },
                                        [&](Ext80 *r) { tenreal_dist_f_u(m, n, &f, r); }, m > 0 && n > 0);
                        ASSERT_EQ(up.now, up.then) << std::hex << cw << std::dec << " " << m << " " << n << " " << k;
                    }
                }
            }
        }
    }
}

}  // namespace
