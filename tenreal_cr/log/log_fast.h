// SPDX-License-Identifier: MIT
// The fast logarithm kernel, inline so that log, log2, log10 and log1p
// compile it into their own code with the base fixed (log_kernel.h has the
// interface for other families; log_kernel.cpp the more accurate kernel that
// pow needs).
//
// Method
// ------
// X = m 2^E + L (m = M / 2^63 in [1, 2); L, below m 2^E by less than 2^-63
// of it, is log1p's low part, else 0), |X - 1| >= 2^-18 (nearer 1 the
// caller takes log1p_small). The reduction is log_kernel.cpp's, with its
// tables (log_tables.h; their generator proves the ranges):
//   r1 = R1 / 2^16 from the 8 bits after m's leading 1, 1 + z1 = m r1,
//   |z1| <= 2^-9; j = round(z1 2^15), r2 = R2 / 2^32; 1 + z = (X / 2^E) r1 r2
//   with |z| <= 2^-15.9972 (plus under 2^-62.9 for L),
// so that, in base b,
//   log_b X = E log_b 2 + T1[i] + T2[j] + log_b(1 + z),   T = -log_b r,
// each term in signed 128-bit fixed point in units u = 2^-112
// (|log_b X| < 16446 < 2^15 leaves the sign room). The tables of bases 2
// and 10 are log_fast_tables.h, rounded to nearest like the natural ones.
//
// The leading term z / log b costs no wide product: the second factor of
// the reduction carries c1h = C1H / 2^16, 2^p / log b rounded to 16 bits
// (p = 0, 0, 2 for bases e, 2, 10; c1h in [1, 2), exactly 1 for base e), as
// rc = R2 C1H (log_fast_tables.h), so that the product of the reduction is
//   W = M R1 rc - C1H 2^111 = w 2^127,   w = c1h z exactly
// (M R1 rc = c1h (1 + z) 2^127 < 2^128 by the generator's check), and with
// 1 + delta = (2^p / log b) / c1h (|delta| < 2^-17.6) and c_k = (-1)^(k+1) /
// (k log b),
//   log_b(1 + z) = 2^-p w + w R(w),
//   R(w) = 2^-p delta + sum_{k >= 2} c_k' w^(k-1),  c_k' = c_k / c1h^k
// (|c_k'| < 0.35 but for base e's 1/2, 1/3, ...; |R| <= 2^-16.28 by the
// generator): the first term in full precision from W, the second from
// 64-bit words.
// For L = lo 2^(E-127), W gains floor(lo R1 rc / 2^64) (base e, exact but
// for the floor) or the same from two 64-bit products (within 8 units of
// 2^-127): w stays within 8 2^-127 of c1h z.
// The words:
//   Z = floor(w 2^78) (|Z| < 2^62.8), S = floor(Z^2 / 2^64): w^2 2^92,
//     within |w| 2^15 + 1 + 2^-64 < 1.88 units;
//   U = C3 + floor(C4 Z / 2^78) + floor(C5 S / 2^92)            (units 2^-64),
//   R' = D + floor(C2 Z / 2^63) + floor(U S / 2^77)             (units 2^-79),
//   with the c_k' and D = 2^-p delta 2^79 rounded to nearest
//   (log_fast_tables.h; base e's C2 = -2^63 makes its product exact);
//   then floor(Z R' / 2^45) and floor(W / 2^(15 + p)), in units u.
// Error (units u; |w| <= c1h 2^-15.9972 = 2^-15.997, 2^-15.468, 2^-15.200
// for bases e, 2, 10):
//   R' against R(w), in units r = 2^-79: D's rounding 0.5 (base e 0); C2's
//     times |w| 0.44 (0); c2' (w - Z 2^-78) 2 |c2'| = 1, 0.69, 0.14; the
//     two floors 2; U's own error (2.5 units of 2^-64) times S 2^-92 and
//     |U| times S's error under 0.001; the tail sum_{k >= 6} |c_k'|
//     |w|^(k-1) <= |c6'| |w|^5 / (1 - |w|) < 0.084, 0.168, 0.021:
//     |R' r - R(w)| < 3.09, 3.80, 3.11 r;
//   w R(w) against Z R' 2^-157: |w - Z 2^-78| |R| + |w| |R' r - R| + the
//     floor: 2^-78 2^-16.997 + 2^-15.997 3.09 2^-79 + 2^-112 < 537,000 u
//     (base e), 2^-78 2^-16.284 + 2^-15.468 3.80 2^-79 < 938,000 u (base 2),
//     2^-78 2^-18.561 + 2^-15.2 3.11 2^-79 < 756,000 u (base 10);
//   the first term's floor 1; T1, T2 0.5 each; E log_b 2 (bases e, 10) is
//   |E| times log_b 2 rounded to nearest at 2^-112, exactly: |E| <= 16446
//   halves, under 8,224 u (base 2 adds E exactly); L's truncation under
//   1 u; log1p of x >= 2^128, which drops its 1 (log1p_of), under 2^-128:
//   1 u.
// Total below 546,000, 939,000 and 765,000 u < 1.5 2^20 = kFastErr units u
// (2^-91.4 absolute); the kernel test holds every pair of table indices to
// it.
//
// The result: the sign and magnitude of the sum V, normalised (clz), the
// bound shifted with it. |log_b X| >= 2^-19.3 for |X - 1| >= 2^-18, so
// |V| >= 2^92.7 u and the shift is at most 35: the bound stays below 2^55
// units of the last bit. (A shift beyond 41, impossible by this argument,
// gives 2^62, which finish() never accepts, rather than a wrong bound.)
#pragma once

#include <cstdint>

#include "core/wide.h"
#include "log_fast_tables.h"
#include "log_kernel.h"
#include "log_tables.h"

namespace tenreal_cr::logk {

namespace fast {

using tcr::U128;

constexpr uint64_t kFastErr = uint64_t{3} << 19;

// floor(a b / 2^64) and a b (two's complement) for signed words.
[[gnu::always_inline]] inline int64_t mulhs(int64_t a, int64_t b) {
#if defined(__SIZEOF_INT128__)
    return static_cast<int64_t>((static_cast<__int128>(a) * b) >> 64);
#else
    uint64_t h = tcr::mulhi64(static_cast<uint64_t>(a), static_cast<uint64_t>(b));
    if (a < 0) h -= static_cast<uint64_t>(b);
    if (b < 0) h -= static_cast<uint64_t>(a);
    return static_cast<int64_t>(h);
#endif
}
[[gnu::always_inline]] inline U128 muls(int64_t a, int64_t b) {
#if defined(__SIZEOF_INT128__)
    return tcr::from_native(static_cast<tcr::native_u128>(static_cast<__int128>(a) * b));
#else
    U128 p = tcr::mul64(static_cast<uint64_t>(a), static_cast<uint64_t>(b));
    if (a < 0) p.hi -= static_cast<uint64_t>(b);
    if (b < 0) p.hi -= static_cast<uint64_t>(a);
    return p;
#endif
}
// floor(v / 2^n) of a two's complement v, 0 < n < 64.
[[gnu::always_inline]] inline U128 sar(U128 v, unsigned n) {
    return U128{static_cast<uint64_t>(static_cast<int64_t>(v.hi) >> n), (v.lo >> n) | (v.hi << (64 - n))};
}
[[gnu::always_inline]] inline U128 negate(U128 v) { return tcr::sub(U128{0, 0}, v); }
[[gnu::always_inline]] inline U128 negate_if(bool c, U128 v) { return c ? negate(v) : v; }
[[gnu::always_inline]] inline int64_t as_signed(uint64_t v) { return static_cast<int64_t>(v); }

}  // namespace fast

// log_b(X) for X = M 2^(E - 63) + lo 2^(E - 127) (lo = 0 but for log1p),
// M normalised, |X - 1| >= 2^-18; the bound above.
template <Base B>
[[gnu::always_inline]] inline Approx log_fast_inline(uint64_t M, int32_t E, uint64_t lo) {
    using fast::U128;
    constexpr int b = static_cast<int>(B);
    constexpr unsigned p = B == Base::ten ? 2 : 0;  // c1h = 2^p / log b
    const unsigned i = static_cast<unsigned>(M >> (63 - kL1Bits)) & ((1u << kL1Bits) - 1);
    const L1Entry &e1 = B == Base::natural ? kL1[i] : B == Base::two ? kL1Two[i] : kL1Ten[i];
    const U128 P1 = tcr::mul64(M, e1.r);                                             // (1 + z1) 2^79
    const int64_t j = fast::as_signed(P1.hi - (uint64_t{1} << 15) + (P1.lo >> 63));  // round(z1 2^15)
    uint64_t rc, t2h, t2l;
    if constexpr (B == Base::natural) {
        rc = uint64_t{kL2[j + kJMax].r} << 16;
        t2h = kL2[j + kJMax].t_hi;
        t2l = kL2[j + kJMax].t_lo;
    } else {
        const L2Scaled &e2 = B == Base::two ? kL2Two[j + kJMax] : kL2Ten[j + kJMax];
        rc = e2.rc;
        t2h = e2.t_hi;
        t2l = e2.t_lo;
    }
    U128 P2 = tcr::mul64(P1.lo, rc);
    P2.hi += P1.hi * rc;                                                             // c1h (1 + z) 2^127
    if (lo != 0) {
        if constexpr (B == Base::natural)
            P2 = tcr::add64(P2, tcr::mulhi64(lo, e1.r * rc));
        else  // lo R1 rc / 2^64 may need 65 bits
            P2 = tcr::add(P2, tcr::shl(U128{0, tcr::mulhi64(tcr::mulhi64(lo, uint64_t{e1.r} << 47), rc << 15)}, 2));
    }
    const U128 W = tcr::sub(P2, U128{kC1H[b] << 47, 0});                            // w 2^127
    const int64_t Z = fast::as_signed((W.lo >> 49) | (W.hi << 15));                // floor(w 2^78)
    const int64_t S = fast::mulhs(Z, Z);                                             // w^2 2^92
    const uint64_t *C = kQ[b];
    const int64_t U = fast::as_signed(C[1]) + (fast::mulhs(fast::as_signed(C[2]), Z) >> 14) +
                      (fast::mulhs(fast::as_signed(C[3]), S) >> 28);
    const U128 c2z = fast::muls(fast::as_signed(C[0]), Z);
    const int64_t R = fast::as_signed(kDelta[b]) + fast::as_signed((c2z.lo >> 63) | (c2z.hi << 1)) +
                      (fast::mulhs(U, S) >> 13);                                     // R(w) 2^79
    U128 V = tcr::add(fast::sar(fast::muls(Z, R), 45), fast::sar(W, 15 + p));       // 2^-p w + w R
    V = tcr::add(V, tcr::add(U128{e1.t_hi, e1.t_lo}, U128{t2h, t2l}));
    if constexpr (B == Base::two) {
        V.hi += static_cast<uint64_t>(static_cast<int64_t>(E)) << 48;
    } else {
        const uint64_t lh = B == Base::natural ? kLn2At112Hi : kLog10Of2At112Hi;
        const uint64_t ll = B == Base::natural ? kLn2At112Lo : kLog10Of2At112Lo;
        const uint64_t ae = E < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(E)) : static_cast<uint64_t>(E);
        V = tcr::add(V, fast::negate_if(E < 0, tcr::add(U128{ae * lh, 0}, tcr::mul64(ae, ll))));
    }
    const bool neg = fast::as_signed(V.hi) < 0;
    const U128 mag = fast::negate_if(neg, V);
    if (mag.hi < (uint64_t{1} << 22)) return Approx{neg, U128{uint64_t{1} << 63, 0}, -112, uint64_t{1} << 62};
    const unsigned n = tcr::clz64(mag.hi);  // at most 41
    return Approx{neg, tcr::shl(mag, n), -112 - static_cast<int32_t>(n), fast::kFastErr << n};
}

}  // namespace tenreal_cr::logk
