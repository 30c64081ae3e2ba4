// SPDX-License-Identifier: MIT
// Classification, table search and NaN building.
#include <vector>

#include "fpu_test.h"

namespace {

using tt::ext;
using Classify = FpuTest;

// Bit 63, the integer bit that the 80-bit format stores explicitly. With an exponent such as
// 0x3FFF, setting it gives a normal number; leaving it clear gives an unnormal, one of the
// unsupported encodings.
constexpr uint64_t J = 0x8000000000000000ull;

struct Encoding {
    const char *what;
    Ext80 x;
    // Bit 0x0200 carries the sign and the bits 0x4500 carry the class, so -inf is 0x0700 and +inf
    // is 0x0500.
    int code;          // examine code, from the class table of the format
    // Finer than the examine code: quiet and signalling NaNs share 0x0100 there but have separate
    // bits here, 0x0004 and 0x0010 when positive. In each pair the lower bit is the positive
    // class.
    uint32_t selector;  // the one checktable mask bit that selects it
};

// Every class, both signs, with the unusual encodings of each.
const std::vector<Encoding> &encodings() {
    // The order matters to the table search test, which expects the first entry of each class and
    // needs +0 at index 0. Each of the 14 selector bits must appear at least once.
    static const std::vector<Encoding> all = {
        {"+0", ext(0x0000, 0), 0x4000, 0x0400},
        {"-0", ext(0x8000, 0), 0x4200, 0x0800},
        {"+denormal", ext(0x0000, 1), 0x4400, 0x1000},
        {"-denormal", ext(0x8000, 0x7FFFFFFFFFFFFFFFull), 0x4600, 0x2000},
        {"+pseudo-denormal", ext(0x0000, J), 0x4400, 0x1000},
        {"-pseudo-denormal", ext(0x8000, J | 77), 0x4600, 0x2000},
        {"+1", ext(0x3FFF, J), 0x0400, 0x0040},
        {"-max", ext(0xFFFE, ~0ull), 0x0600, 0x0080},
        {"+min", ext(0x0001, J), 0x0400, 0x0040},
        {"+inf", ext(0x7FFF, J), 0x0500, 0x0100},
        {"-inf", ext(0xFFFF, J), 0x0700, 0x0200},
        {"+qnan (default NaN)", ext(0x7FFF, 0xC000000000000000ull), 0x0100, 0x0004},
        {"-qnan (indefinite)", ext(0xFFFF, 0xC000000000000000ull), 0x0300, 0x0008},
        {"+qnan payload", ext(0x7FFF, 0xFFFFFFFFFFFFFFFFull), 0x0100, 0x0004},
        {"+snan", ext(0x7FFF, J | 1), 0x0100, 0x0010},
        {"-snan", ext(0xFFFF, 0xBFFFFFFFFFFFFFFFull), 0x0300, 0x0020},
        {"+unnormal", ext(0x3FFF, 0x4000000000000000ull), 0x0000, 0x0001},
        {"-unnormal", ext(0xC123, 0x7FFFFFFFFFFFFFFFull), 0x0200, 0x0002},
        {"+pseudo-zero", ext(0x0001, 0), 0x0000, 0x0001},
        {"-pseudo-zero", ext(0xFFFE, 0), 0x0200, 0x0002},
        {"+pseudo-inf", ext(0x7FFF, 0), 0x0000, 0x0001},
        {"-pseudo-inf", ext(0xFFFF, 0), 0x0200, 0x0002},
        {"+pseudo-nan quiet", ext(0x7FFF, 0x4000000000000000ull), 0x0000, 0x0001},
        {"-pseudo-nan signalling", ext(0xFFFF, 1), 0x0200, 0x0002},
    };
    return all;
}

TEST_F(Classify, ExamineAndPredicatesAgreeWithTheClassTable) {
    for (const auto &e : encodings()) {
        SCOPED_TRACE(e.what);
        // The predicates ignore the sign, so it is dropped before comparing: -inf goes from 0x0700
        // to 0x0500.
        const int cls = e.code & ~0x0200;
        // Bit 62 tells quiet from signalling only within the NaN class. The quiet pseudo-NaN has
        // it set too, yet must answer 0 to both NaN predicates, hence the class test beside it
        // below.
        const bool quiet = tt::sig_of(e.x) & 0x4000000000000000ull;
        EXPECT_EQ(tenreal_examine(&e.x), e.code);
        EXPECT_EQ(tenreal_isnan(&e.x), cls == 0x0100);
        EXPECT_EQ(tenreal_isqnan(&e.x), cls == 0x0100 && quiet);
        EXPECT_EQ(tenreal_issnan(&e.x), cls == 0x0100 && !quiet);
        EXPECT_EQ(tenreal_isinfinite(&e.x), cls == 0x0500);
        EXPECT_EQ(tenreal_isdenormal(&e.x), cls == 0x4400);
        EXPECT_EQ(tenreal_isunsupport(&e.x), cls == 0x0000);
        // Zero counts as normal for this predicate, while denormals, infinities, NaNs and
        // unsupported encodings do not.
        EXPECT_EQ(tenreal_isnormal(&e.x), cls == 0x0400 || cls == 0x4000);
        EXPECT_EQ(tenreal_checktable(&e.x, 1, e.selector), &e.x);
        // The other 13 bits together must miss the value, which proves that each encoding belongs
        // to exactly one selector.
        EXPECT_EQ(tenreal_checktable(&e.x, 1, 0x3FFF & ~e.selector), nullptr);
    }
}

TEST_F(Classify, DocumentedExamples) {
    const Ext80 nz = tt::neg_zero();
    EXPECT_EQ(tenreal_examine(&nz), TENREAL_CLASS_NEG_ZERO);
    const Ext80 unnormal = ext(0x3FFF, 0x4000000000000000ull);
    EXPECT_EQ(tenreal_examine(&unnormal), TENREAL_CLASS_UNSUPPORTED);
    const Ext80 pseudo_nan = ext(0x7FFF, 0x0000000000000001ull);
    EXPECT_EQ(tenreal_isnan(&pseudo_nan), 0);
    EXPECT_EQ(tenreal_isunsupport(&pseudo_nan), 1);
    const Ext80 dn = tt::default_nan(), ind = tt::indefinite();
    EXPECT_EQ(tenreal_examine(&dn), TENREAL_CLASS_NAN);
    EXPECT_EQ(tenreal_examine(&ind), TENREAL_CLASS_NEG_NAN);
    EXPECT_EQ(tenreal_isnormal(&tnr_const_min), 1);
    Ext80 half_min;
    // Half of the smallest normal number needs an exponent below the normal range, so the quotient
    // is stored as a denormal.
    tenreal_ediv2(&tnr_const_min, &half_min);
    EXPECT_EQ(tenreal_isnormal(&half_min), 0);
    EXPECT_EQ(tenreal_isdenormal(&half_min), 1);
}

TEST_F(Classify, ExaminingRaisesNothingEvenUnmasked) {
    // This word masks precision alone, so an invalid or denormal exception raised by loading or
    // examining one of these encodings would trap.
    tt::fpu_load_control(0x0320);
    const bool trapped = tt::guarded([] {
        for (const auto &e : encodings()) tenreal_examine(&e.x);
        for (const auto &e : encodings()) tenreal_isnormal(&e.x);
    });
    EXPECT_FALSE(trapped);
    EXPECT_EQ(tt::fpu_status() & 0xFF, 0);
}

TEST_F(Classify, ExaminingDeliversAnExceptionAlreadyPending) {
    // The 0/0 only sets the flag while masked. Unmasking it with the non-waiting load leaves it
    // pending, to be delivered by the next waiting instruction, which must be the one inside
    // tenreal_isnan.
    asm volatile("fldz\n\tfld %%st(0)\n\tfdivrp\n\tfstp %%st(0)" ::: "memory");  // masked 0/0: IE
    tenreal_loadcw2(0x0320);
    tenreal_guard_trap trap{};
    const Ext80 one = tt::one();
    ASSERT_TRUE(tt::guarded([&] { tenreal_isnan(&one); }, &trap));
    EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID);
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, reinterpret_cast<const void *>(&tenreal_isnan)));
}

// A packed array of n values at an odd address, stride 10.
class Packed {
public:
    // Elements start at bytes 1, 11, 21 and so on, since the buffer itself begins at an even
    // address. One filler byte of 0xEE stands before the first element and one after the last.
    explicit Packed(const std::vector<Ext80> &values) : raw_(1 + 10 * values.size() + 1, 0xEE) {
        for (size_t i = 0; i < values.size(); ++i) std::memcpy(&raw_[1 + 10 * i], values[i].b, 10);
    }
    // Points into raw_, so it is valid only while the object lives. The tests compare these
    // addresses rather than values, which tells equal elements apart.
    const Ext80 *at(size_t i) const { return reinterpret_cast<const Ext80 *>(&raw_[1 + 10 * i]); }

private:
    std::vector<unsigned char> raw_;
};

TEST_F(Classify, ChecktableFindsTheFirstSelectedElementOfAPackedArray) {
    std::vector<Ext80> values;
    for (const auto &e : encodings()) values.push_back(e.x);
    const Packed array(values);
    const int32_t n = static_cast<int32_t>(values.size());
    for (int bit = 0; bit < 14; ++bit) {
        SCOPED_TRACE(bit);
        const uint32_t mask = 1u << bit;
        // The search below has no end check and relies on every bit occurring in encodings(). For
        // mask 0x0004 it stops at index 11, the default NaN, although the payload NaN at index 13
        // matches as well.
        size_t first = 0;
        while (encodings()[first].selector != mask) ++first;
        EXPECT_EQ(tenreal_checktable(array.at(0), n, mask), array.at(first));
        // Mask bits 14 and up select nothing and must not disturb the bits that do.
        EXPECT_EQ(tenreal_checktable(array.at(0), n, mask | 0xFFFFC000u), array.at(first));
    }
    EXPECT_EQ(tenreal_checktable(array.at(0), n, 0xFFFFC000u), nullptr);  // selects nothing
    EXPECT_EQ(tenreal_checktable(array.at(0), n, 0x3FFF), array.at(0));
}

TEST_F(Classify, ChecktableExamples) {
    const Packed a({tt::one(), tt::neg_zero(), tt::pos_zero()});
    // 0x0C00 selects zeros of both signs, so -0 at index 1 wins; with 0x0400 alone the search
    // passes over it to +0 at index 2.
    EXPECT_EQ(tenreal_checktable(a.at(0), 3, 0x0C00), a.at(1));
    EXPECT_EQ(tenreal_checktable(a.at(0), 3, 0x0400), a.at(2));
    EXPECT_EQ(tenreal_checktable(a.at(0), 2, 0x0400), nullptr);  // count bounds the search
    const Packed zeros({tt::pos_zero(), tt::neg_zero(), tt::pos_zero()});
    EXPECT_EQ(tenreal_checktable(zeros.at(0), 3, 0x0400), zeros.at(0));  // the first match
    const Packed s({tt::snan(9)});
    EXPECT_EQ(tenreal_checktable(s.at(0), 1, 0x0004), nullptr);
    EXPECT_EQ(tenreal_checktable(s.at(0), 1, 0x0010), s.at(0));
}

TEST_F(Classify, ChecktableWithNoElementsReadsNothing) {
    // The count is signed and has to be checked before the first load, because the array pointer
    // is null here. INT32_MIN catches a count that is decremented before it is tested, which would
    // wrap to a large positive number.
    EXPECT_EQ(tenreal_checktable(nullptr, 0, 0x3FFF), nullptr);
    EXPECT_EQ(tenreal_checktable(nullptr, -1, 0x3FFF), nullptr);
    EXPECT_EQ(tenreal_checktable(nullptr, INT32_MIN, 0x3FFF), nullptr);
}

TEST_F(Classify, NanBuildersForceTheTopBitsAndRaiseNothing) {
    struct Case {
        bool quiet;
        // Expected significand. A quiet NaN gets bits 63 and 62 set; a signalling one gets 63 set
        // and 62 cleared. If that leaves no payload, as with 0xC000000000000000, bit 0 is set,
        // since an empty fraction would encode infinity.
        uint64_t payload, sig;
    };
    const Case cases[] = {
        {true, 0, 0xC000000000000000ull},
        {true, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
        {true, 0x0000000012345678ull, 0xC000000012345678ull},
        {true, 0x3ABCDEF012345678ull, 0xFABCDEF012345678ull},
        {false, 0, 0x8000000000000001ull},
        {false, 0x4000000000000000ull, 0x8000000000000001ull},
        {false, 0xC000000000000000ull, 0x8000000000000001ull},
        {false, 5, 0x8000000000000005ull},
        {false, 0xFFFFFFFFFFFFFFFFull, 0xBFFFFFFFFFFFFFFFull},
        {false, 0x2000000000000000ull, 0xA000000000000000ull},
    };
    asm volatile("fldz\n\tfld %%st(0)\n\tfdivrp\n\tfstp %%st(0)" ::: "memory");  // IE flag set
    tenreal_loadcw2(0x0320);  // and pending: builders must not wait
    const uint16_t sw = tt::fpu_status();
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.quiet << " " << std::hex << c.payload);
        // The ten bytes of the result go to the odd offset 1, leaving raw[0] and raw[11] as guards
        // that reveal a write outside them.
        alignas(8) unsigned char raw[12];
        std::memset(raw, 0xEE, sizeof raw);
        auto *dst = reinterpret_cast<Ext80 *>(raw + 1);
        EXPECT_EQ(c.quiet ? tenreal_qnan(c.payload, dst) : tenreal_snan(c.payload, dst), dst);
        EXPECT_EQ(*dst, ext(0x7FFF, c.sig));
        EXPECT_EQ(raw[0], 0xEE);
        EXPECT_EQ(raw[11], 0xEE);
    }
    // The whole word is compared, so a builder that touched a flag, a condition bit or TOP would
    // show up.
    EXPECT_EQ(tt::fpu_status(), sw);
    // Drops the pending invalid operation first, because the predicates below wait and would trap
    // on it.
    tt::fpu_init();
    Ext80 q, s;
    EXPECT_EQ(tenreal_isqnan(tenreal_qnan(42, &q)), 1);
    EXPECT_EQ(tenreal_issnan(tenreal_snan(0, &s)), 1);
    EXPECT_EQ(*tenreal_qnan(0, &q), tt::default_nan());
}

}  // namespace
