// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "fpu_test.h"
#include "rungekutta.h"

namespace {

// Checks three things: an expression evaluator, a fourth-order integrator and the printed output
// of the program built on it. The evaluator tests call evaluate_expression through a helper that
// binds two variables, and look at the control word as well as the value. The integrator tests
// pass C callbacks to rk4_solve; since these are plain functions, they share global state that the
// fixture must reset before each test. The last test sends standard output to a temporary file
// while rungekutta_main runs, then parses the lines and compares them with closed-form values.
class Evaluator : public FpuTest {
protected:
    void SetUp() override {
        FpuTest::SetUp();
        // Loaded after the base set-up, so that this is the word in force when a test starts; the
        // tests below expect to find it again after evaluation.
        tenreal_loadcw(0x033F);
    }
    // Evaluates text with x = 3, y = 4.
    bool eval(const char *text, Ext80 *out) {
        const Ext80 x = tt::from_ld(3.0L), y = tt::from_ld(4.0L);
        return evaluate_expression(text, &x, &y, out) != 0;
    }
};

struct Case {
    const char *text;
    long double value;
};

TEST_F(Evaluator, PrecedenceAssociativityAndSigns) {
    // The values fix the grammar: "2^3^2" is (2^3)^2 = 64, not 2^9 = 512, so powers group from the
    // left; "-2^2" is (-2)^2 = 4, so a sign binds tighter than a power; "-7 % 3" is -1, a
    // remainder with the sign of the dividend.
    const Case cases[] = {
        {"2^3^2", 64}, {"-2^2", 4},   {"2^-1", 0.5L},   {"7 % 3", 1},       {"-7 % 3", -1},
        {"2*3+4", 10}, {"2+3*4", 14}, {"(1+2)*3", 9},   {"10-4-3", 3},      {"64/4/2", 8},
        {"x + y", 7},  {"X + Y", 7},  {" ( x + 1 ) ", 4}, {"- x", -3},      {"+y*2", 8},
        {"1.5e1", 15}, {".5", 0.5L},  {"x*x+y*y", 25},  {"(((2)))", 2},     {"0", 0},
    };
    for (const Case &c : cases) {
        Ext80 r;
        ASSERT_TRUE(eval(c.text, &r)) << c.text;
        EXPECT_EQ(r, tt::from_ld(c.value)) << c.text;
        EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x033F)) << c.text;
    }
}

TEST_F(Evaluator, FailuresLeavePositiveZeroAndTheCallersControlWord) {
    const char *failing[] = {
        "x y",     // trailing text: fails without an exception
        "(x y)",   // inside parentheses: the parser error
        "",        "--1", "1/0", "(1+2", "z", "2 +", "1e99999", "0/0", "5 % 0", "()", ")",
    };
    for (const char *text : failing) {
        // Starts from 123 so that the zero expected below must have been stored by the failing
        // call.
        Ext80 r = tt::from_ld(123.0L);
        EXPECT_FALSE(eval(text, &r)) << '"' << text << '"';
        EXPECT_EQ(r, tt::pos_zero()) << '"' << text << '"';
        EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x033F)) << '"' << text << '"';
        EXPECT_EQ(tt::fpu_flags(), 0) << '"' << text << '"';
    }
}

TEST_F(Evaluator, ZeroResultIsAValidNumber) {
    // Zero is also what a failure stores, so only the return value tells the two apart; r starts
    // at 1 to show that the zero was written.
    const Ext80 zero = tt::pos_zero();
    Ext80 r = tt::from_ld(1.0L);
    EXPECT_EQ(evaluate_expression("x + y", &zero, &zero, &r), 1);
    EXPECT_EQ(r, tt::pos_zero());
}

TEST_F(Evaluator, MissingVariableFails) {
    // A null variable is an error only when the expression uses it: "x + y" fails without y, while
    // "x + 1" gives 2.
    const Ext80 one = tt::one();
    Ext80 r;
    EXPECT_EQ(evaluate_expression("x + y", &one, nullptr, &r), 0);
    EXPECT_EQ(evaluate_expression("x + 1", &one, nullptr, &r), 1);
    EXPECT_EQ(r, tt::from_ld(2.0L));
}

TEST_F(Evaluator, SkipSpaceStopsAtTheFirstNonSpace) {
    char text[] = " \t\n\v\f\rx ";
    // Six different space characters come before the x, so the result is text + 6; the space after
    // the x is not reached.
    EXPECT_EQ(skip_space(text), text + 6);
    char none[] = "x";
    EXPECT_EQ(skip_space(none), none);
}

// ---- the integrator ----

std::vector<int> reported;
// Steps are reported from 1, so -1 matches none and lets the integration run to its end.
int32_t stop_at = -1;

// The step is recorded before the verdict is given, so a refused step still appears in reported.
int32_t record_step(int32_t step, const Ext80 *, const Ext80 *) {
    reported.push_back(step);
    return step == stop_at ? 0 : 1;
}

int derivative_calls = 0;
int32_t counting_slope(const Ext80 *x, const Ext80 *y, Ext80 *r) {
    ++derivative_calls;
    return slope_callback(x, y, r);
}

class Integrator : public FpuTest {
protected:
    void SetUp() override {
        FpuTest::SetUp();
        tenreal_loadcw(0x033F);
        reported.clear();
        stop_at = -1;
        derivative_calls = 0;
        p.x0 = tt::pos_zero();
        p.y0 = tt::pos_zero();
        // Goes through the double 0.2 on purpose: the step is the widened double, not the extended
        // number nearest to one fifth.
        tenreal_doubleto(0.2, &p.h);
        p.steps = 5;
        p.derivative = counting_slope;
        p.report = record_step;
    }
    rk_problem p;
};

TEST_F(Integrator, StepWidensTheDoubleNearestToOneFifth) {
    // 0.2 is 1.6 * 2^-3, hence the biased exponent 16383 - 3 = 16380. The significand is rounded
    // to 53 bits, which leaves its low 11 bits zero.
    EXPECT_EQ(p.h, tt::ext(16380, 0xCCCCCCCCCCCCD000ull));
}

TEST_F(Integrator, ZeroStepsSucceedsWithoutReporting) {
    p.steps = 0;
    EXPECT_EQ(rk4_solve(&p), 1);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(derivative_calls, 0);
}

TEST_F(Integrator, FailedReportAtTheLastStepFails) {
    stop_at = 5;
    EXPECT_EQ(rk4_solve(&p), 0);
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(Integrator, FailedDerivativeEndsTheStepAtOnce) {
    p.derivative = [](const Ext80 *, const Ext80 *, Ext80 *) -> int32_t {
        ++derivative_calls;
        // With four derivative calls a step, calls 1 to 4 make step 1 and call 6 is the second of
        // step 2. The failure must stop the solver there, with step 1 alone reported.
        return derivative_calls < 6 ? 1 : 0;  // the second call of step 2 fails
    };
    EXPECT_EQ(rk4_solve(&p), 0);
    EXPECT_EQ(derivative_calls, 6);
    EXPECT_EQ(reported, (std::vector<int>{1}));
}

// The program's output: five lines whose y values are those of the
// fourth-order method for y' = x + y, y(0) = 0: with T = 1 + h + h^2/2 +
// h^3/6 + h^4/24 = 1.2214, y_n = T^n - 1 - n h exactly.
TEST(RungekuttaProgram, PrintsFiveStepsOfTheFourthOrderMethod) {
    // The flush before the switch keeps earlier buffered text out of the file; the one after the
    // run pushes the program's text into it before the old descriptor returns.
    const std::string out = [] {
        std::fflush(stdout);
        char path[] = "/tmp/rk_out_XXXXXX";
        const int fd = mkstemp(path);
        const int saved = dup(fileno(stdout));
        dup2(fd, fileno(stdout));
        rungekutta_main();
        std::fflush(stdout);
        dup2(saved, fileno(stdout));
        close(saved);
        std::string s;
        char buf[512];
        // The duplicated descriptor shares its file offset with fd, so after the program's writes
        // it stands at the end and must be rewound.
        lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, n);
        close(fd);
        unlink(path);
        return s;
    }();
    const long double exact_y[] = {0.0214L, 0.09181796L, 0.222106456344L, 0.4255208257785616L,
                                   0.71825113660593513824L};
    size_t pos = 0;
    for (int step = 1; step <= 5; ++step) {
        const size_t eol = out.find('\n', pos);
        ASSERT_NE(eol, std::string::npos) << out;
        const std::string line = out.substr(pos, eol - pos);
        pos = eol + 1;
        char xs[64] = {}, ys[64] = {};
        int n = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d : %63s %63s", &n, xs, ys), 3) << line;
        EXPECT_EQ(n, step);
        // "%d : %-25s   %-25s": both texts padded to 25 characters
        const std::string prefix = std::to_string(step) + " : ";
        ASSERT_EQ(line.size(), prefix.size() + 25 + 3 + 25) << line;
        EXPECT_EQ(line.substr(prefix.size() + 25, 3), "   ");
        const long double x = std::strtold(xs, nullptr), y = std::strtold(ys, nullptr);
        EXPECT_NEAR(static_cast<double>(x), 0.2 * step, 1e-15) << line;
        EXPECT_NEAR(static_cast<double>(y), static_cast<double>(exact_y[step - 1]), 1e-15) << line;
        // against the true solution e^x - x - 1 the method is within its global error, of order h^4
        EXPECT_NEAR(static_cast<double>(y), std::exp(0.2 * step) - 0.2 * step - 1, 5e-5) << line;
    }
    // Anything printed after the fifth line would leave pos short of the end.
    EXPECT_EQ(pos, out.size()) << out;
}

}  // namespace
