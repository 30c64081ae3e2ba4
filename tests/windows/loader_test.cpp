// SPDX-License-Identifier: MIT
// A caller that knows tenreal.dll only by its exported names: it loads the
// library with LoadLibraryA, resolves functions by their decorated names and
// calls them through plain stdcall pointers, from assembly that pushes the
// arguments itself and measures what the callee leaves on the stack.
#include <windows.h>

#include "fpu_test.h"

namespace {

struct ProbeResult {
    uint32_t left_on_stack;  // argument bytes the callee did not remove
    uint32_t kept_registers; // 1 if ebx, esi and edi came back unchanged
};

extern "C" {
// Pushes words[count - 1] ... words[0] (so words[0] is the first argument),
// calls fn, and reports.  The integer entry returns eax:edx; the floating
// entry is the same code, seen as returning st(0).
uint64_t tt_probe_int(const void *fn, const uint32_t *words, uint32_t count, ProbeResult *out);
long double tt_probe_fp(const void *fn, const uint32_t *words, uint32_t count, ProbeResult *out);
}

asm(R"(
    .text
    .globl _tt_probe_int
    .globl _tt_probe_fp
_tt_probe_int:
_tt_probe_fp:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  movl $0x5EB5EB5E, %ebx
    movl $0x51515151, %esi
    movl $0xD1D1D1D1, %edi
    call *8(%ebp)
    leal -12(%ebp), %ecx
    subl %esp, %ecx
    leal -12(%ebp), %esp
    pushl %eax
    movl 20(%ebp), %eax
    movl %ecx, (%eax)
    xorl %ecx, %ecx
    cmpl $0x5EB5EB5E, %ebx
    jne 3f
    cmpl $0x51515151, %esi
    jne 3f
    cmpl $0xD1D1D1D1, %edi
    jne 3f
    incl %ecx
3:  movl %ecx, 4(%eax)
    popl %eax
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

uint32_t word(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

class Loader : public FpuTest {
protected:
    static void SetUpTestSuite() { lib_ = LoadLibraryA("tenreal.dll"); }
    static void TearDownTestSuite() {
        if (lib_) FreeLibrary(lib_);
        lib_ = nullptr;
    }
    void SetUp() override {
        FpuTest::SetUp();
        ASSERT_NE(lib_, nullptr) << "LoadLibraryA(\"tenreal.dll\") failed, error " << GetLastError();
    }
    static const void *entry(const char *name) {
        return reinterpret_cast<const void *>(GetProcAddress(lib_, name));
    }
    // Calls the export through the probe; checks the callee's stack and
    // register discipline.
    static uint64_t call(const char *name, std::initializer_list<uint32_t> args) {
        const void *fn = entry(name);
        EXPECT_NE(fn, nullptr) << name;
        if (!fn) return 0;
        ProbeResult r{~0u, 0};
        const uint64_t v = tt_probe_int(fn, args.begin(), static_cast<uint32_t>(args.size()), &r);
        EXPECT_EQ(r.left_on_stack, 0u) << name << " left argument bytes on the stack";
        EXPECT_EQ(r.kept_registers, 1u) << name << " changed ebx, esi or edi";
        return v;
    }
    static HMODULE lib_;
};

HMODULE Loader::lib_ = nullptr;

TEST_F(Loader, ThreeAddressAddReturnsItsDestination) {
    const Ext80 one = tt::one();
    Ext80 dst = tt::qnan(0x5A5A);
    const uint64_t r = call("_tenreal_eadd@12", {word(&one), word(&one), word(&dst)});
    EXPECT_EQ(static_cast<uint32_t>(r), word(&dst));
    EXPECT_EQ(dst, tt::ext(0x4000, 0x8000000000000000ull));  // 2
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Loader, InPlaceSubtractTakesItsOperandsInOrder) {
    Ext80 a = tt::one();
    const Ext80 three = tt::ext(0x4000, 0xC000000000000000ull);
    const uint64_t r = call("_tenreal_sub@8", {word(&a), word(&three)});
    EXPECT_EQ(static_cast<uint32_t>(r), word(&a));
    EXPECT_EQ(a, tt::ext(0xC000, 0x8000000000000000ull));  // 1 - 3 = -2
}

TEST_F(Loader, ControlWordRoundTripsThroughTheExports) {
    call("_tenreal_loadcw@4", {0x0320});
    EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x0320));
    EXPECT_EQ(static_cast<uint32_t>(call("_tenreal_storecw@0", {})), tt::reported_cw(0x0320));
    call("_tenreal_reset@0", {});
    EXPECT_EQ(tt::fpu_control(), 0x037F);
}

TEST_F(Loader, ComparisonReturnsASignedWord) {
    const Ext80 one = tt::one(), two = tt::ext(0x4000, 0x8000000000000000ull), nan = tt::qnan();
    EXPECT_EQ(static_cast<int32_t>(call("_tenreal_comp@8", {word(&one), word(&two)})), -1);
    EXPECT_EQ(static_cast<int32_t>(call("_tenreal_ucomp@8", {word(&two), word(&one)})), 1);
    EXPECT_EQ(static_cast<int32_t>(call("_tenreal_ucomp@8", {word(&nan), word(&one)})), 2);
}

TEST_F(Loader, SixtyFourBitArgumentPassesLowHalfFirst) {
    // tenreal_qnan(payload, dst): the payload occupies two words.
    Ext80 dst{};
    const uint64_t r = call("_tenreal_qnan@12", {0x89ABCDEFu, 0x01234567u, word(&dst)});
    EXPECT_EQ(static_cast<uint32_t>(r), word(&dst));
    EXPECT_EQ(dst, tt::ext(0x7FFF, 0xC123456789ABCDEFull));
}

TEST_F(Loader, SixtyFourBitIntegerGoesInAndComesBackInEdxEax) {
    // -0x0123456789ABCDEF: the magnitude has its top bit at 2^56.
    const uint64_t v = 0 - 0x0123456789ABCDEFull;
    const Ext80 want = tt::ext(0xC037, 0x91A2B3C4D5E6F780ull);
    Ext80 dst{};
    const uint64_t r = call("_tenreal_int64to@12", {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32), word(&dst)});
    EXPECT_EQ(static_cast<uint32_t>(r), word(&dst));
    EXPECT_EQ(dst, want);
    EXPECT_EQ(call("_tenreal_toint64@4", {word(&want)}), v);
}

TEST_F(Loader, DoubleArgumentPassesLowHalfFirst) {
    // The double nearest 0.1, 0x3FB999999999999A, widens exactly.
    Ext80 dst{};
    const uint64_t r = call("_tenreal_doubleto@12", {0x9999999Au, 0x3FB99999u, word(&dst)});
    EXPECT_EQ(static_cast<uint32_t>(r), word(&dst));
    EXPECT_EQ(dst, tt::ext(0x3FFB, 0xCCCCCCCCCCCCD000ull));
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Loader, SixArgumentsTakeTwentyFourBytes) {
    // tenreal_fval(negative, mantissa (two words), base, exponent, dst):
    // 3 * 2^-1000 = 1.5 * 2^-999, exact.
    Ext80 dst{};
    const uint64_t r = call("_tenreal_fval@24", {0, 3, 0, 2, static_cast<uint32_t>(-1000), word(&dst)});
    EXPECT_EQ(static_cast<uint32_t>(r), word(&dst));
    EXPECT_EQ(dst, tt::ext(0x3FFF - 999, 0xC000000000000000ull));
}

TEST_F(Loader, DoubleComesBackOnTheRegisterStack) {
    const void *fn = entry("_tenreal_todouble@4");
    ASSERT_NE(fn, nullptr);
    // 0.1 to the nearest extended value comes back on the stack as it is;
    // the caller's double store narrows it to the double 0.1 (the 11 dropped
    // bits 0x4CD are above half) and raises precision.
    const Ext80 tenth = tt::ext(0x3FFB, 0xCCCCCCCCCCCCCCCDull);
    const uint32_t words[] = {word(&tenth)};
    ProbeResult pr{~0u, 0};
    const long double got = tt_probe_fp(fn, words, 1, &pr);
    EXPECT_EQ(pr.left_on_stack, 0u);
    EXPECT_EQ(pr.kept_registers, 1u);
    EXPECT_EQ(tt::fpu_tags(), 0xFFFF);  // one register came back, now popped
    EXPECT_EQ(tt::from_ld(got), tenth);
    EXPECT_EQ(tt::fpu_flags(), 0);
    uint64_t bits;
    asm volatile("fstpl %0" : "=m"(bits) : "t"(got) : "st");  // the caller's store
    EXPECT_EQ(bits, 0x3FB999999999999Aull);
    EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_PE);
}

TEST_F(Loader, ConstantsAreDataUnderPlainNames) {
    const auto *pi = static_cast<const Ext80 *>(entry("tnr_const_pi"));
    const auto *two = static_cast<const Ext80 *>(entry("tnr_const_2"));
    ASSERT_NE(pi, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(*pi, tt::ext(0x4000, 0xC90FDAA22168C235ull));  // pi rounded to 64 bits
    EXPECT_EQ(*two, tt::ext(0x4000, 0x8000000000000000ull));
}

TEST_F(Loader, OnlyTheDecoratedNamesResolve) {
    for (const char *name : {"tenreal_eadd", "tenreal_eadd@12", "_tenreal_eadd", "_tenreal_eadd@8",
                             "_tnr_const_pi", "tnr_const_pi@0"})
        EXPECT_EQ(entry(name), nullptr) << name;
}

TEST_F(Loader, TrapInsideACallThroughAPointerReachesTheGuard) {
    const void *raise = entry("_tenreal_raise_exception@8");
    ASSERT_NE(raise, nullptr);
    tenreal_guard_trap trap{};
    const bool trapped = tt::guarded(
        [&] {
            call("_tenreal_loadcw@4", {0x0320});
            call("_tenreal_raise_exception@8", {TENREAL_SW_ZE, 0});
        },
        &trap);
    ASSERT_TRUE(trapped);
    EXPECT_EQ(trap.causes, TENREAL_GUARD_ZERODIVIDE);
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, raise));
}

struct ThreadJob {
    const void *fn;
    Ext80 dst;
    uint32_t left;
};

DWORD WINAPI thread_main(void *p) {
    auto *job = static_cast<ThreadJob *>(p);
    asm volatile("fninit");
    const Ext80 one = tt::one();
    const uint32_t words[] = {word(&one), word(&one), word(&job->dst)};
    ProbeResult r{~0u, 0};
    tt_probe_int(job->fn, words, 3, &r);
    job->left = r.left_on_stack;
    return 0;
}

TEST_F(Loader, LibraryServesThreadsStartedAfterItsLoad) {
    ThreadJob job{entry("_tenreal_eadd@12"), {}, ~0u};
    ASSERT_NE(job.fn, nullptr);
    HANDLE t = CreateThread(nullptr, 0, thread_main, &job, 0, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
    CloseHandle(t);
    EXPECT_EQ(job.left, 0u);
    EXPECT_EQ(job.dst, tt::ext(0x4000, 0x8000000000000000ull));
}

}  // namespace
