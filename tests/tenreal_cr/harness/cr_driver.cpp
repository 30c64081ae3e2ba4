// SPDX-License-Identifier: MIT
#include "cr_driver.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "mpfr_ext.h"
#include "tenreal_guard.h"

namespace crt {

namespace {

// The integer bit of this significand is clear under a non-zero exponent, an encoding x87
// arithmetic does not produce. Finding it still in the destination therefore means that nothing
// was stored there.
const Ext80 kSentinel = tt::ext(0x1234, 0x5678ABCDEF012345ull);
// MXCSR while a function runs: rounding up, flush-to-zero off, every
// exception masked and precision flagged, so that a change shows.
constexpr uint32_t kMxcsrProbe = 0x5FA0;

uint32_t read_mxcsr() {
    uint32_t v;
    asm volatile("stmxcsr %0" : "=m"(v));
    return v;
}
void write_mxcsr(uint32_t v) { asm volatile("ldmxcsr %0" : : "m"(v)); }

// Sets bit 62 and keeps sign and payload: 0x8000000000000005 becomes 0xC000000000000005. A NaN
// that is already quiet comes back unchanged.
Ext80 quieted(const Ext80 &s) { return tt::ext(tt::se_of(s), tt::sig_of(s) | 0x4000000000000000ull); }

enum class NanKind { none, quiet, signalling, unsupported };

// The zero exponent must be ruled out first, because denormals also have a clear integer bit and
// would otherwise count as unsupported. Shifting the significand left by one drops the integer
// bit, so infinity (0x8000000000000000) leaves zero and is no NaN.
NanKind nan_kind(const Ext80 &x) {
    const uint16_t biased = tt::se_of(x) & 0x7FFF;
    const uint64_t sig = tt::sig_of(x);
    if (biased == 0) return NanKind::none;
    if (!(sig & 0x8000000000000000ull)) return NanKind::unsupported;
    if (biased == 0x7FFF && (sig << 1) != 0) return (sig & 0x4000000000000000ull) ? NanKind::quiet : NanKind::signalling;
    return NanKind::none;
}

}  // namespace

// Returns false and leaves t untouched when x is an ordinary operand, so the caller has to supply
// the truth itself.
bool nan_truth(const Ext80 &x, Truth &t) {
    switch (nan_kind(x)) {
    case NanKind::quiet: t.set_special(x, 0); return true;
    case NanKind::signalling: t.set_special(quieted(x), TENREAL_SW_IE); return true;
    case NanKind::unsupported: t.set_special(tt::indefinite(), TENREAL_SW_IE); return true;
    case NanKind::none: return false;
    }
    return false;
}

bool nan_truth2(const Ext80 &x, const Ext80 &y, Truth &t) {
    const NanKind kx = nan_kind(x), ky = nan_kind(y);
    if (kx == NanKind::none && ky == NanKind::none) return false;
    // Invalid is raised if either operand is signalling or unsupported, even when the value
    // delivered comes from the other one.
    const uint16_t ie = (kx == NanKind::signalling || kx == NanKind::unsupported || ky == NanKind::signalling ||
                         ky == NanKind::unsupported)
                            ? TENREAL_SW_IE
                            : 0;
    // This has to come before the single-NaN case: an unsupported operand beside a quiet NaN gives
    // the indefinite, not that NaN.
    if (kx == NanKind::unsupported || ky == NanKind::unsupported) {
        // an unsupported operand makes the addition invalid, whatever the other
        t.set_special(tt::indefinite(), TENREAL_SW_IE);
        return true;
    }
    if (kx == NanKind::none || ky == NanKind::none) {
        const Ext80 &n = kx == NanKind::none ? y : x;
        t.set_special(quieted(n), ie);
        return true;
    }
    // two NaNs: the larger significand as stored (so a quiet NaN beats a
    // signalling one), quieted; of equal ones, the positive
    const uint64_t sx = tt::sig_of(x), sy = tt::sig_of(y);
    // Quieting happens before the choice but the comparison uses sx and sy. A signalling
    // 0x8000000000000055 against a quiet 0xC000000000000044 loses as stored, while comparing the
    // quieted forms would let it win on its payload.
    const Ext80 qx = quieted(x), qy = quieted(y);
    if (sx != sy)
        t.set_special(sx > sy ? qx : qy, ie);
    else
        t.set_special((tt::se_of(x) & 0x8000) ? qy : qx, ie);
    return true;
}

Checker::Checker(std::string name, const void *module) : name_(std::move(name)), module_(module) {}

// Mismatches are only counted during the runs and reported here, so one failure covers the whole
// object and the test fails when the checker goes out of scope.
Checker::~Checker() {
    std::ostringstream os;
    for (const auto &d : details_) os << "\n  " << d;
    EXPECT_EQ(mismatches_, 0) << name_ << ": " << mismatches_ << " mismatches in " << cases_ << " runs" << os.str();
}

void Checker::one(const std::string &what, const Truth &t, const Pair &pair, uint16_t masks, CallRef call) {
    // Only a finite non-zero value can be rounded to an expectation. Such a truth counts as a
    // mismatch and the function is not run, so cases_ stays as it was.
    if (!t.special && (!mpfr_number_p(t.z) || mpfr_zero_p(t.z))) {
        ++mismatches_;
        if (details_.size() < 12) details_.push_back(what + ": the truth is no finite non-zero value");
        return;
    }
    Expect e = t.special ? expect_special(t.value, t.flags, masks) : expect_rounded(t.z, pair, masks);
    if (t.denormal_operand) e = with_denormal_operand(e, masks);
    const uint16_t cw = control_word(pair, masks);
    Ext80 dst = kSentinel;
    tenreal_guard_trap trap{};
    tt::fpu_init();
    tt::fpu_load_control(cw);
    write_mxcsr(kMxcsrProbe);
    // with every exception masked nothing can trap: no guarded region (whose
    // set-up costs a system call)
    bool trapped = false;
    if (masks == kAllMasked)
        call(&dst);
    else
        trapped = tt::guarded([&] { call(&dst); }, &trap);
    // The state is captured straight after the call, then both units are reset, so that the
    // comparisons and string formatting below neither disturb what is judged nor run under the
    // probe settings.
    const uint32_t mxcsr = read_mxcsr();
    // After a trap the status word comes from the trap record, otherwise from the live unit.
    const uint16_t sw = trapped ? trap.status : tt::fpu_status();
    const uint16_t cw_after = tt::fpu_control();
    const uint16_t tags = tt::fpu_tags();
    tt::fpu_init();
    write_mxcsr(0x1F80);
    ++cases_;
    std::string bad;
    if (trapped != e.trap) {
        bad = trapped ? "trapped" : "did not trap";
    } else if (trapped) {
        // 0x3F keeps the six exception flags and drops the condition codes and stack top, which
        // may differ freely. An unmasked exception must also leave the destination as it was and
        // be raised inside the module under test.
        if ((sw & 0x3F) != e.flags) bad = "trap flags";
        else if (!(dst == kSentinel)) bad = "stored before the trap";
        else if (!tenreal_guard_trap_in_module_of(&trap, module_)) bad = "trap outside the library";
    } else {
        // Only the first difference is named. The tag word 0xFFFF means all eight registers are
        // empty, so a value left on the stack shows even if the result is right.
        if (!(dst == e.value)) bad = "result";
        else if ((sw & 0x3F) != e.flags) bad = "flags";
        else if (cw_after != tt::reported_cw(cw)) bad = "control word";
        else if (tags != 0xFFFF) bad = "register stack";
        else if (mxcsr != kMxcsrProbe) bad = "MXCSR";
    }
    if (bad.empty()) return;
    ++mismatches_;
    if (details_.size() < 12) {
        char buf[96];
        std::snprintf(buf, sizeof buf, " %s masks %02X: ", pair.name, masks);
        char got[64];
        if (trapped)
            std::snprintf(got, sizeof got, "trap with flags %02X", sw & 0x3F);
        else
            std::snprintf(got, sizeof got, "%s flags %02X", tt::hex(dst).c_str(), sw & 0x3F);
        details_.push_back(what + buf + bad + ": got " + got + ", want " + describe(e));
    }
}

void Checker::unary(Unary f, const Ext80 &x, const Truth &t) {
    check("x=" + tt::hex(x), t, [&](Ext80 *dst) { f(&x, dst); });
}

void Checker::unary_masked(Unary f, const Ext80 &x, const Truth &t) {
    check("x=" + tt::hex(x), t, [&](Ext80 *dst) { f(&x, dst); }, true);
}

void Checker::binary(Binary f, const Ext80 &x, const Ext80 &y, const Truth &t) {
    check("x=" + tt::hex(x) + " y=" + tt::hex(y), t, [&](Ext80 *dst) { f(&x, &y, dst); });
}

// The whole text must be a non-negative decimal number: "12x" or "-1" gives the fallback, while
// "0" is accepted and asks for no random cases.
long random_count(long fallback) {
    const char *s = std::getenv("TENREAL_CR_RANDOM");
    if (!s || !*s) return fallback;
    char *end = nullptr;
    const long n = std::strtol(s, &end, 10);
    return (end && *end == 0 && n >= 0) ? n : fallback;
}

// Both lo and hi are included, and both must lie in -16382..16383 for the biased exponent to be
// that of a normal number. A negative sign argument draws the sign at random, 1 gives a negative
// number, anything else a positive one.
Ext80 random_normal(std::mt19937_64 &rng, int lo, int hi, int sign) {
    const uint64_t sig = rng() | 0x8000000000000000ull;
    const int e = lo + int(rng() % uint64_t(hi - lo + 1));
    const bool neg = sign < 0 ? (rng() & 1) != 0 : sign == 1;
    return tt::ext(uint16_t((neg ? 0x8000 : 0) | (e + 16383)), sig);
}

// Reads zero, inf, nan, a hexadecimal number with optional point and binary exponent, or a decimal
// integer. It returns false for blank or comment-only lines and for values binary80 cannot hold
// exactly.
bool parse_case(const std::string &line, Ext80 *x) {
    std::string s;
    for (char c : line) {
        if (c == '#') break;
        if (!std::isspace(static_cast<unsigned char>(c))) s += c;
    }
    if (s.empty()) return false;
    bool neg = false;
    size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        i = 1;
    }
    const uint16_t sign = neg ? 0x8000 : 0;
    const std::string rest = s.substr(i);
    if (rest == "0") return *x = tt::ext(sign, 0), true;
    if (rest == "inf") return *x = tt::ext(sign | 0x7FFF, 0x8000000000000000ull), true;
    if (rest == "nan") return *x = tt::ext(sign | 0x7FFF, 0xC000000000000000ull), true;
    long exp2 = 0;
    mpz_t m;
    mpz_init(m);
    bool ok = true;
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        const size_t p = rest.find_first_of("pP");
        std::string digits = rest.substr(2, p == std::string::npos ? std::string::npos : p - 2);
        const size_t dot = digits.find('.');
        if (dot != std::string::npos) {
            // Each hexadecimal digit after the point is worth four bits. For 0x1.8p3 the digits
            // become 18 (24) and exp2 is -4 + 3 = -1, giving 24 * 2^-1 = 12.
            exp2 -= 4 * long(digits.size() - dot - 1);
            digits.erase(dot, 1);
        }
        if (p != std::string::npos) exp2 += std::strtol(rest.c_str() + p + 1, nullptr, 10);
        ok = !digits.empty() && mpz_set_str(m, digits.c_str(), 16) == 0;
    } else {
        // a plain integer
        ok = mpz_set_str(m, rest.c_str(), 10) == 0;
    }
    if (ok && mpz_sgn(m) != 0) {
        mpfr_t v;
        mpfr_init2(v, 64);
        // At 64 bits of precision a non-zero return means the value was rounded, so a number with
        // more significant bits is refused rather than altered.
        ok = mpfr_set_z_2exp(v, m, exp2, MPFR_RNDN) == 0;
        if (ok) {
            if (neg) mpfr_neg(v, v, MPFR_RNDN);
            try {
                // normal values, and denormals (a multiple of 2^-16445)
                mpfr_t t;
                mpfr_init2(t, 64);
                mpfr_set(t, v, MPFR_RNDN);
                if (!crt::below_2exp(t, -16382)) {
                    *x = tt::ext_of(t);
                } else {
                    mpz_t q;
                    mpz_init(q);
                    // Scaling makes the smallest denormal 1, so an integer result is the stored
                    // significand itself: 2^-16383 becomes 2^62, or 0x4000000000000000. A fraction
                    // left over means bits below the denormal range, and the case is refused.
                    mpfr_mul_2si(t, t, 16445, MPFR_RNDN);
                    ok = mpfr_integer_p(t) != 0;
                    if (ok) {
                        mpfr_get_z(q, t, MPFR_RNDN);
                        mpz_abs(q, q);
                        uint64_t sig = 0;
                        mpz_export(&sig, nullptr, -1, sizeof sig, 0, 0, q);
                        *x = tt::ext(sign, sig);
                    }
                    mpz_clear(q);
                }
                mpfr_clear(t);
            } catch (const std::exception &) {
                ok = false;
            }
        }
        mpfr_clear(v);
    } else if (ok) {
        *x = tt::ext(sign, 0);
    }
    mpz_clear(m);
    return ok;
}

// Cases keep the order of the file, and lines that parse_case turns down add nothing. An
// unreadable file fails the running test but still returns, with an empty list.
std::vector<Ext80> read_cases(const std::string &file) {
    std::string path = std::string(TENREAL_CR_DATA_DIR) + "/" + file;
#if defined(_WIN32)
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // Wine's drive of the host's root
#endif
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<Ext80> out;
    std::string line;
    while (std::getline(in, line)) {
        Ext80 x;
        if (parse_case(line, &x)) out.push_back(x);
    }
    return out;
}

}  // namespace crt
