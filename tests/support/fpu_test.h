// SPDX-License-Identifier: MIT
// Shared test support: a fixture that starts every test from a known unit,
// Ext80 builders and bit-pattern comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>

#include "tenreal_guard.h"
#include "tenreal.h"

namespace tt {

inline Ext80 ext(uint16_t se, uint64_t sig) {
    Ext80 e;
    std::memcpy(e.b, &sig, 8);
    std::memcpy(e.b + 8, &se, 2);
    return e;
}

inline uint64_t sig_of(const Ext80 &e) {
    uint64_t s;
    std::memcpy(&s, e.b, 8);
    return s;
}

inline uint16_t se_of(const Ext80 &e) {
    uint16_t w;
    std::memcpy(&w, e.b + 8, 2);
    return w;
}

inline Ext80 from_ld(long double v) {
    Ext80 e;
    std::memcpy(e.b, &v, 10);
    return e;
}

inline long double to_ld(const Ext80 &e) {
    long double v = 0;
    std::memcpy(&v, e.b, 10);
    return v;
}

inline bool same_bits(const Ext80 &a, const Ext80 &b) { return std::memcmp(a.b, b.b, 10) == 0; }

std::string hex(const Ext80 &e);

// Values used throughout the tests.
inline Ext80 pos_zero() { return ext(0x0000, 0); }
inline Ext80 neg_zero() { return ext(0x8000, 0); }
inline Ext80 one() { return ext(0x3FFF, 0x8000000000000000ull); }
inline Ext80 pos_inf() { return ext(0x7FFF, 0x8000000000000000ull); }
inline Ext80 neg_inf() { return ext(0xFFFF, 0x8000000000000000ull); }
inline Ext80 default_nan() { return ext(0x7FFF, 0xC000000000000000ull); }
inline Ext80 indefinite() { return ext(0xFFFF, 0xC000000000000000ull); }
inline Ext80 snan(uint64_t payload = 1, bool neg = false) {
    return ext(neg ? 0xFFFF : 0x7FFF, 0x8000000000000000ull | (payload & 0x3FFFFFFFFFFFFFFFull));
}
inline Ext80 qnan(uint64_t payload = 0, bool neg = false) {
    return ext(neg ? 0xFFFF : 0x7FFF, 0xC000000000000000ull | payload);
}

// x87 state helpers written directly, so that tests do not depend on the
// library to inspect the unit.
inline void fpu_init() { asm volatile("fninit" ::: "memory"); }
inline uint16_t fpu_status() {
    uint16_t sw;
    asm volatile("fnstsw %0" : "=a"(sw));
    return sw;
}
inline uint16_t fpu_control() {
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
inline void fpu_load_control(uint16_t cw) { asm volatile("fldcw %0" ::"m"(cw) : "memory"); }
inline uint16_t fpu_flags() { return fpu_status() & 0x3F; }
inline void fpu_clear() { asm volatile("fnclex" ::: "memory"); }
// Tag word in the 16-bit form (2 bits per register, 11 = empty).
uint16_t fpu_tags();

// What the unit reports when cw was loaded (reserved bit 6 reads as 1,
// bits 7 and 13-15 as 0).
constexpr uint16_t reported_cw(uint16_t cw) { return (cw & 0x1F3F) | 0x0040; }

// Runs f() in a guarded region (tenreal_guard_run); true if it trapped, with
// the trap record in *trap when one is given.
template <class F>
bool guarded(F &&f, tenreal_guard_trap *trap = nullptr, tenreal_guard_filter filter = nullptr,
             void *fctx = nullptr) {
    tenreal_guard_trap local{};
    auto body = [](void *p) { (*static_cast<std::remove_reference_t<F> *>(p))(); };
    return tenreal_guard_run(body, const_cast<void *>(static_cast<const void *>(&f)), filter, fctx,
                             trap ? trap : &local) != 0;
}

}  // namespace tt

inline std::ostream &operator<<(std::ostream &os, const Ext80 &e) { return os << tt::hex(e); }
inline bool operator==(const Ext80 &a, const Ext80 &b) { return tt::same_bits(a, b); }

// Every test starts from an initialised unit (control word 0x037F, no flags,
// registers empty) and checks that it leaves the register stack empty.
class FpuTest : public ::testing::Test {
protected:
    void SetUp() override { tt::fpu_init(); }
    void TearDown() override {
        EXPECT_EQ(tt::fpu_tags(), 0xFFFF) << "register stack not left empty";
        tt::fpu_init();
    }
};
