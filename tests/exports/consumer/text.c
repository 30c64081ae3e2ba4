// SPDX-License-Identifier: MIT
/* Reads and writes a number through the text bridge and prints the result. */
#include <stdio.h>

#include "tenreal.h"

int main(void) {
    Ext80 v;
    char *end, buf[32];
    if (tenreal_numtext_strtold("0.1", &end, &v) != 0 || *end) return 1;
    tenreal_numtext_ldtoa(&v, buf);
    printf("%s\n", buf);
    return tenreal_numtext_term() == 1 ? 0 : 1;
}
