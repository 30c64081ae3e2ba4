// SPDX-License-Identifier: MIT
// Each arithmetic primitive against the same x87 operation done here
// directly, over random operands of every class, under every rounding and
// precision control: result bits and the six exception flags must agree.
#include <array>
#include <random>
#include <vector>

#include "fpu_test.h"

namespace {

using tt::ext;
using Differential = FpuTest;

constexpr uint64_t J = 0x8000000000000000ull;
constexpr uint64_t Q = 0x4000000000000000ull;
constexpr int kOperands = 4000;

enum Kind {
    kNearOne, kAnyNormal, kLowNormal, kHighNormal, kDenormal, kPseudoDenormal, kZero, kInfinity,
    kQuiet, kSignalling, kUnnormal, kPseudoNan, kPseudoInf, kPseudoZero, kKinds
};

class Operands {
public:
    explicit Operands(uint64_t seed) : rng_(seed) {}

    Ext80 any(Kind *kind_out = nullptr) {
        // weights of the kinds, out of 100
        static constexpr std::array<int, kKinds> weight = {28, 14, 8, 8, 7, 3, 5, 4, 5, 5, 4, 3, 3, 3};
        int pick = static_cast<int>(rng_() % 100), k = 0;
        while (pick >= weight[k]) pick -= weight[k++];
        if (kind_out) *kind_out = static_cast<Kind>(k);
        return make(static_cast<Kind>(k));
    }

    // An operand near x in magnitude, so that sums cancel and quotients are
    // near 1; other kinds half of the time.
    Ext80 partner(const Ext80 &x) {
        const uint16_t e = tt::se_of(x) & 0x7FFF;
        if (rng_() % 2 || e == 0 || e >= 0x7FF0) return any();
        const int delta = static_cast<int>(rng_() % 9) - 4;
        const uint16_t se = static_cast<uint16_t>((e + delta) | sign());
        uint64_t s = significand();
        if (rng_() % 3 == 0) s = tt::sig_of(x) ^ (rng_() & 0xFF);  // close significands too
        return ext(se, s | J);
    }

    Ext80 make(Kind k) {
        switch (k) {
        case kNearOne: return ext(static_cast<uint16_t>((0x3FFF - 70 + rng_() % 141) | sign()), J | significand());
        case kAnyNormal: return ext(static_cast<uint16_t>((1 + rng_() % 0x7FFE) | sign()), J | significand());
        case kLowNormal: return ext(static_cast<uint16_t>((1 + rng_() % 80) | sign()), J | significand());
        case kHighNormal: return ext(static_cast<uint16_t>((0x7FFE - rng_() % 80) | sign()), J | significand());
        case kDenormal: {
            uint64_t s = significand() & ~J;
            s >>= rng_() % 63;
            return ext(sign(), s ? s : 1);
        }
        case kPseudoDenormal: return ext(sign(), J | significand());
        case kZero: return ext(sign(), 0);
        case kInfinity: return ext(0x7FFF | sign(), J);
        case kQuiet: return ext(0x7FFF | sign(), J | Q | payload());
        case kSignalling: {
            const uint64_t p = payload();
            return ext(0x7FFF | sign(), J | (p ? p : 1));
        }
        case kUnnormal:
            return ext(static_cast<uint16_t>((1 + rng_() % 0x7FFE) | sign()), (significand() & ~J) | 1);
        case kPseudoNan: return ext(0x7FFF | sign(), (significand() & ~J) | 1);
        case kPseudoInf: return ext(0x7FFF | sign(), 0);
        case kPseudoZero: return ext(static_cast<uint16_t>((1 + rng_() % 0x7FFE) | sign()), 0);
        case kKinds: break;
        }
        return ext(0, 0);
    }

private:
    uint16_t sign() { return (rng_() & 1) ? 0x8000 : 0; }
    uint64_t payload() { return significand() & (Q - 1) >> (rng_() % 62); }
    // Random bits, or a pattern with long runs (exact results, ties).
    uint64_t significand() {
        switch (rng_() % 6) {
        case 0: return J;
        case 1: return ~0ull;
        case 2: return rng_() << (rng_() % 64);
        case 3: return rng_() >> (rng_() % 64);
        default: return rng_();
        }
    }

    std::mt19937_64 rng_;
};

// Every precision control (the reserved value 1 too) with every rounding
// control, all exceptions masked; the infinity-control bit, which changes
// nothing, alternates.
std::vector<uint16_t> control_words() {
    std::vector<uint16_t> words;
    for (uint16_t pc : {0x0000, 0x0100, 0x0200, 0x0300})
        for (uint16_t rc : {0x0000, 0x0400, 0x0800, 0x0C00})
            words.push_back(static_cast<uint16_t>(0x003F | pc | rc | (words.size() % 2 ? 0x1000 : 0)));
    return words;
}

struct Outcome {
    Ext80 value;
    uint16_t flags;
    bool operator==(const Outcome &o) const { return value == o.value && flags == o.flags; }
};

std::ostream &operator<<(std::ostream &os, const Outcome &o) {
    return os << o.value << " flags " << std::hex << o.flags << std::dec;
}

template <class F>
Outcome run(F &&f) {
    tt::fpu_clear();
    Outcome o;
    o.value = f();
    o.flags = tt::fpu_flags();
    return o;
}

const Ext80 kTwo = ext(0x4000, J);
const Ext80 kTen = ext(0x4002, 0xA000000000000000ull);

// The reference: the unit's own instruction with st(0) as destination,
// a = st(0) and b = st(1).
#define REFERENCE_BINARY(insn)                                                                  \
    [](const Ext80 &a, const Ext80 &b) {                                                        \
        Ext80 r;                                                                                \
        asm volatile("fldt %2\n\tfldt %1\n\t" insn " %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)" \
                     : "=m"(r)                                                                  \
                     : "m"(a), "m"(b));                                                         \
        return r;                                                                               \
    }

#define REFERENCE_WITH_ONE(insn)                                                              \
    [](const Ext80 &x) {                                                                      \
        Ext80 r;                                                                              \
        asm volatile("fld1\n\tfldt %1\n\t" insn " %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)" \
                     : "=m"(r)                                                                \
                     : "m"(x));                                                               \
        return r;                                                                             \
    }

using BinaryRef = Ext80 (*)(const Ext80 &, const Ext80 &);
using UnaryRef = Ext80 (*)(const Ext80 &);

struct BinaryOp {
    const char *name;
    Ext80 *(TENREAL_CALL *three_address)(const Ext80 *, const Ext80 *, Ext80 *);
    Ext80 *(TENREAL_CALL *in_place)(Ext80 *, const Ext80 *);
    BinaryRef reference;
};

const BinaryOp kBinary[] = {
    {"add", tenreal_eadd, tenreal_add, REFERENCE_BINARY("fadd")},
    {"sub", tenreal_esub, tenreal_sub, REFERENCE_BINARY("fsub")},
    {"mul", tenreal_emul, tenreal_mul, REFERENCE_BINARY("fmul")},
    {"div", tenreal_ediv, tenreal_div, REFERENCE_BINARY("fdiv")},
};

struct UnaryOp {
    const char *name;
    Ext80 *(TENREAL_CALL *copying)(const Ext80 *, Ext80 *);
    Ext80 *(TENREAL_CALL *in_place)(Ext80 *);
    UnaryRef reference;
};

const UnaryOp kUnary[] = {
    {"inc", tenreal_einc, tenreal_inc, REFERENCE_WITH_ONE("fadd")},
    {"dec", tenreal_edec, tenreal_dec, REFERENCE_WITH_ONE("fsub")},
    {"mul2", tenreal_emul2, tenreal_mul2, [](const Ext80 &x) { return kBinary[2].reference(x, kTwo); }},
    {"div2", tenreal_ediv2, tenreal_div2, [](const Ext80 &x) { return kBinary[3].reference(x, kTwo); }},
    {"mul10", tenreal_emul10, tenreal_mul10, [](const Ext80 &x) { return kBinary[2].reference(x, kTen); }},
    {"div10", tenreal_ediv10, tenreal_div10, [](const Ext80 &x) { return kBinary[3].reference(x, kTen); }},
    {"mulx", tenreal_emulx, tenreal_mulx, [](const Ext80 &x) { return kBinary[2].reference(x, x); }},
    {"reciprocal", tenreal_ereciprocal, tenreal_reciprocal,
     [](const Ext80 &x) {
         Ext80 r;
         asm volatile("fldt %1\n\tfld1\n\tfdiv %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)" : "=m"(r) : "m"(x));
         return r;
     }},
};

// Mismatches are counted; the first few are shown in full.
class Tally {
public:
    void check(const char *op, uint16_t cw, const Ext80 &a, const Ext80 *b, const Outcome &got,
               const Outcome &want) {
        ++compared_;
        if (got == want) return;
        if (++mismatches_ <= 10)
            ADD_FAILURE() << op << " cw " << std::hex << cw << std::dec << " a " << a << " b "
                          << (b ? tt::hex(*b) : std::string("-")) << ": got " << got << ", want " << want;
    }
    ~Tally() {
        EXPECT_EQ(mismatches_, 0) << "of " << compared_;
        EXPECT_GT(compared_, 50000);
    }

private:
    long compared_ = 0, mismatches_ = 0;
};

TEST_F(Differential, OperandsCoverEveryKind) {
    Operands gen(1);
    std::array<int, kKinds> seen{};
    for (int i = 0; i < kOperands; ++i) {
        Kind k;
        gen.any(&k);
        ++seen[k];
    }
    for (int k = 0; k < kKinds; ++k) EXPECT_GT(seen[k], 40) << "kind " << k;
}

TEST_F(Differential, BinaryOperationsMatchTheUnit) {
    Operands gen(0x5EED0001);
    std::vector<std::pair<Ext80, Ext80>> pairs;
    for (int i = 0; i < kOperands; ++i) {
        const Ext80 a = gen.any();
        pairs.emplace_back(a, gen.partner(a));
    }
    Tally tally;
    for (uint16_t cw : control_words()) {
        tt::fpu_load_control(cw);
        for (const auto &[a, b] : pairs) {
            for (const auto &op : kBinary) {
                const Outcome want = run([&] { return op.reference(a, b); });
                tally.check(op.name, cw, a, &b, run([&] {
                                Ext80 r;
                                op.three_address(&a, &b, &r);
                                return r;
                            }),
                            want);
                tally.check(op.name, cw, a, &b, run([&] {
                                Ext80 x = a;
                                op.in_place(&x, &b);
                                return x;
                            }),
                            want);
            }
        }
    }
}

TEST_F(Differential, UnaryOperationsMatchTheUnit) {
    Operands gen(0x5EED0002);
    std::vector<Ext80> xs;
    for (int i = 0; i < kOperands; ++i) xs.push_back(gen.any());
    Tally tally;
    for (uint16_t cw : control_words()) {
        tt::fpu_load_control(cw);
        for (const Ext80 &x : xs) {
            for (const auto &op : kUnary) {
                const Outcome want = run([&] { return op.reference(x); });
                tally.check(op.name, cw, x, nullptr, run([&] {
                                Ext80 r;
                                op.copying(&x, &r);
                                return r;
                            }),
                            want);
                tally.check(op.name, cw, x, nullptr, run([&] {
                                Ext80 y = x;
                                op.in_place(&y);
                                return y;
                            }),
                            want);
            }
        }
    }
}

// The comparison's answer as condition bits of the unit's own compare.
int code_of(uint16_t sw) {
    const uint16_t c = sw & (TENREAL_SW_C3 | TENREAL_SW_C2 | TENREAL_SW_C0);
    if (c == (TENREAL_SW_C3 | TENREAL_SW_C2 | TENREAL_SW_C0)) return 2;
    if (c == TENREAL_SW_C3) return 0;
    if (c == TENREAL_SW_C0) return -1;
    EXPECT_EQ(c, 0) << "not a comparison outcome";
    return 1;
}

TEST_F(Differential, ComparisonsMatchTheUnit) {
    Operands gen(0x5EED0003);
    std::vector<std::pair<Ext80, Ext80>> pairs;
    for (int i = 0; i < kOperands; ++i) {
        const Ext80 a = gen.any();
        pairs.emplace_back(a, i % 4 == 0 ? a : gen.partner(a));
    }
    Tally tally;
    for (uint16_t cw : control_words()) {
        tt::fpu_load_control(cw);
        for (const auto &[a, b] : pairs) {
            uint16_t sw;
            tt::fpu_clear();
            asm volatile("fldt %2\n\tfldt %1\n\tfcom %%st(1)\n\tfnstsw %0\n\tfstp %%st(0)\n\tfstp %%st(0)"
                         : "=a"(sw)
                         : "m"(a), "m"(b));
            const Outcome ordered{ext(0, static_cast<uint64_t>(code_of(sw))), static_cast<uint16_t>(sw & 0x3F)};
            tt::fpu_clear();
            asm volatile("fldt %2\n\tfldt %1\n\tfucom %%st(1)\n\tfnstsw %0\n\tfstp %%st(0)\n\tfstp %%st(0)"
                         : "=a"(sw)
                         : "m"(a), "m"(b));
            const Outcome unordered{ext(0, static_cast<uint64_t>(code_of(sw))), static_cast<uint16_t>(sw & 0x3F)};
            tally.check("comp", cw, a, &b, run([&] { return ext(0, static_cast<uint64_t>(tenreal_comp(&a, &b))); }),
                        ordered);
            tally.check("ucomp", cw, a, &b,
                        run([&] { return ext(0, static_cast<uint64_t>(tenreal_ucomp(&a, &b))); }), unordered);
        }
    }
}

}  // namespace
