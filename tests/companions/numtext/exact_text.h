// SPDX-License-Identifier: MIT
// The text of ___numtext_ldtoa for the finite non-zero value (-1)^neg f 2^e
// (unequal: the gap below is half the gap above), from the writer's exact
// digits laid out one character at a time: at most 31 characters and a
// terminator in out; returns the length.
#pragma once

#include <cstdint>

namespace numtext {

int shortest_text_exact(bool neg, uint64_t f, int e, bool unequal, char *out);

}  // namespace numtext
