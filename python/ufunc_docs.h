// SPDX-License-Identifier: MIT
/* Docstrings of the ufuncs: what each computes, the library function it
 * calls, domain, flags and accuracy.  Included by _tenreal.c, after
 * NAN_RULE and CALLER_WORD. */

/* The largest error found on this project's Intel Xeon by
 * bench/python_accuracy.py (random arguments, against mpmath). */
#define MEASURED(ulp, range) \
    "Measured on an Intel Xeon: at most " ulp " ulp on " range " (random sample).\n"

// Shared tail, pasted by adjacent string literals. It ends with a newline so that more text can
// follow. Docstrings built on STAT_NOTE get it from there, and nextafter, copysign and the
// DOC_ROUND family leave it out because they state their own flags.
#define FLAGS_NOTE \
    "Flags: overflow, invalid, divide and underflow reach np.errstate (the default\n" \
    "warns); denormal operand and inexact are only in tenreal.flags().\n"

// The arguments must be string literals, since they join only by literal concatenation; a char
// pointer would not compile. fn is used twice, after tenreal_ and as numpy's name, so it has to be
// right for both. An absolute error turns into many ulps near a zero: a result near 2^-20 has an
// ulp of 2^-83, so 12 * 2^-63 is 12 * 2^20, about 12.6 million ulps. From 2^63 on the separate
// reduction is needed because FSIN and FCOS refuse such operands, setting C2 and leaving them as
// they were.
#define DOC_TRIG(what, fn, insn, ulp, measured)                                                  \
    what ", element-wise (tenreal_" fn ": the x87's " insn ").\n\n"                        \
    "Domain: every finite x.  An infinity: invalid, NaN.\n"                              \
    "Accuracy: " ulp " ulp for |x| <= pi/4.  Larger arguments are reduced by the unit\n" \
    "with its own 66-bit pi: an absolute error of 12 * 2^-63 for |x| <= 1000, many ulps\n" \
    "near the zeros of the function; |x| >= 2^63 is first reduced exactly modulo twice\n" \
    "that pi.  (numpy's longdouble " fn " reduces with the exact pi: results differ for\n"  \
    "large arguments.)\n" measured NAN_RULE CALLER_WORD FLAGS_NOTE

// The two ulp figures differ in kind: the fourth argument is the stated accuracy, the one inside
// MEASURED the largest error seen in a random sample. Both are bare numbers, as the word ulp comes
// from the templates.
#define DOC_sin DOC_TRIG("Sine", "sin", "FSIN", "0.54", MEASURED("0.66", "[-pi/4, pi/4]"))
#define DOC_cos DOC_TRIG("Cosine", "cos", "FCOS", "0.52", MEASURED("0.56", "[-pi/4, pi/4]"))
// Spelled out instead of using DOC_TRIG, because the tangent also loses ulps near its poles and
// carries no sentence on numpy. The wording on the reduction is therefore a second copy: a change
// to it in DOC_TRIG has to be repeated here.
#define DOC_tan                                                                          \
    "Tangent, element-wise (tenreal_tan: the x87's FPTAN).\n\n"                          \
    "Domain: every finite x.  An infinity: invalid, NaN.\n"                              \
    "Accuracy: 0.61 ulp for |x| <= pi/4.  Larger arguments are reduced by the unit\n"    \
    "with its own 66-bit pi (an absolute error of 12 * 2^-63 for |x| <= 1000, many ulps\n" \
    "near the zeros and poles); |x| >= 2^63 is first reduced exactly modulo twice that\n" \
    "pi.\n" MEASURED("0.66", "[-pi/4, pi/4]") NAN_RULE CALLER_WORD FLAGS_NOTE
// The domain follows from the formula: for x = 2 the root is taken of 1 - 4 = -3, which is invalid
// and gives the NaN. Near |x| = 1 the difference 1 - x*x cancels, hence the worst error there. At
// x = 1 the call is FPATAN(1, 0), which is pi/2.
#define DOC_arcsin                                                                       \
    "Inverse sine in [-pi/2, pi/2] (tenreal_asin: FPATAN(x, sqrt(1 - x*x))).\n\n"        \
    "Domain: |x| <= 1; beyond, infinities included: invalid, NaN.\n"                     \
    "Accuracy: 5.3 ulp (the worst near |x| = 1).\n"                                     \
    MEASURED("7.8", "[-1, 1]") NAN_RULE CALLER_WORD FLAGS_NOTE
// For x <= 0 the arcsine is negative, so the subtraction adds two magnitudes and keeps its
// relative accuracy. Toward 1 it cancels: for x = 1 - 2^-41 the result is about 2^-20, and 3.7 *
// 2^-63 is then about 3.9 million ulps. This is why the measured range stops at 0.
#define DOC_arccos                                                                       \
    "Inverse cosine in [0, pi] (tenreal_acos: pi/2 - arcsin(x)).\n\n"                    \
    "Domain: |x| <= 1; beyond, infinities included: invalid, NaN.\n"                     \
    "Accuracy: 3 ulp for x <= 0; toward x = 1 an absolute error of 3.7 * 2^-63 (no\n"    \
    "relative accuracy close to 1).\n" MEASURED("3.0", "[-1, 0]") NAN_RULE CALLER_WORD FLAGS_NOTE
// No reduction and no bound on x are needed, as FPATAN takes the whole range, infinities included,
// so one accuracy figure serves for every x.
#define DOC_arctan                                                                       \
    "Inverse tangent in [-pi/2, pi/2] (tenreal_atan: FPATAN).\n\n"                       \
    "Domain: every x; +-infinity gives +-pi/2.\n"                                        \
    "Accuracy: 0.54 ulp.\n" MEASURED("0.60", "[-10, 10]") NAN_RULE CALLER_WORD FLAGS_NOTE
// NAN_RULE is replaced by a paragraph of its own, because with two arguments the text must also
// say which NaN wins. DOC_power does the same.
#define DOC_arctan2                                                                      \
    "Angle of the point (x2, x1) in [-pi, pi], the ordinate first, as np.arctan2\n"      \
    "(tenreal_atan2: FPATAN).\n\n"                                                       \
    "Domain: every pair; zeros and infinities as FPATAN has them (arctan2(+0, -0) is\n"  \
    "pi, both +infinity pi/4), raising nothing.\n"                                       \
    "Accuracy: 0.58 ulp.\n"                                                              \
    "NaNs: a quiet NaN argument comes back unchanged (the first of two), a signalling\n" \
    "one quieted with invalid operation.\n"                                             \
    MEASURED("0.60", "[-1, 1] x [-1, 1]") CALLER_WORD FLAGS_NOTE
// The bounds are those of the exponentials, not of the result. e^x overflows at 16384 * ln 2 =
// 11356.523, before the halving, and e^-x drops below 2^-16382 at 16382 * ln 2 = 11355.137, so
// underflow can be raised while the result itself is huge. -0 gives +0 since 1 - 1 is +0 when
// rounding to nearest.
#define DOC_sinh                                                                         \
    "Hyperbolic sine, (e^x - e^-x) / 2 (tenreal_sinh).\n\n"                              \
    "Domain: |x| up to about 11356.523; beyond: overflow, a signed infinity.  An\n"      \
    "infinity: invalid, NaN (numpy gives the infinity).  -0 gives +0.\n"                 \
    "Accuracy: an absolute error of 1.6 * 2^-63 for |x| <= 1 (e^x - e^-x cancels), 18\n" \
    "ulp for 1 <= |x| <= 20, growing with |x| as that of exp, to 9100 ulp near the\n"    \
    "bounds.  Underflow is raised from |x| about 11355.137 on.\n"                       \
    MEASURED("17.5", "[1, 20]") NAN_RULE CALLER_WORD FLAGS_NOTE
// Both terms are positive, so nothing cancels and the accuracy near 0 can be given in ulps, unlike
// that of sinh. At 0 the sum is (1 + 1) / 2, hence exactly 1.
#define DOC_cosh                                                                         \
    "Hyperbolic cosine, (e^x + e^-x) / 2 (tenreal_cosh).\n\n"                            \
    "Domain: |x| up to about 11356.523; beyond: overflow, +infinity.  An infinity:\n"    \
    "invalid, NaN (numpy gives +infinity).  cosh(0) is exactly 1.\n"                     \
    "Accuracy: 1.5 ulp for |x| <= 1, growing with |x| as that of exp, to 9100 ulp near\n" \
    "the bounds.\n" MEASURED("1.52", "[-1, 1]") NAN_RULE CALLER_WORD FLAGS_NOTE
// Beyond the bound the quotient is infinity over infinity: at x = 12000, e^x overflows, e^-x is 0,
// and the division raises invalid. That is the order of the two flags in the text. The figure
// below 1/2 is absolute because the numerator cancels there.
#define DOC_tanh                                                                         \
    "Hyperbolic tangent, (e^x - e^-x) / (e^x + e^-x) (tenreal_tanh).\n\n"                \
    "Domain: |x| up to about 11356.523; beyond: overflow then invalid, NaN (numpy\n"     \
    "gives +-1).  An infinity: invalid, NaN.  -0 gives +0.\n"                            \
    "Accuracy: an absolute error of 0.7 * 2^-63 for |x| <= 1/2, 2.2 ulp beyond.\n"       \
    MEASURED("2.58", "[0.5, 10]") NAN_RULE CALLER_WORD FLAGS_NOTE
// The limit of -2^32 comes from the 64-bit significand: x*x + 1 = 2^64 + 1 rounds to 2^64, its
// root is 2^32, and the sum with x is 0, whose logarithm is the zero divide. For -infinity the sum
// is -infinity + infinity, hence invalid.
#define DOC_arcsinh                                                                      \
    "Inverse hyperbolic sine, ln(x + sqrt(x*x + 1)) (tenreal_asinh).\n\n"                \
    "Domain: x >= 0 is accurate; for x < 0 the sum cancels and the error grows,\n"       \
    "reaching divide (zero divide) and -infinity from about -2^32.  -0 gives +0;\n"      \
    "-infinity: invalid, NaN.\n"                                                         \
    "Accuracy: 1.5 ulp for x >= 1, an absolute error of 1.3 * 2^-63 on [0, 1].\n"        \
    MEASURED("1.73", "[1, 1000]") NAN_RULE CALLER_WORD FLAGS_NOTE
// Below 1 the invalid has several sources. Between -1 and 1 the root is of a negative number; at x
// = -2 the sum is -2 + 1.732 = -0.268 and the logarithm refuses it. For large negative x the sum
// rounds to 0, and the logarithm raises divide instead.
#define DOC_arccosh                                                                      \
    "Inverse hyperbolic cosine, ln(x + sqrt(x*x - 1)) (tenreal_acosh).\n\n"              \
    "Domain: x >= 1 (arccosh(1) = +0); x < 1: invalid, NaN (or divide and -infinity\n"   \
    "once the sum cancels for x <= -1); -infinity: invalid, NaN.\n"                      \
    "Accuracy: 1.5 ulp.\n" MEASURED("1.76", "[1, 1000]") NAN_RULE CALLER_WORD FLAGS_NOTE
// By the formula the two ends raise divide at different steps: x = 1 divides 2 by 0, while x = -1
// gives 0 / 2 = 0 and then takes the logarithm of 0. For x = 2 the quotient is 3 / -1 = -3, so the
// logarithm is invalid.
#define DOC_arctanh                                                                      \
    "Inverse hyperbolic tangent, ln((1 + x) / (1 - x)) / 2 (tenreal_atanh).\n\n"         \
    "Domain: |x| < 1; x = +-1: divide, +-infinity; |x| > 1: invalid, NaN.  -0 gives\n"   \
    "+0.\n"                                                                              \
    "Accuracy: 1.8 ulp for |x| >= 1/2, an absolute error of 0.8 * 2^-63 below.\n"        \
    MEASURED("1.93", "[0.5, 0.999]") NAN_RULE CALLER_WORD FLAGS_NOTE
// F2XM1 takes only exponents from -1 to 1, so the integer part goes in through FSCALE. The growth
// of the error can be worked out: near the bounds x * log2(e) is just under 2^14, where half an
// ulp is 2^-51. In the exponent that scales the result by 2^-51 * ln 2, up to about 5700 ulps
// before any error of log2(e) itself. sinh, cosh and power refer to this growth.
#define DOC_exp                                                                          \
    "e^x (tenreal_exp: 2^(x log2 e) by F2XM1 and FSCALE).\n\n"                           \
    "Domain: x up to about 11356.52 (beyond: overflow, +infinity); below about\n"        \
    "-11355.14: underflow, a denormal or 0.  An infinity: invalid, NaN (numpy gives\n"   \
    "+infinity and 0).\n"                                                                \
    "Accuracy: 1.4 ulp for |x| <= 1; the rounding of x * log2(e) makes the error grow\n" \
    "with |x|, to 9100 ulp near the bounds.\n"                                          \
    MEASURED("1.41", "[-1, 1]") NAN_RULE CALLER_WORD FLAGS_NOTE
// With no product by log2(e) the exponent carries no rounding to be magnified, so one figure holds
// over the whole range, in contrast to exp. The bounds are those of the format: 2^16384 is just
// past the largest finite value and 2^-16382 is the smallest normal one.
#define DOC_exp2                                                                         \
    "2^x (tenreal_pow2: F2XM1 and FSCALE).\n\n"                                          \
    "Domain: x < 16384 (beyond: overflow, +infinity); x < -16382: underflow.  An\n"      \
    "infinity: invalid, NaN (numpy gives +infinity and 0).\n"                            \
    "Accuracy: 0.8 ulp over the whole range.\n"                                         \
    MEASURED("0.76", "[-100, 100]") NAN_RULE CALLER_WORD FLAGS_NOTE
// what holds both the title and the method, and fn is the library's name without its prefix, which
// may differ from numpy's. Zeros raise divide and negative numbers invalid for all three
// logarithms, so the domain is written once here.
#define DOC_LOG(what, fn, ulp, measured)                                                 \
    what " (tenreal_" fn ").\n\n"                                                        \
    "Domain: x > 0.  +0 or -0: divide, -infinity; x < 0: invalid, NaN; +infinity\n"      \
    "gives +infinity.\n"                                                                 \
    "Accuracy: " ulp " ulp.\n" measured NAN_RULE CALLER_WORD FLAGS_NOTE
// Mind the names: numpy's log is tenreal_ln. For x = 8 the steps are log2(8) = 3 and 3 / 1.4427 =
// 2.0794.
#define DOC_log                                                                          \
    DOC_LOG("Natural logarithm, log2(x) by FYL2X divided by the unit's log2(e)", "ln", "1.5", \
            MEASURED("1.64", "[0.001, 1000]"))
// FYL2X delivers this result directly. Without the division the other two need, the error stays at
// about half of theirs.
#define DOC_log2 DOC_LOG("Base-2 logarithm by FYL2X", "log2", "0.6",                    \
        MEASURED("0.69", "[0.001, 1000]"))
// tenreal_log is the common logarithm, not the natural one; swapping the names in the text would
// point the reader to the wrong function.
#define DOC_log10                                                                        \
    DOC_LOG("Common logarithm, log2(x) by FYL2X divided by the unit's log2(10)", "log",  \
            "1.4", MEASURED("1.38", "[0.001, 1000]"))
// The error follows the size of the exponent. For x1 in [1/2, 2] and |x2| <= 10, |x2 ln x1| is at
// most 6.9; for x1 = 100 and x2 = 100 it is about 460, and a rounding there weighs far more in the
// result. Sign rule by example: (-2)^3 is computed as 2^3 = 8 and negated to -8, (-2)^2 stays 4,
// and (-2)^0.5 is invalid.
#define DOC_power                                                                        \
    "x1 ** x2 = 2^((x2 ln x1) log2 e) (tenreal_pow).\n\n"                                \
    "Domain: x1 > 0; x1 < 0 with an integral x2 gives |x1|^x2, negated for odd x2; x1\n" \
    "< 0 with x2 not integral: invalid, NaN.  x1 = +-0 with x2 > 0: +0; with x2 <= 0:\n" \
    "divide and invalid, NaN (numpy: power(0, 0) is 1, power(0, -1) infinity).  An\n"    \
    "infinite argument: invalid, NaN (numpy follows C99's pow).  Overflow and\n"        \
    "underflow as for exp.\n"                                                            \
    "Accuracy: 15 ulp for x1 in [1/2, 2] and |x2| <= 10; the error grows with\n"         \
    "|x2 ln x1|, to 950 ulp for x1 in [0.01, 100] and |x2| <= 100.\n"                    \
    "NaNs: a quiet NaN comes back unchanged (the first of two), a signalling one\n"      \
    "quieted with invalid operation.\n"                                                 \
    MEASURED("10.8", "[1/2, 2] x [-10, 10]") CALLER_WORD FLAGS_NOTE
// The two figures do not contradict each other: 0 ulp is counted from the correctly rounded root,
// 0.50 from the exact one, and correct rounding to nearest may be half an ulp away from that.
#define DOC_sqrt                                                                         \
    "Square root (tenreal_sqrt: FSQRT, correctly rounded).\n\n"                          \
    "Domain: x >= 0; x < 0, -infinity included: invalid, the x87 indefinite (a\n"        \
    "negative NaN); -0 gives -0.\n"                                                      \
    "Accuracy: 0 ulp (correctly rounded to the precision control).\n"                   \
    MEASURED("0.50", "[0, 1e6]") NAN_RULE CALLER_WORD FLAGS_NOTE
// Zeros need a path of their own, since their logarithm is infinite. The error grows with |ln x|
// because the logarithm's rounding is magnified when it is raised back, as with exp.
#define DOC_cbrt                                                                         \
    "Cube root of x > 0 through the logarithm (tenreal_cbrt).\n\n"                       \
    "Domain: x > 0; +0 and -0 come back unchanged.  x < 0: invalid, NaN (numpy gives\n"  \
    "the negative cube root); +infinity: invalid, NaN.\n"                                \
    "Accuracy: 26 ulp for x in [2^-64, 2^64], growing with |ln x| to 7200 ulp at the\n"  \
    "ends of the range.\n" MEASURED("29.6", "[2^-60, 2^60]") NAN_RULE CALLER_WORD FLAGS_NOTE
// Squaring directly would fail for large pairs: with both arguments at 1e3000 the squares are
// 1e6000, past the largest finite value near 1.19e4932, though the result 1.41e3000 fits. The
// identity 0 is sound for reduce because a zero argument returns the other's magnitude exactly.
#define DOC_hypot                                                                        \
    "sqrt(x1*x1 + x2*x2) without a square root and without intermediate overflow\n"      \
    "(tenreal_hypot: five iterations of the Pythagorean sum).\n\n"                       \
    "Domain: every finite pair; hypot(-3, 4) is exactly 5, a zero argument gives the\n"  \
    "other's magnitude exactly.  One argument infinite and the other non-zero:\n"        \
    "invalid, NaN (numpy gives +infinity).  Identity 0, so hypot.reduce works.\n"        \
    "Accuracy: 0.9 ulp.\n" MEASURED("1.71", "[-1000, 1000]^2") NAN_RULE CALLER_WORD FLAGS_NOTE
// how starts in the middle of the Domain line and the template adds the closing newline, so
// callers put their own line breaks inside it and none at its end. Neither CALLER_WORD nor
// FLAGS_NOTE is appended: the flags have their own line, and the rounding direction is not the
// caller's.
#define DOC_ROUND(what, fn, how)                                                         \
    what " (tenreal_" fn ", exact).\n\n"                                                 \
    "Domain: every x; infinities and zeros come back as they are.  " how "\n"            \
    "Flags: invalid for a signalling NaN; inexact for a non-integral x.\n"      \
    "Accuracy: exact.\n"
// Rounds toward -infinity: -2.5 gives -3. The text passed as how is the same as for ceil, so
// change the two together.
#define DOC_floor                                                                        \
    DOC_ROUND("The largest integer not above x", "floor",                                \
              "A quiet NaN is\ncopied, a signalling one quieted with invalid operation.\n" \
              "Runs in a window of its own rounding direction, whatever the caller's.")
// Rounds toward +infinity: -2.5 gives -2, where floor gives -3.
#define DOC_ceil                                                                         \
    DOC_ROUND("The smallest integer not below x", "ceil",                                \
              "A quiet NaN is\ncopied, a signalling one quieted with invalid operation.\n" \
              "Runs in a window of its own rounding direction, whatever the caller's.")
// The fn argument is more than a name here: it completes to "tenreal_eint under rounding control
// 'zero'", because the function takes its direction from the control word. The loop must put the
// caller's word back, or later x87 arithmetic in the thread would go on truncating.
#define DOC_trunc                                                                        \
    DOC_ROUND("x rounded toward zero", "eint under rounding control 'zero'",             \
              "NaNs as the x87\nrounding has them.  The loop loads the rounding control " \
              "'zero' for its\nduration and puts the caller's word back.")
// FPREM lowers the exponent difference by at most 63 in one execution and sets C2 while work
// remains, so it must be repeated for operands far apart. Each partial step is exact, hence the
// exact result. Example: fmod(-7, 3) takes the quotient -2 and gives -1.
#define DOC_fmod                                                                         \
    "Remainder of x1 / x2 with the quotient truncated: the sign of x1, smaller than\n"   \
    "x2 in magnitude, as np.fmod (tenreal_efmod: FPREM until complete; exact).\n\n"      \
    "Domain: x2 != 0.  x2 = 0, an infinite x1 or an unsupported encoding: invalid,\n"    \
    "the x87 indefinite; a finite x1 and an infinite x2 give x1.\n"                     \
    "Accuracy: exact.\n" CALLER_WORD FLAGS_NOTE
// Differs from fmod as soon as the quotient rounds up: for 5 and 3, fmod gives 2, but 5/3 rounds
// to 2 and the IEEE remainder is -1. Ties go to the even quotient: 5 and 2 give 1 (n = 2), 7 and 2
// give -1 (n = 4). Python's -7 % 3 is 2, where this gives -1. The % in the text is literal, so the
// string must not serve as a printf format.
#define DOC_remainder                                                                    \
    "IEEE remainder x1 - n x2, n the quotient rounded to nearest (ties to even), as\n"   \
    "math.remainder and C's remainderl (tenreal_efmod_ieee: FPREM1 until complete;\n"  \
    "exact).  Not np.remainder, whose result takes the sign of x2 (Python's %):\n"      \
    "that is np.remainder itself, or fmod and a correction of one's own.\n\n"            \
    "Domain: x2 != 0.  x2 = 0, an infinite x1 or an unsupported encoding: invalid, the\n" \
    "x87 indefinite; a finite x1 and an infinite x2 give x1.\n"                         \
    "Accuracy: exact.\n" CALLER_WORD FLAGS_NOTE
// For equal arguments the first is returned, so nextafter(+0, -0) is +0; C's function returns the
// second. The flags stay untouched because the step is not an arithmetic operation, which is why
// FLAGS_NOTE is left out. For a NaN the sum is arithmetic, and a signalling one raises invalid
// there.
#define DOC_nextafter                                                                    \
    "The representable neighbour of x1 in the direction of x2 (tenreal_nextafter).\n\n"  \
    "x1 itself when x1 == x2 (+0 equals -0); from zero the step is to the smallest\n"    \
    "denormal with the sign of x2.  The step is taken on the bit pattern and raises no\n" \
    "overflow, underflow or inexact, not even on reaching an infinity or a denormal\n"   \
    "(numpy's raises overflow there).  A NaN argument: the x87 sum x2 + x1.\n"           \
    "Accuracy: exact.\n"
// Only the sign is replaced and nothing is rounded or compared, so neither CALLER_WORD nor
// FLAGS_NOTE applies.
#define DOC_copysign                                                                     \
    "The magnitude of x1 with the sign of x2, as np.copysign (tenreal_copysign).\n\n"    \
    "A bit copy of any encoding, NaNs included: raises nothing.  Accuracy: exact.\n"
// The shift uses gamma(x + 1) = x gamma(x): 3.5 is moved up 13 steps to 16.5, where the series is
// accurate, and the factors are divided out. Reflection by example: for x = -0.5, sin(pi x) is -1
// and gamma(1.5) is 0.8862, giving pi / -0.8862 = -3.5449. The accuracy is relative, not in ulps:
// 1.2e-17 is about 220 times 2^-64.
#define DOC_gamma                                                                        \
    "The gamma function (tenreal_gamma).\n\n"                                            \
    "Domain: every finite x but 0.  x >= 0: shift up to 16, Stirling's series with\n"   \
    "eight terms; x < 0: the reflection pi / (sin(pi x) gamma(1 - x)), with no pole\n"  \
    "test (negative integers give huge finite values).  Zeros: divide then invalid,\n"  \
    "NaN; +-infinity: invalid, NaN; overflow above about 1755.5.\n"                     \
    "Accuracy, relative: 1.2e-17 on (0, 20], 1.6e-16 on [20, 200], 1.9e-15 on [200,\n"  \
    "1755]; on [-20, 0) 1.5e-17 at least 0.05 away from the integers and up to 1.5e-15\n" \
    "closer to them.\n" NAN_RULE CALLER_WORD FLAGS_NOTE
// Only the common opening: jn and yn append their special values, accuracy and closing notes, so
// this must end with a newline. Miller's method recurs downward because the upward recurrence for
// J_n is unstable once the order exceeds x. It has to start above both n and x, which is why the
// time grows with the larger of the two.
#define DOC_BESSEL(kind, fn)                                                             \
    "Bessel function of the " kind " of integer order n (int64, used as a 32-bit\n"      \
    "integer; other orders give NaN with no flag), by Miller's backward recurrence\n"    \
    "(tenreal_" fn ").\n\n"                                                              \
    "Orders must be integers: a float order is refused by numpy's casting rules.\n"      \
    "Domain: |x| < 2^31; beyond, infinities included: invalid, NaN.  Orders far\n"     \
    "above x overflow the recurrence (overflow, invalid: NaN).  Time grows linearly\n" \
    "with max(|n|, |x|).\n"
// J_n has zeros, where a relative error means nothing, so the error is divided by at least half
// the envelope. At x = 50 the envelope is sqrt(2 / (50 pi)) = 0.113, so near a zero the divisor is
// 0.056 and 2.3e-18 stands for about 1.3e-19 absolute.
#define DOC_jn                                                                           \
    DOC_BESSEL("first kind", "jn")                                                       \
    "J_n(0) is 1 for n = 0, else 0.\n"                                                   \
    "Accuracy for orders 0 to 20 and 0 < x <= 50, as error over max(|J|, half the\n"     \
    "envelope sqrt(2 / (pi x))): 2.3e-18; for x up to the order 6.5e-19 relative.  The\n" \
    "error over the envelope grows with x: about 5e-17 at 100, 8e-14 at 200, 1e-11 at\n" \
    "400, 4e-8 at 1000.\n" NAN_RULE CALLER_WORD FLAGS_NOTE
// Y_n is singular at 0 and not real for negative x, hence the separate rule for x <= 0. The
// envelope is the one written out in the text of jn.
#define DOC_yn                                                                           \
    DOC_BESSEL("second kind", "yn")                                                      \
    "x <= 0 gives the default NaN with no flag.\n"                                       \
    "Accuracy for orders 0 to 20 and 0 < x <= 50, as error over max(|Y|, half the\n"     \
    "envelope): 3.1e-18, growing with x as for jn.\n" NAN_RULE CALLER_WORD FLAGS_NOTE
// Closing part for the t, chi-square and F functions. It has its own sentence on NaNs, as the
// screening covers the statistic alone and the degrees of freedom are integers, so NAN_RULE must
// not be added as well.
#define DIST_NOTE                                                                        \
    "Domain: every statistic.  Degrees of freedom are int64 used as 32-bit\n"          \
    "integers (others give NaN with no flag), passed to the formulas without\n"        \
    "checks.  The statistic is screened: a\n"                                          \
    "quiet NaN is copied, a signalling one quieted with invalid operation.\n"            \
    CALLER_WORD FLAGS_NOTE
// What an absolute bound means in a far tail: P(Z <= -10) is about 7.6e-24, well below 1.9e-18, so
// the bound guarantees no correct digit there.
#define NORMAL_NOTE                                                                      \
    "Domain: every z.  By the power series of the integral of the density (at most\n"   \
    "199 terms after the first); |z| above about 14 and infinities give the\n"         \
    "limits 0 and 1 (infinities with invalid).\n"                                      \
    "Accuracy: within 1.9e-18 absolute for |z| <= 10.  Both tails come from 0.5 plus\n"  \
    "the series, so a small tail has no relative accuracy (a tail of 0.00135 or more\n"  \
    "is within 1.7e-16 relative).\n"
// The sentence on NaNs is repeated here and in ndtrc because DIST_NOTE, which has one too, speaks
// of degrees of freedom that the normal distribution lacks.
#define DOC_ndtr                                                                         \
    "Standard normal lower tail P(Z <= z), as scipy.special.ndtr\n"                      \
    "(tenreal_dist_normal_d).\n\n" NORMAL_NOTE                                           \
    "A quiet NaN is copied, a signalling one quieted with invalid operation.\n"         \
    CALLER_WORD FLAGS_NOTE
// A complement usually exists to keep digits in a small upper tail. This one does not, as both
// tails start from 0.5, so it is no more accurate there than 1 - ndtr(z).
#define DOC_ndtrc                                                                        \
    "Standard normal upper tail P(Z > z) = 1 - ndtr(z) (tenreal_dist_normal_u).\n\n"     \
    NORMAL_NOTE                                                                          \
    "A quiet NaN is copied, a signalling one quieted with invalid operation.\n"         \
    CALLER_WORD FLAGS_NOTE
// The cost grows with df: df = 1000 takes about 500 steps, whose roundings add up to the larger
// error quoted. Here the lower tail is computed and the upper derived from it, the reverse of
// chi-square.
#define T_NOTE                                                                           \
    "By the finite sum for whole df (about df / 2 steps); infinite t gives the exact\n"  \
    "limits.\n"                                                                          \
    "Accuracy: within 4.7e-18 absolute for df 1 to 30 and |t| <= 10; about 2.4e-16\n"    \
    "absolute at df = 1000 for small |t|.  The upper tail is 1 - lower: a small upper\n" \
    "tail has no relative accuracy.\n"
// The degrees of freedom come first and the statistic last, as in scipy; the chi-square and F
// functions keep the same order.
#define DOC_stdtr                                                                        \
    "Student's t lower tail P(T <= t) with df degrees of freedom, as\n"                  \
    "scipy.special.stdtr(df, t) (tenreal_dist_t_d).\n\n" T_NOTE DIST_NOTE
#define DOC_stdtrc                                                                       \
    "Student's t upper tail P(T > t) = 1 - stdtr(df, t) (tenreal_dist_t_u).\n\n"         \
    T_NOTE DIST_NOTE
// Why the parity of df matters: for df = 1 the upper tail is 2 P(Z > sqrt(x)), so x = 4 gives 2 *
// 0.02275 = 0.0455 and a negative x meets the square root. For df = 2 the sum is just e^(-x/2),
// 0.1353 at x = 4, with no root to raise invalid.
#define CHI_NOTE                                                                         \
    "Odd df goes through the normal tail of sqrt(x).  A negative x: invalid for odd\n"   \
    "df, the sum as it stands for even df.  +infinity: invalid.\n"                       \
    "Accuracy: within 2.2e-18 absolute for df 1 to 40 and 0 < x <= 60, 6.1e-18 for df\n" \
    "up to 201 and x up to 400.  The lower tail is 1 - upper: a small lower tail has\n"  \
    "no relative accuracy.\n"
#define DOC_chdtr                                                                        \
    "Chi-square lower tail P(X <= x) with df degrees of freedom, as\n"                   \
    "scipy.special.chdtr(df, x) (tenreal_dist_chi_d).\n\n" CHI_NOTE DIST_NOTE
// The tail that is computed first; chdtr is 1 minus it. For a small upper tail use this function,
// since 1 - chdtr(df, x) would cancel.
#define DOC_chdtrc                                                                       \
    "Chi-square upper tail P(X > x), as scipy.special.chdtrc(df, x)\n"                   \
    "(tenreal_dist_chi_u).\n\n" CHI_NOTE DIST_NOTE
// The parity of dfn selects the formula, which shows at f = +infinity: the upper tail is a clean 0
// for odd dfn only. The f <= 0 case is settled before any arithmetic, hence no flag.
#define F_NOTE                                                                           \
    "f <= 0: lower tail 0, upper tail 1, no flag.  f = +infinity: lower tail 1; upper\n" \
    "tail 0 for odd dfn, NaN (divide, invalid) for even dfn.\n"                          \
    "Accuracy: within 6.1e-19 absolute for df 1 to 12 and 0 < f <= 10 (absolute only:\n" \
    "a small tail has no relative accuracy).\n"
// Swapping dfn and dfd gives another distribution and raises no error, so the order in the text
// matters.
#define DOC_fdtr                                                                         \
    "F distribution lower tail P(F <= f) with dfn and dfd degrees of freedom, as\n"      \
    "scipy.special.fdtr(dfn, dfd, f) (tenreal_dist_f_d).\n\n" F_NOTE DIST_NOTE
#define DOC_fdtrc                                                                        \
    "F distribution upper tail P(F > f), as scipy.special.fdtrc(dfn, dfd, f)\n"          \
    "(tenreal_dist_f_u).\n\n" F_NOTE DIST_NOTE

// Index order matters, and np.sum, which adds pairwise, may differ. With 64-bit precision the row
// 2^64, 1, -2^64 sums to 0, because 2^64 + 1 rounds back to 2^64, while 2^64, -2^64, 1 gives 1.
// The copy is needed as numpy pads each long double to 12 or 16 bytes. FLAGS_NOTE is already
// included, so the users of this note must not add it.
#define STAT_NOTE                                                                        \
    "Each row (the last axis of this generalized ufunc; the wrappers in tenreal take\n" \
    "an axis, None for the whole array) is copied into the library's 10-byte\n"        \
    "layout and reduced in index order with the running value in an x87\n"      \
    "register, each step rounded only to the caller's precision control.  NaNs are not\n" \
    "screened: a signalling one raises invalid at its first use.\n" FLAGS_NOTE
// Starting from +0 shows in one case: a row of -0 alone gives +0 when rounding to nearest.
#define DOC_stat_sum                                                                     \
    "Sum from +0 in index order (tenreal_sum); each addition correctly rounded.  An\n"  \
    "empty row gives +0.\n" STAT_NOTE
// The square and the addition are rounded separately. Elements from 2^8192 in magnitude overflow,
// as their square reaches 2^16384.
#define DOC_stat_sum_square                                                              \
    "Sum of the squares from +0 (tenreal_sum_square).  An empty row gives +0.\n" STAT_NOTE
#define DOC_stat_sum_mul                                                                 \
    "Dot product a0*b0 + a1*b1 + ... from +0 (tenreal_sum_mul).  An empty row gives\n"  \
    "+0.\n" STAT_NOTE
// An empty row is 0 / 0, which is where its invalid comes from; there is no separate result for
// it.
#define DOC_stat_mean                                                                    \
    "Arithmetic mean: the sum divided by the count (tenreal_mean_a).  An empty row:\n"  \
    "invalid, NaN.\n" STAT_NOTE
// Only the sign of the whole product counts: -2 and -8 give P = 16 and the mean 4. Forming P first
// limits the range: fifty elements of 1e100 make 1e5000, an overflow, although their mean would
// fit.
#define DOC_stat_geometric_mean                                                          \
    "Geometric mean: the product P formed first, then 2^((ln P / count) log2 e)\n"      \
    "(tenreal_mean_g).  A zero element: divide then invalid, NaN; a negative product\n"  \
    "invalid, NaN; a product beyond the range overflow then invalid, NaN.  An empty\n"   \
    "row: invalid, NaN.  Accuracy: within 8.7 ulps for up to 50 elements in [0.01,\n"   \
    "100] (the library's figure).\n" STAT_NOTE
// The mean must be complete before the second pass can start. For 1, 2, 3, 4 it is 2.5, the
// squared deviations add up to 5, and 5 / 4 = 1.25, as np.var gives with its default divisor.
#define DOC_stat_variance                                                                \
    "Population variance: the mean of the squared deviations from the mean, divisor\n"  \
    "count (tenreal_variance, two passes).  An empty row: invalid, NaN.\n" STAT_NOTE
// The rule for equal elements decides the sign of a zero: the row -0, +0 gives -0 in both outputs,
// and +0, -0 gives +0 in both.
#define DOC_stat_maxmin                                                                  \
    "Largest and smallest element (tenreal_maxmin), two outputs.  Ordered\n"            \
    "comparisons: invalid for every comparison meeting a NaN; a NaN replaces the\n"      \
    "maximum, never the minimum; equal elements never replace (so of -0 and +0 the\n"    \
    "first stays).  An empty row: invalid, NaN in both.\n" STAT_NOTE
