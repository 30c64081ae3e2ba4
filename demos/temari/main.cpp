// SPDX-License-Identifier: MIT
#include "temari.h"

int main() { return temari_main(); }
