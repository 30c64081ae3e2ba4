// SPDX-License-Identifier: MIT
// The test driver of the correctly rounded functions: each case runs under
// all 12 precision and rounding pairs, with every exception masked, with
// none masked and with only precision masked, from a known unit; bits,
// flags, the trap (by the guard), the control word, the register stack and
// MXCSR are compared with what the MPFR model (cr_model.h) derives from the
// exact result.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cr_model.h"

namespace crt {

// The exact answer for one operand (or pair of operands): either a value z
// that one instruction rounds, or a fixed result with fixed flags.
struct Truth {
    mpfr_t z;                      // the exact value (see exact_from_toward_zero)
    bool special = false;          // a fixed result instead of z
    Ext80 value = tt::pos_zero();  // that result
    uint16_t flags = 0;            // its flags (IE, ZE or none)
    bool denormal_operand = false;  // DE comes first
    Truth() { mpfr_init2(z, 256); }
    ~Truth() { mpfr_clear(z); }
    Truth(const Truth &) = delete;
    Truth &operator=(const Truth &) = delete;
    void set_special(const Ext80 &v, uint16_t f) {
        special = true;
        value = v;
        flags = f;
    }
};

// The truth for a NaN or unsupported operand of a unary function: a quiet
// NaN unchanged, a signalling one quieted with IE, an unsupported encoding
// as the indefinite with IE.  False for any other operand.
bool nan_truth(const Ext80 &x, Truth &t);
// Of two operands, as the unit's addition picks (at least one a NaN or
// unsupported; false otherwise).
bool nan_truth2(const Ext80 &x, const Ext80 &y, Truth &t);

using Unary = Ext80 *(TENREAL_CALL *)(const Ext80 *, Ext80 *);
using Binary = Ext80 *(TENREAL_CALL *)(const Ext80 *, const Ext80 *, Ext80 *);

// Runs cases and collects mismatches; the destructor reports them as one
// test failure (the first few in detail).
class Checker {
public:
    // module: any function of the library under test (a trap must come
    // from inside that library)
    Checker(std::string name, const void *module);
    ~Checker();
    Checker(const Checker &) = delete;
    Checker &operator=(const Checker &) = delete;

    void unary(Unary f, const Ext80 &x, const Truth &t);
    void binary(Binary f, const Ext80 &x, const Ext80 &y, const Truth &t);
    // only the masked runs under the 12 pairs (for long sweeps)
    void unary_masked(Unary f, const Ext80 &x, const Truth &t);
    // any call(Ext80 *dst), described by what in reports
    template <class Call>
    void check(const std::string &what, const Truth &t, const Call &call, bool masked_only = false) {
        for (const Pair &pair : kPairs)
            for (const uint16_t masks : kMaskModes)
                if (!masked_only || masks == kAllMasked) one(what, t, pair, masks, CallRef(call));
    }

    long cases() const { return cases_; }
    long mismatches() const { return mismatches_; }

private:
    // a non-owning reference to a call, so that one() needs no template
    struct CallRef {
        template <class Call>
        explicit CallRef(const Call &c) : obj(&c), fn([](const void *o, Ext80 *d) { (*static_cast<const Call *>(o))(d); }) {}
        void operator()(Ext80 *d) const { fn(obj, d); }
        const void *obj;
        void (*fn)(const void *, Ext80 *);
    };
    void one(const std::string &what, const Truth &t, const Pair &pair, uint16_t masks, CallRef call);
    std::string name_;
    const void *module_;
    long cases_ = 0;
    long mismatches_ = 0;
    std::vector<std::string> details_;
};

// ---- inputs ----

// TENREAL_CR_RANDOM, or fallback when it is not set: random inputs per
// function per pair.
long random_count(long fallback);

// A finite value with all 64 significand bits random, the integer bit set,
// an exponent uniform in [lo, hi] (unbiased) and a random sign unless sign
// is 0 (positive) or 1 (negative).
Ext80 random_normal(std::mt19937_64 &rng, int lo, int hi, int sign = -1);

// The operand a line of a hard-case list names: C99 hexadecimal (up to 64
// significant bits), "+0", "-0", "+inf", "-inf", "+nan", "-nan"; false for
// comments, blank lines and values no Ext80 holds exactly.
bool parse_case(const std::string &line, Ext80 *x);
// Every operand of a list in tests/tenreal_cr/data.
std::vector<Ext80> read_cases(const std::string &file);

}  // namespace crt
