// SPDX-License-Identifier: MIT
// Internal entry points of the distribution tails, for white-box tests.
#pragma once

#include <cstdint>

#include "tenreal.h"

namespace tnr::toolkit {

// Both F tails by the method for both degrees of freedom large (the uniform
// expansion near f = 1, the hypergeometric series beyond): P(F > f) into
// upper and P(F <= f) into lower, under the caller's control word.  For
// df1, df2 from 129 to 2^31 - 1 and f > 0 finite; f_tail takes it where
// the finite sums would run beyond 2048 terms.
void f_tails_both_large(int32_t df1, int32_t df2, const Ext80 *f, Ext80 *upper, Ext80 *lower);

}  // namespace tnr::toolkit
