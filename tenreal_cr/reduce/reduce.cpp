// SPDX-License-Identifier: MIT
// Payne-Hanek style argument reduction in integer arithmetic (see reduce.h
// for the method and its bound).
#include "reduce.h"

#include "pi_tables.h"

namespace tenreal_cr {

namespace {

// Words t .. t + count - 1 of the 2/pi bit string read from bit i0 (1-based),
// least significant first into out.
void window(int i0, int count, uint64_t *out) {
    const int j = (i0 - 1) / 64, b = (i0 - 1) % 64;
    for (int t = 0; t < count; t++) {
        const uint64_t w0 = kTwoOverPi[j + t];
        const uint64_t w1 = j + t + 1 < kTwoOverPiWords ? kTwoOverPi[j + t + 1] : 0;
        out[count - 1 - t] = b ? (w0 << b) | (w1 >> (64 - b)) : w0;
    }
}

// p[0 .. count] = m * w[0 .. count-1] (little-endian).
void mul_window(uint64_t m, const uint64_t *w, int count, uint64_t *p) {
    uint64_t c = 0;
    for (int i = 0; i < count; i++) {
        const U128 t = mul64(m, w[i]);
        p[i] = t.lo + c;
        c = t.hi + (p[i] < c);
    }
    p[count] = c;
}

// 64 bits of the little-endian array p (nw words) from bit pos upwards,
// zeros outside it.
uint64_t bits64(const uint64_t *p, int nw, int pos) {
    const int wi = pos >= 0 ? pos / 64 : (pos - 63) / 64;
    const int bs = pos - 64 * wi;
    const uint64_t lo = wi >= 0 && wi < nw ? p[wi] : 0;
    const uint64_t hi = wi + 1 >= 0 && wi + 1 < nw ? p[wi + 1] : 0;
    return bs ? (lo >> bs) | (hi << (64 - bs)) : lo;
}

// Keeps the bits of p below qp (the fraction) and, when it is >= 1/2,
// replaces it by 2^qp minus it; returns the quadrant (bits qp, qp+1, plus
// one for a fraction >= 1/2) and sets neg accordingly.
unsigned split(uint64_t *p, int nw, int qp, bool &neg) {
    unsigned q = static_cast<unsigned>(bits64(p, nw, qp)) & 3u;
    neg = (bits64(p, nw, qp - 1) & 1u) != 0;
    for (int i = 0; i < nw; i++) {  // mask to the fraction
        const int lo = 64 * i;
        if (lo >= qp) p[i] = 0;
        else if (qp - lo < 64) p[i] &= (1ull << (qp - lo)) - 1;
    }
    if (neg) {
        // 2^qp - f = (-f) mod 2^qp
        uint64_t br = 0;
        for (int i = 0; i < nw; i++) {
            const uint64_t v = 0 - p[i] - br;
            br = (p[i] | br) != 0;
            p[i] = v;
        }
        for (int i = 0; i < nw; i++) {
            const int lo = 64 * i;
            if (lo >= qp) p[i] = 0;
            else if (qp - lo < 64) p[i] &= (1ull << (qp - lo)) - 1;
        }
        q = (q + 1) & 3u;
    }
    return q;
}

int lead_bit(const uint64_t *p, int nw) {
    for (int i = nw - 1; i >= 0; i--)
        if (p[i]) return 64 * i + 63 - clz64(p[i]);
    return -1;
}

}  // namespace

namespace {

// |x| < 1 (s <= -64): P = m T with T the top 192 bits of 2/pi, so that
// x 2/pi = P 2^(s - 192) in [0, 0.64) with an error below m 2^(s-192) <
// 2^(s - 128), relative 2^-191; the top 128 bits of P (or of 2^256 - P for
// y = x 2/pi - 1 when x 2/pi >= 1/2, q = 1) lose below one unit more.
void reduce_below_one(uint64_t m, int s, Reduced &r) {
    U128 t01 = mul64(m, kTwoOverPi[0]);
    const U128 t1 = mul64(m, kTwoOverPi[1]);
    const U128 t2 = mul64(m, kTwoOverPi[2]);
    // P = t01 2^128 + t1 2^64 + t2, as four words p3..p0
    uint64_t p0 = t2.lo;
    uint64_t p1 = t2.hi + t1.lo;
    uint64_t c = p1 < t2.hi;
    uint64_t p2 = t01.lo + t1.hi;
    uint64_t c2 = p2 < t01.lo;
    p2 += c;
    c2 += p2 < c;
    uint64_t p3 = t01.hi + c2;
    // x 2/pi = P 2^(s - 192): >= 1/2 only when s = -64 and P >= 2^255
    if (s == -64 && (p3 >> 63)) {
        // 1 - x 2/pi = (2^256 - P) 2^-256
        p0 = 0 - p0;
        uint64_t b = p0 != 0;
        const uint64_t n1 = 0 - p1 - b;
        b = (p1 | b) != 0;
        const uint64_t n2 = 0 - p2 - b;
        b = (p2 | b) != 0;
        const uint64_t n3 = 0 - p3 - b;
        p1 = n1;
        p2 = n2;
        p3 = n3;
        r.q = 1;
        r.yneg = true;
        s = -64;  // the value is P' 2^-256 = P' 2^(s - 192)
    } else {
        r.q = 0;
        r.yneg = false;
    }
    // normalise the top: |y| = P' 2^(s - 192), P' < 2^256
    const int z = p3 ? clz64(p3) : 64 + clz64(p2);
    U128 top;
    if (z == 0) top = {p3, p2};
    else if (z < 64) top = {(p3 << z) | (p2 >> (64 - z)), (p2 << z) | (p1 >> (64 - z))};
    else if (z == 64) top = {p2, p1};
    else top = {(p2 << (z - 64)) | (p1 >> (128 - z)), (p1 << (z - 64)) | (p0 >> (128 - z))};
    r.y = top;
    // P' = top 2^(128 - z) (+ the dropped bits): |y| = top 2^(s - 64 - z)
    r.k = z - s - 64;
}

}  // namespace

// 1 <= |x| < 2^11 (-63 <= s <= -53): P = m T with T the top 256 bits of
// 2/pi (the window from bit 1 is the table's start), so that x 2/pi =
// P 2^(s - 256) with an error below m 2^(s - 256) < 2^-245, at least 2^-168
// relative to |y| >= 2^-76.19 (reduce.h); the point lies in P's top word at
// bit -s, the integer part above it below 2^10.  The top 128 bits of the
// fraction (or of its complement, for y = frac - 1 when frac >= 1/2) lose
// below one unit more.
void reduce_moderate(uint64_t m, int s, Reduced &r) {
    const U128 t0 = mul64(m, kTwoOverPi[0]), t1 = mul64(m, kTwoOverPi[1]);
    const U128 t2 = mul64(m, kTwoOverPi[2]), t3 = mul64(m, kTwoOverPi[3]);
    // P = t0 2^192 + t1 2^128 + t2 2^64 + t3, words p4 .. p0
    uint64_t p[5];
    p[0] = t3.lo;
    U128 acc = add(U128{0, t3.hi}, U128{0, t2.lo});
    p[1] = acc.lo;
    acc = add(add(U128{0, acc.hi}, U128{0, t2.hi}), U128{0, t1.lo});
    p[2] = acc.lo;
    acc = add(add(U128{0, acc.hi}, U128{0, t1.hi}), U128{0, t0.lo});
    p[3] = acc.lo;
    p[4] = t0.hi + acc.hi;
    const int ps = -s;  // the point: bit ps of p[4], 53 .. 63
    r.q = static_cast<unsigned>(p[4] >> ps) & 3u;
    r.yneg = ((p[4] >> (ps - 1)) & 1u) != 0;
    p[4] &= (1ull << ps) - 1;
    if (r.yneg) {
        // 2^(256 + ps) - frac
        uint64_t br = 0;
        for (int i = 0; i < 5; i++) {
            const uint64_t v = 0 - p[i] - br;
            br = (p[i] | br) != 0;
            p[i] = v;
        }
        p[4] &= (1ull << ps) - 1;
        r.q = (r.q + 1) & 3u;
    }
    // the leading bit lies in p[4] or p[3] (|y| >= 2^-76.19, at most 76 bits
    // below the point, and p[4] holds 53 of them at least)
    uint64_t w2, w1, w0;
    int lead;  // the leading bit's position in P
    if (p[4]) {
        lead = 256 + 63 - clz64(p[4]);
        w2 = p[4], w1 = p[3], w0 = p[2];
    } else {
        lead = 192 + 63 - clz64(p[3]);
        w2 = p[3], w1 = p[2], w0 = p[1];
    }
    const int z = clz64(w2);
    r.y = z ? U128{(w2 << z) | (w1 >> (64 - z)), (w1 << z) | (w0 >> (64 - z))} : U128{w2, w1};
    r.k = 256 + ps - lead - 1;
}

void reduce_fast(uint64_t m, int s, Reduced &r) {
    if (s <= -64) {
        reduce_below_one(m, s, r);
        return;
    }
    if (s <= -53) {
        reduce_moderate(m, s, r);
        return;
    }
    constexpr int kW = 5;
    const int i0 = s >= 2 ? s - 1 : 1;
    const int qp = 64 * kW + i0 - 1 - s;
    uint64_t w[kW], p[kW + 1];
    window(i0, kW, w);
    mul_window(m, w, kW, p);
    r.q = split(p, kW + 1, qp, r.yneg);
    const int L = lead_bit(p, kW + 1);  // >= 241 (see reduce.h)
    r.y = {bits64(p, kW + 1, L - 63), bits64(p, kW + 1, L - 127)};
    r.k = qp - L - 1;
}

unsigned reduce_accurate(uint64_t m, int s, int n, Fx &y) {
    // fraction words n - 1, plus two guard words in the window
    const int nw = n + 1;
    const int i0 = s >= 2 ? s - 1 : 1;
    const int qp = 64 * nw + i0 - 1 - s;
    uint64_t w[kFxMax + 2], p[kFxMax + 3];
    window(i0, nw, w);
    mul_window(m, w, nw, p);
    bool neg;
    const unsigned q = split(p, nw + 1, qp, neg);
    y.n = n;
    y.w[n - 1] = 0;
    for (int i = 0; i < n - 1; i++) y.w[i] = bits64(p, nw + 1, qp - 64 * (n - 1) + 64 * i);
    if (neg) y = fx_neg(y);
    return q;
}

bool reduce_pi(uint64_t m, int s, Reduced &r) {
    // 2x = m 2^(s+1)
    const int e = s + 1;
    r.q = 0;
    r.yneg = false;
    if (e >= 2) return false;
    uint64_t p[2] = {m, 0};  // little-endian, scaled so that value = p 2^-qp
    int qp;
    if (e >= -63) {
        // integer bits above the point: shift into place exactly
        qp = -e;  // value = m 2^-qp, qp in -1 .. 63
        if (qp < 0) {
            p[0] = m << 1;
            p[1] = m >> 63;
            qp = 0;
        }
    } else {
        qp = -e;
    }
    const int nw = 2;
    r.q = split(p, nw, qp, r.yneg);
    const int L = lead_bit(p, nw);
    if (L < 0) return false;
    r.y = {bits64(p, nw, L - 63), bits64(p, nw, L - 127)};
    r.k = qp - L - 1;
    return true;
}

}  // namespace tenreal_cr
