// SPDX-License-Identifier: MIT
// The reader inside.  read.cpp reads the syntax once: a decimal number
// becomes a DecimalText, which the fast path (read_fast.cpp, a 128-bit
// product that answers nearly every text of up to 38 significant digits)
// and then, when it cannot decide, the exact path (read_exact.cpp, long
// arithmetic that answers every text) turn into the value.  The paths never
// call each other; the tests hold the fast one to the exact one.
#pragma once

#include <cstdint>

namespace numtext {

// Significant decimal digits kept.  The exact midpoint between two adjacent
// values has at most 11515 of them, so digits beyond this count only matter
// as a sticky non-zero tail.
constexpr int kMaxDigits = 11600;

// A decimal number without its sign: value = D x 10^exp10 (and a little
// more when tail is set), D the integer of the kept significant digits.
struct DecimalText {
    const char *first = nullptr;  // the first significant digit; the kept ones run
                                  // from here, a point perhaps among them
    int kept = 0;                 // significant digits kept (0: the number is zero)
    bool tail = false;            // a non-zero digit beyond the kept ones
    bool beyond38 = false;        // a non-zero digit after the 38th significant one
    uint64_t head = 0;            // the first min(kept, 19) digits, as an integer
    uint64_t next = 0;            // the next min(kept - 19, 19) digits
    int64_t exp10 = 0;
};

// Reads the decimal number at p (digits with at most one point, then an
// optional exponent e[+-]ddd), p past any sign.  Returns the end of the
// number, or null (d untouched) when there is no digit.
const char *scan_decimal(const char *p, DecimalText *d);

// The value of d, negated when neg, when the 128-bit product decides it: at
// most 38 significant digits (zeros after them aside), a result that is
// zero or normal (or overflows), not too close to a rounding boundary.  It
// then stores the bits, sets *rc and returns true, with the bits and result
// of read_exact; otherwise it returns false and touches nothing.
bool read_fast(const DecimalText &d, bool neg, void *dst, int32_t *rc);

// The value of d correctly rounded, stored into dst; the result code.
int32_t read_exact(const DecimalText &d, bool neg, void *dst);

// Rounds the exact positive quantity (H . R ...) x 2^(e - 63) to the
// nearest value, ties to even, denormals at their own precision: H holds
// the top 64 bits (bit 63 set), R the next 64, sticky any lower bit.  Stores
// it (negated when neg); NUMTEXT_OK, _OVERFLOW or _UNDERFLOW.
int32_t round_to_format(uint64_t H, uint64_t R, bool sticky, int64_t e, bool neg, void *dst);

// The whole reader of ___numtext_strtold (text and dst not null).
int32_t read_text(const char *text, char **end, void *dst);

}  // namespace numtext
