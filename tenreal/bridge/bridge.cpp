// SPDX-License-Identifier: MIT
// The text bridge: conversions between Ext80 values and text are done by the
// companion library numtext, loaded by file name on first use.
//
// The loader is a thin layer over the platform's dynamic loading; the file
// name carries no path, so the platform's search rules apply (libtenreal has
// a run path of its own folder, so a companion installed beside it is found).
#include "bridge/bridge.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tnr {

NumtextState numtext_state = {nullptr, nullptr, nullptr, nullptr};

namespace {

#if defined(_WIN32)
constexpr const char kCompanionFile[] = "numtext.dll";
void *module_open() { return reinterpret_cast<void *>(LoadLibraryA(kCompanionFile)); }
void *module_symbol(void *m, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(m), name));
}
// FreeLibrary's own result: not 0 on success.
int32_t module_close(void *m) { return FreeLibrary(static_cast<HMODULE>(m)) ? 1 : 0; }
#else
// The runtime file of the companion, by its soname: the development link
// libnumtext.so is not needed (nor used) at run time.
constexpr const char kCompanionFile[] = "libnumtext.so.1";
void *module_open() { return dlopen(kCompanionFile, RTLD_NOW | RTLD_LOCAL); }
void *module_symbol(void *m, const char *name) { return dlsym(m, name); }
// dlclose reports success as 0; the bridge reports it as 1, as a release
// that is "not 0 on success".
int32_t module_close(void *m) { return dlclose(m) == 0 ? 1 : 0; }
#endif

// The four names, in the order they are resolved.
constexpr const char *kNames[4] = {"___numtext_ldtoa", "___numtext_ldtoa_f", "___numtext_strtold",
                                   "___numtext_verinfo"};

template <class F>
F as_function(void *p) {
    F f;
    static_assert(sizeof f == sizeof p, "function and data addresses have one size");
    __builtin_memcpy(&f, &p, sizeof f);
    return f;
}

// The whole x87 state in the 108-byte layout of FSAVE.
struct X87State {
    unsigned char bytes[108];
};

}  // namespace

int numtext_load() {
    X87State saved;
    // Waiting save: a pending unmasked exception of the caller is delivered
    // here; the save leaves the unit initialised (0x037F, registers empty).
    asm volatile("fsave %0" : "=m"(saved) : : "memory");
    int result = 0;
    void *m = module_open();
    if (m) {
        void *addr[4];
        bool all = true;
        for (int i = 0; i < 4; ++i) {
            addr[i] = module_symbol(m, kNames[i]);
            all = all && addr[i] != nullptr;
        }
        if (!all) {
            module_close(m);
        } else {
            numtext_state.module = m;
            numtext_state.ldtoa = as_function<numtext_ldtoa_fn>(addr[0]);
            numtext_state.ldtoa_f = as_function<numtext_ldtoa_f_fn>(addr[1]);
            numtext_state.strtold = as_function<numtext_strtold_fn>(addr[2]);
            char buffer[128];
            numtext_state.ldtoa(&tnr_const_0, buffer);
            numtext_state.ldtoa_f(&tnr_const_0, "%LG", 3, buffer, 128);
            numtext_state.strtold("1.1", nullptr, reinterpret_cast<Ext80 *>(buffer));
            result = 1;
        }
    }
    // Whatever loading and the warm-ups did to the unit is undone.  Flags
    // they left are cleared first so that the restore, a waiting
    // instruction, cannot trap on them.
    asm volatile(
        "fnclex\n\t"
        "frstor %0"
        :
        : "m"(saved)
        : "memory");
    return result;
}

int32_t numtext_probe_version() {
    void *m = module_open();
    if (!m) return TENREAL_NUMTEXT_MISSING;
    int32_t version = TENREAL_NUMTEXT_MISSING;
    if (module_symbol(m, kNames[0]) && module_symbol(m, kNames[1]) && module_symbol(m, kNames[2])) {
        if (void *v = module_symbol(m, kNames[3])) version = as_function<numtext_verinfo_fn>(v)();
    }
    module_close(m);
    return version;
}

}  // namespace tnr

using namespace tnr;

extern "C" {

int32_t TENREAL_CALL tenreal_numtext_init(void) {
    if (numtext_state.module) return 1;
    return numtext_load();
}

int32_t TENREAL_CALL tenreal_numtext_term(void) {
    if (!numtext_state.module) return 0;
    X87State saved;
    asm volatile(
        "fnclex\n\t"
        "fsave %0"
        : "=m"(saved)
        :
        : "memory");
    const int32_t released = module_close(numtext_state.module);
    numtext_state = {nullptr, nullptr, nullptr, nullptr};
    asm volatile("frstor %0" : : "m"(saved) : "memory");
    return released;
}

int32_t TENREAL_CALL tenreal_numtext_ldtoa(const Ext80 *value, char *buffer) {
    if (!numtext_state.module && !numtext_load()) return TENREAL_NUMTEXT_MISSING;
    return numtext_state.ldtoa(value, buffer);
}

int32_t TENREAL_CALL tenreal_numtext_ldtoa_f(const Ext80 *value, const char *format, int32_t n, char *buffer,
                                             int32_t size) {
    if (!numtext_state.module && !numtext_load()) return TENREAL_NUMTEXT_MISSING;
    return numtext_state.ldtoa_f(value, format, n, buffer, size);
}

int32_t TENREAL_CALL tenreal_numtext_strtold(const char *text, char **end, Ext80 *dst) {
    if (!numtext_state.module && !numtext_load()) return TENREAL_NUMTEXT_MISSING;
    return numtext_state.strtold(text, end, dst);
}

int32_t TENREAL_CALL tenreal_get_version(int32_t *out) {
    const int32_t companion = numtext_probe_version();
    if (out) {
        out[0] = TENREAL_VERSION_WORD;
        out[1] = companion;
    }
    return companion;
}

}  // extern "C"
