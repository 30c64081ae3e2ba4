// SPDX-License-Identifier: MIT
// Multiword floating values (mw.h).
#include "mw.h"

#include "atan_kernel.h"

namespace tenreal_cr {

Mw mw_sqrt(const Mw &a) {
    Fx f = a.f;
    int e = a.e;
    uint64_t err = a.err;
    if (e & 1) {
        f = fx_shr(f, 1);
        e += 1;
        err = err / 2 + 1;
    }
    const Fx s = fx_mul(f, fx_rsqrt(f));  // sqrt(f) in [1/2, 1)
    return mw_normalize(s, e / 2, err + 10);
}

}  // namespace tenreal_cr
