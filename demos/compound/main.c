// SPDX-License-Identifier: MIT
#include "compound.h"

#ifdef _WIN32
// Passes the start-up arguments on to compound_main; outside Windows they are nulls and zero.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    return compound_main(instance, previous, command_line, show);
}
#else
int main(void) { return compound_main(NULL, NULL, NULL, 0); }
#endif
