// SPDX-License-Identifier: MIT
/* A first look at tenreal: 64-bit versus 53-bit precision control. */
#include <stdio.h>
#include <string.h>

#include "tenreal.h"

static void show(const char *label, const Ext80 *x) {
    unsigned long long sig;
    unsigned se;
    memcpy(&sig, x->b, 8);
    se = (unsigned)x->b[8] | ((unsigned)x->b[9] << 8);
    printf("%-44s %04X %016llX\n", label, se, sig);
}

int main(void) {
    /* the nearest double-extended value of e */
    static const Ext80 e_nearest = {{0x9B, 0x4A, 0xBB, 0xA2, 0x58, 0x54, 0xF8, 0xAD, 0x00, 0x40}};
    Ext80 r;
    uint32_t saved = tenreal_storecw();

    tenreal_loadcw(0x033F); /* 64-bit precision */
    show("1 + epsilon, 64-bit precision:", tenreal_eadd(&tnr_const_1, &tnr_const_epsilon, &r));
    tenreal_loadcw(0x023F); /* 53-bit precision */
    show("1 + epsilon, 53-bit precision:", tenreal_eadd(&tnr_const_1, &tnr_const_epsilon, &r));
    tenreal_loadcw(saved);

    printf("%-44s %d\n", "comp(tnr_const_e, nearest e):", (int)tenreal_comp(&tnr_const_e, &e_nearest));
    show("pi:", &tnr_const_pi);
    return 0;
}
