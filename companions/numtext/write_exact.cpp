// SPDX-License-Identifier: MIT
// Decimal digits by exact long arithmetic, for every value: the path behind
// the fast one of write_fast.cpp.
//
// The value becomes a ratio r / s of integers scaled by a power of ten, and
// each digit is the integer quotient of 10 r by s.  The shortest form stops
// as soon as the digits so far, or the next larger ones, lie strictly inside
// the interval of texts that read back to the value (its ends belong to the
// interval when the significand is even, since ties read back to even).
#include "bignum.h"
#include "writer.h"

namespace numtext {
namespace {

// Capacity: 2^16446 and 10^4951 times a 64-bit significand, with the shift
// of quorem_shift and one factor of ten to spare.
constexpr int kLimbs = 560;
using Num = Big<kLimbs>;

// A lower bound of floor(log10 v) + 1 for v in [2^e2, 2^(e2 + 1)).
int decimal_exponent_estimate(int e2) {
    // floor(e2 * log10 2) from a 32-bit fraction of log10 2 rounded towards
    // the side that keeps the product below the true one.
    const int64_t t = static_cast<int64_t>(e2) * (e2 >= 0 ? 1292913986LL : 1292913987LL);
    return static_cast<int>(t >> 32) + 1;
}

int bit_length64(uint64_t f) { return 64 - clz64(f); }

// The starting ratio of the shortest form, scaled by 10^-k and stripped of
// the powers of two that r, s and the margins have in common:
//   r = f 2^r2 5^r5,  s = 2^s2 5^s5,  m- = 2^m2 5^r5,  m+ = m- 2^(unequal).
struct Scaled {
    int r2, s2, m2, r5, s5;
};

Scaled scaled(int e, bool unequal, int k) {
    const int u = unequal ? 1 : 0;
    Scaled c{e + 1 + u + (k < 0 ? -k : 0), 1 + u + (k > 0 ? k : 0), e + (k < 0 ? -k : 0), k < 0 ? -k : 0,
             k > 0 ? k : 0};
    const int z = c.m2 < c.s2 ? c.m2 : c.s2;
    c.r2 -= z;
    c.s2 -= z;
    c.m2 -= z;
    return c;
}

// Bits of 5^x, rounded up.
[[maybe_unused]] int pow5_bits(int x) { return (x * 2322 + 999) / 1000; }

// r above 2^bound (so above both margins when they are below it) and
// s - r above 2^bound (so r + m+ below s): no digit can stop here.  The
// second test looks at s and r from bit lo up, which is at most 64 bits
// (r < s): their difference there being at least 2 puts s - r above 2^lo.
bool clear_of_margins(const Num &r, const Num &s, int bound) {
    if (r.bitlen() <= bound) return false;
    const int top = s.bitlen() - 64, lo = bound > top ? bound : top;
    return s.bits64(lo) - r.bits64(lo) >= 2;
}

void copy(Num &to, const Num &from) {
    for (int i = 0; i < from.n; ++i) to.w[i] = from.w[i];
    to.n = from.n;
}

// Emits the final digit: d, or d + 1 when the larger side is the one that
// reads back (or is nearer when both do).
template <class Up>
void finish(char *out, int *len, int *k, uint32_t d, bool tc_low, bool tc_high, Up twice_r_vs_s) {
    bool up = tc_high && !tc_low;
    if (tc_low && tc_high) {
        const int c = twice_r_vs_s();
        up = c > 0 || (c == 0 && (d & 1));
    }
    if (up && d == 9) {
        out[(*len)++] = '9';
        round_up(out, len, k);
    } else {
        out[(*len)++] = static_cast<char>('0' + d + (up ? 1 : 0));
    }
}

#if defined(__SIZEOF_INT128__)
using u128 = unsigned __int128;

// The same generation in 128-bit integers, for values whose ratio fits.
void shortest_digits_128(uint64_t f, const Scaled &c, bool unequal, int kk, char *out, int *n, int *k) {
    const bool inclusive = (f & 1) == 0;
    u128 r = static_cast<u128>(f) << c.r2, s = static_cast<u128>(1) << c.s2, mm = static_cast<u128>(1) << c.m2;
    uint64_t p5 = 1;
    for (int i = 0; i < (c.r5 > c.s5 ? c.r5 : c.s5); ++i) p5 *= 5;
    if (c.r5) {
        r *= p5;
        mm *= p5;
    } else {
        s *= p5;
    }
    u128 mp = unequal ? mm << 1 : mm;
    while (inclusive ? r + mp >= s : r + mp > s) {
        s *= 10;
        ++kk;
    }
    int len = 0;
    for (;;) {
        r *= 10;
        mp *= 10;
        mm *= 10;
        const uint32_t d = static_cast<uint32_t>(r / s);
        r -= static_cast<u128>(d) * s;
        const bool tc_low = inclusive ? r <= mm : r < mm;
        const bool tc_high = inclusive ? r + mp >= s : r + mp > s;
        if (!tc_low && !tc_high && len < 22) {
            out[len++] = static_cast<char>('0' + d);
            continue;
        }
        finish(out, &len, &kk, d, tc_low, tc_high, [&] { return 2 * r < s ? -1 : (2 * r > s ? 1 : 0); });
        break;
    }
    while (len > 1 && out[len - 1] == '0') --len;
    *n = len;
    *k = kk;
}
#endif

}  // namespace

void shortest_digits_exact(uint64_t f, int e, bool unequal, char *out, int *n, int *k) {
    int kk = decimal_exponent_estimate(e + bit_length64(f) - 1);
    const Scaled c = scaled(e, unequal, kk);
#if defined(__SIZEOF_INT128__)
    // r < s < 2^120 leaves room for the factors of ten of the loop.
    if (64 + c.r2 + pow5_bits(c.r5) <= 116 && c.s2 + pow5_bits(c.s5) <= 116 && c.r5 <= 27 && c.s5 <= 27) {
        shortest_digits_128(f, c, unequal, kk, out, n, k);
        return;
    }
#endif
    Num r, s, mp, mm;
    const bool inclusive = (f & 1) == 0;
    // The powers of five first, while the numbers are short, and r from m-
    // when both carry one.  The powers of two then come with the shift that
    // puts the top bit of s at bit 27 of its top limb, where digit_step wants
    // it.
    s.set_u64(1);
    s.mul_pow5(c.s5);
    const int sh = (27 - ((s.bitlen() + c.s2 - 1) & 31)) & 31;
    mm.set_u64(1);
    mm.mul_pow5(c.r5);
    if (c.r5) {
        const uint32_t fl[2] = {static_cast<uint32_t>(f), static_cast<uint32_t>(f >> 32)};
        copy(r, mm);
        r.mul_limbs(fl, fl[1] ? 2 : 1);
    } else {
        r.set_u64(f);
    }
    s.shl(c.s2 + sh);
    r.shl(c.r2 + sh);
    mm.shl(c.m2 + sh);
    mp = mm;
    if (unequal) mp.shl(1);
    Num &low = unequal ? mm : mp;
    // Smallest k with (v + m+) < 10^k (<= when the ends belong).
    bool grew = false;
    while (compare_sum(r, mp, s) >= (inclusive ? 0 : 1)) {
        s.mul_small(10);
        ++kk;
        grew = true;
    }
    if (grew) {
        const int more = quorem_shift(s);
        r.shl(more);
        s.shl(more);
        mp.shl(more);
        if (unequal) mm.shl(more);
    }

    // The margins grow by a factor of ten per digit.  That product is
    // deferred (pending factors 10^pending) while the comparisons can be
    // decided from bit lengths, which is every digit but the last few.
    int pending = 0;
    auto settle = [&] {
        for (; pending >= 9; pending -= 9) {
            mp.mul_small(1000000000u);
            if (unequal) mm.mul_small(1000000000u);
        }
        if (pending) {
            const uint32_t p10 = pow5_limb(pending) << pending;
            mp.mul_small(p10);
            if (unequal) mm.mul_small(p10);
            pending = 0;
        }
    };
    Num saved;
    bool chunks = true;
    int len = 0;
    for (;;) {
        if (chunks && len + 9 < 22) {
            // Nine digits in one pass, kept when no digit among them can be
            // the last.  With R the remainder after the nine and t digits of
            // them still to come, the remainder after the others times 10^t
            // is T s + R (T the integer of those t digits), and the margins
            // times 10^t are the margins after the nine.  So R above both
            // margins and R + m+ below s rule every one of them out.
            const int bound = mp.bitlen() + ((pending + 9) * 3322 + 999) / 1000;
            if (s.bitlen() > bound + 2) {
                copy(saved, r);
                uint32_t q = chunk_step(r, s);
                if (clear_of_margins(r, s, bound)) {
                    for (int i = 8; i >= 0; --i, q /= 10) out[len + i] = static_cast<char>('0' + q % 10);
                    len += 9;
                    pending += 9;
                    continue;
                }
                copy(r, saved);
            }
            chunks = false;  // near the end: one digit at a time
        }
        const uint32_t d = digit_step(r, s);
        ++pending;
        // m+ x 10^pending < 2^bound
        const int bound = mp.bitlen() + (pending * 3322 + 999) / 1000;
        if (clear_of_margins(r, s, bound) && len < 22) {
            out[len++] = static_cast<char>('0' + d);
            continue;
        }
        settle();
        const int cl = compare(r, low);
        const bool tc_low = inclusive ? cl <= 0 : cl < 0;
        const int ch = compare_sum(r, mp, s);
        const bool tc_high = inclusive ? ch >= 0 : ch > 0;
        if (!tc_low && !tc_high && len < 22) {
            out[len++] = static_cast<char>('0' + d);
            continue;
        }
        finish(out, &len, &kk, d, tc_low, tc_high, [&] { return compare_sum(r, r, s); });
        break;
    }
    while (len > 1 && out[len - 1] == '0') --len;
    *n = len;
    *k = kk;
}

void rounded_digits_exact(uint64_t f, int e, bool significant, int count, char *out, int *n, int *k) {
    // r / s = f 2^e / 10^k, without the powers of two they share.
    int kk = decimal_exponent_estimate(e + bit_length64(f) - 1);
    const int r2 = e + (kk < 0 ? -kk : 0), s2 = kk > 0 ? kk : 0;
    const int common = r2 < s2 ? r2 : s2;
    Num r, s;
    r.set_u64(f);
    r.shl(r2 - common);
    r.mul_pow5(kk < 0 ? -kk : 0);
    s.set_pow2(s2 - common);
    s.mul_pow5(kk > 0 ? kk : 0);
    while (compare(r, s) >= 0) {  // v < 10^k
        s.mul_small(10);
        ++kk;
    }
    const int total = significant ? count : kk + count;
    *n = 0;
    *k = kk;
    if (total < 0) {  // below half a unit of the last place
        *k = 1;
        return;
    }
    const int sh = quorem_shift(s);
    r.shl(sh);
    s.shl(sh);
    int len = 0;
    while (len < total && len < kMaxRoundedDigits) {
        out[len++] = static_cast<char>('0' + digit_step(r, s));
        if (r.zero()) {
            *n = len;
            return;
        }
    }
    const int c = compare_sum(r, r, s);
    const bool odd = len > 0 && ((out[len - 1] - '0') & 1);
    if (c > 0 || (c == 0 && odd)) {
        round_up(out, &len, &kk);
    } else if (len == 0) {
        *k = 1;
        return;
    }
    *n = len;
    *k = kk;
}

}  // namespace numtext
