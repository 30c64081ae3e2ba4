// SPDX-License-Identifier: MIT
// Decimal digits from a 128-bit power of five: the fast paths in front of the
// exact ones of digits.h, with the same results.
#pragma once

#include <cstdint>

namespace numtext {

// As shortest_digits, for f x 2^e with f >= 1.  Returns false, leaving the
// outputs unspecified, when the digits cannot be decided without long
// arithmetic (a scaled end or the value within the power's error of an
// integer or a half, where no exact division settles it); the exact path
// then has to answer.
bool shortest_digits_fast(uint64_t f, int e, bool unequal, char *out, int *n, int *k);

// The stage of shortest_digits_fast that divides exactly by 5^k (1 <= k <=
// 27, values from 2^63 to 2^153): false outside that range, or when the
// digits are not decided there either.
bool shortest_digits_quotient(uint64_t f, int e, bool unequal, char *out, int *n, int *k);

// As fixed_digits with significant = true, for 1 <= count <= kMaxFastDigits;
// false when the rounding cannot be decided (as above).  The digits are the
// same value (n may differ: digits past n read as zeros either way).
constexpr int kMaxFastDigits = 22;
bool fixed_digits_fast(uint64_t f, int e, int count, char *out, int *n, int *k);
// Its stage that divides exactly by 5^k (values from 10^18 to 10^45).
bool fixed_digits_quotient(uint64_t f, int e, int count, char *out, int *n, int *k);

// The text of ___numtext_ldtoa for the finite non-zero value (-1)^neg f 2^e
// (unequal as for shortest_digits): at most 31 characters and a terminator
// in out; returns the length.
int shortest_text(bool neg, uint64_t f, int e, bool unequal, char *out);

// The same text from the exact digits, laid out one character at a time as
// the writer did before its fast path: the reference of the tests.
int shortest_text_exact(bool neg, uint64_t f, int e, bool unequal, char *out);

// Writes v in decimal, without leading zeros, and returns the digit count
// (v == 0 writes nothing).  out needs 20 bytes.
int write_decimal(uint64_t v, char *out);

}  // namespace numtext
