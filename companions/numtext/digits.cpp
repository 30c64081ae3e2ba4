// Decimal digit generation with exact long arithmetic.
//
// The value becomes a ratio r / s of integers scaled by a power of ten, and
// each digit is the integer quotient of 10 r by s.  The shortest form stops
// as soon as the digits so far, or the next larger ones, lie strictly inside
// the interval of texts that read back to the value (its ends belong to the
// interval when the significand is even, since ties read back to even).
#include "digits.h"

#include "bignum.h"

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

// Adds one unit in the last place of d[0..n); all nines become "1" and k grows.
void round_up(char *d, int *n, int *k) {
    int i = *n - 1;
    while (i >= 0 && d[i] == '9') --i;
    if (i < 0) {
        d[0] = '1';
        *n = 1;
        ++*k;
        return;
    }
    ++d[i];
    *n = i + 1;
}

}  // namespace

void shortest_digits(uint64_t f, int e, bool unequal, char *out, int *n, int *k) {
    Num r, s, mp, mm;
    const bool inclusive = (f & 1) == 0;
    r.set_u64(f);
    if (e >= 0) {
        r.shl(e + (unequal ? 2 : 1));
        s.set_u64(unequal ? 4 : 2);
        mp.set_pow2(e + (unequal ? 1 : 0));
        if (unequal) mm.set_pow2(e);
    } else {
        r.shl(unequal ? 2 : 1);
        s.set_pow2((unequal ? 2 : 1) - e);
        mp.set_u64(unequal ? 2 : 1);
        if (unequal) mm.set_u64(1);
    }
    Num &low = unequal ? mm : mp;
    int kk = decimal_exponent_estimate(e + bit_length64(f) - 1);
    if (kk >= 0) {
        s.mul_pow10(kk);
    } else {
        r.mul_pow10(-kk);
        mp.mul_pow10(-kk);
        if (unequal) mm.mul_pow10(-kk);
    }
    // Smallest k with (v + m+) < 10^k (<= when the ends belong).
    while (compare_sum(r, mp, s) >= (inclusive ? 0 : 1)) {
        s.mul_small(10);
        ++kk;
    }
    const int sh = quorem_shift(s);
    r.shl(sh);
    s.shl(sh);
    mp.shl(sh);
    if (unequal) mm.shl(sh);

    int len = 0;
    for (;;) {
        r.mul_small(10);
        mp.mul_small(10);
        if (unequal) mm.mul_small(10);
        uint32_t d = quorem(r, s);
        const int cl = compare(r, low);
        const bool tc_low = inclusive ? cl <= 0 : cl < 0;
        const int ch = compare_sum(r, mp, s);
        const bool tc_high = inclusive ? ch >= 0 : ch > 0;
        if (!tc_low && !tc_high && len < 22) {
            out[len++] = static_cast<char>('0' + d);
            continue;
        }
        bool up = tc_high && !tc_low;
        if (tc_low && tc_high) {
            const int c = compare_sum(r, r, s);  // 2r against s
            up = c > 0 || (c == 0 && (d & 1));
        }
        if (up && d == 9) {
            out[len++] = '9';
            round_up(out, &len, &kk);
        } else {
            out[len++] = static_cast<char>('0' + d + (up ? 1 : 0));
        }
        break;
    }
    while (len > 1 && out[len - 1] == '0') --len;
    *n = len;
    *k = kk;
}

void fixed_digits(uint64_t f, int e, bool significant, int count, char *out, int *n, int *k) {
    Num r, s;
    r.set_u64(f);
    if (e >= 0) {
        r.shl(e);
        s.set_u64(1);
    } else {
        s.set_pow2(-e);
    }
    int kk = decimal_exponent_estimate(e + bit_length64(f) - 1);
    if (kk >= 0) {
        s.mul_pow10(kk);
    } else {
        r.mul_pow10(-kk);
    }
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
    while (len < total && len < kMaxFixedDigits) {
        r.mul_small(10);
        out[len++] = static_cast<char>('0' + quorem(r, s));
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
