// SPDX-License-Identifier: MIT
// The platform-independent part of gpane: the open pane, the pen, the trace
// and the automatic close.  A platform file provides the surface (a back
// buffer, with or without a window) and StartWindowEx.
#pragma once

#include <cstdint>
#include <string>

namespace gpane {

// What a platform's surface does for the drawing calls.  Every member is
// called with the pane lock held.
class Surface {
public:
    virtual ~Surface() = default;
    // A one-pixel line from (x0, y0) to (x1, y1), both ends included.
    virtual void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) = 0;
    // Something was drawn: repaint soon.
    virtual void touched() = 0;
    // Close the pane as a user would: signal the stop handle, and with a
    // window hand the close to the window's thread.
    virtual void close() = 0;
};

struct Settings {
    std::string output;       // GPANE_OUTPUT (empty: not set)
    std::string trace;        // GPANE_TRACE (empty: no trace)
    int64_t close_after = -1; // GPANE_CLOSE_AFTER (negative: never)
};

Settings settings_from_environment();

// Largest width and height accepted.
constexpr int32_t max_side = 16384;

// Makes surface the open pane; false when another pane is open.  Opens the
// trace file of the settings (a file that cannot be opened is reported on
// the standard error output and the pane is drawn without a trace).
bool open(Surface *surface, const Settings &settings);
// Ends the open pane: later drawing calls do nothing.  Closes the trace.
void close();

// The pane lock, for a platform that reads the back buffer (painting,
// writing the image) while a callback may still draw.
void lock();
void unlock();

struct Held {
    Held() { lock(); }
    ~Held() { unlock(); }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
};

// Where a headless picture goes when there is no display and no
// GPANE_OUTPUT, and the note that says so.
constexpr const char *default_output = "gpane.png";
void note_default_output(const std::string &path);

}  // namespace gpane
