// SPDX-License-Identifier: MIT
// reg80's inline x87 forms against the C primitives whose instructions they
// are: every operator and register-form function over operands of every
// class, under all twelve precision and rounding controls, with every
// exception masked (same bits, same flags) and with every exception
// unmasked (a trap exactly when the C call traps, for the same causes).
// ext80's operators are run through the same table.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fpu_test.h"
#include "tenreal/cmath.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;

// Takes the fields as they are, so encodings the x87 rejects can be operands too.
ext80 x80(uint16_t se, uint64_t sig) { return ext80::from_parts(se, sig); }

struct Operand {
    const char *name;
    ext80 value;
};

const std::vector<Operand> &operands() {
    // Many significands use their last bit, so 24-bit and 53-bit precision must round them
    // visibly. The values max and min push products and quotients past either end of the exponent
    // range. The pseudo-denormal has exponent 0 with its integer bit set, and the x87 accepts it,
    // while the last three rows are encodings it treats as invalid.
    static const std::vector<Operand> ops = {
        {"1.5", x80(0x3FFF, 0xC000000000000000ull)},
        {"-2.75", x80(0xC000, 0xB000000000000000ull)},
        {"0.1", x80(0x3FFB, 0xCCCCCCCCCCCCCCCDull)},
        {"1/3", x80(0x3FFD, 0xAAAAAAAAAAAAAAABull)},
        {"-(2^64-1)", x80(0xC03E, 0xFFFFFFFFFFFFFFFFull)},
        {"max", x80(0x7FFE, 0xFFFFFFFFFFFFFFFFull)},
        {"min", x80(0x0001, 0x8000000000000000ull)},
        {"2^-16000", x80(0x3FFF - 16000, 0x8000000000000001ull)},
        {"denormal", x80(0x0000, 0x0000000000012345ull)},
        {"-denormal", x80(0x8000, 0x4000000000000001ull)},
        {"pseudo-denormal", x80(0x0000, 0x8000000000000001ull)},
        {"+0", x80(0x0000, 0)},
        {"-0", x80(0x8000, 0)},
        {"+inf", x80(0x7FFF, 0x8000000000000000ull)},
        {"-inf", x80(0xFFFF, 0x8000000000000000ull)},
        {"qnan", x80(0x7FFF, 0xC000000000001234ull)},
        {"-snan", x80(0xFFFF, 0x8000000000000021ull)},
        {"pseudo-zero", x80(0x1234, 0)},
        {"unnormal", x80(0x3FFF, 0x4000000000000000ull)},
        {"pseudo-inf", x80(0x7FFF, 0)},
    };
    return ops;
}

// All twelve (precision, rounding) pairs.
std::vector<uint16_t> control_fields() {
    // Three precisions times four directions. The exception masks are left out, so each caller has
    // to add them.
    std::vector<uint16_t> v;
    for (uint16_t pc : {TENREAL_CW_PC_24, TENREAL_CW_PC_53, TENREAL_CW_PC_64})
        for (uint16_t rc : {TENREAL_CW_RC_NEAREST, TENREAL_CW_RC_DOWN, TENREAL_CW_RC_UP, TENREAL_CW_RC_ZERO})
            v.push_back(static_cast<uint16_t>(pc | rc));
    return v;
}

// What an evaluation left: its result's 16 bytes of payload (the value's 10
// bytes, or an integer) and the flags; or, unmasked, whether it trapped and
// for which causes.
struct Outcome {
    // After a trap se, sig and flags keep their zeros, so two trapped evaluations are equal when
    // their causes are equal.
    uint16_t se = 0;
    uint64_t sig = 0;
    uint16_t flags = 0;
    bool trapped = false;
    uint32_t causes = 0;
    bool operator==(const Outcome &) const = default;
};

std::string show(const Outcome &o) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04X:%016llX flags %02X trapped %d causes %02X", o.se,
                  static_cast<unsigned long long>(o.sig), o.flags, o.trapped, o.causes);
    return buf;
}

// A result, written where the compiler must put it: a store of the 10
// bytes (reg80) is where an unmasked exception pending from the
// arithmetic is delivered at the latest.
volatile uint16_t sink_se;
volatile uint64_t sink_sig;
// The evaluated functions return nothing, so their results travel through these two globals. Being
// volatile, the stores can't be dropped, and neither can the arithmetic that feeds them.
void keep(const Ext80 &e) {
    sink_se = tt::se_of(e);
    sink_sig = tt::sig_of(e);
}

using Fn = std::function<void()>;

// Runs f from clear flags under control word cw; masked: the result and
// the flags; unmasked: whether and why it trapped (and the result when it
// did not).
Outcome run(uint16_t cw, const Fn &f) {
    // Initialising the unit before loading cw removes what the previous evaluation left, which
    // after a trap can include pending exceptions and occupied registers.
    Outcome o;
    tt::fpu_init();
    tt::fpu_load_control(cw);
    tt::fpu_clear();
    // With each exception masked nothing can trap, so f runs directly and its flags are the
    // record.
    if ((cw & TENREAL_CW_MASKS) == TENREAL_CW_MASKS) {
        f();
        o.flags = tt::fpu_flags();
    } else {
        // Runs f under the guard, which reports whether it trapped and fills in the causes. Flags
        // are recorded only when f ran to its end.
        tenreal_guard_trap trap{};
        o.trapped = tt::guarded(f, &trap);
        if (o.trapped) o.causes = trap.causes;
        else o.flags = tt::fpu_flags();
    }
    // the result, unless an unmasked exception is pending (32-bit x86
    // narrows a returned double in the caller, after the call, where no
    // wait follows): then the destination is left as it was, undefined
    if (!o.trapped && !(o.flags & ~cw & TENREAL_CW_MASKS)) {
        // Copies the sinks only if f completed its store; after a trap they may still hold the
        // value of an earlier evaluation. A status flag sits at the bit of its mask, so flags &
        // ~cw leaves the exceptions that are raised and unmasked. With all masks set that is zero,
        // and the result is always taken.
        o.se = sink_se;
        o.sig = sink_sig;
    }
    // Leaves no unmasked control word behind for the caller's comparison and message code.
    tt::fpu_init();
    return o;
}

// Borrows the bits of x without a copy, so x must outlive the call that uses the pointer.
const Ext80 *in(const ext80 &x) { return &x.bits(); }

// Neither function returns anything: each must pass its result to keep or keep_int, or run would
// report the previous value.
struct UnaryCase {
    const char *name;
    std::function<void(const ext80 &)> cxx, c;
};
struct BinaryCase {
    const char *name;
    std::function<void(const ext80 &, const ext80 &)> cxx, c;
};

// Clears se as well, since an earlier keep may have left a sign and exponent there.
void keep_int(uint64_t v) {
    sink_se = 0;
    sink_sig = v;
}

// The x++ row discards the returned old value and checks the object, so its reference is the same
// increment as for ++x. The round trip through reg80 is held against a plain copy, so it must not
// quiet a signalling NaN or raise a flag. Doubles are recorded by their bits, to keep the sign of
// zero and the payload of a NaN.
const std::vector<UnaryCase> &unary_cases() {
    static const std::vector<UnaryCase> cases = {
        {"reg80 -x", [](const ext80 &x) { keep((-reg80(x)).bits()); },
         [](const ext80 &x) { Ext80 r; tenreal_echsign(in(x), &r); keep(r); }},
        {"reg80 fabs", [](const ext80 &x) { keep(fabs(reg80(x)).bits()); },
         [](const ext80 &x) { Ext80 r; tenreal_eabs(in(x), &r); keep(r); }},
        {"reg80 sqrt", [](const ext80 &x) { keep(sqrt(reg80(x)).bits()); },
         [](const ext80 &x) { Ext80 r; tenreal_sqrt(in(x), &r); keep(r); }},
        {"reg80 ++x", [](const ext80 &x) { reg80 y = x; keep((++y).bits()); },
         [](const ext80 &x) { Ext80 r; tenreal_einc(in(x), &r); keep(r); }},
        {"reg80 --x", [](const ext80 &x) { reg80 y = x; keep((--y).bits()); },
         [](const ext80 &x) { Ext80 r; tenreal_edec(in(x), &r); keep(r); }},
        {"reg80 x++", [](const ext80 &x) { reg80 y = x; y++; keep(y.bits()); },
         [](const ext80 &x) { Ext80 r; tenreal_einc(in(x), &r); keep(r); }},
        {"reg80 bool(x)", [](const ext80 &x) { keep_int(static_cast<bool>(reg80(x))); },
         [](const ext80 &x) { keep_int(tenreal_ucomp(in(x), &tnr_const_0) != 0); }},
        {"reg80 double(x)",
         [](const ext80 &x) { const double d = static_cast<double>(reg80(x)); uint64_t u; std::memcpy(&u, &d, 8); keep_int(u); },
         [](const ext80 &x) { const double d = tenreal_todouble(in(x)); uint64_t u; std::memcpy(&u, &d, 8); keep_int(u); }},
        {"reg80 x to ext80 and back", [](const ext80 &x) { keep(ext80(reg80(x)).bits()); },
         [](const ext80 &x) { Ext80 r; tenreal_copy(&r, in(x)); keep(r); }},
        {"ext80 -x", [](const ext80 &x) { keep((-x).bits()); },
         [](const ext80 &x) { Ext80 r; tenreal_echsign(in(x), &r); keep(r); }},
        {"ext80 ++x", [](const ext80 &x) { ext80 y = x; keep((++y).bits()); },
         [](const ext80 &x) { Ext80 r; tenreal_einc(in(x), &r); keep(r); }},
        {"ext80 sqrt", [](const ext80 &x) { keep(sqrt(x).bits()); },
         [](const ext80 &x) { Ext80 r; tenreal_sqrt(in(x), &r); keep(r); }},
    };
    return cases;
}

// An ordered comparison's code as tenreal_comp gives it.
int order_code(std::partial_ordering o) {
    // Unordered gives 2, which keeps it apart from the three ordered codes.
    return o == std::partial_ordering::less ? -1 : o == std::partial_ordering::equivalent ? 0
           : o == std::partial_ordering::greater ? 1 : 2;
}

const std::vector<BinaryCase> &binary_cases() {
// The lambda names its parameters a and b so that x and y are free for the register values that
// the expression uses. Those are const, so the compound rows assign to a temporary, reg80(x).
#define R2(expr) [](const ext80 &a, const ext80 &b) { const reg80 x(a), y(b); keep((expr).bits()); }
#define E2(expr) [](const ext80 &x, const ext80 &y) { keep((expr).bits()); }
// Also fixes the argument order: x first, then y, then the destination.
#define C2(fn) [](const ext80 &x, const ext80 &y) { Ext80 r; fn(in(x), in(y), &r); keep(r); }
// The result converts to uint64_t on the way into keep_int, so a bool is recorded as 0 or 1.
#define RB(expr) [](const ext80 &a, const ext80 &b) { const reg80 x(a), y(b); keep_int(expr); }
// Works on ext80 operands directly, which lets it serve both the C side and the ext80 comparison
// row.
#define CB(expr) [](const ext80 &x, const ext80 &y) { keep_int(expr); }
    // The row x * y + x keeps its intermediate in C++ as a register value and in C as a stored
    // Ext80; the two agree because an 80-bit store and load doesn't round. The <= and >=
    // references may compare twice, which is harmless because flags are sticky and a trap ends the
    // evaluation at the first comparison. The <=> codes are raised by one, so -1 to 2 become 0 to
    // 3 before the unsigned cast.
    static const std::vector<BinaryCase> cases = {
        {"reg80 x + y", R2(x + y), C2(tenreal_eadd)},
        {"reg80 x - y", R2(x - y), C2(tenreal_esub)},
        {"reg80 x * y", R2(x * y), C2(tenreal_emul)},
        {"reg80 x / y", R2(x / y), C2(tenreal_ediv)},
        {"reg80 x * x", R2(x * x), [](const ext80 &x, const ext80 &) { Ext80 r; tenreal_emul(in(x), in(x), &r); keep(r); }},
        {"reg80 x += y", R2(reg80(x) += y), C2(tenreal_eadd)},
        {"reg80 x -= y", R2(reg80(x) -= y), C2(tenreal_esub)},
        {"reg80 x *= y", R2(reg80(x) *= y), C2(tenreal_emul)},
        {"reg80 x /= y", R2(reg80(x) /= y), C2(tenreal_ediv)},
        {"reg80 x * y + x", R2(x * y + x),
         [](const ext80 &x, const ext80 &y) { Ext80 p, r; tenreal_emul(in(x), in(y), &p); tenreal_eadd(&p, in(x), &r); keep(r); }},
        {"reg80 with ext80 x - y", [](const ext80 &a, const ext80 &b) { keep((reg80(a) - b).bits()); }, C2(tenreal_esub)},
        {"ext80 with reg80 x / y", [](const ext80 &a, const ext80 &b) { keep((a / reg80(b)).bits()); }, C2(tenreal_ediv)},
        {"reg80 x == y", RB(x == y), CB(tenreal_ucomp(in(x), in(y)) == 0)},
        {"reg80 x != y", RB(x != y), CB(tenreal_ucomp(in(x), in(y)) != 0)},
        {"reg80 x < y", RB(x < y), CB(tenreal_comp(in(x), in(y)) == -1)},
        {"reg80 x <= y", RB(x <= y), CB(tenreal_comp(in(x), in(y)) == -1 || tenreal_comp(in(x), in(y)) == 0)},
        {"reg80 x > y", RB(x > y), CB(tenreal_comp(in(x), in(y)) == 1)},
        {"reg80 x >= y", RB(x >= y), CB(tenreal_comp(in(x), in(y)) == 1 || tenreal_comp(in(x), in(y)) == 0)},
        {"reg80 x <=> y", RB(static_cast<uint64_t>(order_code(x <=> y) + 1)),
         CB(static_cast<uint64_t>(tenreal_comp(in(x), in(y)) + 1))},
        {"ext80 x + y", E2(x + y), C2(tenreal_eadd)},
        {"ext80 x / y", E2(x / y), C2(tenreal_ediv)},
        {"ext80 x -= y", E2(ext80(x) -= y), C2(tenreal_esub)},
        {"ext80 x < y", CB(x < y), CB(tenreal_comp(in(x), in(y)) == -1)},
    };
#undef R2
#undef E2
#undef C2
#undef RB
#undef CB
    return cases;
}

using Reg80 = FpuTest;

// Each row meets 20 operands under 24 control words, the twelve fields once with all exceptions
// masked and once with none, which makes 480 comparisons.
TEST_F(Reg80, UnaryFormsAreTheCPrimitivesUnderEveryControlWordMaskedAndUnmasked) {
    int compared = 0;
    for (const auto &op : unary_cases())
        for (const auto &a : operands())
            for (uint16_t fields : control_fields())
                for (uint16_t masks : {uint16_t{TENREAL_CW_MASKS}, uint16_t{0}}) {
                    const uint16_t cw = static_cast<uint16_t>(fields | masks);
                    // Both sides go through the same run, so a trap in only one of them shows up
                    // as unequal outcomes.
                    const Outcome c = run(cw, [&] { op.c(a.value); });
                    const Outcome cxx = run(cw, [&] { op.cxx(a.value); });
                    ASSERT_EQ(cxx, c) << op.name << "(" << a.name << ") under " << std::hex << cw << ": C++ "
                                      << show(cxx) << ", C " << show(c);
                    ++compared;
                }
    // The 24 is twelve control fields times two mask settings and must follow any change to
    // either.
    EXPECT_EQ(compared, static_cast<int>(unary_cases().size() * operands().size() * 24));
}

// One row costs 20 * 20 * 24 = 9600 comparisons, so a new operand is far dearer here than in the
// unary test.
TEST_F(Reg80, BinaryFormsAreTheCPrimitivesUnderEveryControlWordMaskedAndUnmasked) {
    int compared = 0;
    for (const auto &op : binary_cases())
        for (const auto &a : operands())
            for (const auto &b : operands())
                for (uint16_t fields : control_fields())
                    for (uint16_t masks : {uint16_t{TENREAL_CW_MASKS}, uint16_t{0}}) {
                        const uint16_t cw = static_cast<uint16_t>(fields | masks);
                        const Outcome c = run(cw, [&] { op.c(a.value, b.value); });
                        const Outcome cxx = run(cw, [&] { op.cxx(a.value, b.value); });
                        ASSERT_EQ(cxx, c) << op.name << " with x = " << a.name << ", y = " << b.name << " under "
                                          << std::hex << cw << ": C++ " << show(cxx) << ", C " << show(c);
                        ++compared;
                    }
    // A lower bound, not an exact count: the 23 rows make 220800, and dropping three of them would
    // fall below it.
    EXPECT_GT(compared, 200000);
}

// Loads of integers and doubles: the instructions of the C loaders.
TEST_F(Reg80, LoadsAreTheCLoaders) {
    // 2^53 + 1 needs 54 bits, so a load that went through double would lose its last bit. The
    // extremes test the sign handling and the full 64-bit width.
    const int64_t ints[] = {0, 1, -1, 12345, INT32_MIN, INT32_MAX, INT64_MIN, INT64_MAX, (int64_t{1} << 53) + 1};
    for (int64_t v : ints)
        for (uint16_t fields : control_fields()) {
            // Exceptions stay masked here; the doubles further down also run unmasked.
            const uint16_t cw = static_cast<uint16_t>(fields | TENREAL_CW_MASKS);
            // Lives outside the lambdas because the loaders return a pointer to it, which keep
            // then reads.
            Ext80 e;
            EXPECT_EQ(run(cw, [&] { keep(reg80(v).bits()); }), run(cw, [&] { keep(*tenreal_int64to(v, &e)); })) << v;
            // The same bit patterns read as unsigned: -1 becomes 2^64 - 1, which has no signed
            // counterpart.
            const uint64_t u = static_cast<uint64_t>(v);
            EXPECT_EQ(run(cw, [&] { keep(reg80(u).bits()); }), run(cw, [&] { keep(*tenreal_uint64to(u, &e)); })) << u;
            // Keeps the low 32 bits, so INT64_MAX becomes -1 here and 4294967295 in the unsigned
            // case below.
            const int32_t i = static_cast<int32_t>(v);
            EXPECT_EQ(run(cw, [&] { keep(reg80(i).bits()); }), run(cw, [&] { keep(*tenreal_longto(i, &e)); })) << i;
            const uint32_t w = static_cast<uint32_t>(v);
            EXPECT_EQ(run(cw, [&] { keep(reg80(w).bits()); }), run(cw, [&] { keep(*tenreal_ulongto(w, &e)); })) << w;
        }
    // Given as bit patterns because a signalling NaN could turn quiet on its way through a
    // floating-point expression. The list also has a negative zero, the smallest denormal, an
    // infinity and a quiet NaN.
    const uint64_t doubles[] = {0x3FB999999999999Aull, 0x8000000000000000ull, 0x0000000000000001ull,
                                0x7FF0000000000000ull, 0x7FF0000000000001ull, 0xFFF8000000000000ull};
    for (uint64_t bits : doubles) {
        double d;
        std::memcpy(&d, &bits, 8);
        // Loading a double can itself raise an exception, for a denormal or a signalling NaN, so
        // the unmasked word checks that both loaders trap alike.
        for (uint16_t masks : {uint16_t{TENREAL_CW_MASKS}, uint16_t{0}}) {
            const uint16_t cw = static_cast<uint16_t>(TENREAL_CW_PC_53 | masks);
            Ext80 e;
            EXPECT_EQ(run(cw, [&] { keep(reg80(d).bits()); }), run(cw, [&] { keep(*tenreal_doubleto(d, &e)); }))
                << std::hex << bits;
        }
    }
}

}  // namespace
