// SPDX-License-Identifier: MIT
#include "fpu_test.h"

#include <cstdio>

namespace tt {

// Sign and exponent first, then significand: 1.0 gives 3FFF:8000000000000000.
std::string hex(const Ext80 &e) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04X:%016llX", se_of(e), static_cast<unsigned long long>(sig_of(e)));
    return buf;
}

uint16_t fpu_tags() {
    unsigned char env[28];
    // Storing the environment also masks all exceptions, so it is loaded back to restore the
    // control word.
    asm volatile("fnstenv %0\n\tfldenv %0" : "+m"(env) : : "memory");
    uint16_t t;
    std::memcpy(&t, env + 8, 2);
    return t;
}

}  // namespace tt
