/* SPDX-License-Identifier: MIT */
/* A user's C program with the installed tenreal_cr: e^1 correctly rounded
 * at each precision of the control word (to nearest, every exception
 * masked), printed as "SSSS MMMMMMMMMMMMMMMM", and whether only the
 * precision flag was raised.  It needs nothing of tenreal's library, only
 * its header for Ext80. */
#include <stdio.h>
#include <string.h>

#include "tenreal_cr.h"

static void set_control(unsigned short cw) { __asm__ volatile("fninit\n\tfldcw %0" : : "m"(cw)); }
static unsigned short flags(void) {
    unsigned short sw;
    __asm__ volatile("fnstsw %0" : "=a"(sw));
    return sw & 0x3F;
}

int main(void) {
    static const unsigned short controls[3] = {0x037F, 0x027F, 0x007F};
    Ext80 one, r;
    const unsigned long long sig1 = 0x8000000000000000ull;
    const unsigned short se1 = 0x3FFF;
    int ok = 1;
    memcpy(one.b, &sig1, 8);
    memcpy(one.b + 8, &se1, 2);
    for (int i = 0; i < 3; ++i) {
        unsigned long long sig;
        unsigned short se;
        set_control(controls[i]);
        tenreal_cr_exp(&one, &r);
        ok = ok && flags() == 0x20;
        memcpy(&sig, r.b, 8);
        memcpy(&se, r.b + 8, 2);
        printf("%04X %016llX\n", se, sig);
    }
    set_control(0x037F);
    printf("flags %s\n", ok ? "PE only" : "wrong");
    return ok ? 0 : 1;
}
