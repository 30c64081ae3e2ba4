// SPDX-License-Identifier: MIT
// Guarded regions on Linux: a SIGFPE handler with sigsetjmp/siglongjmp.
//
// The handler reads the unit's status and control words from the signal
// context, consults the innermost region's filter there, and either jumps to
// the region (handler runs) or passes the trap outwards.  With no region
// willing to take it, the previous disposition of SIGFPE is put back and the
// faulting instruction is re-run, so the process gets the default fault.
#include <dlfcn.h>
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <cstring>
#include <mutex>

#include "guard.h"
#include "guard_trap.h"

namespace {

struct Region {
    sigjmp_buf jump;
    guard_filter filter;
    void *fctx;
    GuardTrap *trap;
    Region *outer;
};

thread_local Region *innermost = nullptr;

struct sigaction previous_action;
std::mutex install_lock;

bool is_float_fault(const siginfo_t *info) {
    switch (info->si_code) {
    case FPE_FLTDIV:
    case FPE_FLTOVF:
    case FPE_FLTUND:
    case FPE_FLTRES:
    case FPE_FLTINV:
    case FPE_FLTSUB:
        return true;
    default:
        return false;
    }
}

void give_up() {
    // Re-run the faulting instruction under the previous disposition.
    sigaction(SIGFPE, &previous_action, nullptr);
}

void on_sigfpe(int sig, siginfo_t *info, void *uctx) {
    auto *uc = static_cast<ucontext_t *>(uctx);
    if (!is_float_fault(info) || !innermost) {
        give_up();
        return;
    }
    GuardTrap t{};
#if defined(__x86_64__)
    const auto *fp = uc->uc_mcontext.fpregs;
    guard_detail::describe_trap(&t, fp->swd, fp->cwd);
    t.address = reinterpret_cast<const void *>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    const auto *fp = uc->uc_mcontext.fpregs;
    guard_detail::describe_trap(&t, static_cast<uint16_t>(fp->sw), static_cast<uint16_t>(fp->cw));
    t.address = reinterpret_cast<const void *>(uc->uc_mcontext.gregs[REG_EIP]);
#endif
    (void)sig;
    for (Region *r = innermost; r; r = r->outer) {
        if (r->filter && r->filter(&t, r->fctx) == 0) continue;
        *r->trap = t;
        innermost = r->outer;
        siglongjmp(r->jump, 1);
    }
    give_up();
}

// Puts our handler in place unless it already is (a trap that no region
// took restores the previous one).
void install() {
    std::lock_guard<std::mutex> hold(install_lock);
    struct sigaction current;
    sigaction(SIGFPE, nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == on_sigfpe) return;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = on_sigfpe;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGFPE, &sa, &previous_action);
}

}  // namespace

extern "C" int guard_run(guard_body body, void *ctx, guard_filter filter, void *fctx, GuardTrap *trap) {
    install();
    Region r;
    r.filter = filter;
    r.fctx = fctx;
    r.trap = trap;
    r.outer = innermost;
    if (sigsetjmp(r.jump, 1) != 0) {
        // innermost was set to r.outer by the handler before the jump.
        asm volatile("fninit" : : : "memory");
        return 1;
    }
    // The region ends however the body leaves it, an exception included, so
    // that a later trap never jumps into a frame that is gone.
    struct Enter {
        Region *region;
        explicit Enter(Region *reg) : region(reg) { innermost = reg; }
        ~Enter() { innermost = region->outer; }
    } enter(&r);
    body(ctx);
    return 0;
}

extern "C" int guard_trap_in_module_of(const GuardTrap *trap, const void *symbol) {
    Dl_info a, b;
    if (!dladdr(trap->address, &a) || !dladdr(symbol, &b)) return 0;
    return a.dli_fbase == b.dli_fbase;
}
