// SPDX-License-Identifier: MIT
/*
 * Guarded regions: run a piece of code and catch the unmasked x87
 * exceptions that trap inside it, as a structured exception handler with the
 * runtime's IEEE floating-point filter would.
 *
 * guard_run(body, ctx, filter, fctx, trap) runs body(ctx).  If an unmasked
 * floating-point exception traps while it runs, the trap record is filled
 * from the unit's state at the moment of the trap and the filter (if any) is
 * consulted, still at the point of the trap:
 *   - a filter result other than 0 (or no filter) runs the handler: the body
 *     is abandoned, the unit is left initialised (control word 0x037F, no
 *     flags, registers empty) and guard_run returns 1;
 *   - 0 declines: the trap is passed to an enclosing region, and with none
 *     left the process gets the platform's default floating-point fault.
 * guard_run returns 0 when the body completes.  Signals other than
 * floating-point faults are never taken.  Regions nest; each thread has its
 * own.  The unit's state is as the body left it when no trap occurs: the
 * caller restores its own control word either way.
 */
#ifndef TENREAL_GUARD_H
#define TENREAL_GUARD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The five causes, bit order of the runtime's IEEE record. */
#define GUARD_CAUSE_INEXACT 0x01u
#define GUARD_CAUSE_UNDERFLOW 0x02u
#define GUARD_CAUSE_OVERFLOW 0x04u
#define GUARD_CAUSE_ZERODIVIDE 0x08u
#define GUARD_CAUSE_INVALID 0x10u

typedef struct GuardTrap {
    uint32_t causes;   /* GUARD_CAUSE_* of the exceptions that trapped */
    uint32_t flags;    /* status & ~control & 0x3F: IE DE ZE OE UE PE as the unit has them */
    uint16_t status;   /* x87 status word at the trap */
    uint16_t control;  /* x87 control word at the trap */
    const void *address; /* instruction that trapped */
} GuardTrap;

typedef void (*guard_body)(void *ctx);
typedef int (*guard_filter)(const GuardTrap *trap, void *fctx);

int guard_run(guard_body body, void *ctx, guard_filter filter, void *fctx, GuardTrap *trap);

/* 1 if the trap's instruction lies in the same loaded module as symbol (for
 * instance a function of a library), else 0: tells a trap inside a library
 * call from one at the caller's next instruction. */
int guard_trap_in_module_of(const GuardTrap *trap, const void *symbol);

#ifdef __cplusplus
}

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

#endif /* TENREAL_GUARD_H */
