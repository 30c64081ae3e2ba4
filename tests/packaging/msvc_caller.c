// SPDX-License-Identifier: MIT
/*
 * A Windows program as an MSVC user writes it against the SDK: compiled by
 * clang in MSVC mode, linked by lld-link with tenreal.lib and nothing of a
 * C runtime (its entry point is its own, and it declares the few system
 * functions it calls).  It prints, one per line:
 *   1 + 2^-63 at 64-bit precision, as "SSSS MMMMMMMMMMMMMMMM";
 *   the same at 53-bit precision;
 *   tenreal_comp(e, pi);
 *   whether GetProcAddress finds _tenreal_add@8 and tnr_const_pi in the
 *   loaded tenreal.dll at the addresses the import library bound, and the
 *   sum 1 + 1 through the looked-up function.
 */
#include "tenreal.h"

typedef void *HANDLE;
__declspec(dllimport) HANDLE __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(HANDLE file, const void *data, unsigned long size,
                                              unsigned long *written, void *overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);
__declspec(dllimport) HANDLE __stdcall GetModuleHandleA(const char *name);
__declspec(dllimport) void *__stdcall GetProcAddress(HANDLE module, const char *name);

static char out[512];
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

static void put_value(const Ext80 *x) {
    unsigned long long sig = 0;
    for (int i = 7; i >= 0; --i) sig = sig << 8 | x->b[i];
    put_hex((unsigned)x->b[8] | (unsigned)x->b[9] << 8, 4);
    put(" ");
    put_hex(sig, 16);
    put("\n");
}

void __stdcall start(void) {
    Ext80 r;
    uint32_t saved = tenreal_storecw();
    tenreal_loadcw(0x033F);
    put_value(tenreal_eadd(&tnr_const_1, &tnr_const_epsilon, &r));
    tenreal_loadcw(0x023F);
    put_value(tenreal_eadd(&tnr_const_1, &tnr_const_epsilon, &r));
    tenreal_loadcw(saved);
    put(tenreal_comp(&tnr_const_e, &tnr_const_pi) == -1 ? "-1\n" : "not -1\n");

    HANDLE dll = GetModuleHandleA("tenreal.dll");
    typedef Ext80 *(__stdcall * add_fn)(Ext80 *, const Ext80 *);
    add_fn add = (add_fn)GetProcAddress(dll, "_tenreal_add@8");
    const Ext80 *pi = (const Ext80 *)GetProcAddress(dll, "tnr_const_pi");
    int same = add == &tenreal_add && pi == &tnr_const_pi;
    put(same ? "lookup matches import\n" : "lookup differs from import\n");
    if (add) {
        Ext80 two = tnr_const_1;
        put_value(add(&two, &tnr_const_1));
    }
    unsigned long written;
    WriteFile(GetStdHandle((unsigned long)-11), out, used, &written, 0);
    ExitProcess(same ? 0 : 1);
}
