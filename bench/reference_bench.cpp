// SPDX-License-Identifier: MIT
// The functions with a control-word window, the 128-bit division and the
// state snapshots, each beside its reference in one run: the bare window
// sequence inline (with the published word, infinity-control bit set, and
// with the word the library loads), the C library's floorl, ceill and
// modfl, and the compiler's unsigned __int128 division.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "tenreal.h"

namespace {

constexpr std::size_t kValues = 1024;  // a power of two

// Non-integral values of both signs and many sizes, so that every rounding
// direction has work to do.
const std::vector<long double> &values() {
    static const std::vector<long double> v = [] {
        std::vector<long double> r(kValues);
        std::mt19937_64 g(42);
        for (auto &x : r) {
            const long double m = static_cast<long double>(g() >> 11) / 9007199254740992.0L;  // [0, 1)
            x = std::ldexp(1.0L + m, static_cast<int>(g() % 40)) * ((g() & 1) ? -1 : 1);
        }
        return r;
    }();
    return v;
}

const std::vector<Ext80> &ext_values() {
    static const std::vector<Ext80> v = [] {
        std::vector<Ext80> r(kValues);
        for (std::size_t i = 0; i < kValues; ++i) std::memcpy(r[i].b, &values()[i], 10);
        return r;
    }();
    return v;
}

// Values within the 32-bit range for the converters, positive for the
// unsigned ones: a store that does not fit takes the unit far longer (for
// the indefinite) and would measure that instead of the window.
const std::vector<Ext80> &int_values(bool positive) {
    static const auto make = [](bool pos) {
        std::vector<Ext80> r(kValues);
        std::mt19937_64 g(43);
        for (auto &e : r) {
            const long double m = static_cast<long double>(g() >> 11) / 9007199254740992.0L;
            const long double x = std::ldexp(1.0L + m, static_cast<int>(g() % 30)) * ((pos || (g() & 1)) ? 1 : -1);
            std::memcpy(e.b, &x, 10);
        }
        return r;
    };
    static const std::vector<Ext80> pos = make(true), any = make(false);
    return positive ? pos : any;
}
const std::vector<Ext80> &unsigned_values() { return int_values(true); }
const std::vector<Ext80> &signed_values() { return int_values(false); }

// ---- bare window sequences ----

// FNSTCW, FLDCW word, FLD, FRNDINT, FSTP, FLDCW caller, FWAIT.
inline void bare_round(uint16_t word, const Ext80 *x, Ext80 *dst) {
    uint16_t saved;
    asm volatile(
        "fnstcw %0\n\t"
        "fldcw %3\n\t"
        "fldt %2\n\t"
        "frndint\n\t"
        "fstpt %1\n\t"
        "fldcw %0\n\t"
        "fwait"
        : "=m"(saved), "=m"(*dst)
        : "m"(*x), "m"(word)
        : "memory");
}

// The split: FRNDINT of a copy, the copy stored, the difference stored.
inline void bare_split(uint16_t word, const Ext80 *x, Ext80 *ip, Ext80 *fp) {
    uint16_t saved;
    asm volatile(
        "fnstcw %0\n\t"
        "fldcw %4\n\t"
        "fldt %3\n\t"
        "fld %%st(0)\n\t"
        "frndint\n\t"
        "fld %%st(0)\n\t"
        "fstpt %1\n\t"
        "fsubrp\n\t"
        "fstpt %2\n\t"
        "fldcw %0\n\t"
        "fwait"
        : "=m"(saved), "=m"(*ip), "=m"(*fp)
        : "m"(*x), "m"(word)
        : "memory");
}

// The unsigned store of a value below 2^31: the compare with 2^31, then
// FNSTCW, FLDCW word, FLD, FISTP, FLDCW caller, FWAIT.
inline uint32_t bare_unsigned(uint16_t word, const Ext80 *x) {
    static const Ext80 two31 = {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x1E, 0x40}};
    uint16_t saved, sw;
    uint32_t r = 0;
    asm volatile("fldt %1\n\tfldt %2\n\tfcompp\n\tfstsw %0" : "=a"(sw) : "m"(two31), "m"(*x));
    if ((sw & 0x4500) == 0x0100)
        asm volatile(
            "fnstcw %0\n\t"
            "fldcw %3\n\t"
            "fldt %2\n\t"
            "fistpl %1\n\t"
            "fldcw %0\n\t"
            "fwait"
            : "=m"(saved), "=m"(r)
            : "m"(*x), "m"(word)
            : "memory");
    return r;
}

// The saturating frame: FSTCW, FLDCW 0x0F3F, FWAIT, FXAM, FRNDINT, one
// compare with its status store, FISTP, FNCLEX, FLDCW, FWAIT; the clear
// after the compare (as published) or right after the rounding (as the
// library does it).
template <bool ClearFirst>
inline int32_t bare_saturating(const Ext80 *x) {
    static const Ext80 max32 = {{0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x1D, 0x40}};
    const uint16_t word = 0x0F3F;
    uint16_t saved, sw;
    int32_t r;
    Ext80 t;
    asm volatile("fstcw %0\n\tfldcw %1\n\tfwait" : "=m"(saved) : "m"(word) : "memory");
    asm volatile("fldt %1\n\tfxam\n\tfstsw %0\n\tfstp %%st(0)" : "=a"(sw) : "m"(*x));
    benchmark::DoNotOptimize(sw);
    asm volatile("fldt %1\n\tfrndint\n\tfstpt %0" : "=m"(t) : "m"(*x));
    if (ClearFirst) asm volatile("fnclex" ::: "memory");
    asm volatile("fldt %2\n\tfldt %1\n\tfcompp\n\tfstsw %0" : "=a"(sw) : "m"(t), "m"(max32));
    benchmark::DoNotOptimize(sw);
    asm volatile("fldt %1\n\tfistpl %0\n\tfwait" : "=m"(r) : "m"(t));
    if (!ClearFirst) asm volatile("fnclex" ::: "memory");
    asm volatile("fldcw %0\n\tfwait" : : "m"(saved) : "memory");
    return r;
}

// ---- rounding ----

template <Ext80 *(TENREAL_CALL *Round)(const Ext80 *, Ext80 *)>
void BM_tenreal_round(benchmark::State &s) {
    const auto &v = ext_values();
    Ext80 r;
    std::size_t i = 0;
    for (auto _ : s) benchmark::DoNotOptimize(Round(&v[i++ & (kValues - 1)], &r));
}
BENCHMARK(BM_tenreal_round<tenreal_floor>)->Name("BM_floor_tenreal");
BENCHMARK(BM_tenreal_round<tenreal_ceil>)->Name("BM_ceil_tenreal");

// The bare window with each published word (infinity-control bit set) and
// the word the library loads: floor, ceiling, and the toward-zero word of
// the split and of the factorial's magnitudes.
void BM_round_bare_window(benchmark::State &s) {
    const auto &v = ext_values();
    const uint16_t word = static_cast<uint16_t>(s.range(0));
    Ext80 r;
    std::size_t i = 0;
    for (auto _ : s) {
        bare_round(word, &v[i++ & (kValues - 1)], &r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_round_bare_window)->Arg(0x173F)->Arg(0x073F)->Arg(0x1B3F)->Arg(0x0B3F)->Arg(0x1F3F)->Arg(0x0F3F);

template <long double (*Round)(long double)>
void BM_libc_round(benchmark::State &s) {
    const auto &v = values();
    std::size_t i = 0;
    for (auto _ : s) benchmark::DoNotOptimize(Round(v[i++ & (kValues - 1)]));
}
BENCHMARK(BM_libc_round<floorl>)->Name("BM_floorl");
BENCHMARK(BM_libc_round<ceill>)->Name("BM_ceill");

void BM_modf_tenreal(benchmark::State &s) {
    const auto &v = ext_values();
    Ext80 ip, fp;
    std::size_t i = 0;
    for (auto _ : s) {
        tenreal_modf(&v[i++ & (kValues - 1)], &ip, &fp);
        benchmark::DoNotOptimize(fp);
    }
}
BENCHMARK(BM_modf_tenreal);

void BM_modf_bare_window(benchmark::State &s) {
    const auto &v = ext_values();
    const uint16_t word = static_cast<uint16_t>(s.range(0));
    Ext80 ip, fp;
    std::size_t i = 0;
    for (auto _ : s) {
        bare_split(word, &v[i++ & (kValues - 1)], &ip, &fp);
        benchmark::DoNotOptimize(fp);
    }
}
BENCHMARK(BM_modf_bare_window)->Arg(0x1F3F)->Arg(0x0F3F);

void BM_modfl(benchmark::State &s) {
    const auto &v = values();
    long double ip;
    std::size_t i = 0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(modfl(v[i++ & (kValues - 1)], &ip));
        benchmark::DoNotOptimize(ip);
    }
}
BENCHMARK(BM_modfl);

// ---- conversions ----

template <class T, T(TENREAL_CALL *Convert)(const Ext80 *), bool Unsigned>
void BM_tenreal_convert(benchmark::State &s) {
    const auto &v = Unsigned ? unsigned_values() : signed_values();
    std::size_t i = 0;
    for (auto _ : s) benchmark::DoNotOptimize(Convert(&v[i++ & (kValues - 1)]));
}
BENCHMARK(BM_tenreal_convert<uint32_t, tenreal_toulong, true>)->Name("BM_toulong_tenreal");
BENCHMARK(BM_tenreal_convert<uint64_t, tenreal_touint64, true>)->Name("BM_touint64_tenreal");
BENCHMARK(BM_tenreal_convert<int32_t, tenreal_tolong_s, false>)->Name("BM_tolong_s_tenreal");
BENCHMARK(BM_tenreal_convert<uint32_t, tenreal_toulong_s, true>)->Name("BM_toulong_s_tenreal");
BENCHMARK(BM_tenreal_convert<int64_t, tenreal_toint64_s, false>)->Name("BM_toint64_s_tenreal");
BENCHMARK(BM_tenreal_convert<uint64_t, tenreal_touint64_s, true>)->Name("BM_touint64_s_tenreal");

void BM_toulong_bare_window(benchmark::State &s) {
    const auto &v = unsigned_values();
    const uint16_t word = static_cast<uint16_t>(s.range(0));
    std::size_t i = 0;
    for (auto _ : s) benchmark::DoNotOptimize(bare_unsigned(word, &v[i++ & (kValues - 1)]));
}
BENCHMARK(BM_toulong_bare_window)->Arg(0x1FBF)->Arg(0x0FBF);

// Arg 0: the clear after the compare; 1: right after the rounding.
void BM_saturating_bare_frame(benchmark::State &s) {
    const auto &v = signed_values();
    std::size_t i = 0;
    for (auto _ : s) {
        const Ext80 *x = &v[i++ & (kValues - 1)];
        benchmark::DoNotOptimize(s.range(0) ? bare_saturating<true>(x) : bare_saturating<false>(x));
    }
}
BENCHMARK(BM_saturating_bare_frame)->Arg(0)->Arg(1);

// The factorial of 6.5: one magnitude window, then six products.
void BM_fact_tenreal(benchmark::State &s) {
    const Ext80 x = [] {
        Ext80 e;
        const long double v = 6.5L;
        std::memcpy(e.b, &v, 10);
        return e;
    }();
    Ext80 r;
    for (auto _ : s) benchmark::DoNotOptimize(tenreal_fact(&x, &r));
}
BENCHMARK(BM_fact_tenreal);

// ---- 128-bit division ----

struct DivCase {
    UInt128 n, d;
};

// Dividends of 1 to 4 words over divisors of 1 to 4 words, in equal parts.
const std::vector<DivCase> &division_cases() {
    static const std::vector<DivCase> v = [] {
        std::vector<DivCase> r(kValues);
        std::mt19937_64 g(7);
        for (std::size_t i = 0; i < kValues; ++i) {
            const int nw = 1 + static_cast<int>(i % 4), dw = 1 + static_cast<int>((i / 4) % 4);
            for (int k = 0; k < 4; ++k) {
                r[i].n.w[k] = k < nw ? static_cast<uint32_t>(g()) : 0;
                r[i].d.w[k] = k < dw ? static_cast<uint32_t>(g()) : 0;
            }
            r[i].d.w[dw - 1] |= 1;  // not zero
        }
        return r;
    }();
    return v;
}

// The previous method: 128 steps of shift, compare and subtract.
int32_t TENREAL_CALL shift_subtract_divide(const UInt128 *n, const UInt128 *d, UInt128 *q, UInt128 *r) {
    const uint64_t dh = uint64_t(d->w[3]) << 32 | d->w[2], dl = uint64_t(d->w[1]) << 32 | d->w[0];
    if ((dh | dl) == 0) return 0;
    uint64_t qh = uint64_t(n->w[3]) << 32 | n->w[2], ql = uint64_t(n->w[1]) << 32 | n->w[0], rh = 0, rl = 0;
    for (int step = 0; step < 128; ++step) {
        rh = rh << 1 | rl >> 63;
        rl = rl << 1 | qh >> 63;
        qh = qh << 1 | ql >> 63;
        ql <<= 1;
        if (rh > dh || (rh == dh && rl >= dl)) {
            rh -= dh + (rl < dl);
            rl -= dl;
            ql |= 1;
        }
    }
    const uint64_t out[4] = {ql, qh, rl, rh};
    for (int k = 0; k < 2; ++k) {
        q->w[2 * k] = static_cast<uint32_t>(out[k]);
        q->w[2 * k + 1] = static_cast<uint32_t>(out[k] >> 32);
        r->w[2 * k] = static_cast<uint32_t>(out[2 + k]);
        r->w[2 * k + 1] = static_cast<uint32_t>(out[2 + k] >> 32);
    }
    return 1;
}

using Divide = int32_t(TENREAL_CALL *)(const UInt128 *, const UInt128 *, UInt128 *, UInt128 *);

template <Divide Div>
void BM_ui128div(benchmark::State &s) {
    const auto &c = division_cases();
    UInt128 q, r;
    std::size_t i = 0;
    for (auto _ : s) {
        const DivCase &x = c[i++ & (kValues - 1)];
        benchmark::DoNotOptimize(Div(&x.n, &x.d, &q, &r));
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ui128div<tenreal_ui128div>)->Name("BM_ui128div_tenreal");
BENCHMARK(BM_ui128div<shift_subtract_divide>)->Name("BM_ui128div_shift_subtract");

#if defined(__SIZEOF_INT128__)
using u128 = unsigned __int128;

u128 value_of(const UInt128 &x) {
    return static_cast<u128>(uint64_t(x.w[3]) << 32 | x.w[2]) << 64 | (uint64_t(x.w[1]) << 32 | x.w[0]);
}

// The compiler's quotient alone (arg 0), and quotient and remainder (arg 1).
void BM_u128_compiler(benchmark::State &s) {
    std::vector<std::pair<u128, u128>> c;
    for (const auto &x : division_cases()) c.emplace_back(value_of(x.n), value_of(x.d));
    const bool with_remainder = s.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : s) {
        const auto &x = c[i++ & (kValues - 1)];
        benchmark::DoNotOptimize(x.first / x.second);
        if (with_remainder) benchmark::DoNotOptimize(x.first % x.second);
    }
}
BENCHMARK(BM_u128_compiler)->Arg(0)->Arg(1);
#endif

// ---- snapshots ----

void BM_fpusave2_fpuload_tenreal(benchmark::State &s) {
    FpuImage img;
    for (auto _ : s) {
        tenreal_fpusave2(&img);
        benchmark::DoNotOptimize(tenreal_fpuload(&img, 0));
    }
}
BENCHMARK(BM_fpusave2_fpuload_tenreal);

// The unit's part alone: FNSAVE, FRSTOR (the save), FRSTOR, FWAIT (the load).
void BM_fpusave2_fpuload_bare_unit(benchmark::State &s) {
    alignas(16) uint8_t area[108];
    for (auto _ : s) asm volatile("fnsave %0\n\tfrstor %0\n\tfrstor %0\n\tfwait" : "+m"(area) : : "memory");
}
BENCHMARK(BM_fpusave2_fpuload_bare_unit);

}  // namespace

BENCHMARK_MAIN();
