// SPDX-License-Identifier: MIT
// Searches for hard-to-round operands of the correctly rounded functions,
// with MPFR (tests/tenreal_cr/data/README.md says how its lists were made).
//
//   hard_search FN random ELO EHI COUNT SEED MINRUN [all]
//       random operands (all 64 significand bits random, exponent uniform in
//       [ELO, EHI], a random sign where the function's domain has one),
//       printing those whose value has MINRUN or more identical bits after
//       its 65th bit (the rounding boundaries of the 64-bit precision), or
//       with all, after its 25th, 54th or 65th (those of 24, 53 or 64 bits).
//   hard_search FN near BITS OLO OHI COUNT SEED MINRUN [neg]
//       values near the boundaries of BITS-bit rounding (24 or 53: the points
//       of the (BITS+1)-bit grid, midpoints included): COUNT random grid
//       points Y of the result binades [2^OLO, 2^OHI) (negative results
//       with neg), the operand x* = f^-1(Y) and its two binary80
//       neighbours; printed when f(x) has MINRUN or more identical bits
//       after its (BITS+1)-th bit.
//   hard_search FN random2 XELO XEHI YELO YEHI COUNT SEED MINRUN
//       pairs for pow and hypot (x > 0 for pow), exponents uniform in the
//       ranges, printed when the value has MINRUN or more identical bits
//       after its 25th, 54th or 65th bit.
// FN is exp, exp2, exp10, expm1, log, log2, log10, log1p, cbrt (every mode
// but random2), pow or hypot (random2).  Each printed line is the operand
// (x y for pairs) in C99 hexadecimal with a comment giving the run lengths
// at 24, 53 and 64 bits.
#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

enum class Fn { exp, exp2, exp10, expm1, log, log2, log10, log1p, cbrt, pow, hypot };

const struct {
    const char *name;
    Fn f;
} kFns[] = {{"exp", Fn::exp},   {"exp2", Fn::exp2},   {"exp10", Fn::exp10}, {"expm1", Fn::expm1},
            {"log", Fn::log},   {"log2", Fn::log2},   {"log10", Fn::log10}, {"log1p", Fn::log1p},
            {"cbrt", Fn::cbrt}, {"pow", Fn::pow},     {"hypot", Fn::hypot}};

int eval(Fn f, mpfr_ptr y, mpfr_srcptr x) {
    switch (f) {
    case Fn::exp: return mpfr_exp(y, x, MPFR_RNDN);
    case Fn::exp2: return mpfr_exp2(y, x, MPFR_RNDN);
    case Fn::exp10: return mpfr_exp10(y, x, MPFR_RNDN);
    case Fn::expm1: return mpfr_expm1(y, x, MPFR_RNDN);
    case Fn::log: return mpfr_log(y, x, MPFR_RNDN);
    case Fn::log2: return mpfr_log2(y, x, MPFR_RNDN);
    case Fn::log10: return mpfr_log10(y, x, MPFR_RNDN);
    case Fn::log1p: return mpfr_log1p(y, x, MPFR_RNDN);
    default: return mpfr_cbrt(y, x, MPFR_RNDN);
    }
}

int eval2(Fn f, mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y) {
    return f == Fn::pow ? mpfr_pow(r, x, y, MPFR_RNDN) : mpfr_hypot(r, x, y, MPFR_RNDN);
}

int inverse(Fn f, mpfr_ptr x, mpfr_srcptr y) {
    switch (f) {
    case Fn::exp: return mpfr_log(x, y, MPFR_RNDN);
    case Fn::exp2: return mpfr_log2(x, y, MPFR_RNDN);
    case Fn::exp10: return mpfr_log10(x, y, MPFR_RNDN);
    case Fn::expm1: return mpfr_log1p(x, y, MPFR_RNDN);
    case Fn::log: return mpfr_exp(x, y, MPFR_RNDN);
    case Fn::log2: return mpfr_exp2(x, y, MPFR_RNDN);
    case Fn::log10: return mpfr_exp10(x, y, MPFR_RNDN);
    case Fn::log1p: return mpfr_expm1(x, y, MPFR_RNDN);
    default: return mpfr_pow_ui(x, y, 3, MPFR_RNDN);
    }
}

// Whether x lies in f's domain where its value is not decided by x alone
// (the logarithms' x > 0, log1p's x > -1, e^x - 1 above -46).
bool in_domain(Fn f, mpfr_srcptr x) {
    switch (f) {
    case Fn::log:
    case Fn::log2:
    case Fn::log10: return mpfr_sgn(x) > 0;
    case Fn::log1p: return mpfr_cmp_si(x, -1) > 0;
    case Fn::expm1: return mpfr_cmp_si(x, -46) > 0;  // below, -1 plus less than 2^-66: its cell is known
    default: return true;
    }
}

// Identical bits of |y| after its (bits + 1)-th significant bit.
int run_after(mpfr_srcptr y, int bits) {
    mpfr_t t;
    mpfr_init2(t, mpfr_get_prec(y));
    mpfr_abs(t, y, MPFR_RNDN);
    // t in [2^(E-1), 2^E): scale so that the (bits+1)-th bit is the units bit
    mpfr_mul_2si(t, t, (bits + 1) - mpfr_get_exp(t), MPFR_RNDN);
    mpfr_frac(t, t, MPFR_RNDN);
    // the fraction's leading identical bits
    mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
    const int first = mpfr_cmp_ui(t, 1) >= 0;
    int run = 0;
    for (int i = 0; i < 400; ++i) {
        if (mpfr_cmp_ui(t, 1) >= 0) {
            if (!first) break;
            mpfr_sub_ui(t, t, 1, MPFR_RNDN);
        } else if (first) {
            break;
        }
        ++run;
        mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
    }
    mpfr_clear(t);
    return run;
}

// x (64 bits at most) as 0x1.<fraction>p<e>, the fraction's trailing zeros dropped.
void print_hex(mpfr_srcptr x) {
    mpz_t m;
    mpz_init(m);
    mpfr_t t;
    mpfr_init2(t, 64);
    mpfr_abs(t, x, MPFR_RNDN);
    const long e = mpfr_get_exp(t) - 1;        // t in [2^e, 2^(e+1))
    mpfr_mul_2si(t, t, 63 - e, MPFR_RNDN);     // 64-bit integer
    mpfr_get_z(m, t, MPFR_RNDN);
    uint64_t sig = 0;
    mpz_export(&sig, nullptr, -1, sizeof sig, 0, 0, m);
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(sig << 1));
    int len = 16;
    while (len > 0 && digits[len - 1] == '0') --len;
    digits[len] = 0;
    std::printf("%s0x1%s%s", mpfr_signbit(x) ? "-" : "", len ? "." : "", digits);
    std::printf("p%+ld", e);
    mpfr_clear(t);
    mpz_clear(m);
}

void print_runs(mpfr_srcptr y) {
    std::printf(" # runs %d %d %d\n", run_after(y, 24), run_after(y, 53), run_after(y, 64));
}

void print_case(Fn f, mpfr_srcptr x) {
    mpfr_t y;
    mpfr_init2(y, 600);
    eval(f, y, x);
    print_hex(x);
    print_runs(y);
    mpfr_clear(y);
}

int longest_run(mpfr_srcptr y) {
    const int a = run_after(y, 24), b = run_after(y, 53), c = run_after(y, 64);
    return a > b ? (a > c ? a : c) : (b > c ? b : c);
}

// A random binary80 value: exponent in [elo, ehi], random sign.
void random_x(mpfr_ptr x, std::mt19937_64 &rng, long elo, long ehi) {
    const uint64_t sig = rng() | 0x8000000000000000ull;
    const long e = elo + long(rng() % uint64_t(ehi - elo + 1));
    mpz_t m;
    mpz_init(m);
    mpz_import(m, 1, -1, sizeof sig, 0, 0, &sig);
    mpfr_set_z_2exp(x, m, e - 63, MPFR_RNDN);
    if (rng() & 1) mpfr_neg(x, x, MPFR_RNDN);
    mpz_clear(m);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: see the comment of hard_search.cpp\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each case as soon as found
    const std::string name = argv[1], mode = argv[2];
    const Fn *found = nullptr;
    for (const auto &k : kFns)
        if (name == k.name) found = &k.f;
    if (!found) {
        std::fprintf(stderr, "unknown function %s\n", name.c_str());
        return 2;
    }
    const Fn f = *found;
    const bool pair = f == Fn::pow || f == Fn::hypot;
    if (pair != (mode == "random2")) {
        std::fprintf(stderr, "random2 is the mode of pow and hypot, and theirs alone\n");
        return 2;
    }
    mpfr_t x, y;
    mpfr_init2(x, 64);
    mpfr_init2(y, 600);
    if (mode == "random" && argc >= 8) {
        const long elo = std::atol(argv[3]), ehi = std::atol(argv[4]), count = std::atol(argv[5]);
        std::mt19937_64 rng(std::strtoull(argv[6], nullptr, 10));
        const int minrun = std::atoi(argv[7]);
        const bool all = argc > 8 && std::string(argv[8]) == "all";
        mpfr_set_prec(y, 200);
        for (long i = 0; i < count; ++i) {
            random_x(x, rng, elo, ehi);
            if (f == Fn::log || f == Fn::log2 || f == Fn::log10) mpfr_abs(x, x, MPFR_RNDN);
            if (!in_domain(f, x)) continue;
            eval(f, y, x);
            if (mpfr_inf_p(y) || mpfr_zero_p(y)) continue;
            if ((all ? longest_run(y) : run_after(y, 64)) >= minrun) print_case(f, x);
        }
    } else if (mode == "random2" && argc >= 10) {
        const long xlo = std::atol(argv[3]), xhi = std::atol(argv[4]), ylo = std::atol(argv[5]),
                   yhi = std::atol(argv[6]), count = std::atol(argv[7]);
        std::mt19937_64 rng(std::strtoull(argv[8], nullptr, 10));
        const int minrun = std::atoi(argv[9]);
        mpfr_t x2, r;
        mpfr_init2(x2, 64);
        mpfr_init2(r, 300);
        for (long i = 0; i < count; ++i) {
            random_x(x, rng, xlo, xhi);
            random_x(x2, rng, ylo, yhi);
            if (f == Fn::pow) mpfr_abs(x, x, MPFR_RNDN);
            eval2(f, r, x, x2);
            if (!mpfr_number_p(r) || mpfr_zero_p(r) || mpfr_get_exp(r) > 16384 || mpfr_get_exp(r) < -16381) continue;
            if (longest_run(r) >= minrun) {
                print_hex(x);
                std::printf(" ");
                print_hex(x2);
                print_runs(r);
            }
        }
        mpfr_clears(x2, r, static_cast<mpfr_ptr>(nullptr));
    } else if (mode == "near" && argc >= 9) {
        const int bits = std::atoi(argv[3]);
        const long olo = std::atol(argv[4]), ohi = std::atol(argv[5]), count = std::atol(argv[6]);
        std::mt19937_64 rng(std::strtoull(argv[7], nullptr, 10));
        const int minrun = std::atoi(argv[8]);
        const bool neg = argc > 9 && std::string(argv[9]) == "neg";
        mpfr_set_prec(y, 200);
        mpfr_t g, xs;
        mpfr_init2(g, bits + 1);
        mpfr_init2(xs, 200);
        mpz_t n;
        mpz_init(n);
        for (long i = 0; i < count; ++i) {
            // a random point of the (bits+1)-bit grid in [2^(o-1), 2^o)
            const long o = olo + long(rng() % uint64_t(ohi - olo));
            const uint64_t r = rng() | 0x8000000000000000ull;
            mpz_import(n, 1, -1, sizeof r, 0, 0, &r);
            mpz_fdiv_q_2exp(n, n, unsigned(64 - (bits + 1)));
            mpfr_set_z_2exp(g, n, o - 1 - bits, MPFR_RNDN);
            if (neg) mpfr_neg(g, g, MPFR_RNDN);
            if (f == Fn::expm1 && neg && mpfr_cmp_si(g, -1) <= 0) continue;
            inverse(f, xs, g);
            if (!mpfr_number_p(xs)) continue;
            for (mpfr_rnd_t rnd : {MPFR_RNDD, MPFR_RNDU}) {
                mpfr_set(x, xs, rnd);
                eval(f, y, x);
                if (run_after(y, bits) >= minrun) print_case(f, x);
            }
        }
        mpz_clear(n);
        mpfr_clears(g, xs, static_cast<mpfr_ptr>(nullptr));
    } else {
        std::fprintf(stderr, "bad arguments\n");
        return 2;
    }
    mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
    return 0;
}
