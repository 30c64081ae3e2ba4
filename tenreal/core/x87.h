// SPDX-License-Identifier: MIT
// Small internal helpers around the x87 unit and the Ext80 layout.
//
// Every x87 sequence of the library lives in an asm block of its own; these
// helpers are the few that recur: status and control word access, the
// examine operation, the control-word window of the routines that need a
// rounding direction of their own, and integer-side access to the 10 bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "tenreal.h"

namespace tnr {

constexpr uint16_t kExpMask = 0x7FFF;
constexpr uint16_t kSignBit = 0x8000;
constexpr uint64_t kIntegerBit = 0x8000000000000000ull;
constexpr uint64_t kQuietBit = 0x4000000000000000ull;

// ---- integer-side view of the 10 bytes ----

inline uint64_t significand(const Ext80 *x) {
    uint64_t s;
    std::memcpy(&s, x->b, 8);
    return s;
}

inline uint16_t sign_exponent(const Ext80 *x) {
    uint16_t w;
    std::memcpy(&w, x->b + 8, 2);
    return w;
}

inline void set_significand(Ext80 *x, uint64_t s) { std::memcpy(x->b, &s, 8); }
inline void set_sign_exponent(Ext80 *x, uint16_t w) { std::memcpy(x->b + 8, &w, 2); }

inline Ext80 make_ext(uint16_t se, uint64_t sig) {
    Ext80 e;
    set_significand(&e, sig);
    set_sign_exponent(&e, se);
    return e;
}

// NaN in the examine sense: exponent all ones, integer bit set, fraction not
// zero.  Decided from the bytes; the same answer as the examine operation
// and, like it, raises nothing.
inline bool is_nan_bits(const Ext80 *x) {
    const uint64_t s = significand(x);
    return (sign_exponent(x) & kExpMask) == kExpMask && (s & kIntegerBit) && (s << 1) != 0;
}

inline bool is_quiet_bits(const Ext80 *x) { return (significand(x) & kQuietBit) != 0; }

// ---- status and control word ----

// Waiting store of the status word: delivers a pending unmasked exception.
inline uint16_t status_wait() {
    uint16_t sw;
    asm volatile("fstsw %0" : "=a"(sw));
    return sw;
}

inline uint16_t status_nowait() {
    uint16_t sw;
    asm volatile("fnstsw %0" : "=a"(sw));
    return sw;
}

inline uint16_t control_nowait() {
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

inline void control_load(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw) : "memory"); }

inline void fwait() { asm volatile("fwait" : : : "memory"); }

// Examine code of x: load, examine, waiting status store, pop.
inline int examine_code(const Ext80 *x) {
    uint16_t sw;
    asm volatile(
        "fldt %1\n\t"
        "fxam\n\t"
        "fstsw %0\n\t"
        "fstp %%st(0)"
        : "=a"(sw)
        : "m"(*x));
    return sw & TENREAL_SW_COND;
}

// The word a window loads for cw: cw without the infinity-control bit, which
// has no effect on the arithmetic, the results or the flags, but whose
// loading some units make many times slower than that of the same word with
// the bit clear, where others take both alike (bench/reference_bench,
// BM_round_bare_window).  The published TENREAL_CW_* words keep it.
constexpr uint16_t window_word(uint16_t cw) { return static_cast<uint16_t>(cw & ~TENREAL_CW_IC); }

// The control-word window: load a word of our own with every exception
// masked for a few instructions, then put the caller's word back followed by
// a wait, so that an exception the caller unmasked is delivered after the
// results are stored.  The caller's word comes back exactly as it was.
class ControlWindow {
public:
    explicit ControlWindow(uint16_t cw) : saved_(control_nowait()) { control_load(window_word(cw)); }
    ~ControlWindow() {
        control_load(saved_);
        fwait();
    }
    ControlWindow(const ControlWindow &) = delete;
    ControlWindow &operator=(const ControlWindow &) = delete;
    uint16_t caller_word() const { return saved_; }

private:
    uint16_t saved_;
};

// The library's default NaN: positive, exponent 0x7FFF, significand
// 0xC000000000000000.
extern const Ext80 default_nan;

// Copies the default NaN into dst by plain memory moves: no x87, no flag.
inline Ext80 *store_default_nan(Ext80 *dst) {
    std::memcpy(dst, &default_nan, sizeof(Ext80));
    return dst;
}

}  // namespace tnr
