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

void reduce_fast(uint64_t m, int s, Reduced &r) {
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
