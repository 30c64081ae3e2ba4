// SPDX-License-Identifier: MIT
// tenreal_cr_cbrt: the real cube root, correctly rounded.
//
// The kernel (cbrt_kernel.h) decides the 65-bit grid class of the root
// exactly, so one finish() with err 0 rounds it for every control word; no
// worst-case search is needed.
// Special values (C99 Annex F): cbrt(+-0) = +-0, cbrt(+-inf) = +-inf, exact
// cubes give their root exactly (cbrt(-8) = -2, no PE); NaN operands as the
// unit's FADD treats them; a denormal operand raises DE first.

#include "cbrt_kernel.h"

#include "../log/log_public.h"
#include "core/finish.h"
#include "core/operand.h"
#include "tenreal_cr.h"

using namespace tenreal_cr;

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_cbrt(const Ext80 *x, Ext80 *dst) {
    // normal operands, the common case, straight from their bits
    const uint64_t sig = tcr::sig_bits(x);
    const uint16_t se = tcr::se_bits(x);
    if (__builtin_expect(static_cast<uint16_t>((se & 0x7FFF) - 1) < 0x7FFE && (sig >> 63), 1)) {
        const logk::Approx a = cbrtk::cbrt_class(sig, (se & 0x7FFF) - tcr::kExpBias);
        tcr::finish((se & 0x8000) != 0, tcr::Wide{a.sig, a.scale + 127}, 0, dst);
        return dst;
    }
    const tcr::Operand o = tcr::decode(x);
    if (tcr::is_nan_or_unsupported(o.kind)) return tcr::deliver_nan(x, dst);
    if (o.kind == tcr::Kind::zero) return tcr::deliver_bits(dst, o.negative ? 0x8000 : 0, 0);
    if (o.kind == tcr::Kind::infinity) return tcr::deliver_bits(dst, o.negative ? 0xFFFF : 0x7FFF, tcr::kTopBit);
    if (o.kind == tcr::Kind::denormal) tcr::raise_denormal(x);
    logk::Approx a = cbrtk::cbrt_class(o.sig, o.exp);
    a.neg = o.negative;
    return logk::deliver(a, dst);
}
