// SPDX-License-Identifier: MIT
// The drawing pane without a display: pictures written as PNG, the trace,
// the stop handle, and the answers to bad calls.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fpu_test.h"
#include "gpane.h"
#include "png_read.h"

#if defined(_WIN32)
#include <direct.h>
#include <windows.h>
#define getcwd _getcwd
#define chdir _chdir
#else
#include <unistd.h>

#include "gpane_event.h"
#endif

namespace {

const std::string out_dir = GPANE_TEST_DIR;

// Gives an empty string for a file that cannot be opened, so a missing trace shows up as a failed
// comparison and not as an error here.
std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using pngtest::Picture;
bool load_png(const std::string &path, Picture *p) { return pngtest::load(path, p); }

// Sets or clears environment variables for one test and puts them back.
class Environment {
public:
    // The old value has to be recorded first, because put() overwrites it.
    void set(const char *name, const std::string &value) {
        remember(name);
        put(name, value.c_str());
    }
    void clear(const char *name) {
        remember(name);
        put(name, nullptr);
    }
    ~Environment() {
        for (auto &[name, had, value] : saved_) {
            put(name.c_str(), had ? value.c_str() : nullptr);
        }
    }

private:
    // A null value removes the variable.
    static void put(const char *name, const char *value) {
#if defined(_WIN32)
        _putenv_s(name, value ? value : "");
#else
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
#endif
    }
    // Copies the text into saved_, since the pointer getenv returns may not outlive the next
    // change to the environment.
    void remember(const char *name) {
        const char *v = std::getenv(name);
        saved_.push_back({name, v != nullptr, v ? v : ""});
    }
    struct Saved {
        std::string name;
        // Tells a variable that was unset from one that was set to an empty value.
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

class Gpane : public FpuTest {
protected:
    // Clears the pane's variables first, so settings from the shell that started the tests cannot
    // leak in; each test then sets the ones it needs.
    void SetUp() override {
        FpuTest::SetUp();
        env.clear("GPANE_TRACE");
        env.clear("GPANE_CLOSE_AFTER");
        env.clear("GPANE_OUTPUT");
    }
    std::string path(const std::string &name) { return out_dir + "/" + name; }
    Environment env;
};

// The zero time-out wait of the system: 0 when signalled.
uint32_t wait_now(GpaneHandle stop) {
#if defined(_WIN32)
    return WaitForSingleObject(stop, 0);
#else
    return gpane_wait(stop, 0);
#endif
}

// What one callback saw; callbacks reach it through a global, as a C
// callback has no context of its own.
struct Seen {
    // Atomic because the callback runs on another thread. The plain fields below rely on the tests
    // reading them only after StartWindowEx has returned.
    std::atomic<int> calls{0};
    std::atomic<bool> other_thread{false};
    std::thread::id caller;
    // Starts non-null, so finding null afterwards proves that the callback ran and stored its
    // argument.
    void *arg = reinterpret_cast<void *>(1);
    std::vector<int32_t> results;
    int64_t stopped_after = -1;  // drawing calls made when the stop was first seen
};
// Has to point at the test's own Seen before StartWindowEx is called, since the callbacks use it
// without a check.
Seen *seen = nullptr;

// Makes eleven drawing calls and records the result of each. The pixel counts and the trace
// expected below follow from these exact coordinates and colours, so change them together.
int GPANE_CALLBACK draw_known_picture(void *arg, GpaneHandle stop) {
    ++seen->calls;
    seen->arg = arg;
    seen->other_thread = std::this_thread::get_id() != seen->caller;
    if (wait_now(stop) == 0) return 0;  // not signalled when headless
    auto &r = seen->results;
    r.push_back(gpn_ChangePen(0x000000FF));  // red
    r.push_back(gpn_MoveTo(10, 20));
    r.push_back(gpn_LineTo(30, 20));
    r.push_back(gpn_ChangePen(0x0000FF00));  // green
    // Starts at (30, 20), where the red line ended, and so paints that shared pixel green.
    r.push_back(gpn_LineTo(30, 40));
    r.push_back(gpn_ChangePen(0x00FF0000));  // blue
    r.push_back(gpn_MoveTo(50, 5));
    r.push_back(gpn_LineTo(50, 5));  // a single point
    r.push_back(gpn_ChangePen(0x00336699));
    r.push_back(gpn_MoveTo(-20, 3));  // off the surface, then back in
    r.push_back(gpn_LineTo(2, 3));
    // A value other than 1, so that StartWindowEx returning 1 cannot be the callback's own result
    // passed on.
    return 7;
}

// Draws until the stop handle is signalled (or a bound, so that a broken
// stop cannot hang the test).
int GPANE_CALLBACK draw_until_stopped(void *, GpaneHandle stop) {
    ++seen->calls;
    // Here n is the number of drawing calls made so far, three to a round, with a wait before each
    // one. For a close after 100 calls, 33 rounds make 99, the MoveTo is the 100th, and the next
    // wait records 99 + 1.
    for (int64_t n = 0; n < 100000; n += 3) {
        if (wait_now(stop) == 0) {
            seen->stopped_after = n;
            return 0;
        }
        gpn_MoveTo(0, 0);
        if (wait_now(stop) == 0) {
            seen->stopped_after = n + 1;
            return 0;
        }
        gpn_ChangePen(0xFFFFFF);
        if (wait_now(stop) == 0) {
            seen->stopped_after = n + 2;
            return 0;
        }
        gpn_LineTo(5, 5);
    }
    return 0;
}

// Asks for a second pane while the first is still running. The inner callback shares the same
// Seen, so if it ran, calls would rise to 2.
int GPANE_CALLBACK open_another(void *, GpaneHandle) {
    ++seen->calls;
    seen->results.push_back(StartWindowEx(nullptr, nullptr, "inner", 10, 10, draw_known_picture));
    return 0;
}

TEST_F(Gpane, HeadlessRunDrawsTheLinesInTheirColoursOnBlack) {
    const std::string png = path("known.png"), trace = path("known_trace.txt");
    // Removes any picture left by an earlier run, which would otherwise let the load below
    // succeed.
    std::remove(png.c_str());
    env.set("GPANE_OUTPUT", png);
    env.set("GPANE_TRACE", trace);
    Seen s;
    s.caller = std::this_thread::get_id();
    seen = &s;
    ASSERT_EQ(StartWindowEx(nullptr, nullptr, "known", 64, 48, draw_known_picture), 1);
    EXPECT_EQ(s.calls, 1);
    EXPECT_TRUE(s.other_thread) << "the callback runs on a thread of its own";
    EXPECT_EQ(s.arg, nullptr) << "no window when headless";
    // One result of 1 for each of the eleven drawing calls.
    EXPECT_EQ(s.results, std::vector<int32_t>(11, 1));

    Picture p;
    ASSERT_TRUE(load_png(png, &p));
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 48);
    // Colour references are 0x00BBGGRR; the picture holds 0xRRGGBB.
    for (int x = 10; x < 30; ++x) EXPECT_EQ(p.at(x, 20), 0xFF0000u) << "red at x " << x;
    // Both ends count: y 20 to 40 is 21 pixels, and the corner at (30, 20) is green, not red.
    for (int y = 20; y <= 40; ++y) EXPECT_EQ(p.at(30, y), 0x00FF00u) << "green at y " << y;
    EXPECT_EQ(p.at(50, 5), 0x0000FFu) << "a line to the pen's own position marks one pixel";
    // The line from x -20 is clipped to x 0 to 2. Pen 0x00336699 has red 0x99, green 0x66 and blue
    // 0x33, hence 0x996633.
    for (int x = 0; x <= 2; ++x) EXPECT_EQ(p.at(x, 3), 0x996633u);
    EXPECT_EQ(p.at(9, 20), 0u);
    EXPECT_EQ(p.at(31, 20), 0u);
    EXPECT_EQ(p.at(30, 41), 0u);
    EXPECT_EQ(p.at(3, 3), 0u);
    // Nothing else was drawn.
    size_t lit = 0;
    for (uint32_t v : p.rgb) lit += v != 0;
    // Red x 10 to 29, green y 20 to 40, the single blue point, and the clipped line's three
    // pixels: 45 in all.
    EXPECT_EQ(lit, 20u + 21u + 1u + 3u);

    // The trace keeps coordinates as they were passed, so the move to -20 appears unclipped.
    EXPECT_EQ(read_file(trace),
              "pen 0x0000FF\nmove 10 20\nline 30 20\npen 0x00FF00\nline 30 40\n"
              "pen 0xFF0000\nmove 50 5\nline 50 5\npen 0x336699\nmove -20 3\nline 2 3\n");
}

TEST_F(Gpane, DrawingCallsOutsideAPaneDoNothing) {
    const std::string trace = path("idle_trace.txt");
    env.set("GPANE_TRACE", trace);
    // The file must be absent beforehand for its absence afterwards to show that the calls traced
    // nothing.
    std::remove(trace.c_str());
    EXPECT_EQ(gpn_MoveTo(1, 2), 0);
    EXPECT_EQ(gpn_LineTo(3, 4), 0);
    EXPECT_EQ(gpn_ChangePen(0xFF), 0);
    EXPECT_FALSE(std::ifstream(trace).good());
}

TEST_F(Gpane, BadArgumentsRunNothing) {
    env.set("GPANE_OUTPUT", path("bad.png"));
    Seen s;
    seen = &s;
    // Each case has just one bad argument, so none can be refused on account of another.
    struct Case {
        int32_t w, h;
        GpaneCallback cb;
    } cases[] = {{800, 600, nullptr},        {0, 600, draw_known_picture},
                 {800, 0, draw_known_picture}, {-1, 600, draw_known_picture},
                 {16385, 10, draw_known_picture}, {10, 16385, draw_known_picture}};
    for (const Case &c : cases) {
        EXPECT_EQ(StartWindowEx(nullptr, nullptr, "bad", c.w, c.h, c.cb), 0) << c.w << " x " << c.h;
    }
    EXPECT_EQ(s.calls, 0);
}

TEST_F(Gpane, OnePaneAtATime) {
    env.set("GPANE_OUTPUT", path("outer.png"));
    Seen s;
    seen = &s;
    ASSERT_EQ(StartWindowEx(nullptr, nullptr, "outer", 20, 20, open_another), 1);
    EXPECT_EQ(s.calls, 1) << "the inner callback never ran";
    // The braces matter: they make one element with the value 0, where parentheses would make an
    // empty vector.
    EXPECT_EQ(s.results, std::vector<int32_t>{0});
}

TEST_F(Gpane, UnwritableOutputIsReportedAsFailure) {
    env.set("GPANE_OUTPUT", path("no/such/folder/x.png"));
    Seen s;
    seen = &s;
    EXPECT_EQ(StartWindowEx(nullptr, nullptr, "x", 20, 20, draw_known_picture), 0);
    EXPECT_EQ(s.calls, 1) << "the drawing ran; only the image failed";
}

TEST_F(Gpane, ClosingAfterACountSignalsTheStopHandleInThatCall) {
    const std::string trace = path("close_trace.txt");
    env.set("GPANE_OUTPUT", path("close.png"));
    env.set("GPANE_TRACE", trace);
    // Counts 1, 2 and 3 end at each of the three waits in draw_until_stopped in turn; 100 needs
    // many rounds.
    for (int64_t n : {1, 2, 3, 100}) {
        env.set("GPANE_CLOSE_AFTER", std::to_string(n));
        Seen s;
        seen = &s;
        ASSERT_EQ(StartWindowEx(nullptr, nullptr, "close", 20, 20, draw_until_stopped), 1);
        EXPECT_EQ(s.stopped_after, n);
        std::string t = read_file(trace);
        // One trace line per call. The count matches n on every pass only if each run starts the
        // trace afresh.
        EXPECT_EQ(static_cast<int64_t>(std::count(t.begin(), t.end(), '\n')), n);
    }
}

#if !defined(_WIN32)
// (On Windows a window opens wherever there is a desktop.)
TEST_F(Gpane, WithoutADisplayThePictureGoesToTheCurrentFolder) {
    // Both variables go, so that neither an X nor a Wayland display can be found.
    env.clear("DISPLAY");
    env.clear("WAYLAND_DISPLAY");
    const std::string dir = path("nodisplay");
    std::system(("mkdir -p '" + dir + "' && rm -f '" + dir + "/gpane.png'").c_str());
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    Seen s;
    seen = &s;
    testing::internal::CaptureStderr();
    const int32_t r = StartWindowEx(nullptr, nullptr, "nodisplay", 40, 30, draw_known_picture);
    const std::string note = testing::internal::GetCapturedStderr();
    // The current folder belongs to the whole process, so it is put back before the checks that
    // could leave the test early.
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(r, 1);
    Picture p;
    ASSERT_TRUE(load_png(dir + "/gpane.png", &p));
    EXPECT_EQ(p.width, 40);
    // On the red line, which fits this smaller surface; the green one runs off its bottom edge.
    EXPECT_EQ(p.at(20, 20), 0xFF0000u);
    EXPECT_NE(note.find(dir + "/gpane.png"), std::string::npos) << note;
}

#endif

TEST_F(Gpane, BadCloseCountIsIgnored) {
    env.set("GPANE_OUTPUT", path("badcount.png"));
    env.set("GPANE_CLOSE_AFTER", "12x");
    Seen s;
    seen = &s;
    testing::internal::CaptureStderr();
    ASSERT_EQ(StartWindowEx(nullptr, nullptr, "x", 20, 20, draw_known_picture), 1);
    // The message has to name the variable, while the pane itself still runs and returns 1.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("GPANE_CLOSE_AFTER"), std::string::npos);
}

#if !defined(_WIN32)
using GpaneEvent = FpuTest;

// The expected values are those of WaitForSingleObject: 0x102 is WAIT_TIMEOUT, 0 is WAIT_OBJECT_0
// and 0xFFFFFFFF is WAIT_FAILED.
TEST_F(GpaneEvent, ZeroTimeoutWaitAnswersAsTheWindowsWaitDoes) {
    gpane_event ev = GPANE_EVENT_INIT;
    EXPECT_EQ(gpane_wait(&ev, 0), 0x102u);
    gpane_event_set(&ev);
    EXPECT_EQ(gpane_wait(&ev, 0), 0u);
    // A successful wait does not consume the signal, as with a manual-reset event; only the reset
    // below clears it.
    EXPECT_EQ(gpane_wait(&ev, 0), 0u) << "stays signalled";
    gpane_event_reset(&ev);
    EXPECT_EQ(gpane_wait(&ev, 0), 0x102u);
    EXPECT_EQ(gpane_wait(nullptr, 0), 0xFFFFFFFFu);
}

TEST_F(GpaneEvent, TimedWaitSeesASignalFromAnotherThread) {
    gpane_event ev = GPANE_EVENT_INIT;
    std::thread t([&] {
        // The pause makes it likely that the wait has begun before the signal comes. Either order
        // passes, since the event stays signalled.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gpane_event_set(&ev);
    });
    EXPECT_EQ(gpane_wait(&ev, GPANE_INFINITE), 0u);
    // The thread holds ev by reference, so it must end before ev goes out of scope.
    t.join();
    gpane_event other = GPANE_EVENT_INIT;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(gpane_wait(&other, 5), 0x102u);
    // Only a lower bound is checked, because a busy machine may wake the waiter late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
}

#endif  // !_WIN32

}  // namespace
