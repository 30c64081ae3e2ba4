// SPDX-License-Identifier: MIT
// The hyperbolic functions' own kernels (u128.h's truncating products:
// each below the exact one by less than 3 units u = 2^-128; table entries
// within 1 u): the small-argument series of sinh, cosh and tanh, and
// log1p on the tier's logarithm kernel (log/log_kernel.h).  The
// exponentials come from the tier's kernel (exp/exp_kernel.h) directly.
//
// Small arguments (|x| < 2^-4, x^2 < 2^-8): sinh x = 2 x S(x^2),
// S = sum x^2k / (2 (2k+1)!), k < 10 (neglected: x^20/21! < 2^-145);
// cosh x = 2 C(x^2), C = sum x^2k / (2 (2k)!); tanh x = 2 x T(x^2) with
// the alternating T = sum (-1)^k |t_k| x^2k / 2, k < 15 (|t_k| < 0.41^k:
// neglected below 2^-140).  x^2 within 4 u; each 128-bit Horner step within
// 3 + 1 + the carried error times x^2 < 2^-8; the steps above k = 6 (S, C)
// or 7 (T) in 64-bit words, within 2^-62 each, reaching the sum times
// x^14 < 2^-56: below 2^-118 = 1024 u.  The products with x (relative)
// within 3 units of a value >= 2^126: bound 4096 (relative 2^-128 units).
//
// log w for w >= 1 + 2^-9 (log_of): the logarithm kernel's log_precise on
// w's 128 bits (its bound, log_kernel.cpp: about 2^-106 relative, 2^-88 at
// worst next to 1) plus w's own error: |log w' - log w| <=
// |w' - w| / w (1 + tiny) <= (ew + 1) 2^-127, which is (ew + 1) 2^-L units
// of a result in [2^L, 2^(L+1)).
//
// log1p w: w < 2^-9: 2 w P(w), P = sum (-1)^k w^k / (2 (k+1)), k < 16
// (neglected: w^16/17 < 2^-146), the eight highest steps in 64-bit words
// (their error reaches the result times w^8 < 2^-71); the product with w
// relative: bound 2 ew + 64.  Else log(1 + w) with 1 + w by wadd.
#include "hyper_kernels.h"

#include "../trig/wide_ops.h"
#include "hyper_tables.h"
#include "log/log_kernel.h"

namespace tenreal_cr {

namespace {

inline U128 u(const uint64_t (&w)[2]) { return {w[0], w[1]}; }

// Horner of a sum with positive terms in t2 < 2^-8: the steps above
// `wide` in 64-bit words, the rest in 128 bits.
U128 horner_plus(const uint64_t (*c)[2], int terms, U128 t2, int wide) {
    uint64_t h = c[terms - 1][0];
    for (int j = terms - 2; j > wide; j--) h = c[j][0] + mulhi64(t2.hi, h);
    U128 b = {h, 0};
    for (int j = wide; j >= 0; j--) b = add(u(c[j]), mulhi(t2, b));
    return b;
}

// Horner of an alternating sum in t < 2^-8.
U128 horner_alt(const uint64_t (*c)[2], int terms, U128 t, int wide_from) {
    uint64_t h = c[terms - 1][0];
    for (int j = terms - 2; j >= wide_from; j--) h = c[j][0] - mulhi64(t.hi, h);
    U128 b = {h, 0};
    for (int j = wide_from - 1; j >= 0; j--) b = sub(u(c[j]), mulhi(t, b));
    return b;
}

// (|x| in 2^-128 units)^2 for |x| = m 2^(ex - 63) < 1/2: x^2 within 4 u.
U128 square_fixed(uint64_t m, int ex) {
    const U128 X = {m, 0};  // m 2^-64 = |x| 2^-(ex + 1)
    const int sh = -2 * (ex + 1);
    return sh >= 128 ? U128{0, 0} : rshift(mulhi(X, X), sh);
}

}  // namespace

Wide sinh_small(uint64_t m, int ex, uint64_t &err) {
    const U128 s = horner_plus(kSinhHalf, kSmallTerms, square_fixed(m, ex), 6);
    // sinh x = 2 (m 2^-64 2^(ex+1)) (s 2^-128) = mulhi(m, s) 2^(ex + 2 - 128)
    uint64_t unused;
    const Wide w = normalize(mulhi(U128{m, 0}, s), ex + 2 - 128, 0, unused);
    err = 4096;
    return w;
}

Wide cosh_small(uint64_t m, int ex, uint64_t &err) {
    const U128 c = horner_plus(kCoshHalf, kSmallTerms, square_fixed(m, ex), 6);
    uint64_t unused;
    const Wide w = normalize(c, 1 - 128, 0, unused);  // 2 c 2^-128
    err = 4096;
    return w;
}

Wide tanh_small(uint64_t m, int ex, uint64_t &err) {
    const U128 t = horner_alt(kTanhHalf, kTanhTerms, square_fixed(m, ex), 8);
    uint64_t unused;
    const Wide w = normalize(mulhi(U128{m, 0}, t), ex + 2 - 128, 0, unused);
    err = 4096;
    return w;
}


Wide log_of(const Wide &w, uint64_t ew, uint64_t &e) {
    // log_precise rather than the inline log_fast (1.5 2^-92 absolute): in
    // one run acosh took 41 ns with it against 54, atanh 41 against 55,
    // asinh the same either way
    const logk::Approx l =
        logk::log_precise(logk::Arg{w.hi, static_cast<int32_t>(w.exp), w.lo}, logk::Base::natural);
    const Wide v = {l.sig.hi, l.sig.lo, l.scale + 127};
    const uint64_t share = v.exp < 0 ? sat_shl(ew + 1, -v.exp) : sat_shr(ew + 1, v.exp);
    e = l.err + share >= (1ull << 62) ? (1ull << 62) : l.err + share;
    return v;
}

Wide log1p_wide(const Wide &w, uint64_t ew, uint64_t &err) {
    if (w.exp <= -10) {
        // w in 2^-128 units for the polynomial (within 1 unit)
        const U128 wq = rshift(U128{w.hi, w.lo}, -(w.exp + 1));
        const U128 p = horner_alt(kLog1pHalf, kLog1pTerms, wq, 8);
        uint64_t unused;
        const Wide r = normalize(mulhi(U128{w.hi, w.lo}, p), w.exp - 126, 0, unused);
        err = 2 * ew + 64;
        return r;
    }
    uint64_t ev;
    const Wide v = wadd(Wide{1ull << 63, 0, 0}, 0, w, ew, ev);
    return log_of(v, ev, err);
}

}  // namespace tenreal_cr
