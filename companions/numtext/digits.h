// SPDX-License-Identifier: MIT
// Decimal digits of a finite non-zero value f x 2^e (f < 2^64).
#pragma once

#include <cstdint>

namespace numtext {

// Shortest digits that read back to the same value under round-to-nearest,
// ties to even: value ~ 0.d1 d2 ... dn x 10^k.  unequal: the gap below the
// value is half the gap above (significand 2^63 above the smallest binade).
// n <= 21; out needs 24 bytes.
void shortest_digits(uint64_t f, int e, bool unequal, char *out, int *n, int *k);

// Digits correctly rounded (ties to even) to `count` significant digits
// (significant = true, count >= 1) or to the digit of weight 10^-count.
// value ~ 0.d1 ... dn x 10^k with every digit past n a zero; n == 0 means the
// value rounded to zero (then k == 1).  out needs kMaxFixedDigits bytes.
constexpr int kMaxFixedDigits = 11600;
void fixed_digits(uint64_t f, int e, bool significant, int count, char *out, int *n, int *k);

// The same by exact long arithmetic, for every input: the paths behind the
// fast ones of shortest.h, which take the common cases.
void shortest_digits_exact(uint64_t f, int e, bool unequal, char *out, int *n, int *k);
void fixed_digits_exact(uint64_t f, int e, bool significant, int count, char *out, int *n, int *k);

// Adds one unit in the last place of d[0..*n); all nines become "1" and k grows.
void round_up(char *d, int *n, int *k);

}  // namespace numtext
