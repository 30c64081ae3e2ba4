// SPDX-License-Identifier: MIT
// The rounding, remainder and conversion functions against the unit's own
// instructions, run here directly: random operands of every class under the
// four rounding modes, comparing result bits and the flags left in the
// status word (IE DE ZE OE UE PE SF).
#include <cstring>

#include "fpu_test.h"
#include "operands.h"

namespace {

constexpr int kRounds = 20000;
constexpr uint16_t kFlagBits = 0x7F;

// Runs f under cw from clear flags; returns the flags it left.
template <class F>
uint16_t flags_after(uint16_t cw, F &&f) {
    tt::fpu_clear();
    tt::fpu_load_control(cw);
    f();
    const uint16_t flags = tt::fpu_status() & kFlagBits;
    tt::fpu_load_control(0x037F);
    tt::fpu_clear();
    return flags;
}

Ext80 unit_frndint(const Ext80 &x) {
    Ext80 r;
    asm volatile("fldt %1\n\tfrndint\n\tfstpt %0" : "=m"(r) : "m"(x));
    return r;
}

Ext80 unit_fprem1(const Ext80 &a, const Ext80 &b) {
    Ext80 r;
    asm volatile(
        "fldt %2\n\t"
        "fldt %1\n"
        "1:\n\t"
        "fprem1\n\t"
        "fnstsw %%ax\n\t"
        "testw $0x400, %%ax\n\t"
        "jnz 1b\n\t"
        "fstp %%st(1)\n\t"
        "fstpt %0"
        : "=m"(r)
        : "m"(a), "m"(b)
        : "ax", "cc");
    return r;
}

int32_t unit_fistpl(const Ext80 &x) {
    int32_t r;
    asm volatile("fldt %1\n\tfistpl %0" : "=m"(r) : "m"(x));
    return r;
}

int64_t unit_fistpll(const Ext80 &x) {
    int64_t r;
    asm volatile("fldt %1\n\tfistpll %0" : "=m"(r) : "m"(x));
    return r;
}

Ext80 unit_fldl(uint64_t bits) {
    Ext80 r;
    asm volatile("fldl %1\n\tfstpt %0" : "=m"(r) : "m"(bits));
    return r;
}

uint64_t unit_fstpl(const Ext80 &x) {
    uint64_t r;
    asm volatile("fldt %1\n\tfstpl %0" : "=m"(r) : "m"(x));
    return r;
}

class Differential : public FpuTest, public ::testing::WithParamInterface<int> {
protected:
    uint16_t cw() const { return tc::kModes[GetParam()]; }
    tc::Operands ops{0x5EED0000u + static_cast<uint64_t>(GetParam())};
};

TEST_P(Differential, IntAndEintAreTheRoundToIntegerInstruction) {
    for (int i = 0; i < kRounds; ++i) {
        const Ext80 x = ops.any();
        Ext80 expected, in_place = x, dst;
        const uint16_t f_ref = flags_after(cw(), [&] { expected = unit_frndint(x); });
        Ext80 *ret_int = nullptr, *ret_eint = nullptr;
        const uint16_t f_int = flags_after(cw(), [&] { ret_int = tenreal_int(&in_place); });
        const uint16_t f_eint = flags_after(cw(), [&] { ret_eint = tenreal_eint(&x, &dst); });
        ASSERT_EQ(in_place, expected) << x;
        ASSERT_EQ(dst, expected) << x;
        ASSERT_EQ(f_int, f_ref) << x;
        ASSERT_EQ(f_eint, f_ref) << x;
        ASSERT_EQ(ret_int, &in_place);
        ASSERT_EQ(ret_eint, &dst);
    }
}

TEST_P(Differential, IeeeRemainderIsTheCompletedPartialRemainder) {
    for (int i = 0; i < kRounds; ++i) {
        const Ext80 a = (i % 3) ? ops.normal(1, 0x7FFE) : ops.any();
        const Ext80 b = (i % 3) ? ops.normal(1, 0x7FFE) : ops.any();
        Ext80 expected, in_place = a, dst;
        const uint16_t f_ref = flags_after(cw(), [&] { expected = unit_fprem1(a, b); });
        const uint16_t f_in = flags_after(cw(), [&] { tenreal_fmod_ieee(&in_place, &b); });
        const uint16_t f_e = flags_after(cw(), [&] { tenreal_efmod_ieee(&a, &b, &dst); });
        ASSERT_EQ(in_place, expected) << a << " rem " << b;
        ASSERT_EQ(dst, expected) << a << " rem " << b;
        ASSERT_EQ(f_in, f_ref) << a << " rem " << b;
        ASSERT_EQ(f_e, f_ref) << a << " rem " << b;
    }
}

TEST_P(Differential, TolongAndToint64AreTheIntegerStores) {
    for (int i = 0; i < kRounds; ++i) {
        const Ext80 x = ops.any();
        int32_t e32 = 0, r32 = 1;
        int64_t e64 = 0, r64 = 1;
        const uint16_t f32_ref = flags_after(cw(), [&] { e32 = unit_fistpl(x); });
        const uint16_t f32 = flags_after(cw(), [&] { r32 = tenreal_tolong(&x); });
        const uint16_t f64_ref = flags_after(cw(), [&] { e64 = unit_fistpll(x); });
        const uint16_t f64 = flags_after(cw(), [&] { r64 = tenreal_toint64(&x); });
        ASSERT_EQ(r32, e32) << x;
        ASSERT_EQ(f32, f32_ref) << x;
        ASSERT_EQ(r64, e64) << x;
        ASSERT_EQ(f64, f64_ref) << x;
    }
}

TEST_P(Differential, DoubletoIsTheDoubleLoad) {
    for (int i = 0; i < kRounds; ++i) {
        const uint64_t bits = ops.double_bits();
        double d;
        std::memcpy(&d, &bits, 8);
        Ext80 expected, got;
        const uint16_t f_ref = flags_after(cw(), [&] { expected = unit_fldl(bits); });
        const uint16_t f = flags_after(cw(), [&] { tenreal_doubleto(d, &got); });
        ASSERT_EQ(got, expected) << std::hex << bits;
        ASSERT_EQ(f, f_ref) << std::hex << bits;
    }
}

TEST_P(Differential, TodoubleIsTheDoubleStoreUnderTheCallersRounding) {
    for (int i = 0; i < kRounds; ++i) {
        const Ext80 x = (i % 2) ? ops.normal(0x3BCD - 80, 0x43FE + 80) : ops.any();
        uint64_t expected = 0;
        // A volatile destination makes the caller store a double, which is
        // where the narrowing happens when the result comes back on the x87
        // stack.
        volatile double got = 0;
        const uint16_t f_ref = flags_after(cw(), [&] { expected = unit_fstpl(x); });
        const uint16_t f = flags_after(cw(), [&] { got = tenreal_todouble(&x); });
        const double g = got;
        uint64_t got_bits;
        std::memcpy(&got_bits, &g, 8);
        ASSERT_EQ(got_bits, expected) << x;
        ASSERT_EQ(f, f_ref) << x;
    }
}

// The unit's own sequence inside a window that loads word (the published
// words, with the infinity-control bit set), then reloads the caller's word
// and waits, as the windowed functions do.
template <class F>
void unit_window(uint16_t word, F &&f) {
    const uint16_t caller = tt::fpu_control();
    tt::fpu_load_control(word);
    f();
    tt::fpu_load_control(caller);
    asm volatile("fwait" ::: "memory");
}

bool is_nan(const Ext80 &x) {
    const uint64_t s = tt::sig_of(x);
    return (tt::se_of(x) & 0x7FFF) == 0x7FFF && (s & tc::kInt) && (s << 1) != 0;
}

Ext80 unit_modf(const Ext80 &x, Ext80 *frac) {
    Ext80 ip;
    asm volatile(
        "fldt %2\n\t"
        "fld %%st(0)\n\t"
        "frndint\n\t"
        "fld %%st(0)\n\t"
        "fstpt %0\n\t"
        "fsubrp\n\t"
        "fstpt %1"
        : "=m"(ip), "=m"(*frac)
        : "m"(x));
    return ip;
}

// The unsigned store as the published sequence: the compare with 2^(N-1)
// under the caller's word, then the signed store of x or x - 2^(N-1) inside
// a window of 0x1FBF, the top bit added back.
template <class T>
T unit_unsigned(const Ext80 &x) {
    constexpr bool k32 = sizeof(T) == 4;
    const Ext80 half = tt::ext(k32 ? 0x401E : 0x403E, tc::kInt);
    uint16_t sw;
    asm volatile("fldt %1\n\tfldt %2\n\tfcompp\n\tfstsw %0" : "=a"(sw) : "m"(half), "m"(x));
    const bool low = (sw & 0x4500) == 0x0100;
    T r = 0;
    unit_window(0x1FBF, [&] {
        if (low && k32)
            asm volatile("fldt %1\n\tfistpl %0" : "=m"(r) : "m"(x));
        else if (low)
            asm volatile("fldt %1\n\tfistpll %0" : "=m"(r) : "m"(x));
        else if (k32)
            asm volatile("fldt %2\n\tfldt %1\n\tfsubp\n\tfistpl %0" : "=m"(r) : "m"(x), "m"(half));
        else
            asm volatile("fldt %2\n\tfldt %1\n\tfsubp\n\tfistpll %0" : "=m"(r) : "m"(x), "m"(half));
    });
    return low ? r : static_cast<T>(r + (T{1} << (8 * sizeof(T) - 1)));
}

// The library's windows load the published words without the
// infinity-control bit, which has no effect: every result bit and every flag
// is the published sequence's, under every caller's rounding, and with the
// bit set in the caller's own word too (which comes back as it was).
TEST_P(Differential, WindowsGiveWhatThePublishedWordsGive) {
    for (uint16_t ic : {uint16_t{0}, uint16_t{0x1000}}) {
        const uint16_t caller = static_cast<uint16_t>(cw() | ic);
        for (int i = 0; i < kRounds / 4; ++i) {
            const Ext80 x = ops.any();
            struct Rounded {
                uint16_t word;
                Ext80 *(TENREAL_CALL *fn)(const Ext80 *, Ext80 *);
            } directed[] = {{0x173F, tenreal_floor}, {0x1B3F, tenreal_ceil}};
            if (!is_nan(x)) {  // NaNs are screened before any window
                for (const auto &d : directed) {
                    Ext80 expected, got;
                    const uint16_t f_ref = flags_after(caller, [&] {
                        unit_window(d.word, [&] { expected = unit_frndint(x); });
                    });
                    const uint16_t f = flags_after(caller, [&] {
                        d.fn(&x, &got);
                        ASSERT_EQ(tt::fpu_control(), tt::reported_cw(caller));
                    });
                    ASSERT_EQ(got, expected) << std::hex << d.word << ' ' << x;
                    ASSERT_EQ(f, f_ref) << std::hex << d.word << ' ' << x;
                }
            }
            Ext80 ip_ref, fp_ref, ip, fp;
            const uint16_t fm_ref =
                flags_after(caller, [&] { unit_window(0x1F3F, [&] { ip_ref = unit_modf(x, &fp_ref); }); });
            const uint16_t fm = flags_after(caller, [&] { tenreal_modf(&x, &ip, &fp); });
            ASSERT_EQ(ip, ip_ref) << x;
            ASSERT_EQ(fp, fp_ref) << x;
            ASSERT_EQ(fm, fm_ref) << x;

            uint32_t u32_ref = 0, u32 = 1;
            uint64_t u64_ref = 0, u64 = 1;
            const uint16_t f32_ref = flags_after(caller, [&] { u32_ref = unit_unsigned<uint32_t>(x); });
            const uint16_t f32 = flags_after(caller, [&] { u32 = tenreal_toulong(&x); });
            const uint16_t f64_ref = flags_after(caller, [&] { u64_ref = unit_unsigned<uint64_t>(x); });
            const uint16_t f64 = flags_after(caller, [&] { u64 = tenreal_touint64(&x); });
            ASSERT_EQ(u32, u32_ref) << x;
            ASSERT_EQ(f32, f32_ref) << x;
            ASSERT_EQ(u64, u64_ref) << x;
            ASSERT_EQ(f64, f64_ref) << x;
        }
    }
}

std::string mode_name(const ::testing::TestParamInfo<int> &p) {
    static const char *const names[] = {"Nearest", "Down", "Up", "TowardZero"};
    return names[p.param];
}

INSTANTIATE_TEST_SUITE_P(AllRoundingModes, Differential, ::testing::Range(0, 4), mode_name);

}  // namespace
