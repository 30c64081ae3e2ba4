// SPDX-License-Identifier: MIT
// The x87 environment as FNSTENV and FLDENV move it: the 28-byte 32-bit
// protected-mode layout, which the unit uses in 64-bit mode too.
#pragma once

#include <cstdint>

namespace tnr {

struct X87Env {
    uint16_t control;
    uint16_t reserved0;
    uint16_t status;
    uint16_t reserved1;
    uint16_t tags;
    uint16_t reserved2;
    uint32_t ip_offset;
    uint16_t ip_selector;
    uint16_t opcode;  // low 11 bits
    uint32_t operand_offset;
    uint16_t operand_selector;
    uint16_t reserved3;
};
static_assert(sizeof(X87Env) == 28, "protected-mode environment is 28 bytes");

// Non-waiting store; masks every exception in the unit as a side effect
// until the environment is loaded again.
inline void env_store(X87Env *env) { asm volatile("fnstenv %0" : "=m"(*env)); }
inline void env_load(const X87Env *env) { asm volatile("fldenv %0" : : "m"(*env) : "memory"); }

}  // namespace tnr
