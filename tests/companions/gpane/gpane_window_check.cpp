// SPDX-License-Identifier: MIT
// Opens a real window (run on a virtual X server with GPANE_CLOSE_AFTER set):
// the window closes itself after that many drawing calls, which must signal
// the stop handle of a callback that would otherwise never end, and
// StartWindowEx must return only after the callback has returned.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "gpane.h"
#include "gpane_event.h"

namespace {

std::atomic<bool> returned{false};
std::atomic<bool> stopped{false};
std::atomic<long> drawn{0};
void *window_arg = nullptr;

int GPANE_CALLBACK draw_for_ever(void *arg, GpaneHandle stop) {
    window_arg = arg;
    for (long i = 0; i < 100000000; ++i) {
        if (gpane_wait(stop, 0) == 0) {
            stopped = true;
            break;
        }
        gpn_ChangePen(0x00FFFFFF & static_cast<uint32_t>(i * 2654435761u));
        gpn_LineTo(static_cast<int32_t>((i * 37) % 800), static_cast<int32_t>((i * 91) % 600));
        ++drawn;
    }
    returned = true;
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TRACE\n", argv[0]);
        return 2;
    }
    setenv("GPANE_TRACE", argv[1], 1);
    const char *n = std::getenv("GPANE_CLOSE_AFTER");
    const long close_after = n ? std::atol(n) : 0;
    if (close_after <= 0) {
        std::fprintf(stderr, "GPANE_CLOSE_AFTER must be set\n");
        return 2;
    }
    const int32_t r = StartWindowEx(nullptr, nullptr, "gpane window check, 窓", 800, 600, draw_for_ever);
    int bad = 0;
    auto check = [&](bool ok, const char *what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++bad;
        }
    };
    check(r == 1, "StartWindowEx returns 1");
    check(returned, "the callback has returned when StartWindowEx returns");
    check(stopped, "closing the window signalled the stop handle");
    check(window_arg != nullptr, "the callback gets the window");
    std::ifstream in(argv[1]);
    long lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    check(lines >= close_after, "at least GPANE_CLOSE_AFTER calls were traced");
    check(lines == 2 * drawn, "every call is traced");
    std::printf("%ld drawing calls before the window closed\n", lines);
    return bad ? 1 : 0;
}
