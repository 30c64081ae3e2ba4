// SPDX-License-Identifier: MIT
// The whole x87 state as FSAVE/FNSAVE and FRSTOR move it: the 28-byte
// environment followed by ST(0) to ST(7), the 32-bit protected-mode layout
// the unit uses in 64-bit mode too.
#pragma once

#include <cstdint>

#include "fpuenv/env.h"
#include "tenreal.h"

namespace tnr {

struct X87Save {
    X87Env env;
    Ext80 st[8];  // stack order
};
static_assert(sizeof(X87Save) == 108, "protected-mode save area is 108 bytes");

// The 108 bytes as the asm operand, for areas with no alignment of their own
// (the state of an FpuImage).
using SaveBytes = uint8_t[sizeof(X87Save)];

// Both saves initialise the unit afterwards.  The waiting form delivers a
// pending unmasked exception first; the non-waiting one saves it as pending.
inline void save_wait(void *area) {
    asm volatile("fsave %0\n\tfwait" : "=m"(*static_cast<SaveBytes *>(area)) : : "memory");
}
inline void save_nowait(void *area) { asm volatile("fnsave %0" : "=m"(*static_cast<SaveBytes *>(area)) : : "memory"); }
// FRSTOR has no non-waiting form: it delivers an exception pending before it
// (never after one of the saves above).  A pending exception in the loaded
// state waits for the next waiting instruction.
inline void restore(const void *area) {
    asm volatile("frstor %0" : : "m"(*static_cast<const SaveBytes *>(area)) : "memory");
}

constexpr uint16_t kSwClearMask = 0x7F00;  // keeps C0-C3 and TOP

inline unsigned top_of(uint16_t status) { return (status >> 11) & 7u; }

// Tag word between physical order (the unit's) and stack order.
inline uint16_t tags_to_stack(uint16_t physical, unsigned top) {
    const unsigned n = 2 * top;
    return static_cast<uint16_t>(n ? (physical >> n) | (physical << (16 - n)) : physical);
}
inline uint16_t tags_to_physical(uint16_t stack, unsigned top) {
    const unsigned n = 2 * top;
    return static_cast<uint16_t>(n ? (stack << n) | (stack >> (16 - n)) : stack);
}

}  // namespace tnr
