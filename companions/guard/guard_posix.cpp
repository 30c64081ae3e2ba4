// SPDX-License-Identifier: MIT
// Guarded regions on Linux: a SIGFPE handler with sigsetjmp/siglongjmp.
//
// The handler reads the unit's status and control words from the signal
// context, consults the innermost region's filter there, and either jumps to
// the region (handler runs) or passes the trap outwards.  With no region
// willing to take it, the previous disposition of SIGFPE is put back and the
// faulting instruction is re-run, so the process gets the default fault.
#include <dlfcn.h>
#include <link.h>
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "tenreal_guard.h"
#include "guard_trap.h"

namespace {

struct Region {
    sigjmp_buf jump;
    tenreal_guard_filter filter;
    void *fctx;
    tenreal_guard_trap *trap;
    Region *outer;
};

thread_local Region *innermost = nullptr;

struct sigaction previous_action;
std::mutex install_lock;

// The loaded tenreal library's segments, looked up outside the handler
// (the handler only compares addresses, which is safe in a signal handler).
struct Segment {
    uintptr_t begin, end;
};
Segment tenreal_segments[8];
std::atomic<int> tenreal_segment_count{-1};  // -1: not found yet

int collect_segments(dl_phdr_info *info, size_t, void *data) {
    if (info->dlpi_addr != *static_cast<ElfW(Addr) *>(data)) return 0;
    int n = 0;
    for (int i = 0; i < info->dlpi_phnum && n < 8; ++i) {
        const auto &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        tenreal_segments[n].begin = info->dlpi_addr + ph.p_vaddr;
        tenreal_segments[n].end = tenreal_segments[n].begin + ph.p_memsz;
        ++n;
    }
    return n;
}

void find_tenreal() {
    if (tenreal_segment_count.load(std::memory_order_acquire) >= 0) return;
    void *handle = dlopen("libtenreal.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return;
    link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map) {
        ElfW(Addr) base = map->l_addr;
        const int n = dl_iterate_phdr(collect_segments, &base);
        tenreal_segment_count.store(n, std::memory_order_release);
    }
    dlclose(handle);
}

int in_tenreal(const void *address) {
    const auto a = reinterpret_cast<uintptr_t>(address);
    const int n = tenreal_segment_count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (a >= tenreal_segments[i].begin && a < tenreal_segments[i].end) return 1;
    return 0;
}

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
    tenreal_guard_trap t{};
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
    t.in_library = in_tenreal(t.address);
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
    find_tenreal();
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

extern "C" int tenreal_guard_run(tenreal_guard_body body, void *ctx, tenreal_guard_filter filter, void *fctx, tenreal_guard_trap *trap) {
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

extern "C" int tenreal_guard_trap_in_module_of(const tenreal_guard_trap *trap, const void *symbol) {
    Dl_info a, b;
    if (!dladdr(trap->address, &a) || !dladdr(symbol, &b)) return 0;
    return a.dli_fbase == b.dli_fbase;
}
