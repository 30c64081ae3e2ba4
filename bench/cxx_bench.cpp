// SPDX-License-Identifier: MIT
// The C++ layer in one run: ext80's operators and functions beside the C
// calls they stand for (each pair should cost the same), and generic
// kernels (Horner's scheme, a sum of square roots, a dot product, Eigen's
// matrix product and LU decomposition) instantiated for long double, ext80
// and reg80 side by side: reg80 should run at long double's speed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "tenreal.hpp"
#if TENREAL_BENCH_EIGEN
#include <Eigen/Dense>

#include "tenreal/eigen.hpp"
#endif

namespace {

using tenreal::ext80;

// Compares ext80 expressions with the C calls behind them, then runs generic numeric kernels over
// three number types. The pair macros generate two loops for one operation, a C one on raw Ext80
// values and a C++ one on ext80, both fed from the same two constants. The kernels are templates
// that draw their inputs from fixed seeds, so each type computes on the same numbers. The Eigen
// kernels are compiled and registered only when TENREAL_BENCH_EIGEN is set.
const ext80 kA = ext80::from_parts(0x3FFF, 0xC90FDAA22168C235ull);  // about 1.57
const ext80 kB = ext80::from_parts(0x3FFE, 0xB504F333F9DE6484ull);  // about 0.71

// A pair: the C call writing r from a and b, and the C++ expression of a
// and b.  Every operand and result sits at a 16-byte boundary in both, so
// that neither pays for a value that straddles a cache line.
#define PAIR(name, c_call, expr)                                      \
    void BM_##name##_c(benchmark::State &state) {                     \
        alignas(16) Ext80 a = kA.bits();                              \
        alignas(16) Ext80 b = kB.bits();                              \
        alignas(16) Ext80 r;                                          \
        (void)b;                                                      \
        for (auto _ : state) {                                        \
            c_call;                                                   \
            benchmark::DoNotOptimize(r);                              \
        }                                                             \
    }                                                                 \
    void BM_##name##_cxx(benchmark::State &state) {                   \
        alignas(16) const ext80 a = kA;                               \
        alignas(16) const ext80 b = kB;                               \
        (void)b;                                                      \
        for (auto _ : state) {                                        \
            alignas(16) ext80 r = expr;                               \
            benchmark::DoNotOptimize(r);                              \
        }                                                             \
    }                                                                 \
    BENCHMARK(BM_##name##_c);                                         \
    BENCHMARK(BM_##name##_cxx)
// The names a, b and r are not parameters: they bind to the locals that PAIR declares in the
// function bodies.
#define PAIR2(name, cfn, expr) PAIR(name, cfn(&a, &b, &r), expr)
// For functions of one operand; b stays declared but idle, which is why PAIR casts it to void.
#define PAIR1(name, cfn, expr) PAIR(name, cfn(&a, &r), expr)

PAIR2(add, tenreal_eadd, a + b);
PAIR2(sub, tenreal_esub, a - b);
PAIR2(mul, tenreal_emul, a * b);
PAIR2(div, tenreal_ediv, a / b);
// The unqualified call is resolved by the type of its arguments, which brings in the overload for
// ext80.
PAIR2(pow, tenreal_pow, pow(a, b));
PAIR2(atan2, tenreal_atan2, atan2(a, b));
PAIR2(fmod, tenreal_efmod, fmod(a, b));
PAIR2(hypot, tenreal_hypot, hypot(a, b));
PAIR1(neg, tenreal_echsign, -a);
PAIR1(fabs, tenreal_eabs, fabs(a));
PAIR1(sqrt, tenreal_sqrt, sqrt(a));
PAIR1(exp, tenreal_exp, exp(a));
PAIR1(log, tenreal_ln, log(a));
PAIR1(sin, tenreal_sin, sin(a));
PAIR1(atan, tenreal_atan, atan(a));
PAIR1(sinh, tenreal_sinh, sinh(a));
PAIR1(floor, tenreal_floor, floor(a));

// Adding and then subtracting b returns a to about 1.57, so the value does not grow however many
// passes run. The time covers two operations, here and in the C++ twin.
void BM_add_assign_c(benchmark::State &state) {
    alignas(16) Ext80 a = kA.bits();
    alignas(16) Ext80 b = kB.bits();
    for (auto _ : state) {
        tenreal_add(&a, &b);
        tenreal_sub(&a, &b);
        benchmark::DoNotOptimize(a);
    }
}
void BM_add_assign_cxx(benchmark::State &state) {
    alignas(16) ext80 a = kA;
    alignas(16) ext80 b = kB;
    for (auto _ : state) {
        a += b;
        a -= b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_add_assign_c);
BENCHMARK(BM_add_assign_cxx);

void BM_less_c(benchmark::State &state) {
    alignas(16) Ext80 a = kA.bits();
    alignas(16) Ext80 b = kB.bits();
    // The comparison with -1 reduces the three-way result to the truth value that a < b gives;
    // with 1.57 and 0.71 it is false.
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_comp(&a, &b) == -1);
}
void BM_less_cxx(benchmark::State &state) {
    alignas(16) ext80 a = kA;
    alignas(16) ext80 b = kB;
    for (auto _ : state) benchmark::DoNotOptimize(a < b);
}
BENCHMARK(BM_less_c);
BENCHMARK(BM_less_cxx);

void BM_equal_c(benchmark::State &state) {
    alignas(16) Ext80 a = kA.bits();
    alignas(16) Ext80 b = kB.bits();
    // Equality is paired with ucomp, while less-than above is paired with comp; keep the two apart
    // when changing either.
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_ucomp(&a, &b) == 0);
}
void BM_equal_cxx(benchmark::State &state) {
    alignas(16) ext80 a = kA;
    alignas(16) ext80 b = kB;
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_equal_c);
BENCHMARK(BM_equal_cxx);

void BM_isnan_c(benchmark::State &state) {
    alignas(16) Ext80 a = kA.bits();
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_isnan(&a) != 0);
}
void BM_isnan_cxx(benchmark::State &state) {
    alignas(16) ext80 a = kA;
    for (auto _ : state) benchmark::DoNotOptimize(isnan(a));
}
BENCHMARK(BM_isnan_c);
BENCHMARK(BM_isnan_cxx);

void BM_from_int_c(benchmark::State &state) {
    int32_t v = 12345;
    for (auto _ : state) {
        // Declared inside the loop to match the C++ twin, where constructing r is the conversion
        // being timed.
        alignas(16) Ext80 r;
        tenreal_longto(v, &r);
        benchmark::DoNotOptimize(r);
    }
}
void BM_from_int_cxx(benchmark::State &state) {
    int v = 12345;
    for (auto _ : state) {
        alignas(16) ext80 r = v;
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_from_int_c);
BENCHMARK(BM_from_int_cxx);

void BM_to_double_c(benchmark::State &state) {
    alignas(16) Ext80 a = kA.bits();
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_todouble(&a));
}
void BM_to_double_cxx(benchmark::State &state) {
    alignas(16) ext80 a = kA;
    for (auto _ : state) benchmark::DoNotOptimize(static_cast<double>(a));
}
BENCHMARK(BM_to_double_c);
BENCHMARK(BM_to_double_cxx);

// A small expression, a * b + a / b, as chained C calls and as operators.
void BM_expression_c(benchmark::State &state) {
    alignas(16) Ext80 a = kA.bits();
    alignas(16) Ext80 b = kB.bits();
    // The alignment applies to p, q and r each, so the intermediates are placed as carefully as
    // the operands.
    alignas(16) Ext80 p, q, r;
    for (auto _ : state) {
        tenreal_ediv(&a, &b, &q);  // the order the compiler picks for the operators
        tenreal_emul(&a, &b, &p);
        tenreal_eadd(&p, &q, &r);
        benchmark::DoNotOptimize(r);
    }
}
void BM_expression_cxx(benchmark::State &state) {
    alignas(16) ext80 a = kA;
    alignas(16) ext80 b = kB;
    for (auto _ : state) {
        alignas(16) ext80 r = a * b + a / b;
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_expression_c);
BENCHMARK(BM_expression_cxx);

// ---- generic kernels ----

using tenreal::reg80;

// Returns n values in the range 0.5 to 1.5. They are drawn as double and then converted, so the
// same seed gives long double, reg80 and ext80 equal inputs. The narrow range keeps the kernels
// away from overflow: 1.5 to the power 20 is only about 3325.
template <class T>
std::vector<T> sample(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.5, 1.5);
    std::vector<T> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(T(u(gen)));
    return v;
}

// Horner's scheme of degree 20 at 256 points.
template <class T>
T horner(const T *c, int degree, T x) {
    // Starts from the leading coefficient, so c must hold degree + 1 entries. For degree 2 the
    // steps are c[2], then c[2] * x + c[1], then that times x plus c[0]; for degree 0 the loop
    // does not run.
    T r = c[degree];
    for (int i = degree - 1; i >= 0; --i) r = r * x + c[i];
    return r;
}
template <class T>
void BM_kernel_horner(benchmark::State &state) {
    // Degree 20 needs 21 coefficients.
    const auto c = sample<T>(21, 1), xs = sample<T>(256, 2);
    for (auto _ : state) {
        T sum = T(0);
        for (const T &x : xs) sum += horner(c.data(), 20, x);
        benchmark::DoNotOptimize(sum);
    }
}
// The sum of sqrt(x * x + 1) over 1024 values.
template <class T>
void BM_kernel_sqrt_sum(benchmark::State &state) {
    using std::sqrt;
    const auto xs = sample<T>(1024, 3);
    for (auto _ : state) {
        T sum = T(0);
        // The name resolves to std::sqrt for long double through the using declaration, and by
        // argument type for the classes. The argument stays between 1.25 and 3.25, so no special
        // case is timed.
        for (const T &x : xs) sum += sqrt(x * x + T(1));
        benchmark::DoNotOptimize(sum);
    }
}
// The dot product of two vectors of 1024 values.
template <class T>
void BM_kernel_dot(benchmark::State &state) {
    const auto a = sample<T>(1024, 4), b = sample<T>(1024, 5);
    for (auto _ : state) {
        T sum = T(0);
        // Both vectors have 1024 entries, so the size of a bounds b as well.
        for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
        benchmark::DoNotOptimize(sum);
    }
}
#if TENREAL_BENCH_EIGEN
template <class T>
using Matrix = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;
// Fills an n by n matrix with values from -1 to 1. The loop order decides which draw lands in
// which cell, so it must stay the same for all types if they are to get equal matrices.
template <class T>
Matrix<T> random_matrix(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    Matrix<T> m(n, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) m(i, j) = T(u(gen));
    return m;
}
// Eigen's 64 x 64 product and partially pivoted LU.
template <class T>
void BM_kernel_eigen_product(benchmark::State &state) {
    const Matrix<T> a = random_matrix<T>(64, 6), b = random_matrix<T>(64, 7);
    Matrix<T> c(64, 64);
    for (auto _ : state) {
        // noalias lets Eigen write straight into c instead of through a temporary; this is valid
        // because c is neither a nor b.
        c.noalias() = a * b;
        benchmark::DoNotOptimize(c.data());
        // DoNotOptimize was given only the pointer; the clobber makes the compiler assume the
        // elements are read too.
        benchmark::ClobberMemory();
    }
}
template <class T>
void BM_kernel_eigen_lu(benchmark::State &state) {
    const Matrix<T> a = random_matrix<T>(64, 8);
    for (auto _ : state) {
        // The constructor does the factorization, so a pass also pays for the object's storage and
        // its copy of a, which stays unchanged for the next pass.
        Eigen::PartialPivLU<Matrix<T>> lu(a);
        benchmark::DoNotOptimize(lu.matrixLU().data());
        benchmark::ClobberMemory();
    }
}
#endif
// Registers one kernel for the three types in a row, so their times print side by side. The last
// line has no semicolon because the use supplies it.
#define KERNEL(name)                               \
    BENCHMARK_TEMPLATE(name, long double);         \
    BENCHMARK_TEMPLATE(name, reg80);               \
    BENCHMARK_TEMPLATE(name, ext80)
KERNEL(BM_kernel_horner);
KERNEL(BM_kernel_sqrt_sum);
KERNEL(BM_kernel_dot);
#if TENREAL_BENCH_EIGEN
KERNEL(BM_kernel_eigen_product);
KERNEL(BM_kernel_eigen_lu);
#endif

}  // namespace

BENCHMARK_MAIN();
