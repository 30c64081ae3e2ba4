// SPDX-License-Identifier: MIT
// numtext's conversions beside the C library's on the same values: the
// shortest text (and the exact writer it replaced) against "%.21LG" (21
// digits always read back), "%.20Le", and reading the texts back.  Two
// sets: magnitudes around 1 (2^-80 .. 2^80), and the whole exponent range.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "exact_text.h"
#include "numtext.h"
#include "reader.h"
#include "writer.h"

namespace {

struct Set {
    std::vector<long double> values;
    std::vector<std::string> texts;
};

Set make_set(bool full_range) {
    Set s;
    std::mt19937_64 rng(full_range ? 2 : 1);
    for (int i = 0; i < 1024; ++i) {
        const uint64_t sig = rng() | (1ull << 63);
        const uint16_t exp = full_range ? static_cast<uint16_t>(1 + rng() % 0x7FFE)
                                        : static_cast<uint16_t>(0x3FFF - 80 + rng() % 160);
        const uint16_t se = static_cast<uint16_t>(exp | ((rng() & 1) ? 0x8000 : 0));
        long double v = 0;
        std::memcpy(&v, &sig, 8);
        std::memcpy(reinterpret_cast<char *>(&v) + 8, &se, 2);
        s.values.push_back(v);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.21LG", v);
        s.texts.push_back(buf);
    }
    return s;
}

const Set &set(bool full) {
    static const Set moderate = make_set(false), whole = make_set(true);
    return full ? whole : moderate;
}

void BM_numtext_ldtoa(benchmark::State &state) {
    const Set &s = set(state.range(0) != 0);
    char buf[32];
    size_t i = 0;
    for (auto _ : state) {
        ___numtext_ldtoa(&s.values[i++ & 1023], buf);
        benchmark::DoNotOptimize(buf);
    }
}

// The value's parts as the digit generators take them.
struct Parts {
    bool neg;
    uint64_t f;
    int e;
    bool unequal;
};

const std::vector<Parts> &parts(bool full) {
    static std::vector<Parts> p[2];
    std::vector<Parts> &out = p[full ? 1 : 0];
    if (out.empty()) {
        for (long double v : set(full).values) {
            uint64_t sig;
            uint16_t se;
            std::memcpy(&sig, &v, 8);
            std::memcpy(&se, reinterpret_cast<const char *>(&v) + 8, 2);
            const int be = se & 0x7FFF;
            out.push_back({(se & 0x8000) != 0, sig, be - 16383 - 63, sig == (1ull << 63) && be > 1});
        }
    }
    return out;
}

// The writer before its fast path: exact long-arithmetic digits and the
// layout one character at a time (the tests' reference).
void BM_numtext_ldtoa_exact(benchmark::State &state) {
    const std::vector<Parts> &p = parts(state.range(0) != 0);
    char buf[32];
    size_t i = 0;
    for (auto _ : state) {
        const Parts &x = p[i++ & 1023];
        numtext::shortest_text_exact(x.neg, x.f, x.e, x.unequal, buf);
        benchmark::DoNotOptimize(buf);
    }
}

// 21 correctly rounded digits (those of "%.20Le"): the fast path and the
// exact one, digits only.
template <bool Exact>
void rounded_digits(benchmark::State &state) {
    const std::vector<Parts> &p = parts(state.range(0) != 0);
    char buf[numtext::kMaxRoundedDigits];
    int n, k;
    size_t i = 0;
    for (auto _ : state) {
        const Parts &x = p[i++ & 1023];
        if (Exact)
            numtext::rounded_digits_exact(x.f, x.e, true, 21, buf, &n, &k);
        else
            numtext::rounded_digits(x.f, x.e, true, 21, buf, &n, &k);
        benchmark::DoNotOptimize(buf);
        benchmark::DoNotOptimize(n);
    }
}

void BM_rounded_digits_21(benchmark::State &state) { rounded_digits<false>(state); }
void BM_rounded_digits_21_exact(benchmark::State &state) { rounded_digits<true>(state); }

void BM_snprintf_21LG(benchmark::State &state) {
    const Set &s = set(state.range(0) != 0);
    char buf[64];
    size_t i = 0;
    for (auto _ : state) {
        std::snprintf(buf, sizeof buf, "%.21LG", s.values[i++ & 1023]);
        benchmark::DoNotOptimize(buf);
    }
}

void BM_numtext_strtold(benchmark::State &state) {
    const Set &s = set(state.range(0) != 0);
    unsigned char dst[10];
    size_t i = 0;
    for (auto _ : state) {
        ___numtext_strtold(s.texts[i++ & 1023].c_str(), nullptr, dst);
        benchmark::DoNotOptimize(dst);
    }
}

void BM_strtold(benchmark::State &state) {
    const Set &s = set(state.range(0) != 0);
    size_t i = 0;
    for (auto _ : state) {
        long double v = std::strtold(s.texts[i++ & 1023].c_str(), nullptr);
        benchmark::DoNotOptimize(v);
    }
}

void BM_numtext_ldtoa_f_Le(benchmark::State &state) {
    const Set &s = set(state.range(0) != 0);
    char buf[64];
    size_t i = 0;
    for (auto _ : state) {
        ___numtext_ldtoa_f(&s.values[i++ & 1023], "%.20Le", 0, buf, sizeof buf);
        benchmark::DoNotOptimize(buf);
    }
}

void BM_snprintf_Le(benchmark::State &state) {
    const Set &s = set(state.range(0) != 0);
    char buf[64];
    size_t i = 0;
    for (auto _ : state) {
        std::snprintf(buf, sizeof buf, "%.20Le", s.values[i++ & 1023]);
        benchmark::DoNotOptimize(buf);
    }
}

}  // namespace

// Argument 0: magnitudes around 1; argument 1: the whole exponent range.
BENCHMARK(BM_numtext_ldtoa)->Arg(0)->Arg(1);
BENCHMARK(BM_numtext_ldtoa_exact)->Arg(0)->Arg(1);
BENCHMARK(BM_snprintf_21LG)->Arg(0)->Arg(1);
BENCHMARK(BM_numtext_strtold)->Arg(0)->Arg(1);
BENCHMARK(BM_strtold)->Arg(0)->Arg(1);
BENCHMARK(BM_numtext_ldtoa_f_Le)->Arg(0)->Arg(1);
BENCHMARK(BM_snprintf_Le)->Arg(0)->Arg(1);
BENCHMARK(BM_rounded_digits_21)->Arg(0)->Arg(1);
BENCHMARK(BM_rounded_digits_21_exact)->Arg(0)->Arg(1);

// ---- the reader: fast path, exact path, the C library ----
// 100,000 texts "%.21LG" of random values (up to 21 significant digits), read
// in turn: one set over the whole exponent range, one with binary exponents
// within 80 of 1.

namespace {

struct TextPool {
    std::string chars;          // the texts, each ended by its zero
    std::vector<size_t> start;  // where each begins
};

TextPool make_pool(bool full_range) {
    TextPool p;
    std::mt19937_64 rng(full_range ? 12 : 11);
    for (int i = 0; i < 100000; ++i) {
        const uint64_t sig = rng() | (1ull << 63);
        const uint16_t exp = full_range ? static_cast<uint16_t>(1 + rng() % 0x7FFE)
                                        : static_cast<uint16_t>(0x3FFF - 80 + rng() % 161);
        const uint16_t se = static_cast<uint16_t>(exp | ((rng() & 1) ? 0x8000 : 0));
        long double v = 0;
        std::memcpy(&v, &sig, 8);
        std::memcpy(reinterpret_cast<char *>(&v) + 8, &se, 2);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.21LG", v);
        p.start.push_back(p.chars.size());
        p.chars.append(buf, std::strlen(buf) + 1);
    }
    return p;
}

const TextPool &pool(bool full_range) {
    static const TextPool moderate = make_pool(false), whole = make_pool(true);
    return full_range ? whole : moderate;
}

template <typename Read>
void read_pool(benchmark::State &state, Read read) {
    const TextPool &p = pool(state.range(0) != 0);
    const char *chars = p.chars.data();
    const size_t count = p.start.size();
    size_t i = 0;
    for (auto _ : state) {
        read(chars + p.start[i]);
        if (++i == count) i = 0;
    }
}

// The reader as exported: the scanner, the fast path, the exact one when
// the fast one cannot decide.
void BM_reader_fast(benchmark::State &state) {
    unsigned char dst[10];
    read_pool(state, [&](const char *t) {
        numtext::read_text(t, nullptr, dst);
        benchmark::DoNotOptimize(dst);
    });
}

// The scanner and the exact path alone.
void BM_reader_exact(benchmark::State &state) {
    unsigned char dst[10];
    read_pool(state, [&](const char *t) {
        const bool neg = *t == '-';
        numtext::DecimalText record;
        numtext::scan_decimal(t + (neg ? 1 : 0), &record);
        numtext::read_exact(record, neg, dst);
        benchmark::DoNotOptimize(dst);
    });
}

void BM_reader_strtold(benchmark::State &state) {
    read_pool(state, [](const char *t) {
        long double v = std::strtold(t, nullptr);
        benchmark::DoNotOptimize(v);
    });
}

}  // namespace

// Argument 0: binary exponents within 80 of 1; argument 1: the whole range.
BENCHMARK(BM_reader_fast)->Arg(0)->Arg(1);
BENCHMARK(BM_reader_exact)->Arg(0)->Arg(1);
BENCHMARK(BM_reader_strtold)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
