// SPDX-License-Identifier: MIT
// A stand-in for tenreal_cr's header, for the C++ part's test where the
// tree has no tenreal_cr: a small list of functions of the real header's
// shapes, defined by the test itself.
#ifndef TENREAL_CR_H
#define TENREAL_CR_H

#include "tenreal.h"

#ifdef __cplusplus
extern "C" {
#endif
Ext80 *TENREAL_CALL tenreal_cr_exp(const Ext80 *x, Ext80 *dst);
Ext80 *TENREAL_CALL tenreal_cr_log2(const Ext80 *x, Ext80 *dst);
Ext80 *TENREAL_CALL tenreal_cr_pow(const Ext80 *x, const Ext80 *y, Ext80 *dst);
Ext80 *TENREAL_CALL tenreal_cr_atan2(const Ext80 *y, const Ext80 *x, Ext80 *dst);
void TENREAL_CALL tenreal_cr_sincos(const Ext80 *x, Ext80 *sin_dst, Ext80 *cos_dst);
#ifdef __cplusplus
}
#endif

#define TENREAL_CR_UNARY(X) X(exp) X(log2)
#define TENREAL_CR_BINARY(X) X(pow) X(atan2)

#endif
