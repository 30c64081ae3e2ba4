// SPDX-License-Identifier: MIT
// Positive multiword floating values for the accurate paths: f 2^e with an
// n-word fixed-point f in [1/2, 1) (mpfix.h) and a bound err in units of
// f's last bit (so a relative error below err 2^-(64 (n-1) - 1)).  The
// operations keep the bounds: alignment and truncation add a unit each, a
// normalising shift to the left scales the bound with it.  Used by the
// inverse circular functions and by the hyperbolic ones.
#pragma once

#include <cstdint>

#include "../reduce/mpfix.h"
#include "approx.h"
#include "circular.h"

namespace tenreal_cr {

struct Mw {
    Fx f;
    int e;
    uint64_t err;
};

// v 2^e for a non-negative n-word v (v > 0), normalised.
inline Mw mw_normalize(const Fx &v, int e, uint64_t err) {
    const int half_bit = 64 * (v.n - 1) - 1;
    const int z = half_bit - fx_lead(v);
    if (z >= 0) return {fx_shl(v, z), e - z, sat_shl(err, z)};
    return {fx_shr(v, -z), e - z, (err >> -z) + 1};
}

inline Mw mw_of_arg(int n, const Arg &a) {
    Fx f = fx_zero(n);
    f.w[n - 2] = a.m;  // m 2^-64 in [1/2, 1)
    return {f, a.ex + 1, 0};
}

inline Mw mw_one(int n) { return {fx_shr(fx_int(n, 1), 1), 1, 0}; }

inline Mw mw_mul(const Mw &a, const Mw &b) {
    return mw_normalize(fx_mul(a.f, b.f), a.e + b.e, a.err + b.err + 1);
}

inline Mw mw_div(const Mw &a, const Mw &b) {
    // a.f / b.f in (1/2, 2): fx_recip within 6 units, the product 1
    const Fx q = fx_mul(a.f, fx_recip(b.f));
    return mw_normalize(q, a.e - b.e, 2 * a.err + 4 * b.err + 14);
}

inline Mw mw_add(const Mw &a, const Mw &b) {
    const bool swap = a.e < b.e;
    const Mw &x = swap ? b : a, &y = swap ? a : b;
    const int d = x.e - y.e;
    const Fx ys = fx_shr(y.f, d);
    const uint64_t ey = d >= 60 ? 1 : (y.err >> d) + 1;
    return mw_normalize(fx_add(x.f, ys), x.e, x.err + ey);
}

// a - b for a > b (by more than the bounds).
inline Mw mw_sub(const Mw &a, const Mw &b) {
    const int d = a.e - b.e;
    const Fx bs = fx_shr(b.f, d);
    const uint64_t eb = d >= 60 ? 1 : (b.err >> d) + 1;
    return mw_normalize(fx_sub(a.f, bs), a.e, a.err + eb);
}

inline Mw mw_scale(const Mw &a, int k) { return {a.f, a.e + k, a.err}; }

// sqrt(a): f (or f/2, for an even exponent) in [1/4, 1), times its
// reciprocal square root (within 8 units, rsqrt <= 2).
Mw mw_sqrt(const Mw &a);

// The class of a, when its bound decides it (last: the class of a's own
// value, the bound ignored, for a widest pass that must answer).
inline bool mw_decide(const Mw &a, Wide &rep, bool last = false) {
    if (!decide_fx(a.f, last ? 0 : a.err, rep)) return false;
    rep.exp += a.e;
    return true;
}

}  // namespace tenreal_cr
