// SPDX-License-Identifier: MIT
// Control word, status word and exceptions.
#include "core/x87.h"
#include "fpuenv/env.h"

using namespace tnr;

extern "C" {

void TENREAL_CALL tenreal_loadcw(uint32_t cw) {
    const uint16_t w = static_cast<uint16_t>(cw);
    // FLDCW does not itself trap on an exception that the new word unmasks; the FWAIT after it
    // makes that happen inside the call.
    asm volatile(
        "fldcw %0\n\t"
        "fwait"
        :
        : "m"(w)
        : "memory");
}

void TENREAL_CALL tenreal_loadcw2(uint32_t cw) {
    X87Env env;
    env_store(&env);
    env.control = static_cast<uint16_t>(cw);
    env_load(&env);
}

uint32_t TENREAL_CALL tenreal_storecw(void) {
    uint16_t cw;
    asm volatile("fstcw %0" : "=m"(cw));
    return cw;
}

uint32_t TENREAL_CALL tenreal_storecw2(void) { return control_nowait(); }

uint32_t TENREAL_CALL tenreal_get_status(void) { return status_nowait(); }

uint32_t TENREAL_CALL tenreal_exceptionflags(uint32_t mask) { return status_nowait() & mask & 0xFFu; }

void TENREAL_CALL tenreal_clear87(void) { asm volatile("fnclex" : : : "memory"); }

void TENREAL_CALL tenreal_fwait(void) { fwait(); }

void TENREAL_CALL tenreal_reset(void) { asm volatile("fninit" : : : "memory"); }

void TENREAL_CALL tenreal_reset2(void) {
    uint16_t cw;
    // FNINIT sets the control word to 0x037F, so the caller's must be stored first. FLDCW then
    // meets a clear status word and has no exception to deliver.
    asm volatile(
        "fnstcw %0\n\t"
        "fninit\n\t"
        "fldcw %0"
        : "=m"(cw)
        :
        : "memory");
}

void TENREAL_CALL tenreal_raise_exception(uint32_t flags, uint32_t condition) {
    X87Env env;
    env_store(&env);
    uint16_t f = flags & 0xFFu;
    if (f & TENREAL_SW_SF) f |= TENREAL_SW_IE;  // a stack fault is an invalid operation
    // TOP is kept because it decides which physical register is ST(0). Flags 0x40 with condition 0
    // and TOP 7 give 0x3800 | 0x41 = 0x3841.
    env.status = static_cast<uint16_t>((env.status & TENREAL_SW_TOP) | f | (condition & TENREAL_SW_COND));
    env_load(&env);
    fwait();
}

}  // extern "C"
