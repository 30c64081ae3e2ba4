// SPDX-License-Identifier: MIT
// Register stack and tags.
#include <cstring>

#include "core/x87.h"
#include "fpuenv/savearea.h"

using namespace tnr;

namespace {

// Tag of a loaded value by its examine code.
uint16_t tag_of_class(int code) {
    switch (code & ~TENREAL_SW_C1) {
    case TENREAL_CLASS_NORMAL: return 0;
    case TENREAL_CLASS_ZERO: return 1;
    case 0x4100: return 3;  // empty
    default: return 2;      // NaN, infinity, denormal, unsupported
    }
}

}  // namespace

extern "C" {

RegStack *TENREAL_CALL tenreal_get_regstack(RegStack *rec) {
    X87Save s;
    // The save leaves the unit initialised, so the restore further down is what gives the caller
    // its registers and control word back.
    save_wait(&s);
    const uint16_t sw = s.env.status;
    const unsigned top = top_of(sw);
    int32_t fault = 0;
    if ((sw & (TENREAL_SW_SF | TENREAL_SW_IE)) == (TENREAL_SW_SF | TENREAL_SW_IE))
        fault = (sw & TENREAL_SW_C1) ? 1 : -1;
    rec->top = static_cast<int32_t>(top);
    rec->fault = fault;
    // With one non-zero normal value on the stack, TOP is 7 and the physical word 0x3FFF; rotated
    // right by 14 bits it becomes 0xFFFC, ST(0) valid and the rest empty.
    rec->tags = tags_to_stack(s.env.tags, top);
    std::memcpy(rec->st, s.st, sizeof s.st);
    restore(&s);
    fwait();
    return rec;
}

void TENREAL_CALL tenreal_set_regstack(const RegStack *rec, int32_t clear) {
    X87Save s;
    save_wait(&s);
    // Reducing to three bits keeps the shifted value inside the TOP field: 9 is taken as 1, and -1
    // as 7.
    const unsigned top = static_cast<unsigned>(rec->top) & 7u;
    uint16_t sw = static_cast<uint16_t>((s.env.status & ~TENREAL_SW_TOP) | (top << 11));
    if (clear) sw &= kSwClearMask;
    s.env.status = sw;
    // The rotation uses the new TOP, not the saved one, since the record's tags are relative to
    // the top it brings along. The registers below need no rotation, as the save area holds them
    // in stack order.
    s.env.tags = tags_to_physical(static_cast<uint16_t>(rec->tags), top);
    s.env.reserved2 = 0;
    std::memcpy(s.st, rec->st, sizeof s.st);
    restore(&s);
    fwait();
}

uint32_t TENREAL_CALL tenreal_gettag(const Ext80 *array) {
    uint16_t word = 0;
    // Each tag enters at bits 14-15 and moves down two bits per later element, so after eight
    // steps element 0 is in bits 0-1. A zero followed by seven normal values gives 0x0001.
    for (int i = 0; i < 8; ++i)
        word = static_cast<uint16_t>((word >> 2) | (tag_of_class(examine_code(array + i)) << 14));
    return word;
}

uint32_t TENREAL_CALL tenreal_get_stacktag(void) {
    uint16_t sw;
    X87Env env;
    // FSTENV masks every exception once it has stored the environment; reloading the stored
    // control word puts the caller's masks back.
    asm volatile(
        "fstsw %0\n\t"
        "fstenv %1\n\t"
        "fldcw %1\n\t"  // the control word leads the environment
        "fwait"
        : "=a"(sw), "=m"(env)
        :
        : "memory");
    return tags_to_stack(env.tags, top_of(sw));
}

int32_t TENREAL_CALL tenreal_resettag(int32_t i) {
    // FFREE has its register number encoded in the instruction, so an index known only at run time
    // needs one case per register.
    switch (i) {
    case 0: asm volatile("ffree %%st(0)" ::: "memory"); return 1;
    case 1: asm volatile("ffree %%st(1)" ::: "memory"); return 1;
    case 2: asm volatile("ffree %%st(2)" ::: "memory"); return 1;
    case 3: asm volatile("ffree %%st(3)" ::: "memory"); return 1;
    case 4: asm volatile("ffree %%st(4)" ::: "memory"); return 1;
    case 5: asm volatile("ffree %%st(5)" ::: "memory"); return 1;
    case 6: asm volatile("ffree %%st(6)" ::: "memory"); return 1;
    case 7: asm volatile("ffree %%st(7)" ::: "memory"); return 1;
    default: return 0;
    }
}

void TENREAL_CALL tenreal_stinit(int32_t clear) {
    X87Save s;
    save_nowait(&s);
    // SF goes even when clear is 0, while IE may stay; tenreal_isempty needs both for its -1, so
    // it returns 1 after this call.
    uint16_t sw = static_cast<uint16_t>(s.env.status & ~(TENREAL_SW_TOP | TENREAL_SW_SF));
    if (clear) sw &= kSwClearMask;
    s.env.status = sw;
    // All empty reads the same in physical and stack order, so no rotation is needed.
    s.env.tags = 0xFFFF;
    std::memset(s.st, 0, sizeof s.st);
    restore(&s);
}

int32_t TENREAL_CALL tenreal_isempty(void) {
    X87Env env;
    env_store(&env);
    int32_t r;
    if ((env.status & (TENREAL_SW_SF | TENREAL_SW_IE)) == (TENREAL_SW_SF | TENREAL_SW_IE))
        r = -1;
    else
        r = env.tags == 0xFFFF ? 1 : 0;
    env_load(&env);
    return r;
}

void TENREAL_CALL tenreal_get_lastcmd(LastCmd *rec) {
    X87Env env;
    env_store(&env);
    // Loading back at once ends the masking that the store caused; the fields below are read from
    // the copy in env.
    env_load(&env);
    rec->ip_offset = env.ip_offset;
    rec->ip_selector = env.ip_selector;
    rec->operand_offset = env.operand_offset;
    rec->operand_selector = env.operand_selector;
    rec->opcode = env.opcode & 0x7FFu;
}

}  // extern "C"
