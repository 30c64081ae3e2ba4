// SPDX-License-Identifier: MIT
// Guarded regions on Windows: a structured exception handler frame of our
// own on the thread's handler chain, with a jump back into tenreal_guard_run.
//
// tenreal_guard_run links a registration record into the chain at fs:[0] for the
// duration of the body.  The system calls its handler for every exception
// raised inside; the handler looks only at the x87 floating-point codes,
// fills the trap record from the unit's status and control words saved in
// the exception context, and consults the region's filter.  Taking the trap
// unwinds the frames above the region (their unwind handlers run) and jumps
// back; declining, or any exception that is not an x87 fault, continues the
// search at the next handler outwards: an enclosing region, or in the end the
// system's default, which ends the process with the exception's code.
#include <windows.h>

#include <cstdint>

#include "tenreal_guard.h"
#include "guard_trap.h"

#if !defined(__i386__)
#error "the guarded region of the Windows build is written for 32-bit x86"
#endif

namespace {

struct Registration {  // the system's EXCEPTION_REGISTRATION_RECORD
    Registration *next;
    void *handler;
};

struct Region {
    Registration record;  // first: the handler receives its address
    void *jump[5];        // __builtin_setjmp buffer
    tenreal_guard_filter filter;
    void *fctx;
    tenreal_guard_trap *trap;
};

Registration *chain_head() {
    Registration *head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

void set_chain_head(Registration *head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

bool is_x87_fault(DWORD code) {
    switch (code) {
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
        return true;
    default:
        return false;
    }
}

// Runs the unwind handlers of every frame registered above target and leaves
// target at the head of the chain.  The system's unwinder is not bound to
// keep ebx, esi and edi, so the call is made from assembly that gives them
// up (and keeps ebp itself).
__attribute__((noinline)) void unwind_to(Registration *target, EXCEPTION_RECORD *rec) {
    asm volatile(
        "pushl %%ebp\n\t"
        "pushl $0\n\t"     // return value
        "pushl %%edx\n\t"  // exception record
        "pushl $1f\n\t"    // target instruction
        "pushl %%eax\n\t"  // target frame
        "call _RtlUnwind@16\n"
        "1:\n\t"
        "popl %%ebp"
        : "+a"(target), "+d"(rec)
        :
        : "ebx", "ecx", "esi", "edi", "memory", "cc");
}

int in_tenreal(const void *address) {
    const HMODULE tenreal = GetModuleHandleA("tenreal.dll");
    HMODULE at = nullptr;
    const DWORD how = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    return tenreal && GetModuleHandleExA(how, static_cast<LPCSTR>(address), &at) && at == tenreal ? 1 : 0;
}

extern "C" EXCEPTION_DISPOSITION __cdecl on_exception(EXCEPTION_RECORD *rec, void *frame, CONTEXT *context,
                                                      void *) {
    if (rec->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    if (!is_x87_fault(rec->ExceptionCode)) return ExceptionContinueSearch;
    auto *r = static_cast<Region *>(frame);
    tenreal_guard_trap t{};
    guard_detail::describe_trap(&t, static_cast<uint16_t>(context->FloatSave.StatusWord),
                                static_cast<uint16_t>(context->FloatSave.ControlWord));
    // the waiting instruction that delivered the trap (Wine leaves the
    // record's own address field empty for these)
    t.address = reinterpret_cast<const void *>(context->Eip);
    t.in_library = in_tenreal(t.address);
    // The context keeps the unit's state at the trap; the filter (and what
    // follows) gets a fresh unit, as a signal handler does on Linux, so that
    // the pending exception cannot trap again.
    asm volatile("fninit" : : : "memory");
    if (r->filter && r->filter(&t, r->fctx) == 0) return ExceptionContinueSearch;
    *r->trap = t;
    unwind_to(&r->record, rec);
    __builtin_longjmp(r->jump, 1);
}

}  // namespace

extern "C" int tenreal_guard_run(tenreal_guard_body body, void *ctx, tenreal_guard_filter filter, void *fctx, tenreal_guard_trap *trap) {
    Region r;
    r.filter = filter;
    r.fctx = fctx;
    r.trap = trap;
    r.record.handler = reinterpret_cast<void *>(&on_exception);
    r.record.next = chain_head();
    Region *region = &r;
    if (__builtin_setjmp(region->jump) != 0) {
        // Back from the handler: the unwind left our record at the head.
        asm volatile("fninit" : : : "memory");
        set_chain_head(region->record.next);
        return 1;
    }
    // The region ends however the body leaves it, a C++ exception included
    // (which unwinds without the system's handler chain), so that a later
    // fault never reaches a record whose frame is gone.
    struct Enter {
        Region *region;
        explicit Enter(Region *reg) : region(reg) { set_chain_head(&reg->record); }
        ~Enter() { set_chain_head(region->record.next); }
    } enter(region);
    body(ctx);
    return 0;
}

extern "C" int tenreal_guard_trap_in_module_of(const tenreal_guard_trap *trap, const void *symbol) {
    const DWORD how = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    HMODULE a = nullptr, b = nullptr;
    if (!GetModuleHandleExA(how, static_cast<LPCSTR>(trap->address), &a) ||
        !GetModuleHandleExA(how, static_cast<LPCSTR>(symbol), &b))
        return 0;
    return a == b;
}
