// SPDX-License-Identifier: MIT
/*
 * numtext: conversion between x87 double-extended values and decimal text.
 *
 * A value is the unit's 10-byte format: significand in bytes 0-7 (little
 * endian, bit 63 the explicit integer bit), sign and biased exponent in bytes
 * 8-9.  The conversions are exact integer computations: they execute no x87
 * instruction, so they never trap, never touch the control word and leave no
 * exception flag behind, whatever the caller's unit holds.  Text is read and
 * written as in the C locale whatever locale the program has set.
 *
 * On 32-bit x86 every function takes its arguments on the stack and leaves
 * them for the caller to remove (cdecl); the exported names are the function
 * names as written here.  Every function is safe to call from any number of
 * threads at once on distinct buffers.
 */
#ifndef NUMTEXT_H
#define NUMTEXT_H

#include <stddef.h>
#include <stdint.h>

#if defined(__i386__) || defined(_M_IX86)
#if defined(_MSC_VER) || defined(__MINGW32__) || defined(__CYGWIN__)
#define NUMTEXT_CALL __cdecl
#else
#define NUMTEXT_CALL __attribute__((cdecl))
#endif
#else
#define NUMTEXT_CALL
#endif

#if defined(_WIN32)
#if defined(NUMTEXT_BUILDING)
#define NUMTEXT_API __declspec(dllexport)
#else
#define NUMTEXT_API __declspec(dllimport)
#endif
#else
#define NUMTEXT_API __attribute__((visibility("default")))
#endif

#if defined(__cplusplus)
#define NUMTEXT_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define NUMTEXT_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#else
#define NUMTEXT_STATIC_ASSERT_CAT2(a, b) a##b
#define NUMTEXT_STATIC_ASSERT_CAT(a, b) NUMTEXT_STATIC_ASSERT_CAT2(a, b)
#define NUMTEXT_STATIC_ASSERT(cond, msg) \
    typedef char NUMTEXT_STATIC_ASSERT_CAT(numtext_static_assert_, __LINE__)[(cond) ? 1 : -1]
#endif

/* Results. */
#define NUMTEXT_OK 0
#define NUMTEXT_NO_NUMBER 1  /* strtold: no number at the start of the text */
#define NUMTEXT_OVERFLOW 2   /* strtold: too large; the infinity of its sign is stored */
#define NUMTEXT_UNDERFLOW 3  /* strtold: non-zero and below the smallest normal; the
                                rounded value (a denormal, a zero, or the smallest
                                normal when it rounds up to it) is stored */
#define NUMTEXT_BAD_FORMAT 4 /* ldtoa_f: format refused; the text is empty */
#define NUMTEXT_TRUNCATED 5  /* ldtoa_f: the text did not fit; it is cut and terminated */
#define NUMTEXT_BAD_ARGUMENT 6 /* a null pointer where an address is needed */

/* Longest text of ___numtext_ldtoa, terminator excluded. */
#define NUMTEXT_LDTOA_MAX 31
/* Largest width or precision of ___numtext_ldtoa_f. */
#define NUMTEXT_FIELD_MAX 1000000
/* Longest "%.0Lf" text of a finite value, terminator excluded: the 4933
 * digits of the largest value, and a sign. */
#define NUMTEXT_FIXED_MAX 4934
/* Version word of this library (___numtext_verinfo). */
#define NUMTEXT_VERSION_WORD 0x00010000

/* Kinds of value in a NumtextDecimal. */
#define NUMTEXT_KIND_FINITE 0      /* zeros, denormals, normals, pseudo-denormals */
#define NUMTEXT_KIND_INFINITY 1
#define NUMTEXT_KIND_QNAN 2
#define NUMTEXT_KIND_SNAN 3
#define NUMTEXT_KIND_UNSUPPORTED 4 /* pseudo-NaNs, pseudo-infinities, unnormals, pseudo-zeros */

/* Most digits of a NumtextDecimal (digits[] holds them and a zero byte),
 * and the range of its exponent for finite values: from the smallest
 * denormal, 4E-4951, to the largest value, 1.189731495357231765E+4932. */
#define NUMTEXT_DECIMAL_DIGITS 21
#define NUMTEXT_DECIMAL_EXPONENT_MIN (-4951)
#define NUMTEXT_DECIMAL_EXPONENT_MAX 4932

/*
 * The shortest decimal digits that read back to the same value, as
 * ___numtext_ldtod gives them: exactly the digits of ___numtext_ldtoa.
 * A packed layout of 56 bytes, the same on every platform.
 */
#pragma pack(push, 1)
typedef struct NumtextDecimal {
    char digits[24];        /* '0'..'9', count of them, then zero bytes (a C string) */
    int32_t count;          /* finite: 1..21 digits, no leading or trailing zeros
                               (a zero: the one digit "0"); other kinds: 0 */
    int32_t exponent;       /* finite: value = d1.d2...dcount x 10^exponent, the
                               exponent of the first digit (as "%Le" writes it);
                               a zero: 0; other kinds: 0 */
    int32_t negative;       /* 1 when the sign bit is set (-0 and negative NaNs
                               included), else 0 */
    int32_t kind;           /* NUMTEXT_KIND_FINITE .. NUMTEXT_KIND_UNSUPPORTED */
    uint64_t payload;       /* NaNs: the significand without its top two bits, as
                               ___numtext_ldtoa writes it; unsupported forms: the
                               whole significand word; otherwise 0 */
    uint16_t sign_exponent; /* the encoding's sign and exponent word, every kind */
    uint8_t reserved[6];    /* zero */
} NumtextDecimal;
#pragma pack(pop)

NUMTEXT_STATIC_ASSERT(sizeof(NumtextDecimal) == 56, "NumtextDecimal is 56 bytes");
NUMTEXT_STATIC_ASSERT(offsetof(NumtextDecimal, count) == 24, "NumtextDecimal.count at 24");
NUMTEXT_STATIC_ASSERT(offsetof(NumtextDecimal, exponent) == 28, "NumtextDecimal.exponent at 28");
NUMTEXT_STATIC_ASSERT(offsetof(NumtextDecimal, negative) == 32, "NumtextDecimal.negative at 32");
NUMTEXT_STATIC_ASSERT(offsetof(NumtextDecimal, kind) == 36, "NumtextDecimal.kind at 36");
NUMTEXT_STATIC_ASSERT(offsetof(NumtextDecimal, payload) == 40, "NumtextDecimal.payload at 40");
NUMTEXT_STATIC_ASSERT(offsetof(NumtextDecimal, sign_exponent) == 48, "NumtextDecimal.sign_exponent at 48");

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Shortest decimal text that reads back (with ___numtext_strtold) to exactly
 * the same 10 bytes, in the style of %LG: plain notation when the decimal
 * exponent X of the value satisfies -4 <= X < max(6, digits), exponent form
 * "d.dddE+XX" otherwise; no trailing zeros; "-" for negative values, "-0"
 * included.  At most 31 characters plus the terminator for every encoding,
 * so a 32-byte buffer always suffices.
 *   infinities         "INF", "-INF"
 *   quiet NaNs         "NAN" (payload 0) or "NAN(0x<payload>)", with "-" if negative
 *   signalling NaNs    "SNAN(0x<payload>)", with "-" if negative
 *   unsupported forms  "UNSUP(0x<sign/exponent word><significand>)", 20 hex digits
 *                      (pseudo-NaNs, pseudo-infinities, unnormals, pseudo-zeros)
 * The payload is the significand without its top two bits, in hex.  A
 * pseudo-denormal is written as the value it has (that of the normal with
 * exponent 1).  Returns NUMTEXT_OK; NUMTEXT_BAD_ARGUMENT for a null buffer
 * (nothing written) or a null value (empty text).
 */
NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_ldtoa(const void *value, char *buffer);

/*
 * The shortest digits of the value, those of ___numtext_ldtoa, with their
 * decimal exponent, sign and kind (see NumtextDecimal), for callers that lay
 * the digits out themselves.  A pseudo-denormal is finite, with the value it
 * has.  Returns NUMTEXT_OK; NUMTEXT_BAD_ARGUMENT for a null value or out
 * (nothing written).
 */
NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_ldtod(const void *value, NumtextDecimal *out);

/*
 * Formats the value under a printf-like format holding exactly one floating
 * conversion, "%" [flags -+ #0] [width | *] [.precision | .*] "L" one of
 * "eEfFgGaA", with literal text and "%%" around it.  n supplies the width or
 * the precision written as "*" (a format may hold one "*"), and is ignored
 * otherwise; a negative width means "-" and its magnitude, a negative
 * precision means none.  Width and precision are at most NUMTEXT_FIELD_MAX.
 * Digits are correctly rounded, ties to even; %a writes "0x1.<hex>p<exp>"
 * (normalised: a rounding that carries moves the exponent).
 * Infinities give "inf"/"INF", NaNs and unsupported forms "nan"/"NAN", with
 * the sign.
 * Every other format (no conversion or a second one, another conversion such
 * as %n or %s, a missing or different length modifier, a stray "%") is
 * refused with NUMTEXT_BAD_FORMAT and an empty text (when size >= 1).
 * At most size bytes are written, the terminator included; a text that does
 * not fit is cut, terminated, and reported with NUMTEXT_TRUNCATED.  A null
 * buffer or a negative size: NUMTEXT_BAD_ARGUMENT, nothing written; a null
 * value or format: NUMTEXT_BAD_ARGUMENT and an empty text (when size >= 1).
 */
NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_ldtoa_f(const void *value, const char *format, int32_t n,
                                                     char *buffer, int32_t size);

/*
 * Reads a number from the start of the text as strtold does in the C locale:
 * optional white space (space, \t \n \v \f \r), an optional sign, then
 *   decimal digits with an optional point and optional exponent e[+-]ddd;
 *   a hexadecimal constant 0x<hex digits>[.<hex digits>][p[+-]ddd];
 *   "inf" or "infinity", any case;
 *   "nan" or "nan(<letters, digits, _>)", any case: a quiet NaN whose payload
 *   is the sequence read as an unsigned integer (decimal, 0x hex, 0 octal;
 *   bits beyond 62 dropped) when it is one, else 0;
 *   and, beyond C, "snan" in the same forms: a signalling NaN (payload 0
 *   becomes 1), so that every text of ___numtext_ldtoa reads back.
 * The result is correctly rounded to the 64-bit significand, ties to even,
 * with denormals rounded at their own precision.  When end is not null it
 * receives the address of the first character not consumed.
 * Returns NUMTEXT_OK, or NUMTEXT_NO_NUMBER (end = text, dst untouched),
 * NUMTEXT_OVERFLOW or NUMTEXT_UNDERFLOW (dst holds the rounded result), or
 * NUMTEXT_BAD_ARGUMENT for a null text or dst (nothing read or written).
 */
NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_strtold(const char *text, char **end, void *dst);

/* Version word: major in the upper 16 bits, minor in the lower
 * (NUMTEXT_VERSION_WORD). */
NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_verinfo(void);

#ifdef __cplusplus
}
#endif

#endif /* NUMTEXT_H */
