// SPDX-License-Identifier: MIT
// Integer text against the C library's own readers and writers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "tenreal.h"

namespace {

// Times integer parsing and formatting against the C library on the same inputs. The readers go
// through these texts with base 0, so the prefix picks the base: 0777 is octal, 511. The last text
// is 2^64 - 1, the unsigned maximum, which is out of range for strtoll. The writers format a value
// that changes on each pass.
const char *const kTexts[] = {"  -9223372036854775808", "0x7fffffffffffffff", "12345", "0777", "18446744073709551615"};

void BM_tenreal_strtoi64(benchmark::State &state) {
    for (auto _ : state)
        for (const char *t : kTexts) benchmark::DoNotOptimize(tenreal_strtoi64(t, nullptr, 0, nullptr));
}
BENCHMARK(BM_tenreal_strtoi64);

void BM_c_strtoll(benchmark::State &state) {
    for (auto _ : state)
        for (const char *t : kTexts) benchmark::DoNotOptimize(std::strtoll(t, nullptr, 0));
}
BENCHMARK(BM_c_strtoll);

void BM_tenreal_strtoui64(benchmark::State &state) {
    for (auto _ : state)
        for (const char *t : kTexts) benchmark::DoNotOptimize(tenreal_strtoui64(t, nullptr, 0, nullptr));
}
BENCHMARK(BM_tenreal_strtoui64);

void BM_c_strtoull(benchmark::State &state) {
    for (auto _ : state)
        for (const char *t : kTexts) benchmark::DoNotOptimize(std::strtoull(t, nullptr, 0));
}
BENCHMARK(BM_c_strtoull);

void BM_tenreal_i64toa_10(benchmark::State &state) {
    // Room for 64 binary digits, a sign and the terminator.
    char buf[66];
    // The minimum is written as a subtraction because 9223372036854775808 does not fit a signed
    // 64-bit literal.
    int64_t v = -9223372036854775807 - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tenreal_i64toa(v, buf, 10));
        v += 0x0123456789ABCDEFll;
    }
}
BENCHMARK(BM_tenreal_i64toa_10);

void BM_c_snprintf_lld(benchmark::State &state) {
    char buf[66];
    int64_t v = -9223372036854775807 - 1;
    for (auto _ : state) {
        // int64_t may be long, while %lld requires long long, hence the cast.
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v)));
        v += 0x0123456789ABCDEFll;
    }
}
BENCHMARK(BM_c_snprintf_lld);

}  // namespace

BENCHMARK_MAIN();
