// SPDX-License-Identifier: MIT
// pow's accurate path (see pow_accurate.h), in n words (units 2^-64(n-1)).
//
// |x|^y = 2^t, t = y log2 |x|:
//  1. L = log2 |x| from the logarithms' log_mp (an absolute bound eL units
//     of nL words), or exactly g for |x| = 2^g;
//  2. t = |L| (my / 2^64) 2^(ey + 1): the product truncated (within eL + 1
//     units: my / 2^64 < 1 and is exact), the power of two exact for
//     ey + 1 >= 0 (the bound times 2^(ey+1)) or truncating for ey + 1 < 0
//     (one unit more). As |y| may be large while L is small, L and t are
//     computed in nL = n + ceil((ey + 1) / 64) + 1 words (at most 37) and t
//     cut to its top n words (one more unit; the bound divided by
//     2^(64 (nL - n)));
//  3. t = K + f, K = floor(t), 0 <= f < 1 (for t < 0, f = 1 - frac |t|):
//     within the bound et of t;
//  4. 2^f = e^r, r = f log 2 with the exponentials' log 2 (kMpLn2, below it
//     by under 2 units, times f < 1) truncated: r within et + 3 units; e^r
//     by the exponentials' exp_reduced (exp_kernel.h), which returns its
//     bound;
//  5. |x|^y = e^r 2^K, delivered by mp_deliver when the bound decides.
// Every step is exact or bounded, so the bound is one.
#include "pow_accurate.h"

#include "../log/log_accurate.h"
#include "core/mp.h"
#include "exp/exp_kernel.h"
#include "exp/exp_tables.h"

namespace tenreal_cr::powk {

namespace {

using tcr::Mp;

bool pow_words(uint64_t mx, int32_t ex, bool y_neg, uint64_t my, int32_t ey, bool neg, int n, Ext80 *dst) {
    const int s = ey + 1;  // t = |L| (my / 2^64) 2^s
    int nL = n;
    if (s > 0) nL = n + (s + 63) / 64 + 1;
    if (nL > tcr::kMpMaxWords) nL = tcr::kMpMaxWords;
    // 1. L = log2 |x|
    logk::MpValue L;
    if (mx == (uint64_t{1} << 63)) {
        tcr::mp_zero(L.v, nL);
        L.v.w[nL - 1] = static_cast<uint64_t>(ex < 0 ? -int64_t{ex} : int64_t{ex});
        L.neg = ex < 0;
        L.err = 0;
    } else {
        logk::log_mp(logk::Arg{mx, ex, 0}, logk::Base::two, nL, &L);
    }
    // 2. t = |L| |y|
    Mp ys, t;
    tcr::mp_set(ys, nL, my, -64);
    tcr::mp_mul(t, L.v, ys);
    uint64_t et = L.err + 1;
    if (s > 0) {
        tcr::mp_shl(t, t, static_cast<unsigned>(s));
        // et 2^s, cut to n words below
        const int drop = 64 * (nL - n);
        const int up = s - drop;  // the bound's scaling after the cut
        if (up >= 0) {
            // (nL capped: only at the widest precision, where the class of
            // the value is delivered whatever the bound)
            if (up >= 50 || et >> (50 - up)) {
                if (n < tcr::kMpMaxWords) return false;
                et = uint64_t{1} << 50;
            } else {
                et = (et << up) + 1;
            }
        } else {
            et = (up <= -64 ? 0 : et >> -up) + 2;
        }
    } else {
        if (s < 0) tcr::mp_shr(t, t, static_cast<unsigned>(-s));
        et += 1;
        if (nL != n) et += 1;
    }
    Mp tn;
    tn.n = n;
    for (int i = 0; i < n; ++i) tn.w[i] = t.w[nL - n + i];
    // 3. t = K + f
    const bool tneg = L.neg != y_neg;
    int64_t K = static_cast<int64_t>(tn.w[n - 1]);
    tn.w[n - 1] = 0;
    if (tneg) {
        K = -K;
        if (!tcr::mp_is_zero(tn)) {
            Mp one;
            tcr::mp_zero(one, n);
            one.w[n - 1] = 1;
            tcr::mp_sub(tn, one, tn);
            K -= 1;
        }
    }
    // 4. e^(f log 2)
    Mp c, r, e;
    tcr::mp_set_words(c, n, tcr::exptab::kMpLn2, tcr::exptab::kMpConstantWords);
    tcr::mp_mul(r, tn, c);
    uint64_t err;
    tcr::exp_reduced(e, r, et + 3, &err);
    // 5. e^r 2^K
    return tcr::mp_deliver(neg, e, static_cast<int32_t>(K), err, n == tcr::kMpMaxWords, dst);
}

}  // namespace

void pow_decide(uint64_t mx, int32_t ex, bool y_neg, uint64_t my, int32_t ey, bool neg, Ext80 *dst) {
    static constexpr int kWords[] = {5, 9, 17, tcr::kMpMaxWords};
    for (int n : kWords)
        if (pow_words(mx, ex, y_neg, my, ey, neg, n, dst)) return;
}

}  // namespace tenreal_cr::powk
