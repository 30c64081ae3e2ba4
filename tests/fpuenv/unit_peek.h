// SPDX-License-Identifier: MIT
// Reading and shaping the unit's whole state directly, so that the register
// stack and state image tests do not depend on the library to inspect it.
#pragma once

#include <cstdint>
#include <cstring>

#include "tenreal.h"

namespace peek {

// The 108-byte save area: environment (control 0-1, status 4-5, tags 8-9 in
// physical order, pointers 12-27) and ST(0)..ST(7) from byte 28.
struct Area {
    uint8_t b[108];
    uint16_t word(int at) const {
        uint16_t w;
        std::memcpy(&w, b + at, 2);
        return w;
    }
    void set_word(int at, uint16_t w) { std::memcpy(b + at, &w, 2); }
    uint16_t control() const { return word(0); }
    uint16_t status() const { return word(4); }
    uint16_t tags() const { return word(8); }
    unsigned top() const { return (status() >> 11) & 7; }
    Ext80 st(int i) const {
        Ext80 e;
        std::memcpy(e.b, b + 28 + 10 * i, 10);
        return e;
    }
    // Equal words and registers.  The pointer fields (bytes 12-27) are left
    // out: the platform may rewrite them when it switches the thread out and
    // back (this machine's unit saves them only while an exception is
    // pending), so they are compared only where a test needs them.
    bool operator==(const Area &o) const {
        return std::memcmp(b, o.b, 12) == 0 && std::memcmp(b + 28, o.b + 28, 80) == 0;
    }
    bool same_pointers(const Area &o) const { return std::memcmp(b + 12, o.b + 12, 16) == 0; }
};

// The state without changing it (the save initialises the unit, so the
// restore cannot meet a pending exception).
inline Area state() {
    Area a;
    asm volatile("fnsave %0\n\tfrstor %0" : "=m"(a.b) : : "memory");
    return a;
}

// Loads a whole state (FRSTOR; a pending exception in it waits for the
// next waiting instruction).  Only call with nothing pending in the unit.
inline void load(const Area &a) { asm volatile("frstor %0" : : "m"(a.b) : "memory"); }

// Status word replaced without waiting, via the environment.
inline void set_status(uint16_t sw) {
    uint8_t env[28];
    asm volatile("fnstenv %0" : "=m"(env));
    std::memcpy(env + 4, &sw, 2);
    asm volatile("fldenv %0" : : "m"(env) : "memory");
}

inline void push(const Ext80 &e) { asm volatile("fldt %0" : : "m"(e) : "memory"); }
inline Ext80 pop() {
    Ext80 e;
    asm volatile("fstpt %0" : "=m"(e) : : "memory");
    return e;
}

}  // namespace peek
