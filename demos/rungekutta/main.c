#include "rungekutta.h"

int main(void) { return rungekutta_main(); }
