// SPDX-License-Identifier: MIT
/*
 * The guarded region under the short names the tests and the demos use:
 * the public tenreal_guard library (tenreal_guard.h) with GuardTrap for its
 * trap record, guard_run and guard_trap_in_module_of for its two functions,
 * and guarded() taking any callable and a trap record to fill.
 */
#ifndef GUARD_H
#define GUARD_H

#include "tenreal_guard.h"

#define GUARD_CAUSE_INEXACT TENREAL_GUARD_INEXACT
#define GUARD_CAUSE_UNDERFLOW TENREAL_GUARD_UNDERFLOW
#define GUARD_CAUSE_OVERFLOW TENREAL_GUARD_OVERFLOW
#define GUARD_CAUSE_ZERODIVIDE TENREAL_GUARD_ZERODIVIDE
#define GUARD_CAUSE_INVALID TENREAL_GUARD_INVALID

typedef tenreal_guard_trap GuardTrap;
typedef tenreal_guard_body guard_body;
typedef tenreal_guard_filter guard_filter;

static inline int guard_run(guard_body body, void *ctx, guard_filter filter, void *fctx, GuardTrap *trap) {
    return tenreal_guard_run(body, ctx, filter, fctx, trap);
}
static inline int guard_trap_in_module_of(const GuardTrap *trap, const void *symbol) {
    return tenreal_guard_trap_in_module_of(trap, symbol);
}

#ifdef __cplusplus
#include <utility>

/* Runs any callable; returns true if it trapped (trap filled). */
template <class F>
bool guarded(F &&f, GuardTrap *trap = nullptr, guard_filter filter = nullptr, void *fctx = nullptr) {
    GuardTrap local;
    auto thunk = [](void *p) { (*static_cast<std::remove_reference_t<F> *>(p))(); };
    return guard_run(thunk, const_cast<void *>(static_cast<const void *>(&f)), filter, fctx,
                     trap ? trap : &local) != 0;
}
#endif

#endif /* GUARD_H */
