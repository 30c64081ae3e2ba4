// SPDX-License-Identifier: MIT
// Shortest and correctly rounded digits without long arithmetic.
//
// The value c 2^q and the ends of the interval of texts that read back to it
// are multiplied by 10^-k, that is by 2^-k and by a 128-bit significand G of
// 5^-k (pow5_above of pow5.h).  G is rounded up, so each product is at most
// its true value plus a few units of its 128th bit: the integer part is
// right, and the fraction is known to within a window,
// unless the fraction lies within that window of 0, 1/2 or 1.  For 5^j with
// 0 <= j <= 55, G is exact and so is every product.  For 1 <= k <= 27 (values
// from 2^63 to 2^153, where integers that are exact decimals are common) an
// undecided case is settled by dividing by 5^k exactly.  What remains
// undecided (exact decimals from 10^28 on, and otherwise a probability of
// about 2^-60) goes to the exact long-arithmetic path.
//
// Shortest digits: with 10^k' <= (the width of the interval) < 10^(k'+1)
// and k = k' + 1, the interval holds at most one integer multiple of 10^k and
// at least one of 10^k'.  The candidates are the multiples next to the value
// at those two scales: a multiple of 10^k inside the interval has the fewest
// digits; otherwise the nearer of the two multiples of 10^k' inside it (ties
// to the even digit).  That is the shortest text and the nearest among the
// shortest, as the exact digit-by-digit path finds them.
#include <cstring>

#include "intmath.h"
#include "pow5.h"
#include "writer.h"

namespace numtext {
namespace {

// 5^j rounded up, with whether it is exact (0 <= j <= 55).
struct Power {
    uint64_t hi, lo;
    int b;
    bool exact;
};

inline Power power_above(int j) {
    const Pow5 g = pow5_above(j);
    return {g.hi, g.lo, g.b, j >= 0 && j <= 55};
}

// ---- scaled products ----

// A 256-bit product, least significant limb first.
struct U256 {
    uint64_t w[4];
};

// c x G.
inline U256 mul_pow(uint64_t c, const Power &g) {
    const U128 a = mul64(c, g.lo), b = mul64(c, g.hi);
    const uint64_t w1 = a.hi + b.lo;
    return {{a.lo, w1, b.hi + (w1 < a.hi ? 1 : 0), 0}};
}

// p + (G << s) or p - (G << s), s in {0, 1}, modulo 2^256.
inline U256 add_pow(const U256 &p, const Power &g, int s, bool subtract) {
    U256 x{{g.lo << s, (g.hi << s) | (s ? g.lo >> 63 : 0), s ? g.hi >> 63 : 0, 0}};
    uint64_t c = 0;
    if (subtract) {  // p + ~x + 1
        for (uint64_t &w : x.w) w = ~w;
        c = 1;
    }
    U256 r;
    for (int i = 0; i < 4; ++i) {
        const uint64_t t = p.w[i] + c;
        c = t < c;
        r.w[i] = t + x.w[i];
        c += r.w[i] < t;
    }
    return r;
}

inline U256 shl2(const U256 &p) {
    return {{p.w[0] << 2, (p.w[1] << 2) | (p.w[0] >> 62), (p.w[2] << 2) | (p.w[1] >> 62),
             (p.w[3] << 2) | (p.w[2] >> 62)}};
}

inline U256 times10(const U256 &p) {
    U256 r;
    uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
        const U128 m = mul64(p.w[i], 10);
        r.w[i] = m.lo + carry;
        carry = m.hi + (r.w[i] < carry ? 1 : 0);
    }
    return r;
}

// A product with its binary point 128 + r bits up (1 <= r <= 7): the low 64
// bits of the integer part, the next 128 bits of fraction and whether any
// bit below them is set.
struct Scaled {
    uint64_t i;
    uint64_t fhi, flo;
    bool sticky;
};

inline Scaled split(const U256 &p, int r) {
    return {(p.w[3] << (64 - r)) | (p.w[2] >> r), (p.w[2] << (64 - r)) | (p.w[1] >> r),
            (p.w[1] << (64 - r)) | (p.w[0] >> r), (p.w[0] << (64 - r)) != 0};
}

// Ten times a split product, the bits below the 128 of the fraction left out.
inline Scaled times10(const Scaled &s) {
    const U128 a = mul64(s.flo, 10), b = mul64(s.fhi, 10);
    const uint64_t hi = b.lo + a.hi;
    return {s.i * 10 + b.hi + (hi < a.hi ? 1 : 0), hi, a.lo, s.sticky};
}

// Where the fraction lies.  An approximate product (from an inexact G) is
// within wh x 2^64 units of 2^-128 of the true one on either side (the upper
// side allows for the bits dropped below the 128).
enum class Frac { Zero, Below, Half, Above, Unsure };

inline Frac classify(const Scaled &s, bool exact, uint64_t wh) {
    constexpr uint64_t kHalf = 1ull << 63;
    if (exact) {
        const bool rest = s.flo != 0 || s.sticky;
        if (s.fhi == 0 && !rest) return Frac::Zero;
        if (s.fhi == kHalf && !rest) return Frac::Half;
        return s.fhi < kHalf ? Frac::Below : Frac::Above;
    }
    if (s.fhi < wh || s.fhi > ~wh || s.fhi - (kHalf - wh) < 2 * wh) return Frac::Unsure;
    return s.fhi < kHalf ? Frac::Below : Frac::Above;
}

// ---- printing ----

// Eight digits of v < 10^8, leading zeros included.
inline void put8(char *out, uint32_t v) {
    const uint32_t a = v / 10000, b = v % 10000;
    std::memcpy(out, kDigitPairs + 2 * (a / 100), 2);
    std::memcpy(out + 2, kDigitPairs + 2 * (a % 100), 2);
    std::memcpy(out + 4, kDigitPairs + 2 * (b / 100), 2);
    std::memcpy(out + 6, kDigitPairs + 2 * (b % 100), 2);
}

// ---- exact quotients ----

// A quantity scaled by 10^-kk: the low 64 bits of its integer part and where
// its fraction lies.
struct Quantity {
    uint64_t i;
    Frac f;
};

// x 2^t / 5^p exactly, as i + rem / d (d < 2^63): for 1 <= p <= 27, where
// the scaled values may be exact integers or halves that an inexact power
// cannot tell.  x < 2^67, and the quotient below 2^64.
struct Quotient {
    uint64_t i, rem, d;
};

inline Quotient quotient(U128 x, int t, int p) {
    uint64_t d = kPow5u64[p];
    if (t < 0) {
        d <<= -t;
    } else if (t > 0) {
        x = {(x.hi << t) | (x.lo >> (64 - t)), x.lo << t};
    }
    Quotient r;
    r.d = d;
    r.i = div128(x.hi, x.lo, d, &r.rem);
    return r;
}

inline Quotient times10(const Quotient &q) {
    const U128 t = mul64(q.rem, 10);
    Quotient r;
    r.d = q.d;
    r.i = q.i * 10 + div128(t.hi, t.lo, q.d, &r.rem);
    return r;
}

inline Quantity quantity(const Quotient &q) {
    const uint64_t twice = q.rem << 1;  // rem < d < 2^63
    return {q.i, q.rem == 0 ? Frac::Zero
                            : (twice == q.d ? Frac::Half : (twice < q.d ? Frac::Below : Frac::Above))};
}

inline Quantity quantity(const Scaled &s, bool exact, uint64_t wh) { return {s.i, classify(s, exact, wh)}; }

}  // namespace

int write_decimal(uint64_t v, char *out) {
    // Right-aligned in 24 places: the top part below 10^4 (v < 2^64 <
    // 10^20), then two halves of eight digits, by pairs.
    char tmp[24];
    int from = 24;
    if (v >= 100000000u) {
        const uint64_t hi = v / 100000000u;
        put8(tmp + 16, static_cast<uint32_t>(v - hi * 100000000u));
        from = 16;
        v = hi;
        if (v >= 100000000u) {
            const uint64_t top = v / 100000000u;
            put8(tmp + 8, static_cast<uint32_t>(v - top * 100000000u));
            from = 8;
            v = top;
        }
    }
    uint32_t w = static_cast<uint32_t>(v);
    while (w >= 100) {
        from -= 2;
        std::memcpy(tmp + from, kDigitPairs + 2 * (w % 100), 2);
        w /= 100;
    }
    if (w >= 10) {
        from -= 2;
        std::memcpy(tmp + from, kDigitPairs + 2 * w, 2);
    } else if (w > 0) {
        tmp[--from] = static_cast<char>('0' + w);
    }
    const int len = 24 - from;
    std::memcpy(out, tmp + from, static_cast<size_t>(len));
    return len;
}

namespace {

// The digits from the scaled ends and value: y at 10^kk, z = 10 y at
// 10^(kk-1) (asked for only when needed).
template <class Tens>
bool choose_shortest(const Quantity y[3], bool inclusive, int kk, Tens tens, char *out, int *n, int *k) {
    for (int i = 0; i < 3; ++i)
        if (y[i].f == Frac::Unsure) return false;
    // At 10^kk: the multiples sp and sp + 1 around the value.
    const uint64_t sp = y[1].i;  // < c
    const bool sp_in = sp > y[0].i || (y[0].f == Frac::Zero && inclusive && sp == y[0].i);
    const bool tp_in = y[2].f == Frac::Zero ? (sp + 1 < y[2].i || (inclusive && sp + 1 == y[2].i)) : sp < y[2].i;
    if (sp_in && tp_in) return false;  // not for a value of the format

    uint64_t head = sp;
    int tail = -1;  // a last digit at 10^(kk - 1), or none
    int exp10 = kk;
    if (tp_in) {
        head = sp + 1;
    } else if (!sp_in) {
        // At 10^(kk-1): s = 10 sp + d and s + 1.
        Quantity z[3];
        tens(z);
        for (int i = 0; i < 3; ++i)
            if (z[i].f == Frac::Unsure) return false;
        // Integer parts modulo 2^64; they differ by less than 11.
        const uint64_t s = z[1].i, d = s - sp * 10, below = s - z[0].i, above = z[2].i - s;
        if (d > 9 || below > 10 || above > 10) return false;
        const bool s_in = below > 0 || (z[0].f == Frac::Zero && inclusive);
        const bool t_in = z[2].f == Frac::Zero ? (above > 1 || (inclusive && above == 1)) : above >= 1;
        bool up;
        if (s_in && t_in)
            up = z[1].f == Frac::Above || (z[1].f == Frac::Half && (d & 1));
        else if (s_in || t_in)
            up = t_in;
        else
            return false;  // not for a value of the format
        tail = static_cast<int>(d) + (up ? 1 : 0);
        exp10 = kk - 1;
        if (tail == 10) {  // s + 1 = 10 (sp + 1)
            head = sp + 1;
            tail = -1;
            exp10 = kk;
        }
    }
    int len = head ? write_decimal(head, out) : 0;
    if (tail >= 0) out[len++] = static_cast<char>('0' + tail);
    *k = exp10 + len;
    while (len > 1 && out[len - 1] == '0') --len;
    *n = len;
    return true;
}

// Digits of i + f (18 or 19 digits before the point) rounded to count
// significant ones, the later digits taken by next(&digit) from the
// fraction; kk: the weight of i's last digit is 10^kk.
template <class Next>
bool round_digits(Quantity y, int kk, int count, Next next, char *out, int *n, int *k) {
    if (y.f == Frac::Unsure) return false;
    const int digits = y.i >= kPow10u64[18] ? 19 : 18;
    *k = kk + digits;
    bool up;
    if (count <= digits) {
        const int drop = digits - count;
        const uint64_t kept = y.i / kPow10u64[drop], rest = y.i - kept * kPow10u64[drop];
        if (drop == 0) {
            up = y.f == Frac::Above || (y.f == Frac::Half && (kept & 1));
        } else {
            const uint64_t half = kPow10u64[drop] / 2;
            up = rest > half || (rest == half && (y.f != Frac::Zero || (kept & 1)));
        }
        char tmp[20];
        write_decimal(kept, tmp);
        std::memcpy(out, tmp, static_cast<size_t>(count));
        *n = count;
    } else {
        int len = write_decimal(y.i, out);
        Frac f = y.f;
        while (len < count) {
            int digit;
            f = next(&digit);
            if (f == Frac::Unsure) return false;
            out[len++] = static_cast<char>('0' + digit);
        }
        *n = len;
        up = f == Frac::Above || (f == Frac::Half && ((out[len - 1] - '0') & 1));
    }
    if (up) round_up(out, n, k);
    return true;
}

}  // namespace

bool shortest_digits_fast(uint64_t c, int q, bool unequal, char *out, int *n, int *k) {
    // Scale by 10^-kk, kk = k' + 1: y = m 2^(q-2) 10^-kk for m = 4c and the
    // ends 4c - 2 (or 4c - 1 when the gap below is half) and 4c + 2.
    const int kk = floor_log10_pow2(q, unequal) + 1;
    const Power g = power_above(-kk);
    // m G 2^(q - 2 - kk + b) has its binary point 128 + r bits up.
    const int r = kk - q + 2 - g.b - 128;
    if (r < 1 || r > 5) return false;  // not for a value of the format
    const bool inclusive = (c & 1) == 0;  // ties read back to the even significand
    const U256 pv = shl2(mul_pow(c, g));
    const U256 p[3] = {add_pow(pv, g, unequal ? 0 : 1, true), pv, add_pow(pv, g, 1, false)};
    // With m < 2^66 the error is below 3 m units of 2^-(128 + r): under
    // 8 x 2^64 units of 2^-128 in the fraction, and ten times that at the
    // next digit.
    Scaled sy[3];
    Quantity y[3];
    for (int i = 0; i < 3; ++i) {
        sy[i] = split(p[i], r);
        y[i] = quantity(sy[i], g.exact, 8);
    }
    auto tens = [&](Quantity z[3]) {
        for (int i = 0; i < 3; ++i) {
            // Ten times the split product, unless exact bits below it would carry in.
            const Scaled sz = g.exact && sy[i].sticky ? split(times10(p[i]), r) : times10(sy[i]);
            z[i] = quantity(sz, g.exact, 128);
        }
    };
    if (choose_shortest(y, inclusive, kk, tens, out, n, k)) return true;
    return shortest_digits_quotient(c, q, unequal, out, n, k);
}

bool shortest_digits_quotient(uint64_t c, int q, bool unequal, char *out, int *n, int *k) {
    const int kk = floor_log10_pow2(q, unequal) + 1;
    if (kk < 1 || kk > 27) return false;
    // Exact decimals among the values from 2^63 to 2^153: divide by 5^kk.
    // m 2^(q-2) / 10^kk = m 2^(q - 2 - kk) / 5^kk.
    const int t = q - 2 - kk;  // -3 .. 60
    if (t < -8 || t > 63) return false;
    const bool inclusive = (c & 1) == 0;
    // 4c - 2 (4c - 1) borrows from the upper half when the low half of 4c is
    // 0; 4c + 2 never carries (4c has its two low bits clear).
    const uint64_t low = c << 2, below = unequal ? 1 : 2;
    const U128 m[3] = {{(c >> 62) - (low < below ? 1 : 0), low - below}, {c >> 62, low}, {c >> 62, low + 2}};
    Quotient e[3];
    Quantity y[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = quotient(m[i], t, kk);
        y[i] = quantity(e[i]);
    }
    auto exact_tens = [&](Quantity z[3]) {
        for (int i = 0; i < 3; ++i) z[i] = quantity(times10(e[i]));
    };
    return choose_shortest(y, inclusive, kk, exact_tens, out, n, k);
}

bool rounded_digits_fast(uint64_t f, int e, int count, char *out, int *n, int *k) {
    if (count < 1 || count > kMaxFastDigits) return false;
    // The significand normalised: v = c 2^q, 2^e2 <= v < 2^(e2 + 1).
    const int lz = clz64(f);
    const uint64_t c = f << lz;
    const int q = e - lz, e2 = q + 63;
    // y = v 10^-kk in [10^17, 2 10^18): 18 or 19 digits before the point.
    const int kk = floor_log10_pow2(e2, false) - 17;
    const Power g = power_above(-kk);
    const int r = kk - q - g.b - 128;
    if (r < 1 || r > 7) return false;  // not for a value of the format
    // Error: under 3 c units of 2^-(128 + r), so under 2 x 2^64 units of
    // 2^-128, and ten times more at each later digit.
    U256 p = mul_pow(c, g);
    Scaled y = split(p, r);
    uint64_t wh = 2;
    auto next = [&](int *digit) {
        Scaled t;
        if (g.exact && y.sticky) {  // exact bits below the fraction's 128 carry in
            p = times10(p);
            t = split(p, r);
        } else {
            t = times10(y);
        }
        *digit = static_cast<int>(t.i - y.i * 10);
        y = t;
        wh *= 10;
        return classify(y, g.exact, wh);
    };
    if (round_digits(quantity(y, g.exact, wh), kk, count, next, out, n, k)) return true;
    return rounded_digits_quotient(f, e, count, out, n, k);
}

bool rounded_digits_quotient(uint64_t f, int e, int count, char *out, int *n, int *k) {
    if (count < 1 || count > kMaxFastDigits) return false;
    const int lz = clz64(f);
    const uint64_t c = f << lz;
    const int q = e - lz, e2 = q + 63;
    const int kk = floor_log10_pow2(e2, false) - 17;
    if (kk < 1 || kk > 27) return false;
    // Exact decimals from 10^18 to 10^45: c 2^q / 10^kk = c 2^(q - kk) / 5^kk.
    if (q - kk < -8 || q - kk > 63) return false;  // -4 .. 59
    Quotient x = quotient({0, c}, q - kk, kk);
    auto exact_next = [&](int *digit) {
        const Quotient t = times10(x);
        *digit = static_cast<int>(t.i - x.i * 10);
        x = t;
        return quantity(x).f;
    };
    return round_digits(quantity(x), kk, count, exact_next, out, n, k);
}

}  // namespace numtext
