// SPDX-License-Identifier: MIT
// The rounding classes of sin, cos, tan and the pi-scaled sinpi, cospi,
// tanpi for finite nonzero arguments: what the public functions hand to the
// finishing step.  Used by trig/ and its tests.
#pragma once

#include <cstdint>

#include "approx.h"

namespace tenreal_cr {

// A finite nonzero binary80 argument: x = (-1)^neg m 2^(ex - 63), m's top
// bit set (denormals normalised, so ex may go below -16382).
struct Arg {
    bool neg;
    uint64_t m;
    int ex;
};

// The result: either exact (a binary80 value: zero, +-1, +-inf, +-1/2 ...),
// a pole (kInf: an exact infinity from a finite argument), a domain error
// (kInvalid), a result beyond the format at every precision (kOverflow),
// or the class representative of an inexact value (see approx.h).
struct Result {
    enum Kind { kRounded, kExact, kZero, kInf, kInvalid, kOverflow } kind;
    bool neg;
    Wide v;  // kRounded: the representative; kExact: the value (lo = 0)
};

// An approximation of a signed result: (-1)^neg v within err units of v's
// last bit, for the finishing step.
struct Approx {
    bool neg;
    Wide v;
    uint64_t err;
};

inline Result rounded(bool neg, const Wide &v) { return {Result::kRounded, neg, v}; }

// The class next to a tiny argument's own value: |x| + 2^(ex-66) (the cell
// above x, up) or |x| - 2^(ex-66) (the cell below, in the binade below when
// x is a power of two), with x's sign.
inline Result nudge(const Arg &x, bool up) {
    U128 v = {x.m, 0};
    const U128 d = {0, 1ull << 61};
    v = up ? add(v, d) : sub(v, d);
    uint64_t unused;
    return rounded(x.neg, normalize(v, x.ex - 127, 0, unused));
}

// kAccurate skips the fast path (for the tests of the accurate one).
enum class Path { kAuto, kAccurate };

Result sin_class(const Arg &x, Path path = Path::kAuto);
Result cos_class(const Arg &x, Path path = Path::kAuto);
Result tan_class(const Arg &x, Path path = Path::kAuto);
Result sinpi_class(const Arg &x, Path path = Path::kAuto);
Result cospi_class(const Arg &x, Path path = Path::kAuto);
Result tanpi_class(const Arg &x, Path path = Path::kAuto);

// The fast paths alone, for the public functions' common case: false for
// an argument the class functions treat specially (tiny arguments, exact
// cases); else the approximation (its bound may still leave the class
// open: then the class function decides).
bool sin_fast(const Arg &x, Approx &a);
bool cos_fast(const Arg &x, Approx &a);
bool tan_fast(const Arg &x, Approx &a);
bool sinpi_fast(const Arg &x, Approx &a);
bool cospi_fast(const Arg &x, Approx &a);
bool tanpi_fast(const Arg &x, Approx &a);

// sin x and cos x from one reduction.
void sincos_class(const Arg &x, Result &s, Result &c);

}  // namespace tenreal_cr
