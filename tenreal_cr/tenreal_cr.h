// SPDX-License-Identifier: MIT
/*
 * tenreal_cr: correctly rounded elementary functions of x87 double-extended
 * values, under the caller's x87 control word.
 *
 * Values are tenreal's Ext80 (10 bytes: significand in bytes 0-7, bit 63
 * the explicit integer bit; sign and exponent biased by 16383 in bytes 8-9),
 * passed by address; each function writes its result into dst and returns
 * dst (tenreal_cr_sincos returns nothing).  Every operand is read before
 * anything is stored, so dst may be an operand.
 *
 * The contract, for every function, every operand and every control word:
 *  - The result is the exact mathematical value rounded once to the precision
 *    that the caller's precision control selects (24, 53 or 64 significant
 *    bits, with the 80-bit exponent range, as the unit's own arithmetic
 *    rounds under that control), in the direction of its rounding control.
 *    Below 2^-16382 the results are the denormals of that precision: the
 *    multiples of 2^(-16382 - (p - 1)) for a p-bit precision, as the unit
 *    delivers them.
 *  - The exception flags are exactly those of one x87 arithmetic instruction
 *    delivering that rounded result: precision (PE) if and only if the
 *    result is inexact; overflow (OE); underflow (UE) when the result is tiny
 *    after rounding, as the unit detects it, and inexact; zero divide (ZE)
 *    for an exact infinity from finite operands; invalid (IE) for a domain
 *    error, with the x87 indefinite (negative quiet NaN, significand
 *    0xC000000000000000) as the result.  A signalling NaN operand raises IE
 *    and comes back quieted; a quiet NaN comes back unchanged (of two NaN
 *    operands, the one the unit's addition picks); an unsupported encoding
 *    (unnormal, pseudo-zero, pseudo-infinity, pseudo-NaN) is treated as the
 *    unit's arithmetic treats it (IE, the indefinite).  A denormal operand
 *    raises the denormal-operand flag (DE) as an arithmetic instruction on it
 *    would, unless the result is a NaN.
 *  - An exception the control word leaves unmasked traps as that one
 *    instruction would: the trap arrives inside the call, before dst is
 *    written (an unmasked underflow traps on a tiny result even when it is
 *    exact, as the unit's does).  The instruction is the function's last
 *    step: a call that raises nothing runs with every exception unmasked.
 *  - Special values are those of C99 Annex F for long double (each
 *    function's comment lists them).
 *  - The caller's control word, the other flags, the register stack (call
 *    with it empty; it is empty after the call) and MXCSR are left as they
 *    were.  The functions keep no state: any number of threads may call
 *    them at once.
 *
 * How: each result is computed in integer arithmetic with a proven error
 * bound (the method and the bound are in the source of each function), and
 * rounded by one x87 addition, multiplication or division of exact operands
 * chosen so that the unit's single rounding of them is the rounding of the
 * exact value under any control word.  When the bound does not decide the
 * rounding, the function computes again, more accurately, until it does.
 *
 * On 32-bit x86 every function is callee-cleans-stack (stdcall; the Windows
 * DLL exports _name@N); on x86-64 the platform's own convention applies.
 * Link with -ltenreal_cr (pkg-config tenreal_cr, CMake tenreal::cr).
 */
#ifndef TENREAL_CR_H
#define TENREAL_CR_H

#include "tenreal.h"

/* The library's export marker: imports from tenreal_cr.dll on Windows
 * (whose exported names are fixed by its definition file), visibility
 * elsewhere. */
#if defined(_WIN32)
#if defined(TENREAL_CR_BUILDING)
#define TENREAL_CR_API /* the exported names are fixed by tenreal_cr.def */
#else
#define TENREAL_CR_API __declspec(dllimport)
#endif
#else
#define TENREAL_CR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- exponentials ---- */

/* Domain: every encoding.  Results: b^x (e^x - 1 for expm1) correctly
 * rounded; the flags they can raise are PE, OE (large x), UE (very negative
 * x; not expm1), DE (denormal x), IE (signalling NaN, unsupported
 * encoding).  Special values (C99 Annex F): b^(+-0) = 1 exactly, b^(+inf) =
 * +inf and b^(-inf) = +0, all without a flag; expm1(+-0) = +-0,
 * expm1(+inf) = +inf, expm1(-inf) = -1, without a flag.  Exact results
 * (2^n for integers n, 10^n for integers 0 <= n <= 27) raise PE only when
 * the caller's precision cannot hold them, and an exact power of two below
 * 2^-16382 raises UE only when UE is unmasked, as the unit's instructions
 * do.  Overflow is x > 11356.52 (exp, expm1), x >= 16384 (exp2),
 * x > 4932.07 (exp10) at 64-bit precision, rounding to nearest. */

/* e^x. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_exp(const Ext80 *x, Ext80 *dst);
/* 2^x. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_exp2(const Ext80 *x, Ext80 *dst);
/* 10^x. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_exp10(const Ext80 *x, Ext80 *dst);
/* e^x - 1, correctly rounded also for x near 0 (where it is about x). */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_expm1(const Ext80 *x, Ext80 *dst);

/* ---- logarithms ----
 * Domain x > 0 (log1p: x > -1).  log_b(+-0) = -inf and log1p(-1) = -inf
 * with ZE; x < 0 (log1p: x < -1) and -inf give the indefinite with IE;
 * log_b(+inf) = +inf; log_b(1) = +0; log1p(+-0) = +-0.  Exact results
 * raise nothing: log2(2^k) = k, log10(10^k) = k (k = 1 .. 27, the powers
 * of ten an Ext80 holds).  A negative denormal is a domain error (IE alone,
 * no DE, as the unit's own FSQRT and FYL2X of one).  Never overflow or
 * underflow, except log1p of tiny x (UE with PE below 2^-16382). */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_log(const Ext80 *x, Ext80 *dst);
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_log2(const Ext80 *x, Ext80 *dst);
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_log10(const Ext80 *x, Ext80 *dst);
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_log1p(const Ext80 *x, Ext80 *dst);

/* ---- roots ----
 * cbrt: every x; cbrt(+-0) = +-0, cbrt(+-inf) = +-inf; exact cubes give
 * their root with no flag (cbrt(-8) = -2).  Never overflows or underflows.
 * hypot: sqrt(x^2 + y^2) without intermediate overflow or underflow (OE and
 * UE only when the result itself is out of range).  hypot(+-inf, y) =
 * hypot(x, +-inf) = +inf, even when the other operand is a quiet NaN; a
 * signalling NaN or unsupported operand still gives the unit's NaN with IE
 * (an operand that signals always signals); hypot(x, +-0) = |x| rounded to
 * the precision; hypot(+-0, +-0) = +0; Pythagorean results are exact. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_cbrt(const Ext80 *x, Ext80 *dst);
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_hypot(const Ext80 *x, const Ext80 *y, Ext80 *dst);

/* ---- power ----
 * pow(x, y) = x^y; x < 0 needs an integer y (else the indefinite with IE).
 * pow(x, +-0) = 1 for any x and pow(+1, y) = 1 for any y, quiet NaNs
 * included (a signalling NaN or unsupported operand still signals: the
 * unit's NaN with IE).  pow(+-0, y < 0) = +-inf (odd integer y) or +inf,
 * with ZE; pow(+-0, -inf) = +inf (no flag); pow(+-0, y > 0) = +-0 (odd
 * integer y) or +0; pow(-1, +-inf) = 1; pow(x, +-inf) and pow(+-inf, y) as
 * C99 Annex F gives them.  Exact results (x^y on the grid of the
 * precision, such as 3^40, 2^-16445, 4^1.5, 81^0.25) raise nothing.  OE and
 * UE by the result's range. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_pow(const Ext80 *x, const Ext80 *y, Ext80 *dst);

/* ---- the lists of functions ---- */

/* Every function of one operand, as X(name) for tenreal_cr_name(x, dst),
 * for the layers that map them all. */
#define TENREAL_CR_UNARY(X) \
    X(exp) X(exp2) X(exp10) X(expm1) X(log) X(log2) X(log10) X(log1p) X(cbrt) \
    X(sin) X(cos) X(tan) X(sinpi) X(cospi) X(tanpi) X(asin) X(acos) X(atan) \
    X(sinh) X(cosh) X(tanh) X(asinh) X(acosh) X(atanh)

/* Every function of two operands, as X(name) for tenreal_cr_name(x, y,
 * dst), in C99's argument order. */
#define TENREAL_CR_BINARY(X) X(pow) X(hypot) X(atan2)

/* ---- circular functions and their inverses ----
 *
 * The arguments of sin, cos, tan are reduced exactly (x 2/pi to well beyond
 * the format's worst case, for every finite x up to the largest), so the
 * results are the same on every processor; the pi-scaled sinpi, cospi,
 * tanpi take pi x exactly.  Flags, as for every function here: PE for an
 * inexact result, UE for a tiny inexact one (sin, tan, asin, atan, sinpi,
 * tanpi, atan2 of tiny arguments), DE for a denormal argument (unless the
 * result is a domain error's indefinite). */

/* sin x: any finite x; sin(+-0) = +-0; sin(+-inf) is a domain error (IE,
 * the indefinite). */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_sin(const Ext80 *x, Ext80 *dst);
/* cos x: cos(+-0) = 1 exactly; cos(+-inf): IE. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_cos(const Ext80 *x, Ext80 *dst);
/* tan x: tan(+-0) = +-0; tan(+-inf): IE.  No finite binary80 x is a pole. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_tan(const Ext80 *x, Ext80 *dst);
/* sin x into *sin_dst and cos x into *cos_dst, each correctly rounded, each
 * delivered by an instruction of its own (sine first: a trap on the sine
 * comes before the cosine is stored).  The special values of sin and cos. */
TENREAL_CR_API void TENREAL_CALL tenreal_cr_sincos(const Ext80 *x, Ext80 *sin_dst, Ext80 *cos_dst);
/* sin(pi x): exact and flagless at integers (+0 for positive, -0 for
 * negative x and at -0) and half-integers (+-1); sinpi(+-inf): IE. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_sinpi(const Ext80 *x, Ext80 *dst);
/* cos(pi x): +1 or -1 at integers, +0 at half-integers, exactly; cospi(+-0)
 * = 1; cospi(+-inf): IE. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_cospi(const Ext80 *x, Ext80 *dst);
/* tan(pi x): +-0 at integers (+0 at even and -0 at odd positive integers,
 * the opposite for negative ones), +-1 exactly at odd multiples of 1/4, and
 * at half-integers n + 1/2 a pole: +inf for even n, -inf for odd n, with ZE
 * (odd symmetry for negative x); tanpi(+-inf): IE. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_tanpi(const Ext80 *x, Ext80 *dst);
/* asin x for |x| <= 1 (asin(+-0) = +-0); |x| > 1 is a domain error (IE,
 * the indefinite). */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_asin(const Ext80 *x, Ext80 *dst);
/* acos x for |x| <= 1, in [0, pi] (acos(1) = +0 exactly); |x| > 1: IE. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_acos(const Ext80 *x, Ext80 *dst);
/* atan x in [-pi/2, pi/2]: atan(+-0) = +-0, atan(+-inf) = +-pi/2 (rounded,
 * PE). */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_atan(const Ext80 *x, Ext80 *dst);
/* atan2(y, x), the angle of the point (x, y), in [-pi, pi], with C99's
 * special values: atan2(+-0, +0) = +-0 and atan2(+-0, -0) = +-pi,
 * atan2(+-0, x) = +-0 for x > 0 and +-pi for x < 0, atan2(y, +-0) = +-pi/2
 * for y != 0, atan2(+-y, +inf) = +-0 and atan2(+-y, -inf) = +-pi for finite
 * y > 0, atan2(+-inf, x) = +-pi/2 for finite x, atan2(+-inf, +inf) =
 * +-pi/4, atan2(+-inf, -inf) = +-3pi/4.  No domain error; NaN operands as
 * the unit's addition picks them; a denormal operand raises DE. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_atan2(const Ext80 *y, const Ext80 *x, Ext80 *dst);

/* ---- hyperbolic functions and their inverses ----
 *
 * Flags as above: PE, UE for tiny results (sinh, tanh, asinh, atanh of
 * tiny arguments), OE where noted, DE for a denormal argument. */

/* sinh x: sinh(+-0) = +-0, sinh(+-inf) = +-inf exactly; OE (and the
 * infinity or the largest value, by the rounding) beyond |x| ~ 11357.2. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_sinh(const Ext80 *x, Ext80 *dst);
/* cosh x >= 1: cosh(+-0) = 1, cosh(+-inf) = +inf exactly; OE beyond
 * |x| ~ 11357.2. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_cosh(const Ext80 *x, Ext80 *dst);
/* tanh x in (-1, 1) (rounding to +-1 beyond |x| ~ 22.9 by the direction):
 * tanh(+-0) = +-0, tanh(+-inf) = +-1 exactly. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_tanh(const Ext80 *x, Ext80 *dst);
/* asinh x: asinh(+-0) = +-0, asinh(+-inf) = +-inf exactly. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_asinh(const Ext80 *x, Ext80 *dst);
/* acosh x for x >= 1: acosh(1) = +0, acosh(+inf) = +inf exactly; x < 1
 * (-inf included) is a domain error (IE, the indefinite). */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_acosh(const Ext80 *x, Ext80 *dst);
/* atanh x for |x| < 1: atanh(+-0) = +-0; atanh(+-1) = +-inf with ZE;
 * |x| > 1: IE, the indefinite. */
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_atanh(const Ext80 *x, Ext80 *dst);

#ifdef __cplusplus
}
#endif

#endif /* TENREAL_CR_H */
