// SPDX-License-Identifier: MIT
// Tail probabilities of the normal, t, chi-square and F distributions.
//
// The normal tails come from the power series of the integral of the
// density, capped at 199 terms after the first; the t, chi-square and F
// tails from the finite sums that hold for whole degrees of freedom.  All
// under the caller's control word; degrees of freedom are used as given.
// Loop indices are 64-bit, so no degree of freedom overflows them; integer
// factors such as (i - 1) are exact integers loaded into the unit.
#include <cstdint>

#include "core/screen.h"
#include "elementary/x87_seq.h"
#include "toolkit/constants.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;
using namespace tnr::toolkit;

namespace {

constexpr int kNormalCap = 400;

o::ld half() { return o::load(&kHalf); }
o::ld two() { return o::load(&kTwo); }

// e^v as 2^(v * log2 e) by the power-of-two split.
o::ld exp_e(o::ld v) { return pow2_split(o::mul(v, o::l2e())); }

// The lower tail P(Z <= z).  Once a term no longer changes the partial sum
// the series has converged and the tail is 0.5 plus the sum; when the cap is
// reached first (|z| above about 14, or an infinite z) the tail is the limit
// value, 1 for z > 0 and 0 otherwise.  The same limit is taken when the
// exponential of the first term underflows to zero (|z| above about 151):
// the series would otherwise stop at once and claim 0.5.
o::ld normal_lower(o::ld z) {
    const o::ld z2 = o::square(z);
    const o::ld e = exp_e(o::mul(z2, o::load(&kMinusHalf)));
    o::ld t = o::mul(o::div(e, o::load(&kSqrt2Pi)), z);
    if (!o::equal(e, o::zero())) {
        o::ld p = t;
        for (int32_t i = 3; i < kNormalCap; i += 2) {
            t = o::mul(t, o::div(z2, o::load_i32(i)));
            const o::ld next = o::add(p, t);
            if (o::equal(next, p)) return o::add(half(), next);
            p = next;
        }
    }
    return o::greater(z, o::zero()) ? o::one() : o::zero();
}

o::ld normal_upper(o::ld z) { return o::sub(o::one(), normal_lower(z)); }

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

// P(F > f) with m and n degrees of freedom.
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

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_dist_normal_u(const Ext80 *z, Ext80 *dst) {
    if (screened_call(z, dst)) return dst;
    o::store(dst, normal_upper(o::load(z)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_normal_d(const Ext80 *z, Ext80 *dst) {
    if (screened_call(z, dst)) return dst;
    o::store(dst, normal_lower(o::load(z)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_t_u(int32_t df, const Ext80 *t, Ext80 *dst) {
    if (screened_call(t, dst)) return dst;
    o::store(dst, o::sub(o::one(), student_lower(df, o::load(t))));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_t_d(int32_t df, const Ext80 *t, Ext80 *dst) {
    if (screened_call(t, dst)) return dst;
    o::store(dst, student_lower(df, o::load(t)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_chi_u(int32_t df, const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    o::store(dst, chi_upper(df, o::load(x)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_chi_d(int32_t df, const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    o::store(dst, o::sub(o::one(), chi_upper(df, o::load(x))));
    return dst;
}

// A statistic of 0 or less is settled from its bits, without a flag (a
// comparison would raise denormal operand for a negative denormal).
Ext80 *TENREAL_CALL tenreal_dist_f_u(int32_t df1, int32_t df2, const Ext80 *f, Ext80 *dst) {
    if (screened_call(f, dst)) return dst;
    o::store(dst, o::not_positive_bits(f) ? o::one() : f_upper(df1, df2, o::load(f)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_f_d(int32_t df1, int32_t df2, const Ext80 *f, Ext80 *dst) {
    if (screened_call(f, dst)) return dst;
    o::ld r;
    if (o::not_positive_bits(f)) {
        r = o::zero();
    } else {
        const o::ld g = o::div(o::one(), o::load(f));
        r = o::greater(g, o::zero()) ? f_upper(df2, df1, g) : o::one();
    }
    o::store(dst, r);
    return dst;
}

}  // extern "C"
