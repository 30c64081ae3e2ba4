// SPDX-License-Identifier: MIT
// The writer inside: decimal digits of a finite non-zero value f x 2^e
// (f < 2^64), as value ~ 0.d1 d2 ... dn x 10^k.  write.cpp dispatches each
// request to the fast path (write_fast.cpp), which answers nearly every
// value from a 128-bit power of five, and to the exact path
// (write_exact.cpp), long arithmetic that answers every value, when the
// fast one cannot decide; then it lays the digits out.  The paths never
// call each other; the tests hold each fast one to its exact one.
#pragma once

#include <cstdint>
#include <cstring>

#include "numtext.h"

namespace numtext {

// ---- the layouts (write.cpp), behind the exported functions ----
// value, buffer and format are not null; size >= 0.

// The text of ___numtext_ldtoa; NUMTEXT_OK.
int32_t write_shortest(const void *value, char *buffer);
// The record of ___numtext_ldtod.
void write_digits(const void *value, NumtextDecimal *out);
// The text of ___numtext_ldtoa_f and its result.
int32_t write_formatted(const void *value, const char *format, int32_t n, char *buffer, int32_t size);

// ---- shortest digits ----
// The shortest digits that read back to the same value under round to
// nearest, ties to even, and among those the nearest (ties to an even last
// digit).  unequal: the gap below is half the gap above.  n <= 21, no
// trailing zeros; out needs 24 bytes (bytes past n are unspecified).

// The dispatcher: fast, then exact.
void shortest_digits(uint64_t f, int e, bool unequal, char *out, int *n, int *k);
// false, with the outputs unspecified, when a scaled product cannot decide
// and no exact division settles it (exact decimals from 10^28 on, and
// otherwise a probability of about 2^-60).
bool shortest_digits_fast(uint64_t f, int e, bool unequal, char *out, int *n, int *k);
// The fast path's stage that divides exactly by 5^k, 1 <= k <= 27 (values
// from 2^63 to 2^153); false outside that range.
bool shortest_digits_quotient(uint64_t f, int e, bool unequal, char *out, int *n, int *k);
void shortest_digits_exact(uint64_t f, int e, bool unequal, char *out, int *n, int *k);

// ---- correctly rounded digits ----
// Rounded, ties to even, to `count` significant digits (significant = true,
// count >= 1) or to the digit of weight 10^-count.  Digits past n read as
// zeros; n == 0 means the value rounded to zero (then k == 1).  out needs
// kMaxRoundedDigits bytes.
constexpr int kMaxRoundedDigits = 11600;

// The dispatcher: fast (up to kMaxFastDigits significant digits), then exact.
void rounded_digits(uint64_t f, int e, bool significant, int count, char *out, int *n, int *k);
// Significant digits only, 1 <= count <= kMaxFastDigits; false when the
// rounding cannot be decided (as above).  The digits are those of the exact
// path, though n may differ (digits past n read as zeros either way).
constexpr int kMaxFastDigits = 22;
bool rounded_digits_fast(uint64_t f, int e, int count, char *out, int *n, int *k);
// Its stage that divides exactly by 5^k (values from 10^18 to 10^45).
bool rounded_digits_quotient(uint64_t f, int e, int count, char *out, int *n, int *k);
void rounded_digits_exact(uint64_t f, int e, bool significant, int count, char *out, int *n, int *k);

// ---- digit strings, for both paths ----

// Adds one unit in the last place of d[0..*n); all nines become "1" and k grows.
inline void round_up(char *d, int *n, int *k) {
    int i = *n - 1;
    while (i >= 0 && d[i] == '9') --i;
    if (i < 0) {
        d[0] = '1';
        *n = 1;
        ++*k;
        return;
    }
    ++d[i];
    *n = i + 1;
}

// "00" .. "99".
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes v in decimal, without leading zeros, and returns the digit count
// (v == 0 writes nothing).  out needs 20 bytes.
int write_decimal(uint64_t v, char *out);

}  // namespace numtext
