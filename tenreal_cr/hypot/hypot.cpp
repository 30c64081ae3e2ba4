// SPDX-License-Identifier: MIT
// tenreal_cr_hypot: sqrt(x^2 + y^2) without undue overflow or underflow,
// correctly rounded.
//
// The kernel (hypot_kernel.h) decides the 65-bit grid class of the exact
// value from the exact sum of squares, so one finish() with err 0 rounds it
// for every control word, overflow and denormal results included.
// Special values (C99 Annex F): hypot(+-inf, y) = hypot(x, +-inf) = +inf
// even when the other operand is a quiet NaN; hypot(x, +-0) = |x| (rounded
// to the caller's precision); hypot(+-0, +-0) = +0. With a signalling NaN or
// an unsupported encoding among the operands the result is the unit's FADD
// of the two (IE, the NaN quieted or the indefinite), even beside an
// infinity: an operand that signals always signals (IEEE 754's rule; the
// infinity exception of Annex F is for quiet NaNs). A denormal operand
// raises DE first (once).

#include "hypot_kernel.h"

#include "../log/log_public.h"
#include "core/finish.h"
#include "core/operand.h"
#include "tenreal_cr.h"

using namespace tenreal_cr;

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_hypot(const Ext80 *x, const Ext80 *y, Ext80 *dst) {
    // two normal operands, the common case, straight from their bits
    const uint64_t sx = tcr::sig_bits(x), sy = tcr::sig_bits(y);
    const uint32_t ex = tcr::se_bits(x) & 0x7FFFu, ey = tcr::se_bits(y) & 0x7FFFu;
    if (__builtin_expect(ex - 1 < 0x7FFEu && ey - 1 < 0x7FFEu && (sx & sy) >> 63, 1)) {
        // the larger first, by selection rather than a branch
        const bool swap = ex < ey || (ex == ey && sx < sy);
        const uint64_t mb = swap ? sy : sx, ms = swap ? sx : sy;
        const int32_t eb = static_cast<int32_t>(swap ? ey : ex) - tcr::kExpBias;
        const int32_t es = static_cast<int32_t>(swap ? ex : ey) - tcr::kExpBias;
        const logk::Approx r = hypotk::hypot_class(mb, eb, ms, es);
        tcr::finish(false, tcr::Wide{r.sig, r.scale + 127}, 0, dst);
        return dst;
    }
    const tcr::Operand a = tcr::decode(x), b = tcr::decode(y);
    const bool signals = a.kind == tcr::Kind::snan || a.kind == tcr::Kind::unsupported ||
                         b.kind == tcr::Kind::snan || b.kind == tcr::Kind::unsupported;
    if (!signals && (a.kind == tcr::Kind::infinity || b.kind == tcr::Kind::infinity))
        return tcr::deliver_bits(dst, 0x7FFF, tcr::kTopBit);
    if (tcr::is_nan_or_unsupported(a.kind) || tcr::is_nan_or_unsupported(b.kind)) return tcr::deliver_nan2(x, y, dst);
    if (a.kind == tcr::Kind::denormal) tcr::raise_denormal(x);
    else if (b.kind == tcr::Kind::denormal) tcr::raise_denormal(y);
    const bool za = a.kind == tcr::Kind::zero, zb = b.kind == tcr::Kind::zero;
    if (za && zb) return tcr::deliver_bits(dst, 0, 0);
    if (za || zb) {  // |the other|, rounded to the caller's precision
        const tcr::Operand &o = za ? b : a;
        return logk::deliver(logk::Approx{false, w::U128{o.sig, 0}, o.exp - 127, 0}, dst);
    }
    const bool a_first = a.exp > b.exp || (a.exp == b.exp && a.sig >= b.sig);
    const tcr::Operand &big = a_first ? a : b, &small = a_first ? b : a;
    return logk::deliver(hypotk::hypot_class(big.sig, big.exp, small.sig, small.exp), dst);
}
