// SPDX-License-Identifier: MIT
/*
 * <tenreal/eigen.hpp> (opt-in; include after <Eigen/Core> or instead of
 * it): ext80 and reg80 as Eigen scalars.  Eigen::NumTraits for both, with
 * long double's precisions (epsilon 2^-63, dummy_precision 1e-15, as Eigen
 * gives long double), so that isApprox, the decompositions' thresholds and
 * printing (digits10, the stream's precision) behave as for long double;
 * and ScalarBinaryOpTraits so that an expression may mix the two, done in
 * reg80.  Eigen finds the <cmath> names (sqrt, abs, round, log1p, ...) by
 * argument-dependent lookup.
 *
 * For speed use reg80 (Matrix<tenreal::reg80, ...>): its operations stay
 * in the unit's registers.  A matrix of ext80 is a packed Ext80 array in
 * Eigen's storage order (data() is an Ext80 array for the C functions),
 * with a C call per operation.
 */
#ifndef TENREAL_EIGEN_HPP
#define TENREAL_EIGEN_HPP

#include <Eigen/Core>

#include "tenreal/cmath.hpp"
#include "tenreal/iostream.hpp"

namespace tenreal::detail {
template <class T>
struct eigen_traits : Eigen::GenericNumTraits<T> {
    using Real = T;
    using NonInteger = T;
    using Literal = T;
    using Nested = T;
    enum {
        IsComplex = 0,
        IsInteger = 0,
        IsSigned = 1,
        RequireInitialization = 0,
        ReadCost = 1,
        AddCost = 1,
        MulCost = 1,
    };
    static T epsilon() { return std::numeric_limits<T>::epsilon(); }
    // 1e-15, as Eigen's for long double (an exact constant from its bits).
    static T dummy_precision() { return T::from_parts(0x3FCD, 0x901D7CF73AB0ACD9ull); }
    static T highest() { return std::numeric_limits<T>::max(); }
    static T lowest() { return std::numeric_limits<T>::lowest(); }
    static T infinity() { return std::numeric_limits<T>::infinity(); }
    static T quiet_NaN() { return std::numeric_limits<T>::quiet_NaN(); }
    static int digits10() { return std::numeric_limits<T>::digits10; }
    static int max_digits10() { return std::numeric_limits<T>::max_digits10; }
    static int digits() { return std::numeric_limits<T>::digits; }
    static int min_exponent() { return std::numeric_limits<T>::min_exponent; }
    static int max_exponent() { return std::numeric_limits<T>::max_exponent; }
};
}  // namespace tenreal::detail

namespace Eigen {
template <>
struct NumTraits<tenreal::ext80> : tenreal::detail::eigen_traits<tenreal::ext80> {
    // each operation is a call
    enum { ReadCost = 1, AddCost = 3, MulCost = 3 };
};
#if TENREAL_LONG_DOUBLE_IS_X87
template <>
struct NumTraits<tenreal::reg80> : tenreal::detail::eigen_traits<tenreal::reg80> {};
template <class Op>
struct ScalarBinaryOpTraits<tenreal::ext80, tenreal::reg80, Op> {
    using ReturnType = tenreal::reg80;
};
template <class Op>
struct ScalarBinaryOpTraits<tenreal::reg80, tenreal::ext80, Op> {
    using ReturnType = tenreal::reg80;
};
#endif
}  // namespace Eigen

#endif  // TENREAL_EIGEN_HPP
