// SPDX-License-Identifier: MIT
// Remainders: the x87 partial remainder repeated until it reports the
// reduction complete (C2 clear).  One pass lowers the exponent difference of
// dividend and divisor by at most 63, so a huge dividend takes several.
//
// FPREM truncates the quotient (the remainder has the dividend's sign and is
// smaller than the divisor in magnitude); FPREM1 rounds it to nearest, ties
// to even (the remainder lies within half a divisor of zero).  The quotient
// bits the unit leaves in C0, C1 and C3 are not reported.
#include "core/x87.h"

using namespace tnr;

namespace {

constexpr Ext80 kTen = {{0, 0, 0, 0, 0, 0, 0, 0xA0, 0x02, 0x40}};

enum class Quotient { truncated, nearest };

template <Quotient Q>
void remainder(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    long double r, d;
    asm volatile(
        "fldt %2\n\t"
        "fldt %3"
        : "=t"(r), "=u"(d)
        : "m"(*b), "m"(*a));
    uint16_t sw;
    do {
        if constexpr (Q == Quotient::truncated) {
            asm volatile(
                "fprem\n\t"
                "fnstsw %0"
                : "=a"(sw), "+t"(r)
                : "u"(d));
        } else {
            asm volatile(
                "fprem1\n\t"
                "fnstsw %0"
                : "=a"(sw), "+t"(r)
                : "u"(d));
        }
    } while (sw & TENREAL_SW_C2);
    asm volatile("fstpt %0" : "=m"(*dst) : "t"(r) : "st");
    asm volatile("fstp %%st(0)" : : "t"(d) : "st");
}

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_fmod(Ext80 *a, const Ext80 *b) {
    remainder<Quotient::truncated>(a, b, a);
    return a;
}

Ext80 *TENREAL_CALL tenreal_fmod_ieee(Ext80 *a, const Ext80 *b) {
    remainder<Quotient::nearest>(a, b, a);
    return a;
}

Ext80 *TENREAL_CALL tenreal_fmod10(Ext80 *a) {
    remainder<Quotient::truncated>(a, &kTen, a);
    return a;
}

Ext80 *TENREAL_CALL tenreal_fmod10_ieee(Ext80 *a) {
    remainder<Quotient::nearest>(a, &kTen, a);
    return a;
}

Ext80 *TENREAL_CALL tenreal_efmod(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    remainder<Quotient::truncated>(a, b, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_efmod_ieee(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    remainder<Quotient::nearest>(a, b, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_efmod10(const Ext80 *a, Ext80 *dst) {
    remainder<Quotient::truncated>(a, &kTen, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_efmod10_ieee(const Ext80 *a, Ext80 *dst) {
    remainder<Quotient::nearest>(a, &kTen, dst);
    return dst;
}

}  // extern "C"
