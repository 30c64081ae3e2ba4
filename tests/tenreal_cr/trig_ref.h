// SPDX-License-Identifier: MIT
// MPFR helpers of the circular functions' internal tests: arguments as
// MPFR numbers, approximations' errors, and the check that a rounding class
// rounds as the exact value does in all 12 (precision, direction) pairs.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reduce/mpfix.h"
#include "trig/approx.h"
#include "trig/circular.h"

namespace trig_test {

using namespace tenreal_cr;

// TENREAL_CR_RANDOM random arguments per function and path (default: a
// CI-sized count).
inline long random_count(long ci_default) {
    const char *s = std::getenv("TENREAL_CR_RANDOM");
    return s ? std::atol(s) : ci_default;
}

// 64-bit pieces into MPFR whatever the width of unsigned long (32 bits on
// i686 Windows).
inline void set_u64(mpfr_t r, uint64_t v) {
    mpfr_set_ui(r, static_cast<unsigned long>(v >> 32), MPFR_RNDN);
    mpfr_mul_2ui(r, r, 32, MPFR_RNDN);
    mpfr_add_ui(r, r, static_cast<unsigned long>(v & 0xFFFFFFFFu), MPFR_RNDN);
}

inline void set_arg(mpfr_t r, const Arg &a) {
    set_u64(r, a.m);
    mpfr_mul_2si(r, r, a.ex - 63, MPFR_RNDN);
    if (a.neg) mpfr_neg(r, r, MPFR_RNDN);
}

inline void set_wide(mpfr_t r, const Wide &w) {
    mpfr_t t;
    mpfr_init2(t, 64);
    set_u64(r, w.hi);
    mpfr_mul_2ui(r, r, 64, MPFR_RNDN);
    set_u64(t, w.lo);
    mpfr_add(r, r, t, MPFR_RNDN);
    mpfr_mul_2si(r, r, w.exp - 127, MPFR_RNDN);
    mpfr_clear(t);
}

inline void set_fx(mpfr_t r, const Fx &v) {
    const bool neg = fx_negative(v);
    const Fx a = neg ? fx_neg(v) : v;
    mpfr_t t;
    mpfr_init2(t, 64);
    mpfr_set_ui(r, 0, MPFR_RNDN);
    for (int i = a.n - 1; i >= 0; i--) {
        mpfr_mul_2ui(r, r, 64, MPFR_RNDN);
        set_u64(t, a.w[i]);
        mpfr_add(r, r, t, MPFR_RNDN);
    }
    mpfr_mul_2si(r, r, -64 * (a.n - 1), MPFR_RNDN);
    if (neg) mpfr_neg(r, r, MPFR_RNDN);
    mpfr_clear(t);
}

// |w - exact| in units of w's last bit.
inline double wide_error(const Wide &w, mpfr_srcptr exact) {
    mpfr_t a;
    mpfr_init2(a, 600);
    set_wide(a, w);
    mpfr_sub(a, a, exact, MPFR_RNDN);
    mpfr_abs(a, a, MPFR_RNDN);
    mpfr_mul_2si(a, a, 127 - w.exp, MPFR_RNDN);
    const double d = mpfr_get_d(a, MPFR_RNDU);
    mpfr_clear(a);
    return d;
}

// |v - exact| in units of v's last word's bit.
inline double fx_error(const Fx &v, mpfr_srcptr exact) {
    mpfr_t a;
    mpfr_init2(a, 64 * v.n + 256);
    set_fx(a, v);
    mpfr_sub(a, a, exact, MPFR_RNDN);
    mpfr_abs(a, a, MPFR_RNDN);
    mpfr_mul_2si(a, a, 64 * (v.n - 1), MPFR_RNDN);
    const double d = mpfr_get_d(a, MPFR_RNDU);
    mpfr_clear(a);
    return d;
}

inline Arg arg_of(uint64_t m, int ex, bool neg) { return {neg, m, ex}; }

// Random binary80 arguments: all 64 significand bits random, the exponent
// uniform in [lo, hi].
struct Gen {
    std::mt19937_64 g;
    explicit Gen(uint64_t seed) : g(seed) {}
    Arg arg(int lo, int hi, bool any_sign = true) {
        Arg a;
        a.m = g() | (1ull << 63);
        a.ex = lo + static_cast<int>(g() % static_cast<uint64_t>(hi - lo + 1));
        a.neg = any_sign && (g() & 1);
        return a;
    }
    uint64_t bits() { return g(); }
};

using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using MpfrFn2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// The value a Result stands for (NaN for a domain error), exactly.
inline void set_result(mpfr_t v, const Result &r) {
    switch (r.kind) {
        case Result::kInvalid: mpfr_set_nan(v); break;
        case Result::kZero: mpfr_set_zero(v, r.neg ? -1 : 1); break;
        case Result::kInf: mpfr_set_inf(v, r.neg ? -1 : 1); break;
        default:
            set_wide(v, r.v);
            if (r.neg) mpfr_neg(v, v, MPFR_RNDN);
    }
}

// Empty when r rounds as f's exact value in every precision and direction
// (and claims exactness just when the value is exact); else a description.
// f evaluates the exact value at the precision of its output.
template <class F>
std::string class_mismatch(const Result &r, F &&f) {
    static const int precs[] = {64, 53, 24};
    static const mpfr_rnd_t rnds[] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};
    static const char *names[] = {"nearest", "down", "up", "zero"};
    mpfr_t v, e, rv;
    mpfr_init2(v, 140);
    mpfr_init2(e, 64);
    mpfr_init2(rv, 64);
    std::string out;
    if (r.kind == Result::kOverflow) {
        // beyond the format at every precision: |f| >= 2^16385, the sign
        f(e, MPFR_RNDZ);
        if (!(mpfr_number_p(e) && mpfr_get_exp(e) > 16385 && (mpfr_signbit(e) != 0) == r.neg))
            out = "not an overflow at every precision";
        mpfr_clears(v, e, rv, static_cast<mpfr_ptr>(nullptr));
        return out;
    }
    set_result(v, r);
    for (int p : precs)
        for (int k = 0; k < 4; k++) {
            mpfr_set_prec(e, p);
            mpfr_set_prec(rv, p);
            const int te = f(e, rnds[k]);
            mpfr_set(rv, v, rnds[k]);
            bool ok;
            if (mpfr_nan_p(e) || mpfr_nan_p(rv)) ok = mpfr_nan_p(e) && mpfr_nan_p(rv);
            else ok = mpfr_equal_p(e, rv) && mpfr_signbit(e) == mpfr_signbit(rv) &&
                      ((te == 0) == (r.kind != Result::kRounded));
            if (!ok && out.empty()) {
                char buf[200];
                mpfr_snprintf(buf, sizeof buf, "p=%d %s: expected %.22Rg (exact: %s), class gives %.22Rg", p,
                              names[k], e, te == 0 ? "yes" : "no", rv);
                out = buf;
            }
        }
    mpfr_clears(v, e, rv, static_cast<mpfr_ptr>(nullptr));
    return out;
}

inline std::string describe(const Arg &a) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%c0x%016llx * 2^%d", a.neg ? '-' : '+',
                  static_cast<unsigned long long>(a.m), a.ex - 63);
    return buf;
}

// Lines of a data file (comments and blank lines skipped).
inline std::vector<std::string> data_lines(const std::string &name) {
    std::string path = std::string(TENREAL_CR_DATA_DIR) + "/" + name;
#if defined(_WIN32)
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // Wine's drive of the host's root
#endif
    std::ifstream f(path);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(f, line))
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// The worst reductions (worst_reductions.txt: significand, s, distance).
inline std::vector<Arg> worst_reductions() {
    std::vector<Arg> out;
    for (const std::string &l : data_lines("worst_reductions.txt")) {
        std::istringstream in(l);
        std::string hexm;
        int s;
        in >> hexm >> s;
        out.push_back({false, std::stoull(hexm, nullptr, 16), s + 63});
    }
    return out;
}

}  // namespace trig_test
