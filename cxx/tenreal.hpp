// SPDX-License-Identifier: MIT
/*
 * tenreal for C++ (C++20, header only): every part of the layer.
 *
 *   <tenreal/value.hpp>     ext80 (the 10-byte Ext80) and reg80 (the type to
 *                           compute with), conversions, operators,
 *                           numeric_limits, hash, tenreal::numbers
 *   <tenreal/cmath.hpp>     the <cmath> functions and the toolkit
 *   <tenreal/state.hpp>     control-word scope, typed flags, checked()
 *   <tenreal/charconv.hpp>  to_chars, from_chars, to_string
 *   <tenreal/iostream.hpp>  stream insertion and extraction
 *
 * and, opt-in (not included here): <tenreal/eigen.hpp> (Eigen's NumTraits),
 * <tenreal/fmt.hpp> (fmt::formatter), <tenreal/format.hpp>
 * (std::formatter, where <format> is there), <tenreal/cr.hpp> (the
 * correctly rounded functions of tenreal_cr).
 *
 * The value, cmath and state parts need the tenreal library only; the
 * text parts link numtext too (CMake tenreal::cxx, which this umbrella
 * needs; pkg-config tenreal numtext).  Every operation is the C function
 * named beside it, bit for bit, flags included; the layer adds no export
 * and no state.
 */
#ifndef TENREAL_HPP
#define TENREAL_HPP

#include "tenreal/value.hpp"
#include "tenreal/cmath.hpp"
#include "tenreal/state.hpp"
#include "tenreal/charconv.hpp"
#include "tenreal/iostream.hpp"

#endif  // TENREAL_HPP
