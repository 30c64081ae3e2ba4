// SPDX-License-Identifier: MIT
// The thread ball: the drawing checked point by point against an
// independent long double computation of the same geometry, the stop
// handle, and the report of a floating-point exception.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include "gpane_event.h"
#endif

#include "fpu_test.h"
#include "png_read.h"
#include "temari.h"

namespace {

// Tests a drawing of great circles on a rotated sphere by computing the same points separately in
// long double and walking them in step with what the program did. The program's side comes from an
// observer called for each point, from a text trace of pane calls and from the finished picture.
// Some tests run the drawing in this process, where the observer can also signal the stop handle;
// others start the executable and have only its output and files. The model lists its points in
// the program's drawing order, and the comparisons depend on that. Further tests cover the
// rotation matrix, the report of trapped floating-point exceptions and the constant tables.
const std::string out_dir = TEMARI_TEST_DIR;
constexpr int passes = 3, circles = 43, points = 152;
// 3 * 43 * 152 = 19608 points in a complete drawing, hidden ones included.
constexpr int visibility_tests = passes * circles * points;

// ---- the geometry, computed independently in long double ----

struct ModelPoint {
    int pass, circle, step, colour;
    long double depth, x, y;  // x, y before rounding to pixels
    // A depth of exactly zero counts as visible; only negative depths are hidden.
    bool visible() const { return depth >= 0; }
};

using Matrix = long double[3][3];

// r must be a different matrix from a and b: its elements are cleared and summed while the inputs
// are still being read.
void multiply(const Matrix a, const Matrix b, Matrix r) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = 0;
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
        }
}

constexpr long double pi_l = 3.141592653589793238462643383279502884L;
long double radians(long double degrees) { return degrees * pi_l / 180; }

// Rz(c) * Ry(b) * Rx(a), the usual right-handed rotations.
void rotation(long double a, long double b, long double c, Matrix m) {
    a = radians(a), b = radians(b), c = radians(c);
    const Matrix rx = {{1, 0, 0}, {0, cosl(a), -sinl(a)}, {0, sinl(a), cosl(a)}};
    const Matrix ry = {{cosl(b), 0, sinl(b)}, {0, 1, 0}, {-sinl(b), 0, cosl(b)}};
    const Matrix rz = {{cosl(c), -sinl(c), 0}, {sinl(c), cosl(c), 0}, {0, 0, 1}};
    Matrix yx;
    // The x rotation stands rightmost, so it acts first on a column vector, then y, then z.
    // Another order gives a different matrix as soon as two angles are non-zero.
    multiply(ry, rx, yx);
    multiply(rz, yx, m);
}

// Azimuth (degrees) and colour of each circle of a pass: six groups of
// seven adjacent circles 2.5 degrees apart, starting at 37.5 degrees and 30
// degrees apart, coloured 1 to 7, then the circle at 217.5 in colour 1.
void circle_of(int n, long double *azimuth, int *colour) {
    // Circle 8 is the second of the second group: 37.5 + 30 * 1 + 2.5 * 1 = 70 degrees, colour 2.
    // Circle 42 at 217.5 is half a turn from circle 0, so it lies on the same great circle, drawn
    // in the other direction.
    if (n < 42) {
        *azimuth = 37.5L + 30 * (n / 7) + 2.5L * (n % 7);
        *colour = n % 7 + 1;
    } else {
        *azimuth = 217.5L;
        *colour = 1;
    }
}

// Returns the points by pass, then circle, then step. Callers pair them with the program's points
// by index, so the nesting of these loops must not change.
std::vector<ModelPoint> model() {
    Matrix m;
    rotation(-55, 30, 10, m);
    const long double R = 298;
    std::vector<ModelPoint> all;
    for (int pass = 0; pass < passes; ++pass)
        for (int n = 0; n < circles; ++n) {
            long double az;
            int colour;
            circle_of(n, &az, &colour);
            const long double s = radians(az);
            for (int k = 0; k < points; ++k) {
                // 152 points at 2.5 degrees run from 0 to 377.5: point 144 closes the circle and
                // the last seven go over its beginning again.
                const long double t = radians(2.5L * k);
                const long double q[3] = {R * sinl(t) * cosl(s), R * sinl(t) * sinl(s), R * cosl(t)};
                // pass 1 puts the poles on the y axis, pass 2 on the x axis
                const long double p[3] = {q[pass % 3], q[(pass + 1) % 3], q[(pass + 2) % 3]};
                long double row[3];
                for (int i = 0; i < 3; ++i) row[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2];
                // The centre of the sphere goes to (400, 300), and y is negated because pixel rows
                // count downwards. With radius 298, a point at the very top lands on row 300 - 298
                // = 2, still inside the pane.
                all.push_back({pass, n, k, colour, row[2], row[0] + 400, -row[1] + 300});
            }
        }
    return all;
}

// ---- traces ----

struct Call {
    char kind;  // 'm' move, 'p' pen, 'l' line
    int64_t a, b;
};

// One call per line. A missing file or a malformed line clears *ok, but reading goes on and the
// bad line keeps its place in the list, so check *ok before using the result.
std::vector<Call> read_trace(const std::string &path, bool *ok) {
    std::ifstream in(path);
    std::vector<Call> calls;
    *ok = in.good();
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        Call c{'?', 0, 0};
        if (word == "move" || word == "line") {
            c.kind = word[0];
            ls >> c.a >> c.b;
        } else if (word == "pen") {
            std::string hex;
            ls >> hex;
            c.kind = 'p';
            // A colour without the 0x prefix becomes -1 and is left for the colour comparison to
            // report; it does not clear *ok here.
            c.a = hex.rfind("0x", 0) == 0 ? std::stoll(hex.substr(2), nullptr, 16) : -1;
        }
        // The stream fails when a number or the colour is missing or unreadable; the kind stays
        // '?' for an unknown word and for an empty line.
        if (ls.fail() || c.kind == '?') *ok = false;
        calls.push_back(c);
    }
    return calls;
}

struct Counts {
    // moves + lines + hidden accounts for every point of a full walk, since a visible point is
    // reached by either a move or a line; pens equals lines because they are counted together.
    int moves = 0, lines = 0, pens = 0, hidden = 0;
};

// Walks the model's points and the trace together: every visible point
// must appear, as a move when it is the first visible point of its circle
// or follows a hidden one, else as a pen change to its circle's colour and a
// line; hidden points make no call; every position lies within one pixel
// of the model and inside the 800 x 600 pane.
void check_trace_against_model(const std::vector<Call> &calls, const std::vector<ModelPoint> &pts,
                               Counts *counts) {
    // Index of the next unread call. A hidden point uses none, a move one, and a pen change with
    // its line two.
    size_t at = 0;
    int failures = 0;
    auto fail = [&](const ModelPoint &p, const std::string &what) {
        ADD_FAILURE() << "pass " << p.pass << " circle " << p.circle << " point " << p.step << ": "
                      << what;
        // True while the walk may go on; the tenth failure gives false and the callers return. One
        // lost call can put all later points out of step, and this keeps the log short.
        return ++failures < 10;
    };
    // A whole pixel of tolerance, since the model keeps its coordinates unrounded and does not
    // settle which way a value near a half should go.
    auto within_pixel = [](int64_t got, long double want) { return std::fabs(got - want) <= 1; };
    auto inside = [](const Call &c) { return c.a >= 0 && c.a < 800 && c.b >= 0 && c.b < 600; };
    bool pen_down = false;
    int last_circle = -1;
    for (const ModelPoint &p : pts) {
        // The circle number alone marks a new circle even between passes, where it goes from 42
        // back to 0.
        if (p.circle != last_circle) pen_down = false, last_circle = p.circle;
        if (!p.visible()) {
            pen_down = false;
            ++counts->hidden;
            continue;
        }
        if (!pen_down) {
            if (at >= calls.size() || calls[at].kind != 'm') {
                if (!fail(p, "a move was expected")) return;
                // The call is not consumed and the pen stays up, so the next visible point looks
                // for a move at the same place in the trace.
                continue;
            }
            ++counts->moves;
            pen_down = true;
        } else {
            if (at + 1 >= calls.size() || calls[at].kind != 'p' || calls[at + 1].kind != 'l') {
                if (!fail(p, "a pen change and a line were expected")) return;
                continue;
            }
            if (calls[at].a != temari_colours[p.colour] && !fail(p, "wrong colour")) return;
            ++counts->pens;
            ++counts->lines;
            // Steps over the pen change, so that the position checks below read the line's
            // coordinates, just as they read a move's.
            ++at;
        }
        const Call &c = calls[at++];
        if ((!within_pixel(c.a, p.x) || !within_pixel(c.b, p.y)) &&
            !fail(p, "at (" + std::to_string(c.a) + ", " + std::to_string(c.b) + "), model (" +
                         std::to_string(static_cast<double>(p.x)) + ", " +
                         std::to_string(static_cast<double>(p.y)) + ")"))
            return;
        if (!inside(c) && !fail(p, "outside the pane")) return;
    }
    EXPECT_EQ(at, calls.size()) << "calls beyond the model's points";
}

// The model's verdicts are only trusted away from the horizon.
TEST(TemariModel, NoPointLiesCloseToTheHorizon) {
    // The sign of the depth decides whether a point is hidden, so a depth near zero could fall on
    // different sides in two correct computations. A gap above 1e-6 on a radius of 298 is far
    // wider than long double rounding.
    long double closest = 1e9L;
    for (const ModelPoint &p : model()) closest = std::fmin(closest, std::fabs(p.depth));
    EXPECT_GT(closest, 1e-6L);
}

// The program's own encoding of a UTF-8 text: Shift-JIS on Windows.
std::string native(const char *utf8) {
#if defined(_WIN32)
    // A length of -1 makes both conversions count the terminating null. The text goes through
    // UTF-16 to code page 932, and the final resize to m - 1 drops that null again.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &w[0], n);
    int m = WideCharToMultiByte(932, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(932, 0, w.c_str(), -1, &s[0], m, nullptr, nullptr);
    s.resize(static_cast<size_t>(m - 1));
    return s;
#else
    return utf8;
#endif
}

void set_env(const char *name, const std::string &value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

void signal_stop(GpaneHandle stop) {
#if defined(_WIN32)
    SetEvent(stop);
#else
    gpane_event_set(stop);
#endif
}

// The picture of a complete drawing: 800 x 600, mostly black, every pixel
// black or one of the seven pen colours, each of them well used.
void check_picture(const std::string &png) {
    pngtest::Picture pic;
    // A fatal assertion in a helper leaves only the helper; the calling test carries on after it.
    ASSERT_TRUE(pngtest::load(png, &pic)) << png;
    EXPECT_EQ(pic.width, 800);
    EXPECT_EQ(pic.height, 600);
    std::vector<long> pixels(8, 0);
    long other = 0;
    for (uint32_t v : pic.rgb) {
        // Swaps the outer bytes to match the pen table: pure blue, 0x0000FF in the picture,
        // becomes 0xFF0000, which is colour 1.
        const uint32_t ref = ((v & 0xFF) << 16) | (v & 0xFF00) | (v >> 16);  // as 0x00BBGGRR
        int found = -1;
        for (int j = 0; j < 8; ++j)
            if (temari_colours[j] == ref) found = j;
        if (found < 0)
            ++other;
        else
            ++pixels[found];
    }
    EXPECT_EQ(other, 0) << "pixels in colours other than black and the seven pens";
    for (int j = 1; j < 8; ++j) EXPECT_GT(pixels[j], 1000) << "colour " << j;
    // More than 240000 of the 480000 pixels.
    EXPECT_GT(pixels[0], 800L * 600 / 2) << "mostly black background";
}

// ---- the drawing run in this process, through the instrumented routines ----

struct Observed {
    std::vector<TemariPoint> points;
    long stop_at = -1;  // signal the stop handle at this visibility test (1-based)
};
// The observer is a plain function with no context argument, so its target is kept here. It points
// to a test's local variable and must be set before temari_observer is installed.
Observed *observed = nullptr;

void observe(const TemariPoint *p, GpaneHandle stop) {
    observed->points.push_back(*p);
    // Compared after the point is stored, so stop_at = 1 signals during the first point, which is
    // itself recorded. The default of -1 equals no size.
    if (static_cast<long>(observed->points.size()) == observed->stop_at) signal_stop(stop);
}

struct InProcessRun {
    int32_t result;
    std::string out;
    std::vector<Call> calls;
    bool trace_ok;
};

// Sets the environment before the pane is opened, runs the drawing to its end and only then reads
// the trace. Runs with the same name write to the same files, so each overwrites the one before.
InProcessRun run_in_process(const std::string &name, Observed *o) {
    const std::string trace = out_dir + "/" + name + "_trace.txt";
    set_env("GPANE_OUTPUT", out_dir + "/" + name + ".png");
    set_env("GPANE_TRACE", trace);
    set_env("GPANE_CLOSE_AFTER", "");
    observed = o;
    temari_observer = observe;
    testing::internal::CaptureStdout();
    InProcessRun r;
    r.result = StartWindowEx(nullptr, nullptr, temari_title, 800, 600, temari_callback);
    std::fflush(stdout);
    r.out = testing::internal::GetCapturedStdout();
    // Removed before o goes out of scope in the caller, so that no later drawing writes through
    // the old pointer.
    temari_observer = nullptr;
    r.calls = read_trace(trace, &r.trace_ok);
    return r;
}

using TemariDrawing = FpuTest;

TEST_F(TemariDrawing, CompleteRunMakesEveryVisibilityTestAndMatchesTheModel) {
    Observed o;
    const InProcessRun r = run_in_process("complete", &o);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.out, "end.\n");
    ASSERT_TRUE(r.trace_ok);
    // Must be fatal: the loop below indexes o.points by the model's positions.
    ASSERT_EQ(static_cast<int>(o.points.size()), visibility_tests);

    const std::vector<ModelPoint> pts = model();
    int hidden = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const TemariPoint &p = o.points[i];
        const ModelPoint &m = pts[i];
        ASSERT_EQ(p.pass, m.pass);
        ASSERT_EQ(p.circle, m.circle);
        ASSERT_EQ(p.step, m.step);
        ASSERT_EQ(p.colour, m.colour) << "pass " << m.pass << " circle " << m.circle;
        ASSERT_EQ(p.hidden != 0, !m.visible()) << "pass " << m.pass << " circle " << m.circle
                                               << " point " << m.step;
        hidden += p.hidden;
    }
    Counts counts;
    check_trace_against_model(r.calls, pts, &counts);
    // The program's own count of hidden points against the model's.
    EXPECT_EQ(counts.hidden, hidden);
    EXPECT_EQ(counts.moves + counts.lines + hidden, visibility_tests);
    // Each visible point's pixel is the one in the trace, exactly.
    size_t at = 0;
    // The walk above allows a pixel of difference from the model; here the pixels the program
    // computed must equal the traced ones. Pen changes carry no position and are skipped.
    for (const TemariPoint &p : o.points) {
        if (p.hidden) continue;
        while (at < r.calls.size() && r.calls[at].kind == 'p') ++at;
        ASSERT_LT(at, r.calls.size());
        EXPECT_EQ(r.calls[at].a, p.x);
        EXPECT_EQ(r.calls[at].b, p.y);
        ++at;
    }
    check_picture(out_dir + "/complete.png");
}

TEST_F(TemariDrawing, StopHandleEndsTheDrawingBeforeTheNextPoint) {
    // The first two points, one early in the drawing, the middle (9804 of 19608) and the last but
    // one, after which a single point is still to come and must not be made.
    for (long stop_at : {1L, 2L, 777L, 9804L, static_cast<long>(visibility_tests) - 1}) {
        Observed o;
        o.stop_at = stop_at;
        const InProcessRun r = run_in_process("stopped", &o);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(static_cast<long>(o.points.size()), stop_at) << "a point after the stop";
        EXPECT_EQ(r.out, "") << "nothing is printed after a stop";
        // The calls of the points made, and nothing after them.
        size_t expected = 0;
        // Counts the calls from the observed points themselves: one for a move, two for a pen
        // change and its line. Hidden, visible, visible, visible gives 1 + 2 + 2 = 5.
        bool pen_down = false;
        int circle = -1;
        for (const TemariPoint &p : o.points) {
            if (p.circle != circle) pen_down = false, circle = p.circle;
            if (p.hidden)
                pen_down = false;
            else
                expected += pen_down ? 2 : 1, pen_down = true;
        }
        EXPECT_EQ(r.calls.size(), expected) << "stopped at " << stop_at;
    }
}

TEST_F(TemariDrawing, StopAfterTheLastPointStillCompletesTheDrawing) {
    Observed o;
    o.stop_at = visibility_tests;  // no poll follows the last point
    const InProcessRun r = run_in_process("stopped_last", &o);
    EXPECT_EQ(static_cast<int>(o.points.size()), visibility_tests);
    EXPECT_EQ(r.out, "end.\n");
}

TEST_F(TemariDrawing, SignalledBeforeTheFirstPointDrawsNothing) {
#if defined(_WIN32)
    // Manual reset and signalled from the start: a wait on it does not clear it.
    HANDLE stop = CreateEventA(nullptr, TRUE, TRUE, nullptr);
#else
    gpane_event ev = GPANE_EVENT_INIT;
    gpane_event_set(&ev);
    gpane_event *stop = &ev;
#endif
    Observed o;
    observed = &o;
    temari_observer = observe;
    // Gives the caller a control word of its own, which must be back when the callback returns.
    tt::fpu_load_control(0x027F);
    testing::internal::CaptureStdout();
    // Called directly with a null first argument, without opening a pane; the handle is already
    // signalled, so no point may reach the observer.
    temari_callback(nullptr, stop);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    temari_observer = nullptr;
    EXPECT_EQ(out, "");
    EXPECT_TRUE(o.points.empty());
    EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x027F)) << "the caller's control word is back";
#if defined(_WIN32)
    CloseHandle(stop);
#endif
}

// ---- the rotation ----

TEST_F(TemariDrawing, RotationIsTheProductOfTheThreeAxisRotations) {
    // The drawing's own angles, the identity, a quarter turn about a single axis in both
    // directions, and angles beyond half a turn and a full turn.
    struct Angles {
        double a, b, c;
    } cases[] = {{-55, 30, 10}, {0, 0, 0}, {90, 0, 0}, {0, -90, 0}, {12.5, 200, -370}};
    for (const Angles &k : cases) {
        Ext80 e[9];
        tenreal_loadcw(TEMARI_CW);
        make_rotation(k.a, k.b, k.c, &e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6], &e[7], &e[8]);
        // The matrix is made under the program's control word; the reference computation and the
        // comparisons then run under this one.
        tenreal_loadcw(0x037F);
        Matrix m;
        rotation(k.a, k.b, k.c, m);
        // The nine outputs are in row order: e[5] is row 5 / 3 = 1, column 5 % 3 = 2.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(static_cast<double>(tt::to_ld(e[i])), static_cast<double>(m[i / 3][i % 3]), 1e-15)
                << "m" << i + 1 << " for " << k.a << ", " << k.b << ", " << k.c;
        // Far below double precision: the matrix is the extended one.
        for (int i = 0; i < 9; ++i)
            EXPECT_LT(std::fabs(tt::to_ld(e[i]) - m[i / 3][i % 3]), 1e-17L) << "m" << i + 1;
    }
}

// ---- floating-point exceptions ----

struct Rotation {
    double a, b, c;
};

// Has the signature temari_guarded expects, with the angles passed through ctx. The matrix is
// thrown away: these tests look only at whether computing it traps.
void rotate_body(void *ctx) {
    const Rotation *r = static_cast<const Rotation *>(ctx);
    Ext80 m[9];
    make_rotation(r->a, r->b, r->c, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8]);
}

// Copies the bits unchanged, which gives values that are awkward to write as literals: the pattern
// 1 is the smallest denormal, 2^-1074.
double double_of_bits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

using TemariExceptions = FpuTest;

TEST_F(TemariExceptions, TrapInTheRotationPrintsItsCausesAndRestoresTheControlWord) {
    const std::string invalid = native("無効操作 \n");
    struct Case {
        const char *what;
        Rotation r;
        std::string out;
    } cases[] = {
        {"an infinite angle has no sine", {HUGE_VAL, 30, 10}, invalid},
        {"a signalling NaN angle", {double_of_bits(0x7FF4000000000000ull), 30, 10}, invalid},
        {"a denormal angle: no cause of the five, an empty report", {double_of_bits(1), 30, 10}, "\n"},
    };
    for (const Case &c : cases) {
        // Loaded again for each case, so the check after the guarded call does not depend on the
        // case before.
        tt::fpu_load_control(0x037F);
        testing::internal::CaptureStdout();
        Rotation r = c.r;
        const int trapped = temari_guarded(rotate_body, &r);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.what;
        // The denormal case shows that a trap and a named cause are separate things: the result is
        // 1 although the report is only a line end.
        EXPECT_EQ(trapped, 1) << c.what;
        EXPECT_EQ(tt::fpu_control(), 0x037F) << c.what;
    }
    // A harmless rotation: nothing printed, not trapped.
    testing::internal::CaptureStdout();
    Rotation fine{-55, 30, 10};
    EXPECT_EQ(temari_guarded(rotate_body, &fine), 0);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TemariExceptions, FlagsLeftByTheCallerDoNotTrap) {
    // A masked zero divide leaves its flag; unmasking it would trap at once
    // unless the flags are cleared first.
    tt::fpu_load_control(0x037F);
    tenreal_raise_exception(0x04, 0);
    // Without the flag set beforehand, the run below would prove nothing about clearing it.
    ASSERT_EQ(tt::fpu_flags() & 0x04, 0x04);
    testing::internal::CaptureStdout();
    Rotation fine{-55, 30, 10};
    EXPECT_EQ(temari_guarded(rotate_body, &fine), 0);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TemariExceptions, CauseNamesInTheirFixedOrder) {
    struct Case {
        // These bits are not laid out like the status flags: 0x04 is overflow here, but zero
        // divide in the flags tested above. Names are printed from the lowest bit up, so 0x0A =
        // 0x02 + 0x08 gives underflow, then zero divide.
        uint32_t causes;
        const char *out;
    } cases[] = {
        {0x00, "\n"},
        {0x01, "不正確結果 \n"},
        {0x02, "アンダーフロー \n"},
        {0x04, "オーバーフロー \n"},
        {0x08, "ゼロ除算 \n"},
        {0x10, "無効操作 \n"},
        {0x0A, "アンダーフロー ゼロ除算 \n"},
        {0x14, "オーバーフロー 無効操作 \n"},
        {0x1F, "不正確結果 アンダーフロー オーバーフロー ゼロ除算 無効操作 \n"},
        {0xE0, "\n"},  // no names beyond the five
    };
    for (const Case &c : cases) {
        tenreal_guard_trap rec{};
        rec.causes = c.causes;
        testing::internal::CaptureStdout();
        const int r = print_fp_causes(&rec);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), native(c.out)) << std::hex << c.causes;
        // The result is 1 for each mask here, also when no name is printed.
        EXPECT_EQ(r, 1);
    }
}

TEST(TemariTables, ColoursAndNames) {
    // The index is a mask of primaries: 1 adds blue, 2 green and 4 red, with blue in the high
    // byte. So 3 is blue and green, 0xFFFF00, and 7 is white.
    const uint32_t bgr[8] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int j = 0; j < 8; ++j) EXPECT_EQ(temari_colours[j], bgr[j]) << j;
    // The five names are followed by a null entry.
    EXPECT_EQ(temari_cause_names[5], nullptr);
    EXPECT_EQ(std::string(temari_title), native("tenreal.dll, 手鞠"));
#if defined(_WIN32)
    EXPECT_EQ(std::string(temari_title), "tenreal.dll, \x8e\xe8\x8b\x66");
#endif
}

// ---- the program itself, run headless ----

#if !defined(_WIN32)

struct ProgramRun {
    // The value from pclose, a wait status rather than a plain exit code; 0 means a normal exit
    // with code 0, and -1 that the shell could not be started.
    int status;
    std::string out;
};

// env is a list of shell assignments placed before the command, so the settings reach the program
// alone and this process keeps its own environment.
ProgramRun run_program(const std::string &env) {
    ProgramRun r;
    FILE *p = popen((env + " '" TEMARI_EXE "'").c_str(), "r");
    if (!p) return {-1, ""};
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

using TemariProgram = FpuTest;

TEST_F(TemariProgram, HeadlessRunTraceAndPicture) {
    const std::string png = out_dir + "/temari.png", trace = out_dir + "/temari_trace.txt";
    // Removes the picture of an earlier run, which could otherwise pass the check at the end if
    // this run wrote none.
    std::remove(png.c_str());
    const ProgramRun r =
        run_program("GPANE_OUTPUT='" + png + "' GPANE_TRACE='" + trace + "' GPANE_CLOSE_AFTER=");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "end.\n");
    bool ok;
    const std::vector<Call> calls = read_trace(trace, &ok);
    ASSERT_TRUE(ok);
    Counts counts;
    check_trace_against_model(calls, model(), &counts);
    EXPECT_EQ(counts.moves + counts.lines + counts.hidden, visibility_tests);
    EXPECT_EQ(counts.pens, counts.lines);
    // Colours 1 to 7 only, all of them used; the extra circle's lines blue.
    std::vector<int> uses(8, 0);
    for (const Call &c : calls)
        if (c.kind == 'p')
            for (int j = 0; j < 8; ++j) uses[j] += c.a == temari_colours[j];
    EXPECT_EQ(uses[0], 0);
    for (int j = 1; j < 8; ++j) EXPECT_GT(uses[j], 0) << "colour " << j;
    int total = 0;
    for (int u : uses) total += u;
    // Equal totals mean that no pen change used a colour outside the table.
    EXPECT_EQ(total, counts.pens);
    std::printf("trace: %d moves, %d lines, %d hidden points; picture %s\n", counts.moves,
                counts.lines, counts.hidden, png.c_str());

    check_picture(png);
}

TEST_F(TemariProgram, ExtraCircleIsDrawnInColourOne) {
    // The last circle of each pass (the 43rd) is drawn in blue: the lines
    // of the model's circle 42 all carry colour 1 in the program's trace.
    const std::string trace = out_dir + "/temari_trace_extra.txt";
    const ProgramRun r = run_program("GPANE_OUTPUT='" + out_dir + "/extra.png' GPANE_TRACE='" +
                                     trace + "' GPANE_CLOSE_AFTER=");
    ASSERT_EQ(r.status, 0);
    bool ok;
    const std::vector<Call> calls = read_trace(trace, &ok);
    ASSERT_TRUE(ok);
    // Keeps its place by the model alone: two calls for a point with the pen down, one for a move.
    // This relies on the trace following the model, which the test before checks in full.
    size_t at = 0;
    int lines_42 = 0;
    bool pen_down = false;
    int circle = -1;
    for (const ModelPoint &p : model()) {
        if (p.circle != circle) pen_down = false, circle = p.circle;
        if (!p.visible()) {
            pen_down = false;
            continue;
        }
        if (pen_down) {
            ASSERT_LT(at, calls.size());
            if (p.circle == 42) {
                EXPECT_EQ(calls[at].a, 0x00FF0000);
                ++lines_42;
            }
            at += 2;
        } else {
            at += 1;
            pen_down = true;
        }
    }
    // More than 90 lines, out of at most 3 * 151 = 453 if no point of these circles were hidden.
    EXPECT_GT(lines_42, 3 * 30) << "the extra circles are largely visible";
}

TEST_F(TemariProgram, ClosingThePaneStopsTheDrawingSilently) {
    const std::string trace = out_dir + "/temari_trace_closed.txt";
    // n is the number of pane calls after which the pane closes.
    for (int n : {1, 1000, 5001}) {
        const ProgramRun r = run_program("GPANE_OUTPUT='" + out_dir + "/closed.png' GPANE_TRACE='" +
                                         trace + "' GPANE_CLOSE_AFTER=" + std::to_string(n));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        // The point being drawn when the pane closed is finished (a pen
        // change is followed by its line), then nothing more.
        bool ok;
        const std::vector<Call> calls = read_trace(trace, &ok);
        // Fatal, because calls[n - 1] is read next.
        ASSERT_GE(static_cast<int>(calls.size()), n);
        // If the nth call is a pen change, its line still follows and the trace has n + 1 calls;
        // after a move or a line the point is already complete and the trace ends at n.
        if (calls[n - 1].kind == 'p') {
            ASSERT_EQ(static_cast<int>(calls.size()), n + 1) << "closed at " << n;
            EXPECT_EQ(calls[n].kind, 'l');
        } else {
            EXPECT_EQ(static_cast<int>(calls.size()), n) << "closed at " << n;
        }
    }
}

#endif  // !_WIN32

}  // namespace
