// SPDX-License-Identifier: MIT
// Plain random search for hard-to-round binary80 arguments, with MPFR.
//
// For each random argument (all 64 significand bits random, the exponent
// drawn over the function's domain, with a share near the places where the
// function is flat or steep) the exact value is computed to 300 bits and the
// run of equal bits after the rounding bit is measured at 64, 53 and 24 bits
// (a run of zeros or ones after bit p + 1 means the exact value lies close to
// a rounding boundary of precision p). Arguments whose run is at least
// `min_run` are printed, one a line:
//   FUNC P RUN X [Y]     (X, Y as C hexadecimal floats of 64 bits)
//
// Build: g++ -O2 tenreal_cr/tools/search/search_hard.cpp -lmpfr -lgmp -o search_hard
// (it lives a folder below tools/ so that the library's source glob skips it)
// Run:   search_hard FUNC SEED COUNT MIN_RUN   (FUNC: log log2 log10 log1p cbrt pow)
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

void set_ext(mpfr_t x, bool neg, uint64_t sig, int e) {  // sig 2^(e - 63)
    mpfr_set_ui(x, static_cast<unsigned long>(sig >> 32), MPFR_RNDN);
    mpfr_mul_2ui(x, x, 32, MPFR_RNDN);
    mpfr_add_ui(x, x, static_cast<unsigned long>(sig & 0xFFFFFFFFu), MPFR_RNDN);
    mpfr_mul_2si(x, x, e - 63, MPFR_RNDN);
    if (neg) mpfr_neg(x, x, MPFR_RNDN);
}

// run of equal bits after bit p + 1 of |y| (bit 1 the leading one)
int run_after(const mpfr_t y, int p) {
    mpz_t z;
    mpz_init(z);
    mpfr_exp_t e = mpfr_get_z_2exp(z, y);  // y = z 2^e, |z| has 300 bits
    (void)e;
    mpz_abs(z, z);
    const long bits = static_cast<long>(mpz_sizeinbase(z, 2));
    const long first = bits - 1 - (p + 1);  // index of the bit after the rounding bit
    const int b0 = mpz_tstbit(z, first);
    int run = 0;
    for (long i = first; i >= 0 && mpz_tstbit(z, i) == b0; --i) ++run;
    mpz_clear(z);
    return run;
}

void print_hex(bool neg, uint64_t sig, int e) {
    std::printf(" %s0x%016llxp%+d", neg ? "-" : "", static_cast<unsigned long long>(sig), e - 63);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: search_hard FUNC SEED COUNT MIN_RUN\n");
        return 2;
    }
    const char *f = argv[1];
    std::mt19937_64 g(std::strtoull(argv[2], nullptr, 10));
    const long count = std::strtol(argv[3], nullptr, 10);
    const int min_run = std::atoi(argv[4]);
    mpfr_t x, y, r;
    mpfr_init2(x, 64);
    mpfr_init2(y, 64);
    mpfr_init2(r, 300);
    for (long it = 0; it < count; ++it) {
        uint64_t sig = g() | (uint64_t{1} << 63), sy = g() | (uint64_t{1} << 63);
        int e = 0, ey = 0;
        bool neg = false, negy = false;
        const unsigned pick = static_cast<unsigned>(g() % 8);
        if (!std::strcmp(f, "log1p")) {
            // below 2^-68 log1p(x) = x - x^2/2 + ... is decided from x alone
            e = pick < 6 ? static_cast<int>(g() % 134) - 68 : static_cast<int>(g() % 16384);
            neg = (g() & 1) && e < 0;
        } else if (!std::strcmp(f, "cbrt")) {
            e = static_cast<int>(g() % 32000) - 16000;
        } else if (!std::strcmp(f, "pow")) {
            e = pick < 4 ? static_cast<int>(g() % 8) - 4 : static_cast<int>(g() % 200) - 100;
            ey = static_cast<int>(g() % 20) - 6;
            negy = g() & 1;
        } else {
            e = pick < 2 ? static_cast<int>(g() % 2) - 1 : static_cast<int>(g() % 32000) - 16000;
        }
        set_ext(x, neg, sig, e);
        if (!std::strcmp(f, "log")) mpfr_log(r, x, MPFR_RNDN);
        else if (!std::strcmp(f, "log2")) mpfr_log2(r, x, MPFR_RNDN);
        else if (!std::strcmp(f, "log10")) mpfr_log10(r, x, MPFR_RNDN);
        else if (!std::strcmp(f, "log1p")) mpfr_log1p(r, x, MPFR_RNDN);
        else if (!std::strcmp(f, "cbrt")) mpfr_cbrt(r, x, MPFR_RNDN);
        else if (!std::strcmp(f, "pow")) {
            set_ext(y, negy, sy, ey);
            mpfr_pow(r, x, y, MPFR_RNDN);
            if (!mpfr_number_p(r) || mpfr_zero_p(r) || mpfr_get_exp(r) > 16384 || mpfr_get_exp(r) < -16381) continue;
        } else {
            return 2;
        }
        if (!mpfr_number_p(r) || mpfr_zero_p(r)) continue;
        const int ps[3] = {64, 53, 24};
        for (int p : ps) {
            const int run = run_after(r, p);
            if (run >= min_run + (p < 64 ? 0 : 0)) {
                std::printf("%s %d %d", f, p, run);
                print_hex(neg, sig, e);
                if (!std::strcmp(f, "pow")) print_hex(negy, sy, ey);
                std::printf("\n");
                std::fflush(stdout);
            }
        }
    }
    mpfr_clears(x, y, r, static_cast<mpfr_ptr>(nullptr));
    return 0;
}
