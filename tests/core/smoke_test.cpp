/*
 * Adds 1 to itself with tenreal_eadd and expects exactly the library's constant for 2.
 */
#include "fpu_test.h"
using CoreSmoke = FpuTest;
TEST_F(CoreSmoke, OnePlusOne) {
    Ext80 r;
    tenreal_eadd(&tnr_const_1, &tnr_const_1, &r);
    EXPECT_EQ(r, tnr_const_2);
}
