// SPDX-License-Identifier: MIT
// The fast logarithm kernels, in integer arithmetic (see log_kernel.h).
//
// Method (log_precise, |X - 1| >= 2^-18)
// --------------------------------------
// Write X = m 2^E, m = sig / 2^63 in [1, 2), and reduce m in two steps with
// the tables of log_tables.h (their generator proves the ranges used here):
//   1 + z1 = m r1        r1 = R1 / 2^16 from the 8 bits after m's leading 1;
//                        |z1| <= 2^-9;
//   1 + z2 = (1 + z1) r2 r2 = R2 / 2^32 = 1 / (1 + j 2^-15) rounded, with
//                        j = round(z1 2^15); |z2| <= 2^-15.99.
// Both products are exact: 1 + z2 = sig R1 R2 / 2^111 has 114 bits. Then
//   log X = E log 2 + T1[i] + T2[j] + log1p(z2) (+ log1p(l) for log1p's low
//   part, below),
// every term in signed fixed point with 112 fraction bits ("units" u =
// 2^-112; |log X| < 11357 < 2^14 leaves room in 128 bits).
//
// log1p(z2), with a = |z2|, s the sign of z2, is split by parity,
//   log1p(z2) = s (a + a^3/3 + a^5/5 + ...) - (a^2/2 + a^4/4 + a^6/6 + ...),
// both sums of positive terms, evaluated with truncating (downward)
// products from ah = floor(a 2^79) (64 bits), al = the 32 bits below it and
// t = floor(ah^2 / 2^64) (a^2 to within 2^-92.9 below):
//   even = floor(ah^2 / 2^47) + floor(ah al / 2^78)      (a^2/2, to 2u)
//        + floor(t^2 / 2^78)                             (a^4/4, to 1.0001u)
//        + floor(floor(t4 t / 2^64) / 2^42 K6 / 2^64)    (a^6/6, to 2.01u;
//          t4 = floor(t^2 / 2^64), K6 = floor(2^64 / 6))
//   odd  = 2 a 2^112 (exact) + 8 floor(u c / 2^64),
//          u = floor(t ah / 2^64)  (a^3 2^109, to 2^-107.8 below),
//          c = floor(2^64 / 3) + floor(floor(t floor(2^64/5) / 2^64) / 2^30)
//              ((1/3 + a^2/5) 2^64, to 1.34 below).
// Error, each part computed below its exact value:
//   even: 2 + 1.0001 + 2.01 + the dropped a^8/8 + ... < 2^-130 (5.02u),
//   odd:  0.71 (c) + 6.1 (a^3) + 8 (last floor) + 0.1 (dropped a^7/7...) < 15u,
// so |log1p(z2) - p| < 15u.
// The tables are rounded to nearest (0.5u each); E log 2 is |E| kLn2
// (kLn2 within 2^-128 of log 2, |E| <= 16446) shifted down, truncated:
// below 1 + 16446 2^-16 < 1.26u.
//
// log1p's low part: X = H + L with H = sig 2^(E-63), L = lo 2^(E-127);
// log X = log H + log1p(l), l = L / H < 2^-63. With 1/H = r1 r2 /
// (2^(E-63)... (1 + z2)) and (1 + z2)^-1 = 1 - z2 + z2^2 - ...:
//   l = Q (1 - z2 + z2^2 - ...),  Q = lo R1 R2 / 2^63 (units u);
// computed as floor(Q) - s floor(Q ah / 2^79) + floor(Q t / 2^94), error
// below 1 (Q) + 2.05 (dropped z2^3 Q / (1 - |z2|), Q < 2^49.01) + 1.01 + 1
// + 2^-15 (log1p(l) - l <= l^2/2) < 5.1u. (log1p of x >= 2^128 drops its 1
// altogether: under 2^-128, below 0.01u.)
//
// Total: |V - log X| <= 15 + 1 + 1.26 + 5.1 + 0.01 < 23u; the kernel uses
// 40u (2^-106.7). Base 2 and 10 multiply V by kInvLn2 or kInvLn10 (within
// 2^-128 of 1/log 2, 1/log 10; floor of the product): 1.4427 * 40 + 1.2 <
// 60u and 0.4343 * 40 + 1.2 < 20u.
// As |X - 1| >= 2^-18 gives |log X| > 2^-18.01 (2^-19.22 in base 10), the
// normalised result has its leading bit at 2^93 or above in units u: the
// bound in units of its last bit is at most 60 2^35 < 2^41.
//
// Method (log1p_small, |z| < 2^-18, also log of X within 2^-18 of 1)
// ------------------------------------------------------------------
// log1p(z) = z q(z), q(z) = sum_n (-z)^n / (n + 1), split by parity as
//   q = (1 + a^2/3 + a^4/5) - s a (1/2 + a^2/4 + a^4/6) + R,
// a = |z| = A 2^(-63-k), k >= 19 (A normalised), every term truncated in
// units 2^-126 (q itself near 1):
//   a^2/3: floor(floor(A^2 / 2^2k) / 3) within 1.34; a^4/5: from tB =
//   floor(tA^2 / 2^64), tA = floor(A^2 / 2^64), within 2.01; a/2 within 1;
//   a^3/4: from tA A, relative error 2^-62 of at most 2^70, within 257;
//   a^5/6 within 2.01; R, the dropped terms: |R| <= a^6 / 7 / (1 - a) <
//   2^18 / 7 < 37450.
// So q is within 37714 units (relative 2^-110.797, q > 1 - 2^-18.99) and
// the product A q, truncated to 128 bits, within 2^17.203 + 1 < 152000 of
// its last bit.
// Bases 2 and 10: the product with kInvLn2 / kInvLn10 (floor), error
// err c / 2 + 1.5 before normalisation (c / 2 < 3/4, resp. 1/4).

#include "log_kernel.h"

#include "log_fast.h"
#include "log_tables.h"

namespace tenreal_cr::logk {

using w::U128;

namespace {

constexpr uint64_t kThird = 0x5555555555555555u;  // floor(2^64 / 3)
constexpr uint64_t kFifth = 0x3333333333333333u;  // floor(2^64 / 5)

constexpr uint64_t kSixth = 0x2AAAAAAAAAAAAAAAu;  // floor(2^64 / 6)

constexpr uint64_t kErrNatural = 40, kErrTwo = 60, kErrTen = 20;

U128 word_pair(uint64_t hi, uint64_t lo) { return U128{hi, lo}; }

// v (sign and magnitude) normalised, with err (units of v's last place)
// scaled alike.
Approx normalise(bool neg, U128 mag, int32_t scale, uint64_t err) {
    const int s = w::clz(mag);
    return Approx{neg, w::shl(mag, static_cast<unsigned>(s)), scale - s, err << s};
}

// (sig 2^scale) times kInvLn2 or kInvLn10, the error carried along.
Approx rebase(const Approx &v, Base b) {
    if (b == Base::natural) return v;
    const U128 c = b == Base::two ? word_pair(kInvLn2Hi, kInvLn2Lo) : word_pair(kInvLn10Hi, kInvLn10Lo);
    const U128 p = w::mulhi128(v.sig, c);  // value p 2^(scale + 1)
    const uint64_t e = (b == Base::two ? v.err - v.err / 4 : v.err / 4 + 1) + 2;
    return normalise(v.neg, p, v.scale + 1, e);
}

}  // namespace

Approx log1p_small(bool neg, uint64_t A, int32_t exp, Base b) {
    const unsigned k = static_cast<unsigned>(-exp);  // a = A 2^(-63-k), k >= 19
    const U128 S = w::mul64(A, A);
    const uint64_t tA = S.hi, tB = w::mulhi(tA, tA);
    // even part, units 2^-126
    U128 q{uint64_t{1} << 62, 0};
    q = w::add(q, w::div_small(w::shr(S, 2 * k), 3));
    q = w::add(q, w::div_small(w::shr(U128{0, tB}, 4 * k - 66), 5));
    // a times the odd part
    U128 o = k <= 62 ? w::shl(U128{0, A}, 62 - k) : w::shr(U128{0, A}, k - 62);
    o = w::add(o, w::shr(w::mul64(tA, A), 3 * k + 1));
    o = w::add(o, w::div_small(w::shr(w::mul64(tB, A), 5 * k - 3), 6));
    q = neg ? w::add(q, o) : w::sub(q, o);
    // z q: 192-bit product, top 128 bits
    const w::U192 p = w::mul128x64(q, A);
    const int n = w::clz64(p.w2);  // >= 1: the product is below 2^191
    const U128 sig{(p.w2 << n) | (p.w1 >> (64 - n)), (p.w1 << n) | (p.w0 >> (64 - n))};
    return rebase(Approx{neg, sig, exp - 125 - n, 152000}, b);
}

Approx log_near_one(const Arg &x, Base b) {
    const uint64_t M = x.sig;
    if (x.exp == 0) {
        const uint64_t d = M - (uint64_t{1} << 63);  // X - 1 = d 2^-63, d != 0
        const int n = w::clz64(d);
        return log1p_small(false, d << n, -n, b);
    }
    const uint64_t d = 0 - M;  // 1 - X = d 2^-64
    const int n = w::clz64(d);
    return log1p_small(true, d << n, -1 - n, b);
}

Approx log_fast(const Arg &x, Base b) {
    if (near_one(x)) return log_near_one(x, b);
    switch (b) {
    case Base::natural: return log_fast_inline<Base::natural>(x.sig, x.exp, x.lo);
    case Base::two: return log_fast_inline<Base::two>(x.sig, x.exp, x.lo);
    default: return log_fast_inline<Base::ten>(x.sig, x.exp, x.lo);
    }
}

Approx log_precise(const Arg &x, Base b) {
    if (near_one(x)) return log_near_one(x, b);
    const uint64_t M = x.sig;

    const unsigned i = static_cast<unsigned>(M >> (63 - kL1Bits)) & ((1u << kL1Bits) - 1);
    const L1Entry &e1 = kL1[i];
    const U128 P1 = w::mul64(M, e1.r);                                       // (1 + z1) 2^79
    const U128 Z1 = w::sub(P1, U128{uint64_t{1} << 15, 0});                  // z1 2^79
    const int64_t j = static_cast<int64_t>(w::add64(Z1, uint64_t{1} << 63).hi);  // round(z1 2^15)
    const L2Entry &e2 = kL2[j + kJMax];
    U128 P2 = w::mul64(P1.lo, e2.r);
    P2.hi += P1.hi * e2.r;                                                   // (1 + z2) 2^111
    const U128 Z2 = w::sub(P2, U128{uint64_t{1} << 47, 0});
    const bool s = w::is_neg(Z2);
    const U128 A = s ? w::neg(Z2) : Z2;                                      // a 2^111
    const uint64_t ah = w::shr(A, 32).lo, al = A.lo & 0xFFFFFFFFu;
    const U128 S = w::mul64(ah, ah);
    const uint64_t t = S.hi;
    U128 even = w::shr(S, 47);
    even = w::add64(even, w::mul64(ah, al).hi >> 14);
    const uint64_t t4 = w::mul64(t, t).hi;
    even = w::add64(even, t4 >> 14);
    even = w::add64(even, w::mulhi(w::mulhi(t4, t) >> 42, kSixth));
    const uint64_t c = kThird + (w::mulhi(t, kFifth) >> 30);
    const uint64_t o3 = w::mulhi(w::mulhi(t, ah), c);
    const U128 odd = w::add(w::shl(A, 1), w::shl(U128{0, o3}, 3));
    U128 V = s ? w::neg(w::add(odd, even)) : w::sub(odd, even);
    V = w::add(V, word_pair(e1.t_hi, e1.t_lo));
    V = w::add(V, word_pair(e2.t_hi, e2.t_lo));
    if (x.exp != 0) {
        const uint64_t ae = x.exp < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(x.exp))
                                      : static_cast<uint64_t>(x.exp);
        const w::U192 p = w::mul128x64(word_pair(kLn2Hi, kLn2Lo), ae);
        const U128 el{(p.w2 << 49) | (p.w1 >> 15), (p.w1 << 49) | (p.w0 >> 15)};
        V = x.exp < 0 ? w::sub(V, el) : w::add(V, el);
    }
    if (x.lo != 0) {
        const uint64_t q = w::shr(w::mul64(x.lo, uint64_t{e1.r} * e2.r), 63).lo;
        const uint64_t qz = w::mulhi(q, ah) >> 15, qz2 = w::mulhi(q, t) >> 30;
        V = w::add64(V, qz2 + (s ? q + qz : q - qz));
    }
    const bool neg = w::is_neg(V);
    U128 mag = neg ? w::neg(V) : V;
    uint64_t err = kErrNatural;
    if (b != Base::natural) {
        const U128 c2 = b == Base::two ? word_pair(kInvLn2Hi, kInvLn2Lo) : word_pair(kInvLn10Hi, kInvLn10Lo);
        mag = w::mulhi128(w::shl(mag, 1), c2);
        err = b == Base::two ? kErrTwo : kErrTen;
    }
    return normalise(neg, mag, -112, err);
}

}  // namespace tenreal_cr::logk
