/* SPDX-License-Identifier: MIT */
/* A user's C program with the installed guard library: a division by zero
 * under unmasked traps is reported, and the program goes on. */
#include <stdio.h>

#include "tenreal.h"
#include "tenreal_guard.h"

static void divide_by_zero(void *ctx) {
    Ext80 *r = (Ext80 *)ctx;
    tenreal_loadcw(TENREAL_CW_TRAPS);
    tenreal_ediv(&tnr_const_1, &tnr_const_0, r);
}

int main(void) {
    Ext80 r = tnr_const_5;
    tenreal_guard_trap trap;
    const uint32_t saved = tenreal_storecw();
    const int trapped = tenreal_guard_run(divide_by_zero, &r, NULL, NULL, &trap);
    tenreal_loadcw(saved);
    printf("trapped %d causes %u in library %d\n", trapped, (unsigned)trap.causes, (int)trap.in_library);
    return trapped == 1 && trap.causes == TENREAL_GUARD_ZERODIVIDE && trap.in_library == 1 ? 0 : 1;
}
