// SPDX-License-Identifier: MIT
// The open pane, the pen, the trace and the automatic close.
#include "pane_core.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gpane.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <mutex>
#include <unistd.h>
#endif

namespace gpane {
namespace {

#if defined(_WIN32)
// A critical section that is usable from the first call on: the DLL may be
// entered from any thread, and static constructors of a DLL run under the
// loader lock, so it is set up on first use.
INIT_ONCE lock_once = INIT_ONCE_STATIC_INIT;
CRITICAL_SECTION pane_lock;
BOOL CALLBACK init_lock(PINIT_ONCE, PVOID, PVOID *) {
    InitializeCriticalSection(&pane_lock);
    return TRUE;
}
void do_lock() {
    InitOnceExecuteOnce(&lock_once, init_lock, nullptr, nullptr);
    EnterCriticalSection(&pane_lock);
}
void do_unlock() { LeaveCriticalSection(&pane_lock); }
#else
std::mutex pane_lock;
void do_lock() { pane_lock.lock(); }
void do_unlock() { pane_lock.unlock(); }
#endif

struct Pane {
    Surface *surface = nullptr;
    std::FILE *trace = nullptr;
    int64_t close_after = -1;
    int64_t calls = 0;
    int32_t x = 0, y = 0;
    uint32_t colour = 0;
};

Pane pane;  // guarded by pane_lock; surface null when no pane is open

std::string environment(const char *name) {
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Counts a drawing call and closes the pane after the configured number.
void counted() {
    ++pane.calls;
    if (pane.close_after >= 0 && pane.calls == pane.close_after) pane.surface->close();
}

}  // namespace

Settings settings_from_environment() {
    Settings s;
    s.output = environment("GPANE_OUTPUT");
    s.trace = environment("GPANE_TRACE");
    std::string n = environment("GPANE_CLOSE_AFTER");
    if (!n.empty()) {
        char *end = nullptr;
        errno = 0;
        long long v = std::strtoll(n.c_str(), &end, 10);
        if (errno == 0 && end && *end == '\0' && v >= 0)
            s.close_after = v;
        else
            std::fprintf(stderr, "gpane: GPANE_CLOSE_AFTER=%s is not a count; ignored\n", n.c_str());
    }
    return s;
}

bool open(Surface *surface, const Settings &settings) {
    Held hold;
    if (pane.surface) return false;
    pane = Pane{};
    pane.surface = surface;
    pane.close_after = settings.close_after;
    if (!settings.trace.empty()) {
        pane.trace = std::fopen(settings.trace.c_str(), "wb");  // the same bytes on every system
        if (!pane.trace)
            std::fprintf(stderr, "gpane: cannot write the trace %s: %s\n", settings.trace.c_str(),
                         std::strerror(errno));
    }
    return true;
}

void close() {
    Held hold;
    if (pane.trace) std::fclose(pane.trace);
    pane = Pane{};
}

void lock() { do_lock(); }
void unlock() { do_unlock(); }

void note_default_output(const std::string &path) {
    std::string where = path;
#if defined(_WIN32)
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    if (n > 0 && n < MAX_PATH) where = full;
#else
    if (!path.empty() && path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) where = std::string(cwd) + "/" + path;
    }
#endif
    std::fprintf(stderr, "gpane: no display; the picture is in %s\n", where.c_str());
}

}  // namespace gpane

using gpane::pane;

extern "C" GPANE_API int32_t GPANE_CALL gpn_MoveTo(int32_t x, int32_t y) {
    gpane::Held hold;
    if (!pane.surface) return 0;
    pane.x = x;
    pane.y = y;
    if (pane.trace) std::fprintf(pane.trace, "move %" PRId32 " %" PRId32 "\n", x, y);
    gpane::counted();
    return 1;
}

extern "C" GPANE_API int32_t GPANE_CALL gpn_LineTo(int32_t x, int32_t y) {
    gpane::Held hold;
    if (!pane.surface) return 0;
    pane.surface->line(pane.x, pane.y, x, y, pane.colour);
    pane.x = x;
    pane.y = y;
    if (pane.trace) std::fprintf(pane.trace, "line %" PRId32 " %" PRId32 "\n", x, y);
    pane.surface->touched();
    gpane::counted();
    return 1;
}

extern "C" GPANE_API int32_t GPANE_CALL gpn_ChangePen(uint32_t colour) {
    gpane::Held hold;
    if (!pane.surface) return 0;
    pane.colour = colour;
    if (pane.trace) std::fprintf(pane.trace, "pen 0x%06" PRIX32 "\n", colour);
    gpane::counted();
    return 1;
}
