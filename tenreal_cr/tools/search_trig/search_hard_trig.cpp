// SPDX-License-Identifier: MIT
// Random search for hard-to-round binary80 arguments of the circular and
// hyperbolic functions and their inverses, with MPFR.
//
// For each random argument (all 64 significand bits random, the binary
// exponent uniform over the function's range, a small share below it,
// where the series make long runs and only the longest are kept) the exact
// value is computed to
// 320 bits and the run of equal bits after the rounding bit is measured at
// 64, 53 and 24 bits: a run of k zeros or ones after bit p + 1 puts the
// value within 2^-(p+1+k) relative of a rounding boundary of precision p.
// Arguments whose run reaches min_run are printed, one a line:
//   FUNC P RUN X      (X a C99 hexadecimal float of 64 bits)
//
// Build: g++ -O2 tenreal_cr/tools/search_trig/search_hard_trig.cpp -lmpfr -lgmp -o search_hard_trig
// (a folder below tools/ so that the library's source glob skips it)
// Run:   search_hard_trig FUNC SEED COUNT MIN_RUN
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using Fn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Func {
    const char *name;
    Fn f;
    int lo, hi;      // binary exponents of the arguments (x in [2^lo, 2^(hi+1)))
    int small_lo;    // a third of the arguments from [2^small_lo, 2^(lo))
};

const Func kFuncs[] = {
    {"sin", mpfr_sin, -30, 100, -60},     {"cos", mpfr_cos, -12, 100, -12},
    {"tan", mpfr_tan, -30, 100, -60},     {"sinpi", mpfr_sinpi, -30, 62, -60},
    {"cospi", mpfr_cospi, -12, 62, -12},  {"tanpi", mpfr_tanpi, -30, 62, -60},
    {"asin", mpfr_asin, -30, -1, -60},    {"acos", mpfr_acos, -30, -1, -60},
    {"atan", mpfr_atan, -30, 70, -60},    {"sinh", mpfr_sinh, -30, 13, -60},
    {"cosh", mpfr_cosh, -12, 13, -12},    {"tanh", mpfr_tanh, -30, 3, -60},
    {"asinh", mpfr_asinh, -30, 200, -60}, {"acosh", mpfr_acosh, 0, 200, 0},
    {"atanh", mpfr_atanh, -30, -1, -60},
};

void set_ext(mpfr_t x, bool neg, uint64_t sig, int e) {  // sig 2^(e - 63)
    mpfr_set_ui(x, static_cast<unsigned long>(sig >> 32), MPFR_RNDN);
    mpfr_mul_2ui(x, x, 32, MPFR_RNDN);
    mpfr_add_ui(x, x, static_cast<unsigned long>(sig & 0xFFFFFFFFu), MPFR_RNDN);
    mpfr_mul_2si(x, x, e - 63, MPFR_RNDN);
    if (neg) mpfr_neg(x, x, MPFR_RNDN);
}

// The run of equal bits after bit p + 1 of |y| (bit 1 the leading one).
int run_after(mpfr_srcptr y, int p) {
    mpz_t z;
    mpz_init(z);
    mpfr_get_z_2exp(z, y);
    mpz_abs(z, z);
    const long bits = static_cast<long>(mpz_sizeinbase(z, 2));
    const long first = bits - 1 - (p + 1);
    const int b0 = mpz_tstbit(z, first);
    int run = 0;
    for (long i = first; i >= 0 && mpz_tstbit(z, i) == b0; --i) ++run;
    mpz_clear(z);
    return run;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FUNC SEED COUNT MIN_RUN\n", argv[0]);
        return 2;
    }
    const Func *fn = nullptr;
    for (const Func &f : kFuncs)
        if (!std::strcmp(f.name, argv[1])) fn = &f;
    if (!fn) {
        std::fprintf(stderr, "unknown function %s\n", argv[1]);
        return 2;
    }
    std::mt19937_64 rng(std::strtoull(argv[2], nullptr, 10));
    const long count = std::atol(argv[3]);
    const int min_run = std::atoi(argv[4]);
    mpfr_t x, y;
    mpfr_init2(x, 64);
    mpfr_init2(y, 320);
    for (long i = 0; i < count; i++) {
        const uint64_t sig = rng() | (1ull << 63);
        // (small arguments make long runs by their series alone, e.g.
        // sin x = x - x^3/6: a share of them, at a higher bar)
        const bool small = i % 64 == 0 && fn->small_lo < fn->lo;
        const int lo = small ? fn->small_lo : fn->lo, hi = small ? fn->lo - 1 : fn->hi;
        const int e = lo + static_cast<int>(rng() % static_cast<uint64_t>(hi - lo + 1));
        const bool neg = !std::strcmp(fn->name, "acosh") ? false : (rng() & 1) != 0;
        set_ext(x, neg, sig, e);
        if (fn->f(y, x, MPFR_RNDN) == 0 || !mpfr_number_p(y) || mpfr_zero_p(y)) continue;
        for (int p : {64, 53, 24}) {
            const int run = run_after(y, p);
            if (run >= min_run + (small ? 2 * (fn->lo - e) + 8 : 0)) {
                std::printf("%s %d %d %s0x%016llxp%d\n", fn->name, p, run, neg ? "-" : "",
                            static_cast<unsigned long long>(sig), e - 63);
            }
        }
    }
    mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
    return 0;
}
