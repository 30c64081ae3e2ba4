// SPDX-License-Identifier: MIT
/*
 * A Windows program as an MSVC user writes it against the SDK's
 * tenreal_cr: compiled by clang in MSVC mode, linked by lld-link with
 * tenreal_cr.lib and no C runtime.  It prints e^1, correctly rounded at
 * 64-bit precision, as "SSSS MMMMMMMMMMMMMMMM", and whether
 * GetProcAddress finds _tenreal_cr_exp@8 at the address the import library
 * bound.
 */
#include "tenreal_cr.h"

typedef void *HANDLE;
__declspec(dllimport) HANDLE __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(HANDLE file, const void *data, unsigned long size,
                                              unsigned long *written, void *overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);
__declspec(dllimport) HANDLE __stdcall GetModuleHandleA(const char *name);
__declspec(dllimport) void *__stdcall GetProcAddress(HANDLE module, const char *name);

static char out[128];
static unsigned used;

static void put(const char *s) {
    while (*s && used < sizeof out) out[used++] = *s++;
}

static void put_hex(unsigned long long v, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    char text[17];
    text[digits] = 0;
    for (int i = digits - 1; i >= 0; --i, v >>= 4) text[i] = hex[v & 15];
    put(text);
}

void __stdcall start(void) {
    Ext80 one, r;
    for (int i = 0; i < 8; ++i) one.b[i] = 0;
    one.b[7] = 0x80;
    one.b[8] = 0xFF;
    one.b[9] = 0x3F;
    const unsigned short cw = 0x037F;
    __asm__ volatile("fninit\n\tfldcw %0" : : "m"(cw));
    tenreal_cr_exp(&one, &r);
    unsigned long long sig = 0;
    for (int i = 7; i >= 0; --i) sig = sig << 8 | r.b[i];
    put_hex((unsigned)r.b[8] | (unsigned)r.b[9] << 8, 4);
    put(" ");
    put_hex(sig, 16);
    put("\n");
    HANDLE dll = GetModuleHandleA("tenreal_cr.dll");
    int same = GetProcAddress(dll, "_tenreal_cr_exp@8") == (void *)&tenreal_cr_exp;
    put(same ? "lookup matches import\n" : "lookup differs from import\n");
    unsigned long written;
    WriteFile(GetStdHandle((unsigned long)-11), out, used, &written, 0);
    ExitProcess(same ? 0 : 1);
}
