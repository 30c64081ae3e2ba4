// SPDX-License-Identifier: MIT
// Eigen on ext80 and reg80 through <tenreal/eigen.hpp>: products and
// decompositions give long double's bits (the same operations, and sqrt and
// abs the same instructions), isApprox and the thresholds work as for long
// double, printing is long double's, casts to integers truncate, and the
// array functions that need <cmath> names compile and map onto them.
#include <Eigen/Dense>
#include <Eigen/Eigenvalues>

#include <random>
#include <sstream>

#include "fpu_test.h"
#include "tenreal.hpp"
#include "tenreal/eigen.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;

template <class T>
using Matrix = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;

// Every draw is a double, which both 80-bit types and long double hold exactly, so one seed gives
// the same matrix for each T. The symmetric form is m times its transpose with n added to the
// diagonal.
template <class T>
Matrix<T> sample(int n, unsigned seed, bool symmetric = false) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    Matrix<T> m(n, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) m(i, j) = T(u(gen));
    if (symmetric) {
        Matrix<T> s = m * m.transpose();
        // The product alone is only sure to be semidefinite. Adding n lifts each eigenvalue by n,
        // by 24 for the 24 x 24 case, which gives LLT the strictly positive pivots it needs.
        for (int i = 0; i < n; ++i) s(i, i) += T(n);  // positive definite
        return s;
    }
    return m;
}

// Every entry, bit for bit.
template <class T, class A, class B>
void expect_same(const A &ours, const B &theirs, const char *what) {
    // The shapes are compared first because the loops index theirs with the bounds of ours. A
    // failed ASSERT leaves only this helper, so the caller goes on to its next comparison.
    ASSERT_EQ(ours.rows(), theirs.rows()) << what;
    ASSERT_EQ(ours.cols(), theirs.cols()) << what;
    for (Eigen::Index j = 0; j < ours.cols(); ++j)
        for (Eigen::Index i = 0; i < ours.rows(); ++i)
            ASSERT_EQ(ext80(T(ours(i, j))).bits(), tt::from_ld(theirs(i, j))) << what << " (" << i << ", " << j << ")";
}

// Runs each decomposition once on T and once on long double and compares the stored factors. A
// single operation done in another order or rounded differently shows up as a differing bit.
template <class T>
void decompositions_as_long_double() {
    const int n = 24;
    // Both inputs are made in long double and then cast, so the symmetric product is formed once
    // and the two sides start from equal entries.
    const Matrix<long double> a = sample<long double>(n, 1), s = sample<long double>(n, 2, true);
    const Matrix<T> at = a.template cast<T>(), st = s.template cast<T>();
    expect_same<T>(at, a, "cast");
    // The products are evaluated into matrices because expect_same reads single coefficients,
    // which a product expression of dynamic size does not offer.
    expect_same<T>(Matrix<T>(at * at), Matrix<long double>(a * a), "product");
    // matrixLU packs L, without its unit diagonal, and U into one matrix, so one comparison covers
    // both factors.
    expect_same<T>(Eigen::PartialPivLU<Matrix<T>>(at).matrixLU(), Eigen::PartialPivLU<Matrix<long double>>(a).matrixLU(),
                   "PartialPivLU");
    expect_same<T>(Eigen::FullPivLU<Matrix<T>>(at).matrixLU(), Eigen::FullPivLU<Matrix<long double>>(a).matrixLU(),
                   "FullPivLU");
    // matrixQR holds R on and above the diagonal and the Householder vectors below it, so both are
    // compared.
    expect_same<T>(Eigen::HouseholderQR<Matrix<T>>(at).matrixQR(), Eigen::HouseholderQR<Matrix<long double>>(a).matrixQR(),
                   "HouseholderQR");
    expect_same<T>(Eigen::ColPivHouseholderQR<Matrix<T>>(at).matrixQR(),
                   Eigen::ColPivHouseholderQR<Matrix<long double>>(a).matrixQR(), "ColPivHouseholderQR");
    // matrixL is a triangular view; copying it into a full matrix writes zeros above the diagonal.
    expect_same<T>(Matrix<T>(Eigen::LLT<Matrix<T>>(st).matrixL()), Matrix<long double>(Eigen::LLT<Matrix<long double>>(s).matrixL()),
                   "LLT");
    expect_same<T>(Eigen::LDLT<Matrix<T>>(st).vectorD(), Eigen::LDLT<Matrix<long double>>(s).vectorD(), "LDLT");
    expect_same<T>(Eigen::JacobiSVD<Matrix<T>>(at).singularValues(), Eigen::JacobiSVD<Matrix<long double>>(a).singularValues(),
                   "JacobiSVD");
    expect_same<T>(Eigen::SelfAdjointEigenSolver<Matrix<T>>(st).eigenvalues(),
                   Eigen::SelfAdjointEigenSolver<Matrix<long double>>(s).eigenvalues(), "SelfAdjointEigenSolver");
    const Eigen::Matrix<long double, Eigen::Dynamic, 1> b = sample<long double>(n, 3).col(0);
    expect_same<T>(Eigen::PartialPivLU<Matrix<T>>(at).solve(b.template cast<T>()), Eigen::PartialPivLU<Matrix<long double>>(a).solve(b),
                   "solve");
    // The determinant is the product of U's diagonal with the sign of the row permutation, a
    // scalar, so it is compared directly.
    EXPECT_EQ(ext80(Eigen::PartialPivLU<Matrix<T>>(at).determinant()).bits(),
              tt::from_ld(Eigen::PartialPivLU<Matrix<long double>>(a).determinant()));
}

class CxxEigen : public FpuTest {
protected:
    // The control word is loaded after the base SetUp so that it is the one in force when the test
    // body starts, for our operations and long double's alike.
    void SetUp() override {
        FpuTest::SetUp();
        tt::fpu_load_control(TENREAL_CW_DEFAULT);
    }
};

TEST_F(CxxEigen, DecompositionsGiveLongDoublesBits) {
    decompositions_as_long_double<reg80>();
    decompositions_as_long_double<ext80>();
}

TEST_F(CxxEigen, ApproximateComparisonsAndThresholds) {
    const Matrix<reg80> a = sample<reg80>(8, 4);
    Matrix<reg80> b = a;
    b(3, 3) = b(3, 3) * reg80(1 + 1e-18);
    EXPECT_TRUE(a.isApprox(b));
    // isApprox weighs the norm of the difference against the norm of the whole matrix, so one
    // changed entry among 64 must stand out on its own; a factor of 1.001 does.
    b(3, 3) = b(3, 3) * reg80(1.001);
    EXPECT_FALSE(a.isApprox(b));
    EXPECT_TRUE(Matrix<ext80>(a.cast<ext80>()).isApprox(a.cast<ext80>()));
    EXPECT_EQ(ext80(Eigen::NumTraits<reg80>::dummy_precision()).bits(),
              tt::from_ld(Eigen::NumTraits<long double>::dummy_precision()));
    EXPECT_EQ(ext80(Eigen::NumTraits<ext80>::epsilon()).bits(), tt::from_ld(Eigen::NumTraits<long double>::epsilon()));
    EXPECT_EQ(Eigen::NumTraits<reg80>::digits10(), Eigen::NumTraits<long double>::digits10());
    // a rank decision uses the threshold: a rank-deficient matrix
    Matrix<reg80> r = sample<reg80>(6, 5);
    // Column 5 is the sum of two others, so five independent columns remain. Rounding can leave a
    // tiny last pivot instead of zero, and the threshold must count it as zero for the rank to be
    // 5.
    r.col(5) = r.col(0) + r.col(1);
    EXPECT_EQ(Eigen::FullPivLU<Matrix<reg80>>(r).rank(), 5);
}

TEST_F(CxxEigen, PrintingIsLongDoubles) {
    const Matrix<long double> a = sample<long double>(3, 6);
    std::ostringstream ours, theirs;
    // Eigen pads entries to a common width, so comparing the whole text checks the layout as well
    // as the digits.
    ours << a.cast<reg80>() << '\n' << a.cast<ext80>();
    theirs << a << '\n' << a;
    EXPECT_EQ(ours.str(), theirs.str());
    std::ostringstream full_ours, full_theirs;
    // FullPrecision takes its number of digits from the scalar's traits, so this also depends on
    // NumTraits agreeing with long double's.
    const Eigen::IOFormat full(Eigen::FullPrecision);
    full_ours << a.cast<reg80>().format(full);
    full_theirs << a.format(full);
    EXPECT_EQ(full_ours.str(), full_theirs.str());
}

TEST_F(CxxEigen, CastsAndArrayFunctions) {
    Eigen::Matrix<reg80, 3, 1> v(reg80(0.6), reg80(1.5), reg80(-2.7));
    const Eigen::Vector3i i = v.cast<int>();
    // These values tell truncation from rounding to nearest, which would give 1, 2 and -3.
    EXPECT_EQ(i, Eigen::Vector3i(0, 1, -2));
    const Eigen::Matrix<ext80, 3, 1> e = v.cast<ext80>();
    EXPECT_EQ(Eigen::Vector3i(e.cast<int>()), Eigen::Vector3i(0, 1, -2));
    // round(-2.7) is -3, and rint(1.5) is a tie that goes to the even 2. abs comes before log1p
    // because log1p has no real value at -2.7.
    const Eigen::Array<reg80, 3, 1> r = v.array().round(), n = v.array().rint(), l = v.array().abs().log1p();
    EXPECT_EQ(ext80(r(2)).bits(), ext80(-3).bits());
    EXPECT_EQ(ext80(n(1)).bits(), ext80(2).bits());
    EXPECT_EQ(ext80(l(0)).bits(), log1p(ext80(reg80(0.6))).bits());
    // Only entry 0 of the square roots is checked, since entry 2 is negative and has no real root.
    const Eigen::Array<reg80, 3, 1> s = v.array().sqrt(), x = v.array().exp();
    EXPECT_EQ(ext80(s(0)).bits(), sqrt(ext80(reg80(0.6))).bits());
    EXPECT_EQ(ext80(x(2)).bits(), exp(ext80(reg80(-2.7))).bits());
    // mixed expressions are done in reg80
    const Eigen::Matrix<reg80, 3, 1> mixed = v + e;
    // 1.5 + 1.5 is exact, so the expected bits do not depend on rounding.
    EXPECT_EQ(ext80(mixed(1)).bits(), ext80(3).bits());
}

}  // namespace
