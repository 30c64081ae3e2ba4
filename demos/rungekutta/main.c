// SPDX-License-Identifier: MIT
#include "rungekutta.h"

int main(void) { return rungekutta_main(); }
