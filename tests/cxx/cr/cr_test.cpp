// SPDX-License-Identifier: MIT
// tenreal::cr: every function of tenreal_cr's lists, for both types, one
// call of its C function with the operands in their order and the result
// and flags that call gives, under all twelve control words.  Built against
// the real tenreal_cr where the tree has it, else against a stand-in list
// whose functions this file defines (each a distinct composition of the
// main library's functions, so that a wrong function or operand order
// shows).
#include <functional>
#include <string>
#include <vector>

#include "fpu_test.h"
#include "tenreal/cr.hpp"

#if TENREAL_CR_STAND_IN
extern "C" {
Ext80 *TENREAL_CALL tenreal_cr_exp(const Ext80 *x, Ext80 *dst) { return tenreal_exp(x, dst); }
Ext80 *TENREAL_CALL tenreal_cr_log2(const Ext80 *x, Ext80 *dst) { return tenreal_log2(x, dst); }
Ext80 *TENREAL_CALL tenreal_cr_pow(const Ext80 *x, const Ext80 *y, Ext80 *dst) { return tenreal_pow(x, y, dst); }
Ext80 *TENREAL_CALL tenreal_cr_atan2(const Ext80 *y, const Ext80 *x, Ext80 *dst) { return tenreal_atan2(y, x, dst); }
void TENREAL_CALL tenreal_cr_sincos(const Ext80 *x, Ext80 *s, Ext80 *c) { tenreal_sincos(x, s, c); }
}
#endif

namespace {

using tenreal::ext80;
using tenreal::reg80;

struct Outcome {
    Ext80 bits;
    uint16_t flags;
    bool operator==(const Outcome &o) const { return tt::same_bits(bits, o.bits) && flags == o.flags; }
};

template <class F>
Outcome run(uint16_t cw, F f) {
    tt::fpu_load_control(cw);
    tt::fpu_clear();
    const Ext80 r = f();
    Outcome o{r, tt::fpu_flags()};
    tt::fpu_clear();
    return o;
}

const std::vector<ext80> &operands() {
    static const std::vector<ext80> v = {ext80(0.5), ext80(-2.25), ext80(3), ext80(1) / ext80(3), ext80(0.0),
                                         std::numeric_limits<ext80>::infinity(), std::numeric_limits<ext80>::quiet_NaN(),
                                         ext80::from_parts(0x0000, 0x1234), ext80::from_parts(0x7FFF, 0x8000000000000005ull)};
    return v;
}

std::vector<uint16_t> control_words() {
    std::vector<uint16_t> v;
    for (uint16_t pc : {TENREAL_CW_PC_24, TENREAL_CW_PC_53, TENREAL_CW_PC_64})
        for (uint16_t rc : {TENREAL_CW_RC_NEAREST, TENREAL_CW_RC_DOWN, TENREAL_CW_RC_UP, TENREAL_CW_RC_ZERO})
            v.push_back(static_cast<uint16_t>(TENREAL_CW_MASKS | pc | rc));
    return v;
}

using CxxCr = FpuTest;

TEST_F(CxxCr, EveryListedFunctionIsItsCCall) {
    int functions = 0;
#define UNARY(name)                                                                                         \
    ++functions;                                                                                            \
    for (const ext80 &x : operands())                                                                       \
        for (uint16_t cw : control_words()) {                                                               \
            const Outcome c = run(cw, [&] { Ext80 r; tenreal_cr_##name(&x.bits(), &r); return r; });       \
            EXPECT_EQ(run(cw, [&] { return tenreal::cr::name(x).bits(); }), c) << #name << " " << x.bits(); \
            EXPECT_EQ(run(cw, [&] { return tenreal::cr::name(reg80(x)).bits(); }), c) << #name;             \
        }
#define BINARY(name)                                                                                           \
    ++functions;                                                                                               \
    for (const ext80 &x : operands())                                                                          \
        for (const ext80 &y : operands())                                                                      \
            for (uint16_t cw : control_words()) {                                                              \
                const Outcome c = run(cw, [&] { Ext80 r; tenreal_cr_##name(&x.bits(), &y.bits(), &r); return r; }); \
                EXPECT_EQ(run(cw, [&] { return tenreal::cr::name(x, y).bits(); }), c) << #name;                \
                EXPECT_EQ(run(cw, [&] { return tenreal::cr::name(reg80(x), reg80(y)).bits(); }), c) << #name;  \
                EXPECT_EQ(run(cw, [&] { return tenreal::cr::name(reg80(x), y).bits(); }), c) << #name;         \
            }
    TENREAL_CR_UNARY(UNARY)
    TENREAL_CR_BINARY(BINARY)
#undef UNARY
#undef BINARY
    EXPECT_GT(functions, 0);
#if TENREAL_CR_HAS_SINCOS
    // sincos: the pair of the C call
    for (const ext80 &x : operands()) {
        Ext80 s, c;
        tt::fpu_load_control(TENREAL_CW_MASKED);
        tenreal_cr_sincos(&x.bits(), &s, &c);
        ext80 ours_s, ours_c;
        tenreal::cr::sincos(x, &ours_s, &ours_c);
        EXPECT_EQ(ours_s.bits(), s);
        EXPECT_EQ(ours_c.bits(), c);
    }
#endif
    // mixed with arithmetic operands, as the <cmath> names
    tt::fpu_load_control(TENREAL_CW_MASKED);
#if TENREAL_CR_STAND_IN
    EXPECT_EQ(tenreal::cr::pow(ext80(2), 10).bits(), ext80(1024).bits());
#endif
}

}  // namespace
