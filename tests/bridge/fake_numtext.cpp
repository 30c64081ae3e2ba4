// SPDX-License-Identifier: MIT
// A stand-in for the companion text library that reports every call, with
// the x87 state it was called on, to the test program.  Its third call after
// loading (the last warm-up) leaves the unit disturbed: another control word
// with zero-divide unmasked and pending, and two registers in use.
// Built without ___numtext_verinfo when FAKE_WITHOUT_VERINFO is defined.
#include <cstring>

#include "fake_record.h"

#if defined(_WIN32)
#include <windows.h>
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#include <dlfcn.h>
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
#if defined(__i386__)
#define FAKE_CALL __attribute__((cdecl))
#else
#define FAKE_CALL
#endif

namespace {

int calls = 0;

FakeRecorder recorder() {
#if defined(_WIN32)
    FARPROC p = GetProcAddress(GetModuleHandleA(nullptr), FAKE_RECORDER_NAME);
#else
    void *p = dlsym(RTLD_DEFAULT, FAKE_RECORDER_NAME);
#endif
    FakeRecorder r;
    std::memcpy(&r, &p, sizeof r);
    return r;
}

void record(FakeCall &c, const char *name) {
    std::strncpy(c.name, name, sizeof c.name - 1);
    c.index = ++calls;
    unsigned char env[28];
    asm volatile(
        "fnstenv %0\n\t"
        "fldenv %0"
        : "+m"(env)
        :
        : "memory");
    std::memcpy(&c.control, env, 2);
    std::memcpy(&c.status, env + 4, 2);
    std::memcpy(&c.tags, env + 8, 2);
    if (FakeRecorder r = recorder()) r(&c);
}

void copy_text(FakeCall &c, const char *s) {
    if (s) std::strncpy(c.text, s, sizeof c.text - 1);
}

void disturb_unit() {
    const uint16_t cw = 0x0C7B;  // toward zero, zero divide unmasked
    asm volatile(
        "fldz\n\t"
        "fld1\n\t"
        "fdiv %%st(1), %%st\n\t"  // 1/0 under the masked word: ZE set
        "fldcw %0"                // now unmasked and pending; nothing waits here
        :
        : "m"(cw)
        : "memory");
}

}  // namespace

FAKE_EXPORT int32_t FAKE_CALL ___numtext_ldtoa(const void *value, char *buffer) {
    FakeCall c{};
    c.value = value;
    c.dst = buffer;
    record(c, "ldtoa");
    std::strcpy(buffer, "fake");
    if (calls == 3) disturb_unit();
    return kFakeLdtoaResult;
}

FAKE_EXPORT int32_t FAKE_CALL ___numtext_ldtoa_f(const void *value, const char *format, int32_t n, char *buffer,
                                                 int32_t size) {
    FakeCall c{};
    c.value = value;
    c.format = format;
    copy_text(c, format);
    c.n = n;
    c.size = size;
    c.dst = buffer;
    record(c, "ldtoa_f");
    if (size > 0) buffer[0] = '\0';
    if (calls == 3) disturb_unit();
    return kFakeLdtoaFResult;
}

FAKE_EXPORT int32_t FAKE_CALL ___numtext_strtold(const char *text, char **end, void *dst) {
    FakeCall c{};
    c.value = text;
    copy_text(c, text);
    c.dst = dst;
    c.end_null = end == nullptr;
    record(c, "strtold");
    if (end) *end = const_cast<char *>(text) + 1;
    std::memset(dst, 0x5A, 10);
    if (calls == 3) disturb_unit();
    return kFakeStrtoldResult;
}

#if !defined(FAKE_WITHOUT_VERINFO)
FAKE_EXPORT int32_t FAKE_CALL ___numtext_verinfo(void) {
    FakeCall c{};
    record(c, "verinfo");
    return kFakeVersion;
}
#endif
