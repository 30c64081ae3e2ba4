// SPDX-License-Identifier: MIT
/*
 * <tenreal/cr.hpp> (opt-in; links the tenreal_cr library: CMake
 * tenreal::cr, pkg-config tenreal_cr): tenreal::cr::NAME(x) for every
 * function of tenreal_cr, correctly rounded under the caller's control
 * word, each one call of tenreal_cr_NAME (see tenreal_cr.h for the
 * contract: results, flags, traps, special values).  The names come from
 * tenreal_cr.h's lists, TENREAL_CR_UNARY and TENREAL_CR_BINARY, so that a
 * function added there appears here by itself; cr::sincos(x, &s, &c) once
 * tenreal_cr_sincos is declared.  Both types, ext80 and reg80 (a reg80 is
 * stored into 10 bytes for the call and the result loaded back, exact
 * moves); binary functions take the mixes the <cmath> part takes.  These
 * are not found by argument-dependent lookup (they would clash with the
 * <cmath> names): call them qualified, tenreal::cr::exp(x).
 */
#ifndef TENREAL_CR_HPP
#define TENREAL_CR_HPP

#include "tenreal/value.hpp"
#include "tenreal_cr.h"

namespace tenreal::cr {

namespace detail {
template <class T, class F>
inline T unary(F f, const T &x) noexcept {
    const Ext80 a = x.bits();
    Ext80 r;
    f(&a, &r);
    return T::from_bits(r);
}
template <class T, class F>
inline T binary(F f, const T &x, const T &y) noexcept {
    const Ext80 a = x.bits(), b = y.bits();
    Ext80 r;
    f(&a, &b, &r);
    return T::from_bits(r);
}
}  // namespace detail

#if TENREAL_LONG_DOUBLE_IS_X87
#define TENREAL_CR_HPP_REG80_UNARY(name) \
    inline reg80 name(const reg80 &x) noexcept { return detail::unary(tenreal_cr_##name, x); }
#define TENREAL_CR_HPP_REG80_BINARY(name)                                                                      \
    inline reg80 name(const reg80 &x, const reg80 &y) noexcept { return detail::binary(tenreal_cr_##name, x, y); }
#else
#define TENREAL_CR_HPP_REG80_UNARY(name)
#define TENREAL_CR_HPP_REG80_BINARY(name)
#endif

// name(x): tenreal_cr_name(x, dst).
#define TENREAL_CR_HPP_UNARY(name)                                                                  \
    inline ext80 name(const ext80 &x) noexcept { return detail::unary(tenreal_cr_##name, x); }     \
    TENREAL_CR_HPP_REG80_UNARY(name)
// name(x, y): tenreal_cr_name(x, y, dst), C99's order (atan2(y, x) takes the
// ordinate first, as <cmath>).
#define TENREAL_CR_HPP_BINARY(name)                                                                            \
    inline ext80 name(const ext80 &x, const ext80 &y) noexcept { return detail::binary(tenreal_cr_##name, x, y); } \
    TENREAL_CR_HPP_REG80_BINARY(name)                                                                          \
    template <class A, class B>                                                                                \
        requires tenreal::detail::operands<A, B>                                                               \
    inline tenreal::detail::common<A, B> name(const A &x, const B &y) noexcept {                               \
        using T = tenreal::detail::common<A, B>;                                                               \
        return detail::binary(tenreal_cr_##name, T(x), T(y));                                                  \
    }

TENREAL_CR_UNARY(TENREAL_CR_HPP_UNARY)
TENREAL_CR_BINARY(TENREAL_CR_HPP_BINARY)

#undef TENREAL_CR_HPP_UNARY
#undef TENREAL_CR_HPP_BINARY
#undef TENREAL_CR_HPP_REG80_UNARY
#undef TENREAL_CR_HPP_REG80_BINARY

// sincos(x, &s, &c): tenreal_cr_sincos(x, s, c), once tenreal_cr.h declares
// it (the call is resolved where sincos is used).
template <value T, class E = Ext80>
inline void sincos(const T &x, T *s, T *c) noexcept {
    const E a = x.bits();
    E rs, rc;
    tenreal_cr_sincos(&a, &rs, &rc);
    *s = T::from_bits(rs);
    *c = T::from_bits(rc);
}

}  // namespace tenreal::cr

#endif  // TENREAL_CR_HPP
