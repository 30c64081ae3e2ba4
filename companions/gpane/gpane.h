// SPDX-License-Identifier: MIT
/*
 * gpane: a drawing pane for line pictures.
 *
 * StartWindowEx opens a window whose client area is width x height pixels
 * (origin at the top left, y growing downwards, black background) and calls
 * the drawing callback on a thread of its own.  While the callback runs it
 * draws with gpn_MoveTo, gpn_LineTo and gpn_ChangePen into a back buffer that
 * the window repaints as the drawing goes.  Closing the window signals the
 * stop handle passed to the callback; StartWindowEx then waits for the
 * callback to return and returns itself.  The callback is expected to poll
 * the stop handle with a zero time-out wait (WaitForSingleObject on Windows,
 * gpane_wait of gpane_event.h elsewhere) and to return once it is signalled.
 *
 * Headless use: when the environment variable GPANE_OUTPUT names a file, or
 * when no display is available, no window opens.  The callback runs to
 * completion on an offscreen surface of the same size, which is then written
 * as a PNG image to GPANE_OUTPUT, or to gpane.png in the current directory
 * when there is no display and GPANE_OUTPUT is unset (a note on the standard
 * error output says so).
 *
 * Environment, for tests and scripted runs:
 *  - GPANE_TRACE names a file that receives one line per drawing call made
 *    while a pane is open: "move x y", "pen 0xBBGGRR" (six hex digits, more
 *    if the high byte is set), "line x y".
 *  - GPANE_CLOSE_AFTER=N closes the pane on its own after the N-th drawing
 *    call, as a user closing the window would: headless, the stop handle is
 *    signalled before that call returns; with a window, the close is handed
 *    to the window's thread.
 *
 * Colours are 0x00BBGGRR (red in the low byte).  Lines are one pixel wide and
 * include both end points.  The pen starts black at (0, 0).
 *
 * One pane at a time per process.  With a window on GTK, call StartWindowEx
 * from the same thread every time (the thread that runs GTK).  On 32-bit x86 the four functions are
 * callee-cleans-stack (stdcall); the callback is caller-cleans (cdecl).
 */
#ifndef GPANE_H
#define GPANE_H

#include <stdint.h>

#if defined(__i386__) || defined(_M_IX86)
#if defined(_MSC_VER) || defined(__MINGW32__) || defined(__CYGWIN__)
#define GPANE_CALL __stdcall
#define GPANE_CALLBACK __cdecl
#else
#define GPANE_CALL __attribute__((stdcall))
#define GPANE_CALLBACK __attribute__((cdecl))
#endif
#else
#define GPANE_CALL
#define GPANE_CALLBACK
#endif

#if defined(_WIN32)
#if defined(GPANE_BUILDING)
#define GPANE_API /* the exported names are fixed by gpane.def */
#else
#define GPANE_API __declspec(dllimport)
#endif
#else
#define GPANE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
/* A Win32 event handle (HANDLE): wait on it with WaitForSingleObject. */
typedef void *GpaneHandle;
#else
/* A stop event of gpane_event.h: wait on it with gpane_wait. */
typedef struct gpane_event *GpaneHandle;
#endif

/* The drawing callback.  arg is the window (HWND on Windows, the GtkWindow
 * elsewhere), or null when headless; stop is signalled when the drawing must
 * end.  The result is ignored. */
typedef int(GPANE_CALLBACK *GpaneCallback)(void *arg, GpaneHandle stop);

/* Opens the pane and runs callback; returns once the window is closed (or,
 * headless, once the callback has returned and the image is written).
 * instance (the program's module) and owner (the owner window) are used on
 * Windows and ignored elsewhere.  The result is 1 on success; 0 when nothing
 * was run (null callback, a width or height outside 1..16384, another pane
 * already open, no window or surface could be made) or, headless, when the
 * image could not be written. */
GPANE_API int32_t GPANE_CALL StartWindowEx(void *instance, void *owner, const char *title,
                                           int32_t width, int32_t height, GpaneCallback callback);

/* Places the pen at (x, y) without drawing. */
GPANE_API int32_t GPANE_CALL gpn_MoveTo(int32_t x, int32_t y);
/* Draws a line from the pen to (x, y) with the current colour; the pen is
 * left at (x, y). */
GPANE_API int32_t GPANE_CALL gpn_LineTo(int32_t x, int32_t y);
/* Makes colour (0x00BBGGRR) the colour of the following lines. */
GPANE_API int32_t GPANE_CALL gpn_ChangePen(uint32_t colour);
/* Each drawing call returns 1 while a pane is open and 0 (doing nothing)
 * when none is. */

#ifdef __cplusplus
}
#endif

#endif /* GPANE_H */
