/* SPDX-License-Identifier: MIT */
/*
 * tenreal_guard: catch the x87 exceptions a program unmasks, as a trap
 * report instead of the end of the process.
 *
 * tenreal_guard_run(body, ctx, filter, fctx, trap) calls body(ctx) inside a
 * guarded region.  When an unmasked floating-point exception traps while
 * the body runs (in the body itself or in any function it calls, tenreal's
 * included), the trap record is filled from the unit's state at the trap
 * and the filter, if any, is asked, still at the point of the trap:
 *   - a filter result other than 0 (or no filter) takes the trap: the body
 *     is abandoned, the unit is left initialised (control word 0x037F, no
 *     flags, registers empty) and tenreal_guard_run returns 1;
 *   - 0 declines: the trap goes to the enclosing region, and with none left
 *     the process gets the platform's default floating-point fault.
 * When the body completes, tenreal_guard_run returns 0 and the unit is as
 * the body left it.  Either way the caller puts back its own control word.
 * Regions nest; each thread has its own.  Faults other than floating-point
 * ones (an integer division by zero, for instance) are never taken.
 *
 * What a trap skips.  Taking a trap leaves the body, and every function
 * between the body and the instruction that trapped, by a long jump: their
 * remaining statements, C cleanup code and C++ destructors never run (locks
 * stay held, memory allocated there leaks, objects stay half-updated).  Keep
 * guarded bodies free of resources, or, in C++, prefer tenreal::checked()
 * of tenreal.hpp, which runs code with every exception masked and reports
 * the flags it raised, so that nothing ever jumps.  A C++ exception thrown
 * by the body leaves the region normally (it is ended on the way out).
 *
 * Platforms: Linux (a SIGFPE handler, installed on the first use and kept)
 * and 32-bit Windows (a structured exception handler frame).  Link with
 * -ltenreal_guard (pkg-config tenreal_guard, CMake tenreal::guard or
 * tenreal::guard_static).  The library is independent of tenreal's exports
 * and calls none of tenreal's functions.
 */
#ifndef TENREAL_GUARD_H
#define TENREAL_GUARD_H

#include <stdint.h>

#if defined(_WIN32) && !defined(TENREAL_GUARD_STATIC)
#if defined(TENREAL_GUARD_BUILDING)
#define TENREAL_GUARD_API __declspec(dllexport)
#else
#define TENREAL_GUARD_API __declspec(dllimport)
#endif
#elif defined(_WIN32)
#define TENREAL_GUARD_API
#else
#define TENREAL_GUARD_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The five causes, in the bit order of the Windows runtime's IEEE record. */
#define TENREAL_GUARD_INEXACT 0x01u
#define TENREAL_GUARD_UNDERFLOW 0x02u
#define TENREAL_GUARD_OVERFLOW 0x04u
#define TENREAL_GUARD_ZERODIVIDE 0x08u
#define TENREAL_GUARD_INVALID 0x10u

typedef struct tenreal_guard_trap {
    uint32_t causes;     /* TENREAL_GUARD_* of the exceptions that trapped */
    uint32_t flags;      /* status & ~control & 0x3F: IE DE ZE OE UE PE as the unit has them */
    uint16_t status;     /* x87 status word at the trap */
    uint16_t control;    /* x87 control word at the trap */
    int32_t in_library;  /* 1 when the trapping instruction is inside the loaded tenreal
                            library (libtenreal.so.1, tenreal.dll), else 0 */
    const void *address; /* the instruction that delivered the trap */
} tenreal_guard_trap;

typedef void (*tenreal_guard_body)(void *ctx);
/* Asked at the trap: non-zero takes it, 0 passes it outwards. */
typedef int (*tenreal_guard_filter)(const tenreal_guard_trap *trap, void *fctx);

/* 0 when body(ctx) completed, 1 when a trap was taken (*trap filled; trap
 * must not be null). */
TENREAL_GUARD_API int tenreal_guard_run(tenreal_guard_body body, void *ctx, tenreal_guard_filter filter,
                                        void *fctx, tenreal_guard_trap *trap);

/* 1 if the trap's instruction lies in the same loaded module as symbol (for
 * instance a function of some library), else 0. */
TENREAL_GUARD_API int tenreal_guard_trap_in_module_of(const tenreal_guard_trap *trap, const void *symbol);

#ifdef __cplusplus
}

#include <optional>
#include <type_traits>

namespace tenreal {

using guard_trap = tenreal_guard_trap;

/* Runs f() in a guarded region: no value when it completed, the trap when
 * one was taken (see above for what a trap skips). */
template <class F>
std::optional<guard_trap> guarded(F &&f) {
    guard_trap trap{};
    auto body = [](void *p) { (*static_cast<std::remove_reference_t<F> *>(p))(); };
    if (tenreal_guard_run(body, const_cast<void *>(static_cast<const void *>(&f)), nullptr, nullptr, &trap))
        return trap;
    return std::nullopt;
}

/* As above, with a filter: filter(const guard_trap &) returning false
 * passes the trap to the enclosing region. */
template <class F, class Filter>
std::optional<guard_trap> guarded(F &&f, Filter &&filter) {
    guard_trap trap{};
    auto body = [](void *p) { (*static_cast<std::remove_reference_t<F> *>(p))(); };
    auto ask = [](const guard_trap *t, void *p) -> int {
        return (*static_cast<std::remove_reference_t<Filter> *>(p))(*t) ? 1 : 0;
    };
    if (tenreal_guard_run(body, const_cast<void *>(static_cast<const void *>(&f)), ask,
                          const_cast<void *>(static_cast<const void *>(&filter)), &trap))
        return trap;
    return std::nullopt;
}

}  // namespace tenreal
#endif

#endif /* TENREAL_GUARD_H */
