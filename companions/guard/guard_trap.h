// SPDX-License-Identifier: MIT
// What both platforms' guarded regions make of the unit's state at a trap.
#pragma once

#include <cstdint>

#include "tenreal_guard.h"

namespace guard_detail {

// Fills the flags and the five causes (the runtime record's bit order) of a
// trap from the status and control words the unit had at the fault.
inline void describe_trap(tenreal_guard_trap *t, uint16_t status, uint16_t control) {
    t->status = status;
    t->control = control;
    t->flags = status & ~control & 0x3Fu;
    uint32_t c = 0;
    if (t->flags & 0x20) c |= TENREAL_GUARD_INEXACT;
    if (t->flags & 0x10) c |= TENREAL_GUARD_UNDERFLOW;
    if (t->flags & 0x08) c |= TENREAL_GUARD_OVERFLOW;
    if (t->flags & 0x04) c |= TENREAL_GUARD_ZERODIVIDE;
    if (t->flags & 0x01) c |= TENREAL_GUARD_INVALID;
    t->causes = c;
}

}  // namespace guard_detail
