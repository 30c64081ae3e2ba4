// SPDX-License-Identifier: MIT
// The general power without its case analysis.
#pragma once

#include "tenreal.h"

namespace tnr {

// dst = 2^((y * ln x) * log2(e)), ln x by FYL2X with ln 2 as the multiplier,
// then the power-of-two split.  No NaN screen and no sign handling: a
// negative x fails in the logarithm.  Reads x and y before it stores.
Ext80 *TENREAL_CALL pow_core(const Ext80 *x, const Ext80 *y, Ext80 *dst);

}  // namespace tnr
