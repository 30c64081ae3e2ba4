// SPDX-License-Identifier: MIT
// Arithmetic primitives, sign members, copy and comparisons.
#include <functional>
#include <vector>

#include "fpu_test.h"
#include "mpfr_ext.h"

namespace {

using tt::ext;
using tt::Mp;

using Arith = FpuTest;

// The 80-bit format stores its leading significand bit explicitly, so a normal number must have
// bit 63 set. The malformed operands below are built by leaving it clear.
constexpr uint64_t J = 0x8000000000000000ull;  // integer bit

// ext takes the sign and exponent word, then the significand. The exponent is biased by 0x3FFF and
// the sign is bit 15. For kThree, 0x4000 means 2^1 and 0xC000000000000000 means 1.5, which gives
// 3; kMinusThree adds 0x8000 to the first word.
const Ext80 kOne = ext(0x3FFF, J);
const Ext80 kTwo = ext(0x4000, J);
const Ext80 kThree = ext(0x4000, 0xC000000000000000ull);
const Ext80 kFour = ext(0x4001, J);
const Ext80 kFive = ext(0x4001, 0xA000000000000000ull);
const Ext80 kNine = ext(0x4002, 0x9000000000000000ull);
const Ext80 kQuarter = ext(0x3FFD, J);
const Ext80 kMinusThree = ext(0xC000, 0xC000000000000000ull);
// Largest finite value: exponent 0x7FFF is kept for infinities and NaNs, so 0x7FFE with every
// significand bit set is the top.
const Ext80 kMax = ext(0x7FFE, ~0ull);
// Smallest normal value; halving it gives a denormal with exponent field 0.
const Ext80 kMin = ext(0x0001, J);
const Ext80 kTiny = ext(0x0000, 1);                  // smallest denormal
// The unit reads exponent field 0 with the scale of field 1, so this equals the normal number
// ext(0x0001, J | 5), which is what adding +0 to it returns.
const Ext80 kPseudoDenormal = ext(0x0000, J | 5);   // exponent 0, integer bit set
// Unnormal: a nonzero exponent with the integer bit clear. The unit takes this and the three
// pseudo encodings below as invalid operands and answers with the indefinite NaN.
const Ext80 kUnnormal = ext(0x3FFF, 0x4000000000000000ull);
const Ext80 kPseudoInf = ext(0x7FFF, 0);
const Ext80 kPseudoNan = ext(0x7FFF, 0x4000000000000001ull);
const Ext80 kPseudoZero = ext(0x0005, 0);

constexpr uint16_t IE = TENREAL_SW_IE, DE = TENREAL_SW_DE, ZE = TENREAL_SW_ZE, OE = TENREAL_SW_OE,
                   UE = TENREAL_SW_UE, PE = TENREAL_SW_PE;

using Binary = Ext80 *(TENREAL_CALL *)(const Ext80 *, const Ext80 *, Ext80 *);
using Unary = Ext80 *(TENREAL_CALL *)(const Ext80 *, Ext80 *);

// One row of the two-operand table. The flags are compared for equality, so an exception flag too
// many fails just like a missing one.
struct BinaryCase {
    const char *what;
    Binary op;
    Ext80 a, b, expected;
    uint16_t flags;  // under 0x037F
};

// Results worked out by hand from the operands and the unit's documented
// masked responses.
TEST_F(Arith, BinaryOperationsTakeTheFirstArgumentAsMinuendAndDividend) {
    // Asymmetric pairs such as 3 - 1 and 1 - 3 expose swapped operands. 1 / 3 is binary 1.0101...
    // * 2^-2, whose 64-bit significand rounds up to end in B. Masked underflow is flagged only for
    // a tiny result that is also inexact: min * 0.25 just moves the significand two bits down and
    // raises nothing, while tiny / 2 lies halfway between 0 and the smallest denormal, goes to the
    // even 0 and raises UE and PE, with DE for its operand.
    const std::vector<BinaryCase> cases = {
        {"3 + 1", tenreal_eadd, kThree, kOne, kFour, 0},
        {"3 - 1", tenreal_esub, kThree, kOne, kTwo, 0},
        {"1 - 3", tenreal_esub, kOne, kThree, ext(0xC000, J), 0},
        {"-3 * 3", tenreal_emul, kMinusThree, kThree, ext(0xC002, 0x9000000000000000ull), 0},
        {"1 / 4", tenreal_ediv, kOne, kFour, kQuarter, 0},
        {"4 / 1", tenreal_ediv, kFour, kOne, kFour, 0},
        {"1 / 3 rounds to nearest", tenreal_ediv, kOne, kThree, ext(0x3FFD, 0xAAAAAAAAAAAAAAABull), PE},
        {"5 / +0", tenreal_ediv, kFive, tt::pos_zero(), tt::pos_inf(), ZE},
        {"5 / -0", tenreal_ediv, kFive, tt::neg_zero(), tt::neg_inf(), ZE},
        {"-5 / -0", tenreal_ediv, ext(0xC001, 0xA000000000000000ull), tt::neg_zero(), tt::pos_inf(), ZE},
        {"0 / 0", tenreal_ediv, tt::pos_zero(), tt::neg_zero(), tt::indefinite(), IE},
        {"inf / inf", tenreal_ediv, tt::pos_inf(), tt::neg_inf(), tt::indefinite(), IE},
        {"0 * inf", tenreal_emul, tt::neg_zero(), tt::pos_inf(), tt::indefinite(), IE},
        {"inf + -inf", tenreal_eadd, tt::pos_inf(), tt::neg_inf(), tt::indefinite(), IE},
        {"inf - inf", tenreal_esub, tt::neg_inf(), tt::neg_inf(), tt::indefinite(), IE},
        {"inf - -inf", tenreal_esub, tt::pos_inf(), tt::neg_inf(), tt::pos_inf(), 0},
        {"x - x is +0", tenreal_esub, kFive, kFive, tt::pos_zero(), 0},
        {"-0 + -0", tenreal_eadd, tt::neg_zero(), tt::neg_zero(), tt::neg_zero(), 0},
        {"max + max overflows", tenreal_eadd, kMax, kMax, tt::pos_inf(), OE | PE},
        {"min * 0.25 is tiny and exact", tenreal_emul, kMin, kQuarter, ext(0, 0x2000000000000000ull), 0},
        {"tiny / 2 underflows to 0", tenreal_ediv, kTiny, kTwo, tt::pos_zero(), DE | UE | PE},
        {"tiny + tiny", tenreal_eadd, kTiny, kTiny, ext(0, 2), DE},
        {"pseudo-denormal is a denormal operand, normalised", tenreal_eadd, kPseudoDenormal,
         tt::pos_zero(), ext(0x0001, J | 5), DE},
        {"signalling NaN comes back quieted", tenreal_eadd, kOne, tt::snan(0x1234, true),
         tt::qnan(0x1234, true), IE},
        {"quiet NaN passes silently", tenreal_emul, tt::qnan(7), kOne, tt::qnan(7), 0},
        {"larger significand wins", tenreal_esub, tt::snan(1), tt::snan(0x2000000000000000ull, true),
         tt::qnan(0x2000000000000000ull, true), IE},
        {"a quiet NaN beats a signalling one", tenreal_ediv, tt::snan(0x3FFFFFFFFFFFFFFFull), tt::qnan(1),
         tt::qnan(1), IE},
        {"equal significands: positive wins", tenreal_eadd, tt::qnan(9, true), tt::qnan(9), tt::qnan(9),
         0},
        {"unnormal operand", tenreal_eadd, kUnnormal, kOne, tt::indefinite(), IE},
        {"pseudo-infinity operand", tenreal_emul, kOne, kPseudoInf, tt::indefinite(), IE},
        {"pseudo-NaN operand", tenreal_ediv, kPseudoNan, kOne, tt::indefinite(), IE},
        {"pseudo-zero operand", tenreal_esub, kOne, kPseudoZero, tt::indefinite(), IE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The unit's exception flags are sticky, so without this a row would inherit those of the
        // rows before it.
        tt::fpu_clear();
        // A value that no row expects, so an operation that stores nothing can't pass.
        Ext80 r = ext(0x1234, 0x5555);
        EXPECT_EQ(c.op(&c.a, &c.b, &r), &r);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(tt::fpu_flags(), c.flags);
    }
}

// Each in-place form agrees with its three-address form, updates and returns
// its first argument, and reads both inputs before it stores.
TEST_F(Arith, InPlaceAndAliasedFormsReadTheirInputsFirst) {
    struct Pair {
        const char *what;
        Ext80 *(TENREAL_CALL *in_place)(Ext80 *, const Ext80 *);
        Binary three_address;
    };
    const Pair pairs[] = {{"add", tenreal_add, tenreal_eadd},
                          {"sub", tenreal_sub, tenreal_esub},
                          {"mul", tenreal_mul, tenreal_emul},
                          {"div", tenreal_div, tenreal_ediv}};
    // The operands differ, so for subtraction and division a swapped order shows in the result.
    const Ext80 a = ext(0x4003, 0xB504F333F9DE6484ull), b = ext(0x3FFE, 0xDDB3D742C265539Dull);
    for (const auto &p : pairs) {
        SCOPED_TRACE(p.what);
        Ext80 expected;
        p.three_address(&a, &b, &expected);
        Ext80 x = a;
        EXPECT_EQ(p.in_place(&x, &b), &x);
        EXPECT_EQ(x, expected);
        // First the destination is the left operand, then the right one. Fresh copies are needed
        // because each call overwrites one of them; second still holds b for the later call, as
        // the earlier one stored into first.
        Ext80 first = a, second = b;
        p.three_address(&first, &second, &first);
        EXPECT_EQ(first, expected);
        first = a;
        p.three_address(&first, &second, &second);
        EXPECT_EQ(second, expected);
    }
    // a - a and a / a with one buffer for everything
    Ext80 x = a;
    // One object is both operands and the destination. The exact zero comes out as +0 because the
    // rounding mode isn't downward; the next test covers that mode.
    tenreal_sub(&x, &x);
    EXPECT_EQ(x, tt::pos_zero());
    x = a;
    tenreal_ediv(&x, &x, &x);
    EXPECT_EQ(x, kOne);
}

TEST_F(Arith, DifferenceOfEqualValuesIsMinusZeroRoundingDown) {
    // The 0x0400 bit selects rounding down, as in the rounding table further on. An exact x - x is
    // +0 in the other three modes and -0 in this one.
    tt::fpu_load_control(0x073F);
    Ext80 x = kFive;
    tenreal_sub(&x, &x);
    EXPECT_EQ(x, tt::neg_zero());
}

// One row drives both forms of an operation, which must agree in value and in flags.
struct UnaryCase {
    const char *what;
    Unary op;
    Ext80 (*in_place)(Ext80);  // the in-place member applied to a copy
    Ext80 x, expected;
    uint16_t flags;
};

// Turns an in-place member, which works through a pointer, into a function by value. The table can
// then hold it as a plain function pointer, and the row's operand stays unchanged for the next
// call. The check that the argument's own address is returned happens here, before the copy is
// lost.
template <Ext80 *(TENREAL_CALL *F)(Ext80 *)>
Ext80 apply(Ext80 x) {
    Ext80 *r = F(&x);
    EXPECT_EQ(r, &x);
    return x;
}

TEST_F(Arith, UnaryOperationsByConstantsSquareAndReciprocal) {
    // The exact significand goes on as CCCC..., so it is rounded up to end in D and the value lies
    // slightly above 0.1. Ten times it is thus a little over 1, and rounds back to 1 with PE set.
    const Ext80 tenth = ext(0x3FFB, 0xCCCCCCCCCCCCCCCDull);  // nearest to 0.1
    // At 2^64 (exponent 0x403F) neighbouring values are 2 apart, so 2^64 + 1 is a tie and goes
    // back to the even 2^64 with PE. The reciprocal of max is just above 2^-16384, a quarter of
    // the smallest normal, hence the denormal significand 0x2000000000000000 with UE and PE.
    const std::vector<UnaryCase> cases = {
        {"inc 3", tenreal_einc, apply<tenreal_inc>, kThree, kFour, 0},
        {"inc -1", tenreal_einc, apply<tenreal_inc>, ext(0xBFFF, J), tt::pos_zero(), 0},
        {"dec 3", tenreal_edec, apply<tenreal_dec>, kThree, kTwo, 0},
        {"dec 1", tenreal_edec, apply<tenreal_dec>, kOne, tt::pos_zero(), 0},
        {"dec +0", tenreal_edec, apply<tenreal_dec>, tt::pos_zero(), ext(0xBFFF, J), 0},
        {"inc 2^64 is inexact", tenreal_einc, apply<tenreal_inc>, ext(0x403F, J), ext(0x403F, J), PE},
        {"inc signalling NaN", tenreal_einc, apply<tenreal_inc>, tt::snan(3), tt::qnan(3), IE},
        {"mul2 2", tenreal_emul2, apply<tenreal_mul2>, kTwo, kFour, 0},
        {"mul2 max overflows", tenreal_emul2, apply<tenreal_mul2>, kMax, tt::pos_inf(), OE | PE},
        {"mul2 tiny is a denormal operand", tenreal_emul2, apply<tenreal_mul2>, kTiny, ext(0, 2), DE},
        {"mul2 0.5 * min's half", tenreal_emul2, apply<tenreal_mul2>, ext(0, 0x4000000000000000ull), kMin,
         DE},
        {"div2 4", tenreal_ediv2, apply<tenreal_div2>, kFour, kTwo, 0},
        {"div2 min is an exact denormal", tenreal_ediv2, apply<tenreal_div2>, kMin,
         ext(0, 0x4000000000000000ull), 0},
        {"div2 tiny underflows", tenreal_ediv2, apply<tenreal_div2>, kTiny, tt::pos_zero(), DE | UE | PE},
        {"div2 -0", tenreal_ediv2, apply<tenreal_div2>, tt::neg_zero(), tt::neg_zero(), 0},
        {"mul10 0.5", tenreal_emul10, apply<tenreal_mul10>, ext(0x3FFE, J), kFive, 0},
        {"mul10 nearest 0.1 rounds to 1", tenreal_emul10, apply<tenreal_mul10>, tenth, kOne, PE},
        {"div10 1", tenreal_ediv10, apply<tenreal_div10>, kOne, tenth, PE},
        {"div10 10", tenreal_ediv10, apply<tenreal_div10>, ext(0x4002, 0xA000000000000000ull), kOne, 0},
        {"div10 infinity", tenreal_ediv10, apply<tenreal_div10>, tt::neg_inf(), tt::neg_inf(), 0},
        {"mulx -3", tenreal_emulx, apply<tenreal_mulx>, kMinusThree, kNine, 0},
        {"mulx -0", tenreal_emulx, apply<tenreal_mulx>, tt::neg_zero(), tt::pos_zero(), 0},
        {"mulx max", tenreal_emulx, apply<tenreal_mulx>, kMax, tt::pos_inf(), OE | PE},
        {"mulx unnormal", tenreal_emulx, apply<tenreal_mulx>, kUnnormal, tt::indefinite(), IE},
        {"reciprocal 4", tenreal_ereciprocal, apply<tenreal_reciprocal>, kFour, kQuarter, 0},
        {"reciprocal 0.25", tenreal_ereciprocal, apply<tenreal_reciprocal>, kQuarter, kFour, 0},
        {"reciprocal -0", tenreal_ereciprocal, apply<tenreal_reciprocal>, tt::neg_zero(), tt::neg_inf(),
         ZE},
        {"reciprocal -inf", tenreal_ereciprocal, apply<tenreal_reciprocal>, tt::neg_inf(), tt::neg_zero(),
         0},
        {"reciprocal 3", tenreal_ereciprocal, apply<tenreal_reciprocal>, kThree,
         ext(0x3FFD, 0xAAAAAAAAAAAAAAABull), PE},
        {"reciprocal max is tiny", tenreal_ereciprocal, apply<tenreal_reciprocal>, kMax,
         ext(0x0000, 0x2000000000000000ull), UE | PE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tt::fpu_clear();
        Ext80 r = ext(0x1234, 0x5555);
        EXPECT_EQ(c.op(&c.x, &r), &r);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(tt::fpu_flags(), c.flags);
        // Cleared again so that the flags read next belong to the in-place call and not to the
        // three-address call above.
        tt::fpu_clear();
        EXPECT_EQ(c.in_place(c.x), c.expected);
        EXPECT_EQ(tt::fpu_flags(), c.flags);
        // Third pass: the three-address form with source and destination in one object, checked
        // for its value.
        Ext80 same = c.x;
        c.op(&same, &same);
        EXPECT_EQ(same, c.expected);
    }
}

// Quotients and sums whose rounding depends on precision and rounding
// control, against MPFR rounding the exact result the same way.
TEST_F(Arith, ResultsFollowPrecisionAndRoundingControl) {
    // Pairs the control-word bits for a rounding mode with the MPFR mode of the same meaning; a
    // wrong pairing would show up as false failures in the inexact cases.
    struct Rc {
        uint16_t bits;
        mpfr_rnd_t mode;
    };
    const Rc rcs[] = {{0x0000, MPFR_RNDN}, {0x0400, MPFR_RNDD}, {0x0800, MPFR_RNDU}, {0x0C00, MPFR_RNDZ}};
    struct Pc {
        uint16_t bits;
        int prec;
    };
    // Significand lengths in bits that the unit can round to. Precision control shortens the
    // result's significand and not the operands, which are loaded in full.
    const Pc pcs[] = {{0x0000, 24}, {0x0200, 53}, {0x0300, 64}};
    struct Op {
        const char *what;
        Binary lib;
        int (*mp)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
        Ext80 a, b;
    };
    // Each exact result needs more than 64 bits, so it is rounded at all three precisions. 1 +
    // 2^-70 lies far below half a unit in the last place above 1: rounding up gives the next value
    // after 1, the other modes give 1. -1 - 2^-70 mirrors this, moving away from -1 only when
    // rounding down.
    const Op ops[] = {
        {"1 / 3", tenreal_ediv, mpfr_div, kOne, kThree},
        {"-2 / 3", tenreal_ediv, mpfr_div, ext(0xC000, J), kThree},
        {"1 + 2^-70", tenreal_eadd, mpfr_add, kOne, ext(0x3FFF - 70, J)},
        {"-1 - 2^-70", tenreal_esub, mpfr_sub, ext(0xBFFF, J), ext(0x3FFF - 70, J)},
        {"1.1... * 1.1...", tenreal_emul, mpfr_mul, ext(0x3FFF, 0xFFFFFFFFFFFFFFFFull),
         ext(0x3FFF, 0xC000000000000001ull)},
    };
    for (const auto &pc : pcs) {
        for (const auto &rc : rcs) {
            for (const auto &op : ops) {
                SCOPED_TRACE(::testing::Message() << op.what << " prec " << pc.prec << " rc " << rc.bits);
                // The operands get 64 bits so that they convert exactly. The result gets the
                // precision under test, so MPFR rounds the exact value once, as the unit does.
                Mp a(64), b(64), r(pc.prec);
                mpfr_set_ld(a, tt::to_ld(op.a), MPFR_RNDN);
                mpfr_set_ld(b, tt::to_ld(op.b), MPFR_RNDN);
                // MPFR returns nonzero when the stored result differs from the exact one, which is
                // the condition for PE.
                const int inexact = op.mp(r, a, b, rc.mode);
                // The 0x003F bits keep all exceptions masked, so inexact results set a flag and
                // don't trap.
                tt::fpu_load_control(0x003F | pc.bits | rc.bits);
                tt::fpu_clear();
                Ext80 got;
                op.lib(&op.a, &op.b, &got);
                EXPECT_EQ(got, tt::ext_of(r));
                EXPECT_EQ(tt::fpu_flags(), inexact ? PE : 0);
            }
        }
    }
}

TEST_F(Arith, SignMembersTouchOnlyTheSignBitOfAnyEncoding) {
    // Besides ordinary numbers the list has NaNs and encodings that arithmetic would refuse or
    // change, so an implementation that computed with them would be noticed.
    const Ext80 values[] = {tt::pos_zero(), tt::neg_zero(), kOne,       kMinusThree, kTiny,
                            kPseudoDenormal, kUnnormal,     kPseudoInf, kPseudoNan,  tt::snan(5, true),
                            tt::snan(6),     tt::qnan(7),   tt::neg_inf()};
    tt::fpu_load_control(0x0320);  // anything the unit did would trap
    tenreal_guard_trap trap{};
    const bool trapped = tt::guarded(
        [&] {
            for (const Ext80 &v : values) {
                SCOPED_TRACE(tt::hex(v));
                const uint16_t se = tt::se_of(v);
                const uint64_t sig = tt::sig_of(v);
                // The expected values are put together from the raw bits with integer operations,
                // so no floating-point step can alter a signalling NaN or a malformed encoding on
                // the way.
                const Ext80 cleared = ext(se & 0x7FFF, sig), set = ext(se | 0x8000, sig),
                            flipped = ext(se ^ 0x8000, sig);
                Ext80 r;
                EXPECT_EQ(tenreal_eabs(&v, &r), &r);
                EXPECT_EQ(r, cleared);
                EXPECT_EQ(tenreal_enabs(&v, &r), &r);
                EXPECT_EQ(r, set);
                EXPECT_EQ(tenreal_echsign(&v, &r), &r);
                EXPECT_EQ(r, flipped);
                Ext80 x = v;
                EXPECT_EQ(tenreal_abs(&x), &x);
                EXPECT_EQ(x, cleared);
                x = v;
                EXPECT_EQ(tenreal_nabs(&x), &x);
                EXPECT_EQ(x, set);
                x = v;
                EXPECT_EQ(tenreal_chsign(&x), &x);
                EXPECT_EQ(x, flipped);
                x = v;
                tenreal_echsign(&x, &x);
                EXPECT_EQ(x, flipped);
                EXPECT_EQ(tenreal_setz(&x), &x);
                EXPECT_EQ(x, tt::pos_zero());
                // x is +0 after tenreal_setz, and the first value in the list is +0 too. Without
                // this filler a copy that did nothing would pass for it.
                x = ext(0x4321, 0x99);
                EXPECT_EQ(tenreal_copy(&x, &v), &x);
                EXPECT_EQ(x, v);
            }
        },
        &trap);
    EXPECT_FALSE(trapped);
    // No trap alone isn't enough: inexact stays masked under this control word, so its flag is
    // checked here along with the others.
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Arith, SignMembersWorkOnUnalignedBuffers) {
    // The operands take 10 bytes each, at offsets 1 to 10 and 13 to 22, both starting at odd
    // addresses. Bytes 0, 11, 12 and 23 border them and must stay 0, which catches stores that are
    // wider than the value.
    alignas(16) unsigned char raw[32] = {};
    auto *src = reinterpret_cast<Ext80 *>(raw + 1);
    auto *dst = reinterpret_cast<Ext80 *>(raw + 13);
    *src = kMinusThree;
    tenreal_eabs(src, dst);
    EXPECT_EQ(*dst, kThree);
    tenreal_emul(src, src, dst);
    EXPECT_EQ(*dst, kNine);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[11], 0);
    EXPECT_EQ(raw[12], 0);
    EXPECT_EQ(raw[23], 0);
}

// The result is -1, 0 or 1 for ordered operands and 2 when they can't be ordered, so a caller that
// tests for > 0 would take unordered as greater.
struct CompareCase {
    const char *what;
    Ext80 a, b;
    int comp, ucomp;
    uint16_t comp_flags, ucomp_flags;
};

TEST_F(Arith, ComparisonsReturnOrderAndRaiseByKind) {
    // The two functions part on quiet NaNs alone: tenreal_comp raises IE for them and
    // tenreal_ucomp stays silent. Signalling NaNs and malformed encodings raise IE in both. A
    // denormal operand sets DE but is still ordered.
    const std::vector<CompareCase> cases = {
        {"1 < 3", kOne, kThree, -1, -1, 0, 0},
        {"3 > 1", kThree, kOne, 1, 1, 0, 0},
        {"equal", kFive, kFive, 0, 0, 0, 0},
        {"-0 = +0", tt::neg_zero(), tt::pos_zero(), 0, 0, 0, 0},
        {"-inf < max", tt::neg_inf(), kMax, -1, -1, 0, 0},
        {"inf = inf", tt::pos_inf(), tt::pos_inf(), 0, 0, 0, 0},
        {"denormal > 0", kTiny, tt::pos_zero(), 1, 1, DE, DE},
        {"quiet NaN and 1", tt::qnan(), kOne, 2, 2, IE, 0},
        {"1 and quiet NaN", kOne, tt::qnan(0, true), 2, 2, IE, 0},
        {"signalling NaN and 1", tt::snan(), kOne, 2, 2, IE, IE},
        {"unnormal and 1", kUnnormal, kOne, 2, 2, IE, IE},
        {"1 and pseudo-NaN", kOne, kPseudoNan, 2, 2, IE, IE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tt::fpu_clear();
        EXPECT_EQ(tenreal_comp(&c.a, &c.b), c.comp);
        EXPECT_EQ(tt::fpu_flags(), c.comp_flags);
        // Both calls need their own clean flags, or the IE from tenreal_comp on a quiet NaN would
        // be charged to tenreal_ucomp.
        tt::fpu_clear();
        EXPECT_EQ(tenreal_ucomp(&c.a, &c.b), c.ucomp);
        EXPECT_EQ(tt::fpu_flags(), c.ucomp_flags);
    }
}

TEST_F(Arith, UnmaskedInvalidComparisonTrapsInsideTheCall) {
    const Ext80 q = tt::qnan();
    tt::fpu_load_control(0x0320);
    // With invalid unmasked, the unordered compare of a quiet NaN must return 2 without a trap,
    // since it raises nothing.
    EXPECT_FALSE(tt::guarded([&] { EXPECT_EQ(tenreal_ucomp(&q, &kOne), 2); }));
    tenreal_guard_trap trap{};
    ASSERT_TRUE(tt::guarded([&] { tenreal_comp(&q, &kOne); }, &trap));
    EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID);
    // An x87 exception is delivered at the next waiting instruction, which could be in the test
    // after the return. Tying the trap to the module of tenreal_comp checks that it is delivered
    // within the call.
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, reinterpret_cast<const void *>(&tenreal_comp)));
}

TEST_F(Arith, UnmaskedArithmeticTrapsAtTheNextWaitingInstruction) {
    // The arithmetic itself does not wait: the store of the result is the
    // next waiting instruction, so the trap arrives inside the call.
    const Ext80 zero = tt::pos_zero();
    // With the exception masked, 1 / 0 would store infinity here. Starting from 1 lets the last
    // check tell that nothing was stored.
    Ext80 r = kOne;
    tt::fpu_load_control(0x0320);
    tenreal_guard_trap trap{};
    ASSERT_TRUE(tt::guarded([&] { tenreal_ediv(&kOne, &zero, &r); }, &trap));
    EXPECT_EQ(trap.causes, TENREAL_GUARD_ZERODIVIDE);
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, reinterpret_cast<const void *>(&tenreal_ediv)));
    EXPECT_EQ(r, kOne);  // the unmasked exception suppresses the result
}

TEST_F(Arith, SignTestsGiveZeroForZerosAndTheSignBitOtherwise) {
    struct Case {
        Ext80 x;
        int sgn, nzero;
    };
    // Zero means exponent and significand both zero. A pseudo-zero with exponent 5 therefore
    // counts as nonzero and follows its sign bit, as NaNs do: ext(0x8005, 0) gives -1, and so does
    // the indefinite, whose sign bit is set.
    const Case cases[] = {
        {tt::pos_zero(), 0, 0},  {tt::neg_zero(), 0, 0},      {kOne, 1, 1},          {kMinusThree, -1, 1},
        {tt::neg_inf(), -1, 1},  {tt::pos_inf(), 1, 1},       {tt::qnan(), 1, 1},    {tt::snan(1, true), -1, 1},
        {kTiny, 1, 1},           {ext(0x8000, 1), -1, 1},     {kPseudoDenormal, 1, 1}, {kUnnormal, 1, 1},
        {kPseudoZero, 1, 1},     {ext(0x8005, 0), -1, 1},     {kPseudoNan, 1, 1},    {tt::indefinite(), -1, 1},
    };
    // Invalid and denormal are unmasked, so arithmetic or a floating-point compare on the
    // signalling NaN, the unnormal or the denormals would trap; the answers have to come without
    // raising anything.
    tt::fpu_load_control(0x0320);
    const bool trapped = tt::guarded([&] {
        for (const auto &c : cases) {
            SCOPED_TRACE(tt::hex(c.x));
            EXPECT_EQ(tenreal_sgn(&c.x), c.sgn);
            EXPECT_EQ(tenreal_nzero(&c.x), c.nzero);
        }
    });
    EXPECT_FALSE(trapped);
    EXPECT_EQ(tt::fpu_flags(), 0);
}

}  // namespace
