// SPDX-License-Identifier: MIT
/*
 * tenreal: x87 double-extended arithmetic on 10-byte values.
 *
 * Every number is an Ext80: 10 bytes, significand in bytes 0-7 (little
 * endian, bit 63 the explicit integer bit, bit 62 the quiet bit of a NaN),
 * sign and biased exponent (bias 16383) in bytes 8-9.  Every function runs a
 * short, fixed sequence of x87 instructions on the calling thread's unit,
 * under the caller's control word.  Failures are the unit's own exceptions:
 * a sticky flag while masked, a trap while unmasked.
 *
 * Conventions
 *  - A function that produces an Ext80 writes it into a destination given by
 *    address and returns that address, so calls chain.  In-place forms update
 *    their first argument; the "e" forms write a separate destination.  Every
 *    primitive reads all of its inputs before it stores, so a destination may
 *    be one of the inputs.
 *  - Comparisons return -1, 0, 1, or 2 when the operands are unordered.
 *  - Call with the x87 register stack empty; functions leave it empty, except
 *    where noted.
 *  - On 32-bit x86 every function is callee-cleans-stack (stdcall); on x86-64
 *    the platform's own convention applies.
 *
 * Plain C (C99 or later) and C++.
 */
#ifndef TENREAL_H
#define TENREAL_H

#include <stddef.h>
#include <stdint.h>

/* The calling convention in each compiler's spelling: MSVC (and clang in
 * MSVC mode) and MinGW GCC take the keyword, GCC and clang elsewhere the
 * attribute; all give the same decorated names (_name@N). */
#if defined(__i386__) || defined(_M_IX86)
#if defined(_MSC_VER) || defined(__MINGW32__) || defined(__CYGWIN__)
#define TENREAL_CALL __stdcall
#else
#define TENREAL_CALL __attribute__((stdcall))
#endif
#else
#define TENREAL_CALL
#endif

#if defined(_WIN32)
#if defined(TENREAL_BUILDING)
#define TENREAL_API /* the exported names are fixed by tenreal.def */
#else
#define TENREAL_API __declspec(dllimport)
#endif
#else
#define TENREAL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define TENREAL_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define TENREAL_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#else
#define TENREAL_STATIC_ASSERT_CAT2(a, b) a##b
#define TENREAL_STATIC_ASSERT_CAT(a, b) TENREAL_STATIC_ASSERT_CAT2(a, b)
#define TENREAL_STATIC_ASSERT(cond, msg) \
    typedef char TENREAL_STATIC_ASSERT_CAT(tenreal_static_assert_, __LINE__)[(cond) ? 1 : -1]
#endif

/* ------------------------------------------------------------------------
 * Records
 * ------------------------------------------------------------------------ */

/* One x87 double-extended value in memory; arrays have a stride of 10. */
typedef struct Ext80 {
    uint8_t b[10]; /* significand in bytes 0-7, sign and exponent in 8-9 */
} Ext80;

TENREAL_STATIC_ASSERT(sizeof(Ext80) == 10, "Ext80 is 10 bytes");
struct tenreal_ext80_align_probe {
    char c;
    Ext80 e;
};
TENREAL_STATIC_ASSERT(offsetof(struct tenreal_ext80_align_probe, e) == 1,
                      "Ext80 has no alignment requirement");

/* Fields of an Ext80's sign and exponent word (bytes 8-9). */
#define TENREAL_SIGN_BIT 0x8000u      /* the sign */
#define TENREAL_EXPONENT_MASK 0x7FFFu /* the biased exponent; all ones: infinities and NaNs */
#define TENREAL_EXPONENT_BIAS 16383

/* The library's default NaN, positive, quiet, payload 0, which the explicit
 * domain tests store; the x87 indefinite, which the unit delivers for a
 * masked invalid operation, is the same with the sign set. */
#define TENREAL_DEFAULT_NAN_SIGN_EXPONENT 0x7FFFu
#define TENREAL_DEFAULT_NAN_SIGNIFICAND 0xC000000000000000ull
#define TENREAL_INDEFINITE_SIGN_EXPONENT 0xFFFFu

/* ------------------------------------------------------------------------
 * Control word, status word and examine codes
 * ------------------------------------------------------------------------ */

/* Control word fields. */
#define TENREAL_CW_IM 0x0001u /* invalid-operation mask */
#define TENREAL_CW_DM 0x0002u /* denormal-operand mask */
#define TENREAL_CW_ZM 0x0004u /* zero-divide mask */
#define TENREAL_CW_OM 0x0008u /* overflow mask */
#define TENREAL_CW_UM 0x0010u /* underflow mask */
#define TENREAL_CW_PM 0x0020u /* precision (inexact) mask */
#define TENREAL_CW_MASKS 0x003Fu /* all six exception masks */
#define TENREAL_CW_PC 0x0300u /* precision control */
#define TENREAL_CW_PC_24 0x0000u /* 24-bit significands */
#define TENREAL_CW_PC_53 0x0200u /* 53-bit significands */
#define TENREAL_CW_PC_64 0x0300u /* 64-bit significands */
#define TENREAL_CW_RC 0x0C00u /* rounding control */
#define TENREAL_CW_RC_NEAREST 0x0000u /* to nearest, ties to even */
#define TENREAL_CW_RC_DOWN 0x0400u /* toward -infinity */
#define TENREAL_CW_RC_UP 0x0800u /* toward +infinity */
#define TENREAL_CW_RC_ZERO 0x0C00u /* toward zero */
#define TENREAL_CW_IC 0x1000u /* infinity control (no effect) */
#define TENREAL_CW_FIELDS 0x1F3Fu /* all the fields above: what the unit keeps of a loaded word */
#define TENREAL_CW_READS_AS_ONE 0x0040u /* reserved bit 6, which the unit reports as 1: a stored
                                           word is (loaded & TENREAL_CW_FIELDS) | 0x0040 */

/* Control words used throughout the system. */
#define TENREAL_CW_DEFAULT 0x037Fu   /* after tenreal_reset */
#define TENREAL_CW_TRAPS 0x0320u     /* only precision masked, 64-bit, nearest */
#define TENREAL_CW_MASKED 0x033Fu    /* all masked, 64-bit, nearest */
#define TENREAL_CW_TRUNC 0x0F3Fu     /* all masked, 64-bit, toward zero */
#define TENREAL_CW_FLOOR 0x173Fu     /* all masked, 64-bit, down, IC */
#define TENREAL_CW_CEIL 0x1B3Fu      /* all masked, 64-bit, up, IC */
#define TENREAL_CW_CHOP 0x1F3Fu      /* all masked, 64-bit, toward zero, IC */
#define TENREAL_CW_CHOP_R7 0x1FBFu   /* as TENREAL_CW_CHOP with reserved bit 7 */

/* Status word fields. */
#define TENREAL_SW_IE 0x0001u /* invalid operation */
#define TENREAL_SW_DE 0x0002u /* denormal operand */
#define TENREAL_SW_ZE 0x0004u /* zero divide */
#define TENREAL_SW_OE 0x0008u /* overflow */
#define TENREAL_SW_UE 0x0010u /* underflow */
#define TENREAL_SW_PE 0x0020u /* precision */
#define TENREAL_SW_SF 0x0040u /* stack fault */
#define TENREAL_SW_ES 0x0080u /* error summary */
#define TENREAL_SW_FLAGS 0x003Fu /* the six exception flags */
#define TENREAL_SW_C0 0x0100u /* condition bit 0 */
#define TENREAL_SW_C1 0x0200u /* condition bit 1 */
#define TENREAL_SW_C2 0x0400u /* condition bit 2 */
#define TENREAL_SW_TOP 0x3800u /* top of stack */
#define TENREAL_SW_C3 0x4000u /* condition bit 3 */
#define TENREAL_SW_B 0x8000u /* busy */
#define TENREAL_SW_COND 0x4700u /* the four condition bits */

/* Examine codes (status word after the examine operation, under 0x4700). */
#define TENREAL_CLASS_UNSUPPORTED 0x0000
#define TENREAL_CLASS_NEG_UNSUPPORTED 0x0200
#define TENREAL_CLASS_NAN 0x0100
#define TENREAL_CLASS_NEG_NAN 0x0300
#define TENREAL_CLASS_NORMAL 0x0400
#define TENREAL_CLASS_NEG_NORMAL 0x0600
#define TENREAL_CLASS_INFINITY 0x0500
#define TENREAL_CLASS_NEG_INFINITY 0x0700
#define TENREAL_CLASS_ZERO 0x4000
#define TENREAL_CLASS_NEG_ZERO 0x4200
#define TENREAL_CLASS_DENORMAL 0x4400
#define TENREAL_CLASS_NEG_DENORMAL 0x4600

/* Class-mask bits of tenreal_checktable. */
#define TENREAL_SEL_UNSUPPORTED 0x0001
#define TENREAL_SEL_NEG_UNSUPPORTED 0x0002
#define TENREAL_SEL_QNAN 0x0004
#define TENREAL_SEL_NEG_QNAN 0x0008
#define TENREAL_SEL_SNAN 0x0010
#define TENREAL_SEL_NEG_SNAN 0x0020
#define TENREAL_SEL_NORMAL 0x0040
#define TENREAL_SEL_NEG_NORMAL 0x0080
#define TENREAL_SEL_INFINITY 0x0100
#define TENREAL_SEL_NEG_INFINITY 0x0200
#define TENREAL_SEL_ZERO 0x0400
#define TENREAL_SEL_NEG_ZERO 0x0800
#define TENREAL_SEL_DENORMAL 0x1000
#define TENREAL_SEL_NEG_DENORMAL 0x2000

/* ------------------------------------------------------------------------
 * Arithmetic primitives.
 *
 * Each arithmetic member is one x87 operation between a load and a store:
 * the result is what the unit delivers under the caller's control word, and
 * the exceptions are the unit's own (invalid operation for signalling NaN or
 * unsupported operands and the invalid cases of each operation, denormal
 * operand, zero divide for the divisions, overflow, underflow, precision).
 * NaN operands follow the unit's rules (a signalling NaN comes back quieted;
 * of two NaNs the larger significand wins).  Results are correctly rounded
 * (0 ulp) to the precision and rounding control in force.  Domain: every
 * encoding; the flags each can raise:
 *   add, sub, inc, dec:            IE (signalling NaN, unsupported operand,
 *                                  inf - inf), DE, OE, UE, PE
 *   mul, mulx, mul2, mul10:        IE (also 0 * inf), DE, OE, UE, PE
 *   div, div2, div10, reciprocal:  IE (also 0 / 0, inf / inf), ZE (finite
 *                                  non-zero / 0, giving a signed infinity),
 *                                  DE, OE, UE, PE
 * mul2 and div2 multiply and divide by 2 (they do not scale the exponent),
 * so they raise exactly what a multiplication or division would.  mulx
 * (emulx) squares its operand: x * x as one multiplication of the loaded
 * value by a copy of itself, rounded once under the caller's control word
 * (the square of -3 is 9; of a NaN, that NaN quieted; from |x| = 2^8192 on
 * it overflows, to +infinity when rounding to nearest).  The
 * arithmetic does not wait: an unmasked exception is delivered at the next
 * waiting x87 instruction, the store of the result, inside the call, and the
 * destination keeps its old contents.
 *
 * The sign and zeroing members are memory operations on the sign/exponent
 * word: no x87, no exception, every encoding accepted.  tenreal_copy moves
 * the 10 bytes through the unit bit for bit and raises nothing.
 * ------------------------------------------------------------------------ */

/* In place: the first argument receives the result and is returned. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_add(Ext80 *a, const Ext80 *b);
TENREAL_API Ext80 *TENREAL_CALL tenreal_sub(Ext80 *a, const Ext80 *b);
TENREAL_API Ext80 *TENREAL_CALL tenreal_mul(Ext80 *a, const Ext80 *b);
TENREAL_API Ext80 *TENREAL_CALL tenreal_div(Ext80 *a, const Ext80 *b);
TENREAL_API Ext80 *TENREAL_CALL tenreal_inc(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_dec(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_mul2(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_div2(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_mul10(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_div10(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_mulx(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_reciprocal(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_abs(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_nabs(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_chsign(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_setz(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_copy(Ext80 *dst, const Ext80 *src);

/* Three-address and copying forms: dst receives the result and is returned. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_eadd(const Ext80 *a, const Ext80 *b, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_esub(const Ext80 *a, const Ext80 *b, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_emul(const Ext80 *a, const Ext80 *b, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_ediv(const Ext80 *a, const Ext80 *b, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_einc(const Ext80 *src, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_edec(const Ext80 *src, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_emul2(const Ext80 *src, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_ediv2(const Ext80 *src, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_emul10(const Ext80 *src, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_ediv10(const Ext80 *src, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_emulx(const Ext80 *src, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_ereciprocal(const Ext80 *src, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_eabs(const Ext80 *src, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_enabs(const Ext80 *src, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_echsign(const Ext80 *src, Ext80 *dst);

/* Ordered comparison: invalid operation for any NaN or unsupported operand;
 * denormal operand.  Waits, so an unmasked invalid operation traps inside. */
TENREAL_API int32_t TENREAL_CALL tenreal_comp(const Ext80 *a, const Ext80 *b);
/* Unordered comparison: invalid operation only for signalling NaNs and
 * unsupported operands; quiet NaNs give 2 silently. */
TENREAL_API int32_t TENREAL_CALL tenreal_ucomp(const Ext80 *a, const Ext80 *b);
/* 0 for either zero, else -1 or 1 by the sign bit.  Raises nothing. */
TENREAL_API int32_t TENREAL_CALL tenreal_sgn(const Ext80 *x);
/* 0 for either zero, 1 otherwise.  Raises nothing. */
TENREAL_API int32_t TENREAL_CALL tenreal_nzero(const Ext80 *x);

/* ------------------------------------------------------------------------
 * Exported constants (read-only data).
 * ------------------------------------------------------------------------ */

TENREAL_API extern const Ext80 tnr_const_0;       /* +0 */
TENREAL_API extern const Ext80 tnr_const_05;      /* 0.5 */
TENREAL_API extern const Ext80 tnr_const_1;       /* 1 */
TENREAL_API extern const Ext80 tnr_const_2;       /* 2 */
TENREAL_API extern const Ext80 tnr_const_3;       /* 3 */
TENREAL_API extern const Ext80 tnr_const_4;       /* 4 */
TENREAL_API extern const Ext80 tnr_const_5;       /* 5 */
TENREAL_API extern const Ext80 tnr_const_6;       /* 6 */
TENREAL_API extern const Ext80 tnr_const_7;       /* 7 */
TENREAL_API extern const Ext80 tnr_const_8;       /* 8 */
TENREAL_API extern const Ext80 tnr_const_9;       /* 9 */
TENREAL_API extern const Ext80 tnr_const_10;      /* 10 */
TENREAL_API extern const Ext80 tnr_const_pi;      /* nearest to pi (rounded up) */
TENREAL_API extern const Ext80 tnr_const_pih;     /* pi / 2 */
TENREAL_API extern const Ext80 tnr_const_3pih;    /* 3 pi / 2 */
TENREAL_API extern const Ext80 tnr_const_2pi;     /* 2 pi */
TENREAL_API extern const Ext80 tnr_const_e;       /* e as a double, widened (tenreal::numbers::e of
                                                     tenreal.hpp is the nearest extended value) */
TENREAL_API extern const Ext80 tnr_const_epsilon; /* 2^-63 */
TENREAL_API extern const Ext80 tnr_const_max;     /* largest finite */
TENREAL_API extern const Ext80 tnr_const_min;     /* smallest normal, 2^-16382 */
TENREAL_API extern const Ext80 tnr_const_hugeval; /* +infinity */
TENREAL_API extern const Ext80 tnr_const_i64min;  /* -2^63 */
TENREAL_API extern const Ext80 tnr_const_i64max;  /* 2^63 - 1 */
TENREAL_API extern const Ext80 tnr_const_ui64max; /* 2^64 - 1 */

/* ------------------------------------------------------------------------
 * Control word, status and exceptions.
 *
 * The waiting members (loadcw, storecw, fwait, raise_exception) deliver a
 * pending unmasked exception inside the call; the others never trap.
 * ------------------------------------------------------------------------ */

/* Load cw (low 16 bits), then wait. */
TENREAL_API void TENREAL_CALL tenreal_loadcw(uint32_t cw);
/* Put cw into the environment without waiting: a newly unmasked pending
 * exception is delivered at the caller's next waiting x87 instruction. */
TENREAL_API void TENREAL_CALL tenreal_loadcw2(uint32_t cw);
/* Control word (waiting / non-waiting store).  The unit reports reserved bit
 * 6 as 1 and bits 7, 13-15 as 0 whatever was loaded. */
TENREAL_API uint32_t TENREAL_CALL tenreal_storecw(void);
TENREAL_API uint32_t TENREAL_CALL tenreal_storecw2(void);
/* Status word, without waiting. */
TENREAL_API uint32_t TENREAL_CALL tenreal_get_status(void);
/* Status word AND mask AND 0xFF, without waiting. */
TENREAL_API uint32_t TENREAL_CALL tenreal_exceptionflags(uint32_t mask);
/* Clear IE..PE, SF, ES and B without waiting. */
TENREAL_API void TENREAL_CALL tenreal_clear87(void);
TENREAL_API void TENREAL_CALL tenreal_fwait(void);
/* Initialise the unit without waiting: control word 0x037F, status 0, all
 * registers empty. */
TENREAL_API void TENREAL_CALL tenreal_reset(void);
/* As tenreal_reset, keeping the control word. */
TENREAL_API void TENREAL_CALL tenreal_reset2(void);
/* Replace every flag and condition bit by flags (IE..PE, SF which implies IE,
 * ES) and condition & 0x4700, keep TOP, then wait: each requested exception
 * the control word leaves unmasked traps inside the call. */
TENREAL_API void TENREAL_CALL tenreal_raise_exception(uint32_t flags, uint32_t condition);

/* ------------------------------------------------------------------------
 * Classification and special values.
 *
 * The examining members load the value, examine it and read the status word
 * with the waiting store: they raise nothing of their own, but deliver an
 * unmasked exception that is already pending.  The NaN builders are plain
 * memory stores.
 * ------------------------------------------------------------------------ */

/* tenreal_examine gives x's examine code (a TENREAL_CLASS_ value).  The
 * predicates give 1 when x is of the class they name, of either sign, else 0:
 * isnan any NaN, isqnan and issnan by the quiet bit, isinfinite,
 * isdenormal (pseudo-denormals included), isunsupport an unsupported
 * encoding. */
TENREAL_API int32_t TENREAL_CALL tenreal_examine(const Ext80 *x);
TENREAL_API int32_t TENREAL_CALL tenreal_isnan(const Ext80 *x);
TENREAL_API int32_t TENREAL_CALL tenreal_isqnan(const Ext80 *x);
TENREAL_API int32_t TENREAL_CALL tenreal_issnan(const Ext80 *x);
TENREAL_API int32_t TENREAL_CALL tenreal_isinfinite(const Ext80 *x);
TENREAL_API int32_t TENREAL_CALL tenreal_isdenormal(const Ext80 *x);
TENREAL_API int32_t TENREAL_CALL tenreal_isunsupport(const Ext80 *x);
/* 1 for normal values and zeros of either sign. */
TENREAL_API int32_t TENREAL_CALL tenreal_isnormal(const Ext80 *x);
/* First element of the packed array whose class the mask selects, or null;
 * count <= 0 returns null without reading the array. */
TENREAL_API const Ext80 *TENREAL_CALL tenreal_checktable(const Ext80 *array, int32_t count,
                                                          uint32_t mask);
/* Positive quiet NaN: significand = payload with bits 63 and 62 set. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_qnan(uint64_t payload, Ext80 *dst);
/* Positive signalling NaN: significand = payload with bit 63 set, bit 62
 * clear, and bit 0 set if bits 0-61 would be all zero. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_snan(uint64_t payload, Ext80 *dst);

/* ---- register stack and tags ---- */

/*
 * The register stack, its top and its tags.  Tag words are exchanged in
 * stack order: ST(i)'s tag in bits 2i and 2i+1 (00 valid, 01 zero,
 * 10 special: NaN, infinity, denormal or unsupported, 11 empty).  Records
 * have no alignment requirement.
 */
#pragma pack(push, 1)
typedef struct RegStack {
    int32_t top;       /* TOP, 0 to 7 (the set function uses top & 7) */
    int32_t fault;     /* 0 none, 1 stack overflow, -1 underflow (get only) */
    uint32_t tags;     /* tag word in stack order in bits 0-15 */
    uint32_t reserved; /* neither read nor written */
    Ext80 st[8];       /* ST(0) to ST(7) */
} RegStack;

/* Where the last non-control x87 instruction and its operand were, as the
 * unit records them (a 64-bit process sees the low 32 bits of the offsets;
 * some processors record zero selectors). */
typedef struct LastCmd {
    uint32_t ip_offset;        /* the instruction's offset */
    uint32_t ip_selector;      /* zero-extended from 16 bits */
    uint32_t operand_offset;   /* its memory operand's offset */
    uint32_t operand_selector; /* zero-extended from 16 bits */
    uint32_t opcode;           /* bits 0-7: the byte after the escape byte; bits 8-10: the
                                  escape byte's low three bits (its top five are 11011) */
} LastCmd;
#pragma pack(pop)

TENREAL_STATIC_ASSERT(sizeof(RegStack) == 96, "RegStack is 96 bytes");
TENREAL_STATIC_ASSERT(offsetof(RegStack, fault) == 4, "RegStack.fault at 4");
TENREAL_STATIC_ASSERT(offsetof(RegStack, tags) == 8, "RegStack.tags at 8");
TENREAL_STATIC_ASSERT(offsetof(RegStack, st) == 16, "RegStack.st at 16");
TENREAL_STATIC_ASSERT(sizeof(LastCmd) == 20, "LastCmd is 20 bytes");
TENREAL_STATIC_ASSERT(offsetof(LastCmd, opcode) == 16, "LastCmd.opcode at 16");
struct tenreal_regstack_align_probe {
    char c;
    RegStack r;
    LastCmd l;
};
TENREAL_STATIC_ASSERT(offsetof(struct tenreal_regstack_align_probe, r) == 1 &&
                          offsetof(struct tenreal_regstack_align_probe, l) == 97,
                      "RegStack and LastCmd have no alignment requirement");

/* Fills rec from the unit (saves the whole state and loads it back, so the
 * unit is unchanged) and returns rec.  fault is 1 or -1 when SF and IE are
 * set (C1 set: overflow).  Waiting: a pending unmasked exception is
 * delivered on entry, before anything is read. */
TENREAL_API RegStack *TENREAL_CALL tenreal_get_regstack(RegStack *rec);
/* Loads TOP (rec->top & 7), the tags and the eight registers from rec;
 * control word, condition bits, pointers and (clear 0) the exception flags
 * stay.  clear != 0 clears IE..PE, SF, ES and B.  The unit takes a tag only
 * as empty or not; non-empty tags are recomputed from the contents.
 * Waiting, on entry and at the end. */
TENREAL_API void TENREAL_CALL tenreal_set_regstack(const RegStack *rec, int32_t clear);
/* Tag word (stack order) that the eight packed values at array would get
 * on a full stack: never an empty mark.  Loads and examines each value
 * (raises nothing of its own; waiting). */
TENREAL_API uint32_t TENREAL_CALL tenreal_gettag(const Ext80 *array);
/* The unit's tag word in stack order.  Waiting. */
TENREAL_API uint32_t TENREAL_CALL tenreal_get_stacktag(void);
/* Marks ST(i) empty, contents and TOP unchanged: 1 for 0 <= i <= 7, else 0
 * and nothing done.  Delivers a pending unmasked exception. */
TENREAL_API int32_t TENREAL_CALL tenreal_resettag(int32_t i);
/* Empties the stack: TOP 0, all tags empty, registers zeroed, SF cleared;
 * clear != 0 clears IE..PE, ES and B too.  Control word, condition bits and
 * pointers stay.  Never traps: a pending exception kept by clear 0 is
 * delivered at the caller's next waiting instruction. */
TENREAL_API void TENREAL_CALL tenreal_stinit(int32_t clear);
/* -1 if a stack fault is recorded (SF and IE), else 1 if all eight
 * registers are empty, else 0.  Never traps. */
TENREAL_API int32_t TENREAL_CALL tenreal_isempty(void);
/* Fills rec from the environment.  Never traps. */
TENREAL_API void TENREAL_CALL tenreal_get_lastcmd(LastCmd *rec);

/* ---- state snapshots ---- */

/*
 * Whole-state images: the 108-byte x87 save area (32-bit protected-mode
 * layout: environment, then ST(0) to ST(7)) followed by its check, the MD5
 * digest (RFC 1321) and the CRC-32/BZIP2 of those 108 bytes.
 */
#pragma pack(push, 1)
typedef struct FpuImage {
    uint8_t state[108]; /* control 0-1, status 4-5, tags 8-9 (physical order),
                           pointers 12-27, registers 28-107 */
    uint8_t md5[16];    /* MD5 of state, in output order */
    uint32_t crc32;     /* CRC-32/BZIP2 of state, little-endian */
} FpuImage;
#pragma pack(pop)

TENREAL_STATIC_ASSERT(sizeof(FpuImage) == 128, "FpuImage is 128 bytes");
TENREAL_STATIC_ASSERT(offsetof(FpuImage, md5) == 108, "FpuImage.md5 at 108");
TENREAL_STATIC_ASSERT(offsetof(FpuImage, crc32) == 124, "FpuImage.crc32 at 124");
struct tenreal_fpuimage_align_probe {
    char c;
    FpuImage i;
};
TENREAL_STATIC_ASSERT(offsetof(struct tenreal_fpuimage_align_probe, i) == 1,
                      "FpuImage has no alignment requirement");

/* Saves the state into image with the waiting save (a pending unmasked
 * exception is delivered on entry, before anything is saved), appends the
 * check and loads the caller's control word again: the unit is left
 * initialised, flags clear, stack empty, control word kept. */
TENREAL_API void TENREAL_CALL tenreal_fpusave(FpuImage *image);
/* Saves the state into image without waiting, appends the check and loads
 * the state back: the unit is unchanged, a pending exception included. */
TENREAL_API void TENREAL_CALL tenreal_fpusave2(FpuImage *image);
/* Verifies image's check (all 20 bytes); on a mismatch returns 0 with the
 * unit and the image untouched.  Otherwise loads the saved state (clear != 0
 * clears IE..PE, SF, ES and B of the loaded status word; the image itself is
 * never modified), waits and returns 1.  The load is a waiting instruction:
 * an unmasked exception pending in the unit before the call is delivered
 * before anything is loaded; one pending in the loaded state (clear 0) is
 * delivered at the final wait, inside the call. */
TENREAL_API int32_t TENREAL_CALL tenreal_fpuload(const FpuImage *image, int32_t clear);

/* ---- integer and double conversions ---- */

/*
 * Integer and double conversions.  64-bit integers and doubles are passed by
 * value.  None of these screens NaNs: the unit's rules apply.
 */

/* Exact loaders: dst = v; returns dst.  The integer loaders are exact and
 * raise nothing under every control word (any precision and rounding
 * control, exceptions masked or not).
 * tenreal_doubleto raises denormal operand for a denormal double (which
 * becomes a normal Ext80) and invalid for a signalling NaN, which arrives
 * quieted; a quiet NaN keeps its payload in the top significand bits. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_longto(int32_t v, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_ulongto(uint32_t v, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_int64to(int64_t v, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_uint64to(uint64_t v, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_doubleto(double v, Ext80 *dst);

/* x narrowed to a double by the x87 double store: correctly rounded (0 ulp)
 * under the caller's rounding control; overflow (infinity or the largest
 * double, by the rounding direction) with precision, underflow for a tiny
 * result, precision when inexact, invalid for a signalling NaN (returned
 * quieted) or an unsupported encoding; a store raises no denormal-operand
 * flag.  On x86-64 the store happens inside the call, followed by a wait,
 * and the double is returned in xmm0; on 32-bit x86 the value is returned
 * unrounded on top of the x87 stack, the platform's place for it, and the
 * narrowing (with its flags) happens where the caller stores it. */
TENREAL_API double TENREAL_CALL tenreal_todouble(const Ext80 *x);

/* x rounded to an integer under the caller's rounding control by the x87
 * integer store.  A NaN, an infinity, an unsupported encoding or a rounded
 * value outside the range raises invalid and gives the integer indefinite
 * (0x80000000 / 0x8000000000000000) while invalid is masked; precision for a
 * non-integral x; denormal operand.  The call ends with a wait, so an
 * exception the caller unmasked is delivered inside it. */
TENREAL_API int32_t TENREAL_CALL tenreal_tolong(const Ext80 *x);
TENREAL_API int64_t TENREAL_CALL tenreal_toint64(const Ext80 *x);

/* x truncated toward zero (whatever the caller's rounding control) to an
 * unsigned integer, with the x87 signed store and wrap-around.  With t the
 * truncated value and N = 32 (64):
 *   2^(N-1) <= t < 2^N        -> t
 *   -2^(N-1) <= t < 2^(N-1)   -> t modulo 2^N (so -1.0 gives all ones)
 *   t >= 2^N, +infinity, NaN  -> 0 with invalid
 *   t < -2^(N-1), -infinity   -> 2^(N-1) with invalid
 * (and precision besides invalid where x is so large that subtracting
 * 2^(N-1) rounds).
 * The compare with 2^(N-1) runs under the caller's control word (invalid for
 * a NaN or an unsupported encoding); the store inside a window with every
 * exception masked, after which the caller's word is reloaded and waited on,
 * so an exception the caller unmasked (invalid, precision, denormal) is
 * delivered at the end of the call. */
TENREAL_API uint32_t TENREAL_CALL tenreal_toulong(const Ext80 *x);
TENREAL_API uint64_t TENREAL_CALL tenreal_touint64(const Ext80 *x);

/* Saturating: x truncated toward zero and clamped to the target range.
 * NaNs, unsupported encodings and denormals give 0; +infinity the maximum;
 * -infinity the minimum (0 for the unsigned ones); a negative value of an
 * unsigned target gives 0.  Never raises: on return every exception flag is
 * clear (also those set before the call) and the caller's control word is in
 * force.  A pending unmasked exception from before the call is delivered on
 * entry, when the caller's control word is read. */
TENREAL_API int32_t TENREAL_CALL tenreal_tolong_s(const Ext80 *x);
TENREAL_API uint32_t TENREAL_CALL tenreal_toulong_s(const Ext80 *x);
TENREAL_API int64_t TENREAL_CALL tenreal_toint64_s(const Ext80 *x);
TENREAL_API uint64_t TENREAL_CALL tenreal_touint64_s(const Ext80 *x);

/* ---- packed BCD ---- */

/*
 * Packed decimal records, 10 bytes: byte k holds digit 2k in its low nibble
 * and digit 2k+1 in its high nibble, digit 0 the units.  The x87 format has
 * 18 digits and the sign in bit 7 of byte 9; the signed integer converters
 * add digit 18 in the low nibble of byte 9; the unsigned ones use byte 9 for
 * digits 18 and 19 and have no sign.  Nibbles are not checked.
 */
typedef struct PackedBcd {
    uint8_t b[10]; /* digit pairs, units first; sign or digits 18-19 in byte 9 */
} PackedBcd;

TENREAL_STATIC_ASSERT(sizeof(PackedBcd) == 10, "PackedBcd is 10 bytes");
struct tenreal_packedbcd_align_probe {
    char c;
    PackedBcd p;
};
TENREAL_STATIC_ASSERT(offsetof(struct tenreal_packedbcd_align_probe, p) == 1,
                      "PackedBcd has no alignment requirement");

/* dst = the x87 decimal load of src: exact for 18 digits, a negative zero
 * record gives -0; nibbles above 9 give what the unit gives.  Raises
 * nothing. */
TENREAL_API void TENREAL_CALL tenreal_loadBCD(const PackedBcd *src, Ext80 *dst);
/* dst = src rounded to an integer under the caller's rounding control, by
 * the x87 decimal store (precision when not integral, denormal operand).  A
 * rounded magnitude above 18 digits, a NaN, an infinity or an unsupported
 * encoding raises invalid and, masked, stores the decimal indefinite (bytes
 * 7-9 0xC0 0xFF 0xFF, the rest 0).  Ends with a wait. */
TENREAL_API void TENREAL_CALL tenreal_storeBCD(const Ext80 *src, PackedBcd *dst);
/* dst = 19 digits and sign of v (every byte written; the unit untouched). */
TENREAL_API void TENREAL_CALL tenreal_i64toBCD(int64_t v, PackedBcd *dst);
/* dst = 20 digits of v. */
TENREAL_API void TENREAL_CALL tenreal_ui64toBCD(uint64_t v, PackedBcd *dst);
/* Value of the 19 digits, negated when bit 7 of byte 9 is set; every
 * nibble is weighted as it stands and the arithmetic wraps modulo 2^64. */
TENREAL_API int64_t TENREAL_CALL tenreal_BCDtoi64(const PackedBcd *src);
/* Value of the 20 digits, modulo 2^64. */
TENREAL_API uint64_t TENREAL_CALL tenreal_BCDtoui64(const PackedBcd *src);

/* ---- 64- and 128-bit integers ---- */

/*
 * Exact integer arithmetic without the x87 unit.  64-bit results go to a
 * caller-owned 8-byte destination (no alignment needed); the returned flag
 * is 0 or 1.
 */
#pragma pack(push, 1)
typedef struct UInt128 {
    uint32_t w[4]; /* least significant word first */
} UInt128;
#pragma pack(pop)

TENREAL_STATIC_ASSERT(sizeof(UInt128) == 16, "UInt128 is 16 bytes");
struct tenreal_uint128_align_probe {
    char c;
    UInt128 u;
};
TENREAL_STATIC_ASSERT(offsetof(struct tenreal_uint128_align_probe, u) == 1,
                      "UInt128 has no alignment requirement");

/* dst = a + b mod 2^64; returns the unsigned carry out of bit 63. */
TENREAL_API int32_t TENREAL_CALL tenreal_add64(uint64_t a, uint64_t b, uint64_t *dst);
/* dst = a + b mod 2^64; returns 1 on signed overflow. */
TENREAL_API int32_t TENREAL_CALL tenreal_addi64(int64_t a, int64_t b, int64_t *dst);
/* dst = a - b mod 2^64; returns the unsigned borrow (a < b). */
TENREAL_API int32_t TENREAL_CALL tenreal_sub64(uint64_t a, uint64_t b, uint64_t *dst);
/* dst = a - b mod 2^64; returns 1 on signed overflow. */
TENREAL_API int32_t TENREAL_CALL tenreal_subi64(int64_t a, int64_t b, int64_t *dst);
/* dst = a * b, all 128 bits. */
TENREAL_API void TENREAL_CALL tenreal_ui64x64to128(uint64_t a, uint64_t b, UInt128 *dst);
/* Unsigned 128-bit division, exact for every dividend and non-zero divisor
 * (long division by 64-bit DIV steps on x86-64, by 32-bit digits on i686;
 * bench/reference_bench times it beside the compiler's division and a
 * bit-by-bit shift and subtract).  A zero divisor
 * returns 0 and writes nothing.  Otherwise stores the quotient and the
 * remainder where their addresses are not null (after reading both inputs,
 * so they may share storage with them) and returns 1. */
TENREAL_API int32_t TENREAL_CALL tenreal_ui128div(const UInt128 *dividend, const UInt128 *divisor,
                                                  UInt128 *quotient, UInt128 *remainder);

/* ---- integer text ---- */

/*
 * 64-bit integers as single-byte text in any radix: no locale, no x87, no
 * exception.
 *
 * Writers: digits 0-9 then upper-case A-Z, most significant first, at least
 * one digit, a "-" before the magnitude of a negative value (any radix),
 * terminated by a null; at most 66 bytes (radix 2).  A radix outside 2 to 36
 * writes the empty text (one null byte).  Return the buffer.
 *
 * Readers: skip white space (bytes 9-13 and 32), take one "+" or "-", then a
 * radix prefix: radix 0 chooses 10, or 8 after a leading "0", 16 after "0x"
 * or "0X", 2 after "0b" or "0B"; radix 16 and 2 skip their prefix.  Digits
 * and letters of either case count while their value is below the radix
 * (so radixes above 36 take every digit and letter, and radixes below 2 at
 * most "0"); bytes from 128 up are never digits or space.  *overflow (if not
 * null) is set to 1 when the value did not fit and the result is clamped,
 * else 0.  *end (if not null) receives where reading stopped; see each
 * function for text without digits.
 */
TENREAL_API char *TENREAL_CALL tenreal_i64toa(int64_t value, char *buffer, int32_t radix);
TENREAL_API char *TENREAL_CALL tenreal_ui64toa(uint64_t value, char *buffer, int32_t radix);
/* Clamped to INT64_MAX / INT64_MIN on overflow.  Without a digit (a "0"
 * read while choosing the radix is one, a lone "0x" or "0b" prefix is none)
 * *end is text itself, before any white space and sign. */
TENREAL_API int64_t TENREAL_CALL tenreal_strtoi64(const char *text, char **end, int32_t radix,
                                                  int32_t *overflow);
/* UINT64_MAX on overflow; negative text then negates modulo 2^64 (so "-1"
 * gives UINT64_MAX, and an overflowing negative text gives 1 with the flag
 * set).  *end is always where reading stopped, after a sign or prefix. */
TENREAL_API uint64_t TENREAL_CALL tenreal_strtoui64(const char *text, char **end, int32_t radix,
                                                    int32_t *overflow);

/* ---- rounding, decomposition and remainders ---- */

/*
 * Rounding, decomposition and remainders.  Each is a thin layer over one x87
 * instruction and exact (0 ulp): rounding to an integer, splitting, scaling
 * by a power of two and the remainders deliver the exact result, rounded
 * only where it does not fit (ldexp's overflow and underflow).  NaNs are left
 * to the unit (a signalling NaN raises invalid operation and comes back
 * quieted) except where noted.  Floor, ceiling and the split run in a window
 * of their own (every exception masked, their own rounding direction) and
 * put the caller's control word back followed by a wait: a flag raised
 * inside stays set, and an exception the caller unmasked is delivered at
 * that wait, after the results are stored.  The others run under the
 * caller's control word.
 */

/* x rounded to an integer under the caller's rounding control, in place /
 * into dst.  Precision for a non-integral x; invalid for a signalling NaN or
 * an unsupported encoding; denormal operand.  Infinities come back as they
 * are. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_int(Ext80 *x);
TENREAL_API Ext80 *TENREAL_CALL tenreal_eint(const Ext80 *x, Ext80 *dst);
/* x rounded toward minus / plus infinity into dst (any rounding control of
 * the caller).  A quiet NaN is copied to dst and raises nothing; a
 * signalling NaN is stored quieted and raises invalid.  Precision for a
 * non-integral x, denormal operand, invalid for an unsupported encoding. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_floor(const Ext80 *x, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_ceil(const Ext80 *x, Ext80 *dst);
/* int_part = x truncated toward zero, frac_part = x - int_part (the sign of
 * x, or +0).  An infinity gives itself and the x87 indefinite with invalid.
 * Precision for a non-integral x, denormal operand.  x is read before
 * anything is stored. */
TENREAL_API void TENREAL_CALL tenreal_modf(const Ext80 *x, Ext80 *int_part, Ext80 *frac_part);
/* x = sig * 2^exponent with |sig| in [1, 2) and the sign of x.  +0, -0 and
 * NaNs (invalid raised by the zero test) and unsupported encodings (invalid)
 * give sig = +0 and exponent 0.  A denormal gives its normalised
 * significand, an exponent below -16382 and the denormal-operand flag.  An
 * infinity gives itself as sig and exponent -2147483648 with invalid. */
TENREAL_API void TENREAL_CALL tenreal_frexp(const Ext80 *x, int32_t *exponent, Ext80 *sig);
/* dst = x * 2^n, exact unless it overflows or underflows, which the unit
 * reports as usual (overflow, underflow, precision) under the caller's
 * rounding control; denormal operand; invalid for a signalling NaN or an
 * unsupported encoding. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_ldexp(const Ext80 *x, int32_t n, Ext80 *dst);

/* Remainders of a / b (dividend first), exact.  The plain forms truncate the
 * quotient (result with the sign of a, smaller than b in magnitude); the
 * _ieee forms round it to nearest, ties to even (result within b/2 of 0).
 * Any dividend completes, however far its exponent is above b's.  A zero
 * divisor, an infinite dividend or an unsupported encoding gives the x87
 * indefinite with invalid; a finite dividend and an infinite divisor give
 * the dividend; denormal operand.  The 10 forms divide by ten. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_fmod(Ext80 *a, const Ext80 *b);
TENREAL_API Ext80 *TENREAL_CALL tenreal_fmod_ieee(Ext80 *a, const Ext80 *b);
TENREAL_API Ext80 *TENREAL_CALL tenreal_fmod10(Ext80 *a);
TENREAL_API Ext80 *TENREAL_CALL tenreal_fmod10_ieee(Ext80 *a);
TENREAL_API Ext80 *TENREAL_CALL tenreal_efmod(const Ext80 *a, const Ext80 *b, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_efmod_ieee(const Ext80 *a, const Ext80 *b, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_efmod10(const Ext80 *a, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_efmod10_ieee(const Ext80 *a, Ext80 *dst);

/* dst = the representable neighbour of x in the direction of y; x itself
 * when x == y numerically (+0 equals -0).  From zero the step is to the
 * smallest denormal with the sign of y.  The step is taken on the bit
 * pattern, so it raises no overflow, underflow or precision flag, not even
 * on reaching an infinity or a denormal; the comparison raises the
 * denormal-operand flag for a denormal argument (delivered before dst is
 * written when unmasked).  A pseudo-denormal steps as the normal number of
 * the same value.
 *  - x or y a NaN: dst = the x87 sum y + x (a signalling NaN raises invalid
 *    and comes back quieted; of two NaNs the unit's choice).
 *  - x or y an unsupported encoding (pseudo-NaN, pseudo-infinity, unnormal,
 *    pseudo-zero), neither a NaN: the same sum, so invalid is raised and the
 *    x87 indefinite delivered while invalid is masked. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_nextafter(const Ext80 *x, const Ext80 *y, Ext80 *dst);
/* dst = the magnitude (exponent and significand) of mag_src with the sign
 * of sign_src.  Bit copy of any encoding: raises nothing; any argument may
 * be dst. */
TENREAL_API void TENREAL_CALL tenreal_copysign(const Ext80 *sign_src, const Ext80 *mag_src, Ext80 *dst);

/* ---- roots, exponentials, logarithms and powers ---- */

/*
 * Roots, exponentials, logarithms and powers: (x, dst) and (x, y, dst),
 * returning dst; arguments are read before dst is written.  Each is one
 * fixed x87 sequence under the caller's precision and rounding control; the
 * exponentials end in 2^t = FSCALE(F2XM1(t - n) + 1, n) with n = t rounded
 * under the rounding control.  A quiet NaN argument comes back unchanged
 * (the first of two); a signalling NaN comes back quieted and raises invalid
 * operation, the result already stored.  Other failures are the unit's own
 * exceptions: masked, the unit's response is stored; unmasked, the trap
 * comes before dst is written.  Denormal operand and precision may be raised
 * by any of them.  Accuracy figures are bounds at 64-bit precision, round
 * to nearest: each lies above the largest error measured on 10^6 random
 * points of its region (all 64 significand bits random) on an AMD EPYC,
 * with room for another unit's F2XM1 and FYL2X, whose last bit differs
 * between processor models (each is documented within 1 ulp); the
 * measured largest error follows in brackets.
 */

/* Square root (FSQRT, correctly rounded).  x < 0, -infinity included:
 * invalid, the x87 indefinite; -0 gives -0. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_sqrt(const Ext80 *x, Ext80 *dst);
/* Cube root of x > 0 through the logarithm (33 ulp for x in [2^-64, 2^64]
 * [30.5], growing with |ln x| to 8100 ulp at the ends of the range [7661]);
 * +0 and -0 are returned unchanged.  x < 0: invalid, NaN (no sign is
 * restored); +infinity: invalid, NaN. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_cbrt(const Ext80 *x, Ext80 *dst);
/* e^x (2.1 ulp for |x| <= 1 [1.54]; the rounding of x * log2(e) makes the
 * error grow with |x|, to 10100 ulp near the bounds [9623]).  An infinity:
 * invalid, NaN.  x above about 11356.52: overflow, +infinity; below about
 * -11355.14: underflow, a denormal or 0. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_exp(const Ext80 *x, Ext80 *dst);
/* 2^x (1.3 ulp over the whole range [0.78]).  An infinity: invalid, NaN;
 * x >= 16384: overflow, +infinity; x < -16382: underflow. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_pow2(const Ext80 *x, Ext80 *dst);
/* 10^x by x * log2(10), the constant stored rounded to nearest whatever the
 * rounding control (3.2 ulp for |x| <= 1 [2.56], 10000 ulp near the bounds
 * [9539]).  An infinity: invalid, NaN; overflow and underflow as for
 * tenreal_exp (bounds about 4932.08 and -4931.48). */
TENREAL_API Ext80 *TENREAL_CALL tenreal_pow10(const Ext80 *x, Ext80 *dst);
/* Natural, common and base-2 logarithms: log2(x) by FYL2X, divided by the
 * unit's log2(e) and log2(10) (which follow the rounding control) for the
 * first two (2.2 [1.62], 2.1 [1.49] and 1 ulp [0.62]).  +0 or -0: zero
 * divide, -infinity; x < 0: invalid, NaN; +infinity gives +infinity. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_ln(const Ext80 *x, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_log(const Ext80 *x, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_log2(const Ext80 *x, Ext80 *dst);
/* Logarithm of y to the base x (the base first): log2(y) / log2(x)
 * (3.0 ulp [2.38]).  x = 1: zero divide, a signed infinity (NaN with invalid
 * when y is 1 too); a zero or negative argument fails as in tenreal_log2,
 * then the division. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_logxy(const Ext80 *x, const Ext80 *y, Ext80 *dst);
/* x^y = 2^((y * ln x) * log2(e)): 19 ulp for x in [1/2, 2] and |y| <= 10
 * [17.5]; the error grows with |y ln x|, to 1240 ulp for x in [0.01, 100]
 * and |y| <= 100 [1176].
 *  - x = +0 or -0 with y > 0: +0.  With y zero or negative: zero divide and
 *    invalid, NaN.
 *  - x < 0 with y integral: |x|^y, negated for odd y; x < 0 with y not
 *    integral: invalid, NaN.
 *  - x or y infinite: invalid, NaN.
 *  - A signalling NaN raises invalid by an addition of it to itself.
 * Overflow and underflow as for tenreal_exp. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_pow(const Ext80 *x, const Ext80 *y, Ext80 *dst);

/* ---- circular and hyperbolic functions ---- */

/*
 * Circular and hyperbolic functions: (x, dst), returning dst; arguments are
 * read before any result is written.  Each is one fixed x87 sequence under
 * the caller's precision and rounding control, and never changes the
 * control word.  NaN arguments and failures as for the roots and
 * logarithms above: a quiet NaN comes back unchanged, a signalling NaN
 * quieted with invalid operation, and the unit's exceptions otherwise.
 * Accuracy figures are bounds at 64-bit precision, round to nearest, set
 * above the largest errors measured on 10^6 random points per region (all
 * 64 significand bits random) on an AMD EPYC, which follow in brackets,
 * with room for another unit: FSIN, FCOS, FPTAN, FSINCOS, FPATAN, F2XM1
 * and FYL2X differ in the last bit between processor models (each is
 * documented within 1 ulp, and FSIN, FCOS, FPTAN and FSINCOS reduce with
 * a 66-bit pi: up to |x| * 2^-66 more in absolute terms).
 */

/* Sine, cosine and tangent by FSIN, FCOS and FPTAN (1 ulp, the
 * instructions' documented accuracy, for |x| <= pi/4 [0.54, 0.54, 0.68];
 * the unit reduces larger arguments with its own pi, to an absolute error
 * of 13 * 2^-63 for |x| <= 1000 [11.9], many ulps near the zeros of the
 * function).  For |x| >= 2^63 the argument is first reduced exactly
 * modulo twice the FLDPI value (the tangent too), so the result is that of
 * the remainder.  An infinity: invalid, the x87 indefinite. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_sin(const Ext80 *x, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_cos(const Ext80 *x, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_tan(const Ext80 *x, Ext80 *dst);
/* Sine and cosine at once (FSINCOS), as tenreal_sin and tenreal_cos.  The
 * cosine is stored first, so with one buffer for both it holds the sine.  A
 * NaN argument puts the same quiet NaN into both. */
TENREAL_API void TENREAL_CALL tenreal_sincos(const Ext80 *x, Ext80 *sin_dst, Ext80 *cos_dst);
/* Arcsine in [-pi/2, pi/2]: FPATAN(x, sqrt((-x)*x + 1)) (113 ulp [106.7],
 * near |x| = 1, where 1 - x*x cancels), and arccosine in [0, pi]: the
 * stored nearest pi/2 minus that (35 ulp for x <= 0 [33.1]; over [-1, 1]
 * an absolute error of 54 * 2^-63 [51.3]).
 * |x| > 1, infinities included: invalid, NaN. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_asin(const Ext80 *x, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_acos(const Ext80 *x, Ext80 *dst);
/* Arctangent in [-pi/2, pi/2] (1 ulp, FPATAN's documented accuracy [0.61]);
 * +-infinity gives +-pi/2. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_atan(const Ext80 *x, Ext80 *dst);
/* Angle of the point (x, y) in [-pi, pi], the ordinate first (FPATAN,
 * 1 ulp [0.62]).  Zeros and infinities as FPATAN has them (y = +0, x = -0
 * gives pi; both +infinity give pi/4) and raise nothing. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_atan2(const Ext80 *y, const Ext80 *x, Ext80 *dst);
/* Hyperbolic sine, cosine and tangent from a = e^x and b = e^-x, each by
 * the power-of-two split: (a - b) / 2, (a + b) / 2, (a - b) / (a + b)
 * (sinh: an absolute error of 2.5 * 2^-63 for |x| <= 1 [1.89], where a - b
 * cancels, and 19.5 ulp for 1 <= |x| <= 20 [18.1]; cosh: 2.3 ulp for
 * |x| <= 1 [1.73]; both grow with |x| as the error of e^x does, to 10100
 * ulp near the bounds [9600]; tanh: an absolute error of 1.5 * 2^-63 for
 * |x| <= 1/2 [0.89], 3.7 ulp beyond [3.01]).
 * -0 gives +0, cosh(0) is exactly 1.  An infinity: invalid, NaN.
 * |x| above about 11356.523: overflow, a signed infinity for sinh and
 * cosh, invalid and NaN for tanh.  |x| above about 11355.137: underflow of
 * the smaller exponential is raised although the result does not depend on
 * it.  Finite for every finite argument below the overflow bound under every
 * rounding control. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_sinh(const Ext80 *x, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_cosh(const Ext80 *x, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_tanh(const Ext80 *x, Ext80 *dst);
/* Inverse hyperbolic sine log2(x + sqrt(x*x + 1)) / log2(e) (2.4 ulp for
 * x >= 1 [1.76], an absolute error of 2.2 * 2^-63 on [0, 1] [1.55]; for
 * x < 0 the sum cancels and the error grows, reaching zero divide and
 * -infinity from about -2^32).  -0 gives +0; -infinity: invalid, NaN. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_asinh(const Ext80 *x, Ext80 *dst);
/* Inverse hyperbolic cosine log2(x + sqrt(x*x - 1)) / log2(e) (3.6 ulp
 * [2.94]);
 * acosh(1) = +0.  -1 < x < 1: invalid, NaN; x <= -1: invalid, NaN (or zero
 * divide and -infinity once the sum cancels); -infinity: invalid, NaN. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_acosh(const Ext80 *x, Ext80 *dst);
/* Inverse hyperbolic tangent log2((1 + x) / (1 - x)) / log2(e) / 2
 * (2.8 ulp for |x| >= 1/2 [2.16], an absolute error of 1.4 * 2^-63 below
 * [0.85]).  -0
 * gives +0; x = 1: zero divide, +infinity; x = -1: zero divide, -infinity;
 * |x| > 1: invalid, NaN. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_atanh(const Ext80 *x, Ext80 *dst);
/* sqrt(a*a + b*b) without a square root and without intermediate overflow:
 * five fixed iterations of the Pythagorean sum on p = max(|a|, |b|) and
 * q = min (2.2 ulp [1.98 for arguments of like size, 1.34 over pairs of
 * all sizes]; additions, multiplications and divisions only, so the same
 * bits on every unit); hypot(-3, 4) is exactly 5.  q = 0 gives p exactly.
 * One argument infinite and the other nonzero: invalid, NaN. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_hypot(const Ext80 *a, const Ext80 *b, Ext80 *dst);

/* ---- numerical toolkit ---- */

/* Integer combinatorics.  Every argument is first reduced to its integer
 * magnitude: truncated toward zero (inside a window with every exception
 * masked, so a fraction sets only the precision flag) and made
 * non-negative; 5.99 gives 5, -3.7 gives 3, an infinity +infinity.  The
 * products, sums and the quotient then run under the caller's control word.
 * Factorials are full products 1 * 2 * ... * N; they are exact up to 25!,
 * finite up to 1754! and +infinity (overflow) from 1755 on.  Every loop ends
 * in bounded time for every magnitude (it stops once the product can no
 * longer change; bench/toolkit_bench times the longest).  NaN arguments: a quiet NaN is copied to dst; a signalling
 * one is stored quieted and then raises invalid operation.  Flags: invalid
 * operation, overflow, precision (and denormal operand for tiny inputs).
 * The gcd is exact for all finite magnitudes.  The counts are exact while
 * the factorials involved are (N up to 25); beyond, each factorial rounds
 * once per factor: against GMP for N up to 1754 (10^6 random pairs),
 * permutations within 1.1e-18 [9.4e-19] and combinations within 1.8e-18 [1.53e-18] relative.
 * From N = 1755 on, where N! overflows, the counts are the products of the
 * factors that do not cancel, (N - R + 1) ... N over 1 ... min(R, N - R)
 * for combinations, carried with a running exponent, so a count overflows
 * only where it leaves the range itself (permutation(2000, 2) = 3998000);
 * each factor rounds once: within (2R + 2) 2^-64 relative, R the number of
 * factors. */
/* dst = N! */
TENREAL_API Ext80 *TENREAL_CALL tenreal_fact(const Ext80 *x, Ext80 *dst);
/* dst = N! / (N - R)!; N < R stores the default NaN with no flag.  From
 * N = 1755 on the product (N - R + 1) ... N; +infinity (overflow) where the
 * count is beyond the range.  An infinite N: inf / inf, invalid. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_permutation(const Ext80 *n, const Ext80 *r, Ext80 *dst);
/* dst = N! / ((N - R)! * R!); R = 0 gives 1 without looking at n; R > N the
 * default NaN with no flag.  From N = 1755 on the quotient of the products
 * of S = min(R, N - R) factors; +infinity (overflow) where the count is
 * beyond the range.  An infinite N: +infinity, or inf / inf (invalid) when
 * the denominator overflows too. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_combination(const Ext80 *n, const Ext80 *r, Ext80 *dst);
/* Greatest common divisor by Euclid with FPREM (exact for all finite
 * magnitudes); gcm(A, 0) = A, so an infinity and 0 give +infinity.  The
 * remainder of an infinity raises invalid operation and ends the loop:
 * the result is then that NaN (the x87 indefinite when masked). */
TENREAL_API Ext80 *TENREAL_CALL tenreal_gcm(const Ext80 *a, const Ext80 *b, Ext80 *dst);
/* (A * B) / gcd: lcm(a, 0) = 0 for a non-zero magnitude, (0, 0) is 0 / 0
 * (invalid), a product beyond the range overflows. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_lcm(const Ext80 *a, const Ext80 *b, Ext80 *dst);

/* Array statistics over packed arrays (stride 10).  Each is one pass (the
 * variance two) with the running value in an x87 register, so every step
 * rounds only to the caller's precision control.  Elements are not screened:
 * NaNs go through the arithmetic (a signalling one raises invalid operation
 * at its first use).  Return 0 for count <= 0 without reading the arrays or
 * writing anything, else 1.  Flags: those of the additions, multiplications
 * and the final division (invalid, denormal, overflow, underflow,
 * precision).  The sums are correctly rounded at each step (0 ulp per
 * step).  Time: linear in count (bench/toolkit_bench). */
TENREAL_API int32_t TENREAL_CALL tenreal_sum(const Ext80 *array, int32_t count, Ext80 *dst);
TENREAL_API int32_t TENREAL_CALL tenreal_sum_square(const Ext80 *array, int32_t count, Ext80 *dst);
TENREAL_API int32_t TENREAL_CALL tenreal_sum_mul(const Ext80 *a, const Ext80 *b, int32_t count,
                                                 Ext80 *dst);
/* sum / count. */
TENREAL_API int32_t TENREAL_CALL tenreal_mean_a(const Ext80 *array, int32_t count, Ext80 *dst);
/* Geometric mean: the product of all elements is formed first, then
 * 2^((ln P / count) * log2 e) by the power-of-two split.  A zero element
 * gives zero divide and then invalid (NaN), a negative product invalid
 * (NaN), a product beyond the range overflow and then invalid (NaN).
 * Measured accuracy: within 8.7 ulps for up to 50 elements in [0.01, 100]
 * (the absolute error of ln P is magnified by ln P / count). */
TENREAL_API int32_t TENREAL_CALL tenreal_mean_g(const Ext80 *array, int32_t count, Ext80 *dst);
/* Population variance: sum of (x - mean)^2, divided by count. */
TENREAL_API int32_t TENREAL_CALL tenreal_variance(const Ext80 *array, int32_t count, Ext80 *dst);
/* Largest and smallest element by ordered comparisons (invalid operation for
 * every comparison meeting a NaN; a NaN replaces the maximum, never the
 * minimum; equal elements never replace).  A null destination is skipped. */
TENREAL_API int32_t TENREAL_CALL tenreal_maxmin(const Ext80 *array, int32_t count, Ext80 *max_dst,
                                                Ext80 *min_dst);

/* Distance between (x1, y1) and (x2, y2): |x2 - x1| and |y2 - y1| combined by
 * five iterations of the square-root-free Pythagorean sum (exactly 5 for
 * (1, 2)-(4, 6); exact when one difference is zero).  NaN inputs: the first
 * signalling one wins, else the first quiet one.  An infinite difference
 * with a finite non-zero other is invalid (NaN); with a zero other it is
 * +infinity.  Flags: invalid, denormal, overflow, underflow, precision.
 * Measured accuracy: within 1.85 ulps of the true distance. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_distance(const Ext80 *x1, const Ext80 *y1, const Ext80 *x2,
                                                 const Ext80 *y2, Ext80 *dst);
/* Turns (x, y) counter-clockwise about the origin by angle (radians):
 * x_dst = x cos - y sin, y_dst = x sin + y cos, with FSINCOS (angles of 2^63
 * and more reduced exactly modulo twice the unit's pi first).  All inputs
 * are read before the outputs are stored, so the destinations may be the
 * inputs.  A NaN input (first signalling one, else first quiet one) goes to
 * both outputs.  An infinite angle: invalid, NaN in both.  Flags: invalid,
 * denormal, underflow, overflow, precision.  Measured accuracy for angles in
 * [-10, 10]: within 1.2e-19 times the length of the point. */
TENREAL_API void TENREAL_CALL tenreal_rotate(const Ext80 *angle, const Ext80 *x, const Ext80 *y,
                                             Ext80 *x_dst, Ext80 *y_dst);

/* Gamma function.  x >= 0 (both zeros included): shift up to 16 by
 * gamma(y) = gamma(y + 1) / y, Stirling's series with eight terms, the
 * exponential by the power-of-two split.  x < 0: pi / (sin(pi x) gamma(1 -
 * x)), with no pole test (negative integers give huge finite values).
 * Within |x| / 64 of a negative integer n (but not at it) the sine is
 * (-1)^n sin(pi (x - n)), x - n exact, so the rounding of pi x does not
 * enter; elsewhere the sine of the rounded pi x.  Where gamma(1 - x) would
 * overflow (1 - x >= 1755) the quotient is formed from its scaled value,
 * so it overflows or underflows only where the result does (gamma near
 * -1755 is a normal number down to about 2.6e-4921).  No domain tests:
 * zeros give zero divide then invalid (the x87 indefinite when masked),
 * +infinity and -infinity invalid (NaN); overflow above about 1755.5.
 * Accuracy, relative error against MPFR on 10^6 random points per region
 * (stated bound, the largest measured on an AMD EPYC in brackets):
 *   (0, 20] 1.6e-17 [1.2e-17]; [20, 200] 2.5e-16 [1.86e-16];
 *   [200, 1755] 2.5e-15 [1.93e-15];
 *   [-20, 0) 2.5e-17 [1.25e-17; 1.18e-17 within 10^-6 of the integers];
 *   [-200, -20] 2.5e-16 [1.68e-16]; [-1754, -200] 2.5e-15 [1.95e-15];
 *   [-1755.5, -1754.5] 5e-15 [2.19e-15], normal results.
 * Named values (1, 2, 5, 0.5, -0.5) are within 5e-18. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_gamma(const Ext80 *x, Ext80 *dst);
/* Bessel functions of integer order n.  J_n(0) is 1 for n = 0 and 0
 * otherwise (a negative zero for negative odd n).  Y_n(x) for x <= 0 stores
 * the default NaN with no flag.  The order -2^31, whose magnitude is no
 * 32-bit integer, stores the default NaN with no flag.  |x| of 2^31 or more
 * and infinite x: x truncated to a 32-bit integer raises invalid operation
 * and the x87 indefinite is stored.  Everything runs under the caller's
 * control word except that truncation (toward zero) and, for |x| > 45, the
 * reduction of the phase modulo pi/2 and the recurrences, which run with
 * 64-bit precision and rounding to nearest, every exception masked; flags
 * raised there reach the caller when they end (a trap, if unmasked).
 *
 * |x| <= 45: Miller's backward recurrence from about 67 orders above
 * max(|n|, |x|), normalised by J0 + 2 (J2 + J4 + ...) = 1, and for Y the
 * Neumann sums gathered on the way and the forward recurrence.  Where the
 * recurrence overflows (tiny arguments: J_2 below about 3e-1644, J_10
 * below 3e-448; orders far above x, such as above 1600 at x = 1), the
 * flags it raised are dropped (it runs with every exception masked where
 * it may overflow) and J comes from its power series (y/2)^n / n! (1 -
 * (y/2)^2 / (n + 1) + ...), about one rounding per order; J below the range
 * is then a zero with underflow.  Below 2^-16381
 * Y_0 = (2/pi) (ln(x/2) + gamma) and Y_1 = -(2/pi) / x, their other terms
 * being below 2^-32000 of them (J_0 of any denormal is 1); higher orders of
 * Y recur forward from them and overflow.
 *
 * 45 < |x| < 2^31: Hankel's asymptotic expansion for |n| <= 2 sqrt(|x|);
 * above those orders Y, and J below the argument, recur forward from it,
 * and J at and above the argument recurs backward from a start chosen for
 * full accuracy and is scaled to the expansion.  The recurrences run on
 * pairs of extended values; those of more than 65536 steps run on single
 * values, for speed, and lose accuracy near the turning point |n| = |x|.  J below the extended range
 * ((3|x| / 2|n|)^|n| < 2^-16500) is a zero with underflow and precision.
 * Y of orders far above x overflows (overflow, then invalid: NaN).
 *
 * Accuracy against MPFR, as error over max(|f(x)|, half the envelope
 * sqrt(2 / (pi |x|))) where |x| exceeds the order, so absolute error
 * against the envelope near the zeros, and as relative error where
 * |x| <= |n|, on 10^6 random (argument, order) points (stated bound,
 * measured on an AMD EPYC in brackets):
 *   |x| <= 45, orders 0 to 1000: J 8e-18 [5.77e-18], Y 6.5e-18 [4.41e-18];
 *   45 < |x| < 2^31, |n| <= 2 sqrt(|x|): 8e-19 [5.06e-19, 4.7e5 points];
 *   45 < |x| <= 10^6, higher orders up to 1000: 1.6e-18 [8.8e-19,
 *   3.4e5 points];
 *   arguments where the recurrence overflows (the series): J within
 *   (|n| + 4) 2^-63, Y_0 and Y_1 within 2e-19.
 * Time: for |x| > 45 and |n| <= 2 sqrt(|x|) independent of n and x, beyond
 * that one step per order of recurrence; it grows linearly with
 * max(|n|, |x|) for |x| <= 45 and with |n| above, to seconds at orders and
 * arguments near 2^31 (README, "Calls that take long"; bench/toolkit_bench
 * measures single orders and arguments). */
TENREAL_API Ext80 *TENREAL_CALL tenreal_jn(int32_t n, const Ext80 *x, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_yn(int32_t n, const Ext80 *x, Ext80 *dst);

/* Tail probabilities.  _u gives P(X > x), _d gives P(X <= x).  The statistic
 * is screened (a quiet NaN is copied, a signalling one stored quieted and
 * then signalled); degrees of freedom are used as given, without checks, so
 * meaningless ones deliver what the formulas give.  Everything runs under
 * the caller's control word.  With positive degrees of freedom (and for
 * chi-square a statistic not negative) a probability that rounds a little
 * outside [0, 1] is the end it passed.  The finite sums for whole degrees
 * of freedom run at most 2048 terms; where they would run longer the t and
 * chi-square tails, and F with one df much smaller than the other, come from
 * asymptotic expansions instead (below), so such calls end in bounded
 * time at any df.  Flags: invalid operation (infinite statistics
 * meet infinity minus infinity in the exponential; square roots of negative
 * values), zero divide, denormal, underflow (the exponential of large
 * statistics), precision.
 *
 * Accuracy figures: the stated bound, then in brackets the largest error
 * measured against MPFR (normal, gamma functions) or Boost.Math in 50
 * digits (t, F, chi-square at large df) on random points with all 64 bits
 * random, 10^6 of them unless said otherwise, on an AMD EPYC. */
/* Standard normal.  The smaller tail (z >= 1 for the upper, z <= -1 for
 * the lower) is phi(z) M(z): the Mills ratio M from polynomials on [1, 4]
 * and its continued fraction beyond, phi's exponent -z^2 / 2 formed
 * exactly, so the tail keeps its relative accuracy down to the bottom of
 * the range (zero with underflow from |z| of about 150.9 on): 5e-19 [2.27e-19]
 * relative for 1 <= |z| < 256.  Otherwise the power series of the integral
 * of the density (at most 199 terms after the first): 0.5 plus the series,
 * 1.5e-18 [1.01e-18] relative for the smaller tail at |z| < 1, and for both tails over
 * |z| <= 10 3e-18 [2.17e-18] absolute.  The larger tail is 1 from |z| of about 14 on
 * (the capped series' limit), and for |z| >= 256 the smaller tail is 0. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_dist_normal_u(const Ext80 *z, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_dist_normal_d(const Ext80 *z, Ext80 *dst);
/* Student's t with df degrees of freedom, by the finite sum for whole df,
 * its sine taken as t / sqrt(t^2 + df) for |t| < df / 64 (sqrt(1 - df /
 * (t^2 + df)) would cancel there) and as before beyond; infinite t gives
 * the exact limits.  Where the sum would exceed 2048 terms (df above 4096,
 * t^2 below about df / 50): P(T > |t|) = I_x(df/2, 1/2) / 2 by its
 * expansion in incomplete gamma functions, G(2k + 1/2, u) with u = (df/2 -
 * 1/4) ln(1 + t^2 / df), six terms, the larger tail as 1 minus it.
 * Accuracy: df 1 to 30, |t| <= 10, small |t| included: 1.5e-18 [9.7e-19] absolute;
 * df 31 to 4096, |t| <= 10: 2.5e-17 [1.74e-17] absolute (the sums' roundings);
 * df above 4096, |t| <= 10: 5e-19 [1.63e-19] absolute; where the expansion is used
 * the smaller tail is within 2e-18 + u 2^-61 relative (u's own rounding;
 * 0.47 of that allowance), where a sum runs the smaller tail is 1 minus
 * the larger one, absolute. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_dist_t_u(int32_t df, const Ext80 *t, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_dist_t_d(int32_t df, const Ext80 *t, Ext80 *dst);
/* Chi-square with df degrees of freedom.  Even df: the finite sum.  Odd
 * df: the finite sum plus twice the normal tail of sqrt(x), which from x =
 * 1 on comes from the Mills ratio with its exponential e^(-x/2) formed from
 * x itself: so the upper tail of df = 1 is within 5e-19 [2.46e-19]
 * relative for x >= 1 down to the bottom of the range, and for larger odd df within 1e-18 +
 * x 2^-64 relative (the rounding of the sum's first exponent, x / 2
 * log2(e)); below x = 1 the normal tail is 0.5 minus the series, absolute.
 * A negative x: invalid and a NaN in both tails for odd df (the square
 * root), the sum as it stands for even df (outside [0, 1] as it may be).
 * From x of about 22709 on, where the first term e^(-x/2) would be
 * subnormal, the sum carries a running exponent, so a tail underflows only
 * where its value is below the range (x above about 2^40 gives 0 with
 * underflow at once).  Where the sum would exceed 2048 terms (df above
 * 4096, x not far below df), a = df / 2, x / 2 = lambda a: for 0.56 <=
 * lambda <= 1.6 Temme's uniform expansion (seven terms), below it the
 * series of P(a, x / 2), above it the asymptotic series of Q; the smaller
 * tail is formed directly and is within 3e-18 + a mu 2^-60 relative,
 * mu = lambda - 1 - ln lambda (e^(-a mu) is its size; measured 0.44 of
 * that allowance on 20000 points, df up to 2^31 - 1).  Where a sum runs,
 * the lower tail is 1 minus the upper, absolute.  Accuracy: df 1 to 40 and
 * 0 < x <= 60: 3e-18 [1.11e-18] absolute; df 1 to 201 and x <= 400: 8e-18 [6.14e-18] absolute. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_dist_chi_u(int32_t df, const Ext80 *x, Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_dist_chi_d(int32_t df, const Ext80 *x, Ext80 *dst);
/* F with df1 and df2 degrees of freedom.  f <= 0: upper tail 1, lower tail
 * 0, no flag.  f = +infinity: lower tail 1; upper tail 0 for odd df1, NaN
 * (zero divide, invalid) for even df1.  Where the first term would be
 * subnormal (large even df) or the falling term of the sum for odd df1 and
 * df2 drops below 2^-8192, the terms carry a running exponent, so both
 * tails stay right and P(F > 1) is 1/2 for equal df to the accuracy below.
 * For df2 above 1024 with df1 f / df2 < 1/4 the sums take their squared
 * sine and the logarithm of their squared cosine from df1 f / df2 itself
 * (1 - c2 and log2 of the rounded c2 would cancel).  The sums run about
 * df1 / 2 steps for even df1, df2 / 2 for odd df1 and even df2, (df1 +
 * df2) / 2 for both odd, fewer where the terms stop changing the sum; the
 * lower tail is the upper tail of 1 / f with the df exchanged.  Where the
 * sum would exceed 2048 terms: with one df at most 128, or at most 0.57
 * times the other's 2/3 power, and the other above 4096, the expansion of
 * I_x(a, b) for large a in incomplete gamma functions (eight terms); else,
 * both df even, the other sum, of df1 / 2 instead of
 * df2 / 2 terms (or the reverse), as 1 minus the other tail; else the long
 * sum runs (both df odd or of mixed parity, both above 128: its time still
 * grows with df, to seconds for one call at df near 2^31; README, "Calls
 * that take long"; bench/toolkit_bench).  Accuracy: df 1 to
 * 12, 0 < f <= 10: 1e-18 [6.37e-19] absolute; one df at most 128, the other above
 * 4096: 1.5e-17 [1.09e-17] absolute; the upper tail for odd df1 at most
 * 128 and df2 above 4096 within 3e-18 + u 2^-60 relative, u = (df2 + df1
 * - 2) / 4 ln(1 + df1 f / df2) (0.45 of that allowance); the smaller df
 * from 129 up to that power: 2.5e-16 [1.26e-16, 6000 points] absolute (the
 * chi-square tail the expansion starts from sets it); both df from
 * 32000 to 10^6, f within 4 standard deviations of 1 (the long sums):
 * 8e-20 [4.25e-20] times the larger df absolute (1500 points). */
TENREAL_API Ext80 *TENREAL_CALL tenreal_dist_f_u(int32_t df1, int32_t df2, const Ext80 *f,
                                                 Ext80 *dst);
TENREAL_API Ext80 *TENREAL_CALL tenreal_dist_f_d(int32_t df1, int32_t df2, const Ext80 *f,
                                                 Ext80 *dst);

/* Address of the first element whose magnitude is not above |tolerance|
 * (+0 for a null tolerance), by ordered comparisons: a NaN element or
 * tolerance matches, after raising invalid operation.  Null when none
 * matches; count <= 0 returns null without reading anything.  Time: linear
 * in the elements scanned (bench/toolkit_bench). */
TENREAL_API const Ext80 *TENREAL_CALL tenreal_searchzero(const Ext80 *array, int32_t count,
                                                          const Ext80 *tolerance);
/* dst = mantissa * base^exponent, negated (sign bit flipped, so a zero
 * becomes -0) when negative is not 0.  The power comes from tenreal_pow2
 * (base 2), tenreal_pow10 (base 10) or tenreal_pow, the mantissa from
 * tenreal_uint64to, then one tenreal_mul: the result is the product of the
 * exact mantissa and the rounded power, rounded once under the caller's
 * precision and rounding control (mantissa and base enter exactly under
 * every control word), not necessarily the value nearest to the exact one.
 * Flags: those of the powers and the product (base 0 with exponent <= 0:
 * zero divide and invalid, NaN; overflow, underflow, precision).  Accuracy:
 * one rounding on top of that of the power. */
TENREAL_API Ext80 *TENREAL_CALL tenreal_fval(int32_t negative, uint64_t mantissa, uint32_t base,
                                             int32_t exponent, Ext80 *dst);

/* ---- text bridge and version ---- */

/*
 * Conversion between Ext80 values and decimal text is done by the companion
 * library numtext (libnumtext.so.1, numtext.dll on Windows), loaded by file
 * name with the platform's search rules the first time it is needed; a copy
 * beside the tenreal library is found.  Its functions are then called
 * directly on the caller's x87 state (numtext itself executes no x87
 * instruction: it neither traps nor leaves flags behind).  The companion's
 * results are returned unchanged; see numtext.h for its texts and codes.
 * Threads: the bridge's state is process-wide and unguarded.  Once
 * tenreal_numtext_init has returned 1, any number of threads may convert at
 * once (a conversion then only reads that state; measured free of races
 * under ThreadSanitizer).  Loading (tenreal_numtext_init, or a first
 * conversion that finds nothing loaded) and releasing (tenreal_numtext_term)
 * must not overlap any other call of the bridge: call tenreal_numtext_init
 * before starting the threads that convert, and tenreal_numtext_term after
 * they have finished.
 * Flags: the conversions raise no x87 exception and leave the control word
 * alone; init and term touch the unit only as stated below.  Accuracy: texts
 * are read correctly rounded to 64 bits (at most 0.5 ulp, ties to even) and
 * written exactly (shortest round-trip digits, or correctly rounded digits
 * under a format).
 */

/* Library version word: major in the upper 16 bits, minor in the lower. */
#define TENREAL_VERSION_WORD 0x00010000

/* Results of the three conversions: the companion's own (numtext.h names
 * them NUMTEXT_*), passed on unchanged, and the bridge's one. */
#define TENREAL_NUMTEXT_MISSING (-1)     /* the companion cannot be loaded; nothing written */
#define TENREAL_NUMTEXT_OK 0
#define TENREAL_NUMTEXT_NO_NUMBER 1      /* strtold: no number at the start of the text */
#define TENREAL_NUMTEXT_OVERFLOW 2       /* strtold: too large; the infinity of its sign stored */
#define TENREAL_NUMTEXT_UNDERFLOW 3      /* strtold: non-zero below the smallest normal; the
                                            rounded value stored */
#define TENREAL_NUMTEXT_BAD_FORMAT 4     /* ldtoa_f: format refused; the text is empty */
#define TENREAL_NUMTEXT_TRUNCATED 5      /* ldtoa_f: the text did not fit; cut and terminated */
#define TENREAL_NUMTEXT_BAD_ARGUMENT 6   /* a null pointer or a negative size */

/* Sizes and limits of the texts. */
#define TENREAL_NUMTEXT_LDTOA_SIZE 32    /* bytes that always hold tenreal_numtext_ldtoa's text
                                            with its terminator */
#define TENREAL_NUMTEXT_FIELD_MAX 1000000 /* largest width or precision of a format */
#define TENREAL_NUMTEXT_FIXED_MAX 4934   /* longest "%.0Lf" text of a finite value, terminator
                                            excluded: the 4933 digits of the largest, and a sign */

/* Loads the companion unless it is loaded: 1 when it is loaded (now or
 * before), 0 when it cannot be (file or one of its four functions missing).
 * The whole x87 state is saved before loading and restored afterwards, so
 * the caller's control word, status word and registers come back unchanged;
 * a pending unmasked exception of the caller is delivered at the start. */
TENREAL_API int32_t TENREAL_CALL tenreal_numtext_init(void);
/* Releases the companion: 0 when nothing was loaded, else 1 when the
 * release succeeded (0 if the platform refused it).  Clears the caller's
 * exception flags and keeps the rest of its x87 state.  A later conversion
 * loads the companion again. */
TENREAL_API int32_t TENREAL_CALL tenreal_numtext_term(void);
/* Shortest text that reads back to the same value, at most 31 characters and
 * the terminator (TENREAL_NUMTEXT_LDTOA_SIZE bytes suffice).
 * TENREAL_NUMTEXT_MISSING (buffer untouched) when the companion cannot be
 * loaded. */
TENREAL_API int32_t TENREAL_CALL tenreal_numtext_ldtoa(const Ext80 *value, char *buffer);
/* The value under a checked printf-like format with one floating conversion
 * (L and one of e E f F g G a A); n supplies a "*" width or precision (at
 * most TENREAL_NUMTEXT_FIELD_MAX).  At most size bytes are written.
 * TENREAL_NUMTEXT_MISSING when the companion cannot be loaded;
 * TENREAL_NUMTEXT_BAD_FORMAT, _TRUNCATED as numtext.h describes;
 * TENREAL_NUMTEXT_BAD_ARGUMENT with nothing written for a null buffer or a
 * negative size, and with an empty text (size >= 1) for a null value or
 * format. */
TENREAL_API int32_t TENREAL_CALL tenreal_numtext_ldtoa_f(const Ext80 *value, const char *format, int32_t n,
                                                          char *buffer, int32_t size);
/* Reads a number at the start of text as strtold does in the C locale,
 * correctly rounded; *end (when end is not null) receives the first character
 * not consumed.  TENREAL_NUMTEXT_OK (0) on success, the companion's non-zero
 * code on failure (TENREAL_NUMTEXT_NO_NUMBER, _OVERFLOW, _UNDERFLOW,
 * _BAD_ARGUMENT), TENREAL_NUMTEXT_MISSING (nothing written) when the
 * companion cannot be loaded. */
TENREAL_API int32_t TENREAL_CALL tenreal_numtext_strtold(const char *text, char **end, Ext80 *dst);
/* out[0] = TENREAL_VERSION_WORD, out[1] = the companion's version word
 * (TENREAL_NUMTEXT_MISSING, -1, when it cannot be loaded or lacks a
 * function); returns out[1].  Uses a load
 * of its own and leaves the bridge's state alone.  A null out writes nothing
 * and still returns the companion's version. */
TENREAL_API int32_t TENREAL_CALL tenreal_get_version(int32_t *out);

#ifdef __cplusplus
}
#endif

#endif /* TENREAL_H */
