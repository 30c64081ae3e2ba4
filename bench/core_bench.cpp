// SPDX-License-Identifier: MIT
// Time per call of the core primitives beside the same operation written
// inline, with no call: the difference is the cost of the call itself.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "core/x87.h"
#include "tenreal.h"

namespace {

// Measures arithmetic, comparison, classification and zeroing through the library and again as
// inline code on the same operands. The operands are assembled by value from a sign-and-exponent
// word and a 64-bit significand, which lets the code build encodings that no literal can express.
// Condition codes from the x87 status word are decoded in the inline loops, so these do comparable
// work to the calls. Further loops separate the cost of a call from that of its stub, and weigh
// two ways to test for NaN over a mixed set.
Ext80 value(uint16_t se, uint64_t sig) {
    Ext80 e;
    // Little-endian x87 layout: the significand fills bytes 0 to 7, the sign and exponent bytes 8
    // and 9.
    std::memcpy(e.b, &sig, 8);
    std::memcpy(e.b + 8, &se, 2);
    return e;
}

// Exponent 0x3FFF is the bias, so the scale is 2^0; 0x3FFE below halves its significand of about
// 1.41.
const Ext80 kA = value(0x3FFF, 0xC90FDAA22168C235ull);  // about 1.57
const Ext80 kB = value(0x3FFE, 0xB504F333F9DE6484ull);  // about 0.71

// Defines and registers both loops for one operation. The assembly pushes b first and a second,
// leaving a in st(0); only division depends on that order, and AT&T fdivp then yields a / b. insn
// must be a string literal, because it is joined to its neighbours.
#define BINARY_PAIR(name, lib, insn)                                                                \
    void BM_##name##_library(benchmark::State &state) {                                            \
        Ext80 a = kA, b = kB, r;                                                                    \
        for (auto _ : state) {                                                                      \
            lib(&a, &b, &r);                                                                        \
            benchmark::DoNotOptimize(r);                                                            \
        }                                                                                           \
    }                                                                                               \
    void BM_##name##_inline(benchmark::State &state) {                                             \
        Ext80 a = kA, b = kB, r;                                                                    \
        for (auto _ : state) {                                                                      \
            asm volatile("fldt %2\n\tfldt %1\n\t" insn "\n\tfstpt %0" : "=m"(r) : "m"(a), "m"(b)); \
            benchmark::DoNotOptimize(r);                                                            \
        }                                                                                           \
    }                                                                                               \
    BENCHMARK(BM_##name##_library);                                                                \
    BENCHMARK(BM_##name##_inline)

BINARY_PAIR(eadd, tenreal_eadd, "faddp");
BINARY_PAIR(emul, tenreal_emul, "fmulp");
BINARY_PAIR(ediv, tenreal_ediv, "fdivp");

// Turns the condition bits of a compare into -1, 0, 1, or 2 for unordered. Unordered sets C3, C2
// and C0 together (0x4500), so it must be tested first: the C3 test for equality would also match
// it.
int order(uint16_t sw) {
    if ((sw & 0x4500) == 0x4500) return 2;
    if (sw & 0x4000) return 0;
    return (sw & 0x0100) ? -1 : 1;
}

void BM_comp_library(benchmark::State &state) {
    Ext80 a = kA, b = kB;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_comp(&a, &b));
}
void BM_comp_inline(benchmark::State &state) {
    Ext80 a = kA, b = kB;
    for (auto _ : state) {
        uint16_t sw;
        // fcompp compares st(0), which is a, with b and pops both. The "=a" constraint is needed
        // because fstsw can name no register but AX. Here a is greater, the bits are clear and
        // order gives 1.
        asm volatile("fldt %2\n\tfldt %1\n\tfcompp\n\tfstsw %0" : "=a"(sw) : "m"(a), "m"(b));
        benchmark::DoNotOptimize(order(sw));
    }
}
BENCHMARK(BM_comp_library);
BENCHMARK(BM_comp_inline);

void BM_examine_library(benchmark::State &state) {
    Ext80 a = kA;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_examine(&a));
}
void BM_examine_inline(benchmark::State &state) {
    Ext80 a = kA;
    for (auto _ : state) {
        uint16_t sw;
        // fxam leaves its operand on the stack, so the final fstp discards it; without that the
        // eight registers would soon fill. The status is read first, since fstp may disturb the
        // condition bits.
        asm volatile("fldt %1\n\tfxam\n\tfstsw %0\n\tfstp %%st(0)" : "=a"(sw) : "m"(a));
        // Keeps C3, C2 and C0, which give the class, and C1, which gives the sign.
        benchmark::DoNotOptimize(sw & 0x4700);
    }
}
BENCHMARK(BM_examine_library);
BENCHMARK(BM_examine_inline);

void BM_setz_library(benchmark::State &state) {
    Ext80 x = kA;
    for (auto _ : state) {
        tenreal_setz(&x);
        benchmark::DoNotOptimize(x);
    }
}
void BM_setz_inline(benchmark::State &state) {
    Ext80 x = kA;
    for (auto _ : state) {
        std::memset(x.b, 0, sizeof x.b);
        benchmark::DoNotOptimize(x);
    }
}
// The same two stores behind a call that the compiler may not inline: what
// a call and a return cost by themselves.
__attribute__((noinline)) Ext80 *zero_out_of_line(Ext80 *x) {
    std::memset(x->b, 0, sizeof x->b);
    // An empty statement that claims to touch memory, so the stores above must be done before the
    // return.
    asm volatile("" ::: "memory");
    return x;
}
void BM_setz_local_call(benchmark::State &state) {
    Ext80 x = kA;
    // Reading the pointer through volatile hides the target from the compiler. The copy into f is
    // made once, so the loop does not time the volatile load.
    Ext80 *(*volatile fn)(Ext80 *) = zero_out_of_line;  // an indirect call, as through the PLT
    Ext80 *(*f)(Ext80 *) = fn;
    for (auto _ : state) {
        f(&x);
        benchmark::DoNotOptimize(x);
    }
}
// The library's function called through its address (as a loader or an FFI
// calls it, or a caller built with -fno-plt): no lazy-binding stub between.
void BM_setz_library_direct(benchmark::State &state) {
    Ext80 x = kA;
    Ext80 *(TENREAL_CALL *volatile fn)(Ext80 *) = tenreal_setz;
    Ext80 *(TENREAL_CALL *f)(Ext80 *) = fn;
    for (auto _ : state) {
        f(&x);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_setz_library);
BENCHMARK(BM_setz_inline);
BENCHMARK(BM_setz_local_call);
BENCHMARK(BM_setz_library_direct);

// The NaN test of the screens: from the bytes in integer registers, or with
// the unit's examine operation.  Over a mix of classes.
std::array<Ext80, 16> mixed() {
    // Holds four NaNs with the integer bit set, both signs included, next to an infinity, zeros, a
    // denormal, normal values and encodings with a clear integer bit that the x87 does not
    // support.
    return {value(0x3FFF, 0x8000000000000000ull), value(0x7FFF, 0xC000000000000000ull),
            value(0x0000, 0), value(0x7FFF, 0x8000000000000000ull), value(0xC123, 0x9999999999999999ull),
            value(0x7FFF, 0x8000000000000001ull), value(0x0000, 5), value(0x7FFF, 0x4000000000000000ull),
            value(0x4000, 0xC000000000000000ull), value(0xFFFF, 0xC000000000000001ull), value(0x8000, 0),
            value(0x3FFE, 0x4000000000000000ull), value(0x7FFE, ~0ull), value(0xFFFF, 0xA000000000000000ull),
            value(0x0001, 0x8000000000000000ull), value(0x3FFF, 0xFFFFFFFFFFFFFFFFull)};
}

void BM_nan_test_bytes(benchmark::State &state) {
    const auto xs = mixed();
    for (auto _ : state) {
        int n = 0;
        for (const Ext80 &x : xs) n += tnr::is_nan_bits(&x);
        benchmark::DoNotOptimize(n);
    }
    // A pass tests 16 values, so the item rate is per value and not per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(xs.size()));
}
void BM_nan_test_examine(benchmark::State &state) {
    const auto xs = mixed();
    for (auto _ : state) {
        int n = 0;
        for (const Ext80 &x : xs) {
            uint16_t sw;
            asm volatile("fldt %1\n\tfxam\n\tfstsw %0\n\tfstp %%st(0)" : "=a"(sw) : "m"(x));
            // C0 alone means NaN. An infinity gives 0x0500 and an unsupported encoding 0, so
            // neither counts, and the sign bit C1 is masked out. The mixed set yields n = 4.
            n += (sw & 0x4500) == 0x0100;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(xs.size()));
}
BENCHMARK(BM_nan_test_bytes);
BENCHMARK(BM_nan_test_examine);

}  // namespace

BENCHMARK_MAIN();
