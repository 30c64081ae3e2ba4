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

#if defined(__i386__) || defined(_M_IX86)
#define TENREAL_CALL __attribute__((stdcall))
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
    uint8_t b[10];
} Ext80;

TENREAL_STATIC_ASSERT(sizeof(Ext80) == 10, "Ext80 is 10 bytes");
struct tenreal_ext80_align_probe {
    char c;
    Ext80 e;
};
TENREAL_STATIC_ASSERT(offsetof(struct tenreal_ext80_align_probe, e) == 1,
                      "Ext80 has no alignment requirement");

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
#define TENREAL_CW_MASKS 0x003Fu
#define TENREAL_CW_PC 0x0300u /* precision control */
#define TENREAL_CW_PC_24 0x0000u
#define TENREAL_CW_PC_53 0x0200u
#define TENREAL_CW_PC_64 0x0300u
#define TENREAL_CW_RC 0x0C00u /* rounding control */
#define TENREAL_CW_RC_NEAREST 0x0000u
#define TENREAL_CW_RC_DOWN 0x0400u
#define TENREAL_CW_RC_UP 0x0800u
#define TENREAL_CW_RC_ZERO 0x0C00u
#define TENREAL_CW_IC 0x1000u /* infinity control (no effect) */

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
#define TENREAL_SW_FLAGS 0x003Fu
#define TENREAL_SW_C0 0x0100u
#define TENREAL_SW_C1 0x0200u
#define TENREAL_SW_C2 0x0400u
#define TENREAL_SW_TOP 0x3800u
#define TENREAL_SW_C3 0x4000u
#define TENREAL_SW_B 0x8000u
#define TENREAL_SW_COND 0x4700u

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
 * (0 ulp) to the precision control in force.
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
TENREAL_API extern const Ext80 tnr_const_1;
TENREAL_API extern const Ext80 tnr_const_2;
TENREAL_API extern const Ext80 tnr_const_3;
TENREAL_API extern const Ext80 tnr_const_4;
TENREAL_API extern const Ext80 tnr_const_5;
TENREAL_API extern const Ext80 tnr_const_6;
TENREAL_API extern const Ext80 tnr_const_7;
TENREAL_API extern const Ext80 tnr_const_8;
TENREAL_API extern const Ext80 tnr_const_9;
TENREAL_API extern const Ext80 tnr_const_10;
TENREAL_API extern const Ext80 tnr_const_pi;      /* nearest to pi (rounded up) */
TENREAL_API extern const Ext80 tnr_const_pih;     /* pi / 2 */
TENREAL_API extern const Ext80 tnr_const_3pih;    /* 3 pi / 2 */
TENREAL_API extern const Ext80 tnr_const_2pi;     /* 2 pi */
TENREAL_API extern const Ext80 tnr_const_e;       /* e as a double, widened */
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

/* ---- state snapshots ---- */

/* ---- integer and double conversions ---- */

/* ---- packed BCD ---- */

/* ---- 64- and 128-bit integers ---- */

/* ---- integer text ---- */

/* ---- rounding, decomposition and remainders ---- */

/* ---- roots, exponentials, logarithms and powers ---- */

/* ---- circular and hyperbolic functions ---- */

/* ---- numerical toolkit ---- */

/* ---- text bridge and version ---- */

/*
 * Conversion between Ext80 values and decimal text is done by the companion
 * library numtext (libnumtext.so, numtext.dll on Windows), loaded by file
 * name with the platform's search rules the first time it is needed; a copy
 * beside the tenreal library is found.  Its functions are then called
 * directly on the caller's x87 state (numtext itself executes no x87
 * instruction: it neither traps nor leaves flags behind).  The companion's
 * results are returned unchanged; see numtext.h for its texts and codes.
 * The bridge's state is process-wide and unguarded: loading, releasing and
 * conversions must not overlap across threads.
 * Flags: the conversions raise no x87 exception and leave the control word
 * alone; init and term touch the unit only as stated below.  Accuracy: texts
 * are read correctly rounded to 64 bits (at most 0.5 ulp, ties to even) and
 * written exactly (shortest round-trip digits, or correctly rounded digits
 * under a format).
 */

/* Library version word: major in the upper 16 bits, minor in the lower. */
#define TENREAL_VERSION_WORD 0x00010000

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
 * the terminator (a 32-byte buffer suffices).  -1 (buffer untouched) when
 * the companion cannot be loaded. */
TENREAL_API int32_t TENREAL_CALL tenreal_numtext_ldtoa(const Ext80 *value, char *buffer);
/* The value under a checked printf-like format with one floating conversion
 * (L and one of e E f F g G a A); n supplies a "*" width or precision.  At
 * most size bytes are written.  -1 when the companion cannot be loaded. */
TENREAL_API int32_t TENREAL_CALL tenreal_numtext_ldtoa_f(const Ext80 *value, const char *format, int32_t n,
                                                          char *buffer, int32_t size);
/* Reads a number at the start of text as strtold does in the C locale,
 * correctly rounded; *end (when end is not null) receives the first character
 * not consumed.  0 on success, the companion's non-zero code on failure, -1
 * (nothing written) when the companion cannot be loaded. */
TENREAL_API int32_t TENREAL_CALL tenreal_numtext_strtold(const char *text, char **end, Ext80 *dst);
/* out[0] = TENREAL_VERSION_WORD, out[1] = the companion's version word (-1
 * when it cannot be loaded or lacks a function); returns out[1].  Uses a load
 * of its own and leaves the bridge's state alone.  A null out writes nothing
 * and still returns the companion's version. */
TENREAL_API int32_t TENREAL_CALL tenreal_get_version(int32_t *out);

#ifdef __cplusplus
}
#endif

#endif /* TENREAL_H */
