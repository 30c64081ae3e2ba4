// SPDX-License-Identifier: MIT
// pow's accurate path (see pow_accurate.h).
//
// |x|^y = exp(y log|x|): log|x| enclosed by the logarithm's accurate path
// (or exactly g log 2 for |x| = 2^g), times y (exact: y has 64 bits) with
// outward rounding, then exp of the interval. exp(m) for 0 <= m < 2^16:
// k = max(0, floor(m / log 2) - 1) from m's integer part, r = m - k log 2
// (the stored log 2's enclosure, outward) in [0, 3); exp(r) = (exp(r /
// 2^10))^(2^10), the inner one a Taylor sum of positive terms (s = r / 2^10
// < 2^-8.4): the downward sum stops at a term below 2^-(32n + 8) of the sum,
// the upward one adds twice the next term for the tail (which is below it
// times 1 / (1 - s)); then ten squarings rounded the same way, and the
// exact scaling by 2^k. exp(-m) = 1 / exp(m), the bounds crossed. Every step
// encloses, so the result does.

#include "pow_accurate.h"

#include "../log/log_accurate.h"

#include <cstddef>

namespace tenreal_cr::powk {

using mp::Dir;
using mp::Interval;
using mp::Num;

namespace {

// exp(r) for 0 <= r < 4, rounded in direction dir.
Num exp_small(const Num &r, unsigned n, Dir dir) {
    Num s = r;
    if (!s.zero()) s.e -= 10;
    Num one = mp::from_u64(1, 0, n), sum = one, p = one;
    for (uint32_t j = 1;; ++j) {
        p = mp::div_small(mp::mul(p, s, n, dir), j, n, dir);  // s^j / j!
        if (p.zero()) break;
        sum = mp::add(sum, p, n, dir);
        if (p.e < sum.e - 32 * static_cast<int64_t>(n) - 8) break;
    }
    if (dir == Dir::up && !s.zero()) {
        Num tail = p;  // the last term added bounds the next one (s < 1/2)
        tail.e += 1;
        sum = mp::add(sum, tail, n, dir);
    }
    for (int i = 0; i < 10; ++i) sum = mp::mul(sum, sum, n, dir);
    return sum;
}

// exp(m) for 0 <= m < 2^16, rounded in direction dir (l2 encloses log 2).
Num exp_positive(const Num &m, const Interval &l2, unsigned n, Dir dir) {
    // m's integer part (m < 2^16)
    uint64_t mi = 0;
    if (!m.zero()) {
        const int64_t top = m.e + 32 * static_cast<int64_t>(m.d.size());  // m < 2^top
        for (int64_t bit = top - 1; bit >= 0 && bit >= m.e; --bit) {
            const int64_t at = bit - m.e;
            if ((m.d[static_cast<std::size_t>(at / 32)] >> (at % 32)) & 1) mi |= uint64_t{1} << bit;
        }
    }
    int64_t k = static_cast<int64_t>((mi * 94548) >> 16) - 1;  // below m / log 2 - 1 (94548 / 2^16 < 1 / log 2)
    Num r;
    for (;; --k) {
        if (k <= 0) {
            k = 0;
            r = m;
            break;
        }
        const Num kl = mp::mul_small(dir == Dir::down ? l2.hi : l2.lo, static_cast<uint32_t>(k), n,
                                     dir == Dir::down ? Dir::up : Dir::down);
        if (mp::cmp(m, kl) >= 0) {
            r = mp::sub(m, kl, n, dir);
            break;
        }
    }
    Num e = exp_small(r, n, dir);
    e.e += k;
    return e;
}

}  // namespace

Interval exp_interval(bool neg, const Num &tlo, const Num &thi, unsigned n) {
    const Interval l2 = logk::ln2_interval(n);
    if (!neg) return Interval{false, exp_positive(tlo, l2, n, Dir::down), exp_positive(thi, l2, n, Dir::up)};
    const Num one = mp::from_u64(1, 0, n);
    return Interval{false, mp::div(one, exp_positive(thi, l2, n, Dir::up), n, Dir::down),
                    mp::div(one, exp_positive(tlo, l2, n, Dir::down), n, Dir::up)};
}

logk::Approx pow_accurate(uint64_t mx, int32_t ex, bool y_neg, uint64_t my, int32_t ey) {
    for (unsigned n = 6;; n *= 2) {
        Interval l;  // log |x|
        if (mx == (uint64_t{1} << 63)) {
            const Interval l2 = logk::ln2_interval(n);
            const uint32_t g = static_cast<uint32_t>(ex < 0 ? -ex : ex);
            l = Interval{ex < 0, mp::mul_small(l2.lo, g, n, Dir::down), mp::mul_small(l2.hi, g, n, Dir::up)};
        } else {
            l = logk::log_interval(logk::Arg{mx, ex, 0}, logk::Base::natural, n);
        }
        const Num y = mp::from_u64(my, static_cast<int64_t>(ey) - 63, n);
        const Num tlo = mp::mul(l.lo, y, n, Dir::down), thi = mp::mul(l.hi, y, n, Dir::up);
        const Interval v = exp_interval(l.neg != y_neg, tlo, thi, n);
        w::U128 top;
        int64_t e2;
        bool exact;
        if (mp::grid_class(v, &top, &e2, &exact)) return logk::from_class(false, top, e2, exact);
    }
}

}  // namespace tenreal_cr::powk
