// SPDX-License-Identifier: MIT
// gpane on Win32: the back buffer is a DIB section selected into a memory
// DC and drawn with GDI; the window (800 x 600 client pixels for temari)
// copies it on WM_PAINT and is invalidated after every line.  The callback
// runs on a thread of its own; the thread that called StartWindowEx runs the
// window's message loop.  Closing the window signals the stop event, and
// StartWindowEx returns once the callback has returned.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gpane.h"
#include "pane_core.h"
#include "png_write.h"

namespace {

// The surface is shared by the drawing thread and the window's thread: lines, paints and changes
// to the window handle take the pane lock, while the stop event needs none. StartWindowEx makes
// the surface, opens the pane, creates the window and only then starts the callback's thread.
// WM_CLOSE signals the stop event and destroys the window, which ends the message loop. The thread
// is waited for before the pane is closed and the surface released. When the window cannot be
// made, or an output file is set, the same thread runs without one and the bits are written as a
// PNG.
const wchar_t window_class[] = L"gpane.window";

class GdiSurface final : public gpane::Surface {
public:
    GdiSurface(int32_t width, int32_t height) : width_(width), height_(height) {
        // Manual reset, initially not signalled: once set it stays set, so a callback may poll it
        // repeatedly without using up the signal.
        stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;  // top-down rows
        bi.bmiHeader.biPlanes = 1;
        // At 32 bits a row needs no padding, so pixel i starts at byte 4 * i throughout the
        // bitmap; write_png relies on this.
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (dc_ && bitmap_) {
            old_bitmap_ = SelectObject(dc_, bitmap_);
            std::memset(bits_, 0, static_cast<size_t>(width) * height * 4);  // black
        }
    }
    // GDI objects should not be deleted while selected into a DC, so the original pen and bitmap
    // go back in first. Each step is guarded because the constructor may have succeeded only in
    // part.
    ~GdiSurface() override {
        if (pen_) {
            SelectObject(dc_, old_pen_);
            DeleteObject(pen_);
        }
        if (old_bitmap_) SelectObject(dc_, old_bitmap_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
        if (stop) CloseHandle(stop);
    }
    GdiSurface(const GdiSurface &) = delete;
    GdiSurface &operator=(const GdiSurface &) = delete;

    bool usable() const { return stop && dc_ && bitmap_ && bits_; }

    void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) override {
        // GDI gives a meaning to the high byte of a COLORREF, so only the three colour bytes are
        // passed on.
        const COLORREF c = colour & 0x00FFFFFF;
        // The pen is kept between lines of one colour. The null test matters for a first black
        // line: pen_colour_ starts at 0 and would match although no pen has been made.
        if (!pen_ || c != pen_colour_) {
            HPEN p = CreatePen(PS_SOLID, 1, c);
            // On failure the line is skipped, and the previous pen and its colour stay in place.
            if (!p) return;
            HGDIOBJ previous = SelectObject(dc_, p);
            // Only the first selection returns the DC's own pen, which is kept for the destructor.
            // Later ones return our previous pen, now deselected and free to delete.
            if (pen_)
                DeleteObject(pen_);
            else
                old_pen_ = previous;
            pen_ = p;
            pen_colour_ = c;
        }
        // For a line from (4, 4) to (4, 4) LineTo draws nothing, and the SetPixel below marks the
        // point.
        MoveToEx(dc_, x0, y0, nullptr);
        LineTo(dc_, x1, y1);
        SetPixel(dc_, x1, y1, c);  // GDI leaves out the last pixel
    }
    void touched() override {
        // No background erase is asked for, since painting covers the whole client area. The
        // handle is null when headless and after WM_DESTROY.
        if (window) InvalidateRect(window, nullptr, FALSE);
    }
    void close() override {
        SetEvent(stop);
        // Posted, not sent: the caller holds the pane lock, and a sent message would wait for the
        // window's thread, which may itself be waiting for that lock.
        if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    }

    void paint(HDC target) {
        gpane::Held hold;
        GdiFlush();
        BitBlt(target, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
    }

    bool write_png(const std::string &path) {
        gpane::Held hold;
        GdiFlush();
        std::vector<unsigned char> rgb(static_cast<size_t>(width_) * height_ * 3);
        const unsigned char *src = static_cast<const unsigned char *>(bits_);
        for (size_t i = 0, n = static_cast<size_t>(width_) * height_; i < n; ++i) {
            // DIB pixels are stored blue, green, red, unused; PNG wants red first. The bytes FF 80
            // 00 00 become 00 80 FF.
            rgb[3 * i + 0] = src[4 * i + 2];
            rgb[3 * i + 1] = src[4 * i + 1];
            rgb[3 * i + 2] = src[4 * i + 0];
        }
        if (!gpane::write_rgb_png(path, width_, height_, rgb.data())) {
            std::fprintf(stderr, "gpane: cannot write %s\n", path.c_str());
            return false;
        }
        return true;
    }

    HANDLE stop = nullptr;
    HWND window = nullptr;  // guarded by the pane lock once the callback runs

private:
    int32_t width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_bitmap_ = nullptr;
    void *bits_ = nullptr;
    HPEN pen_ = nullptr;
    HGDIOBJ old_pen_ = nullptr;
    COLORREF pen_colour_ = 0;
};

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Null for messages that arrive before WM_NCCREATE has stored the pointer, hence the tests of
    // s below.
    auto *s = reinterpret_cast<GdiSurface *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_NCCREATE: {
        auto *cs = reinterpret_cast<CREATESTRUCTW *>(lp);
        // lpCreateParams is the last argument of CreateWindowExW in open_window, the surface.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        break;
    }
    case WM_ERASEBKGND:
        // Claims the erase as done, which avoids a flash of background before each paint.
        return 1;
    case WM_PAINT:
        if (s) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            s->paint(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (s) SetEvent(s->stop);
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        if (s) {
            // Waits for a drawing call in progress, so that no later one uses the handle of a
            // destroyed window.
            gpane::Held hold;
            s->window = nullptr;
        }
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Lives on the stack of StartWindowEx, which waits for the thread before returning.
struct Work {
    GpaneCallback callback;
    void *arg;
    HANDLE stop;
};

DWORD WINAPI run_callback(void *p) {
    const Work *w = static_cast<const Work *>(p);
    w->callback(w->arg, w->stop);
    return 0;
}

// Shift-JIS (code page 932) text, or the system's code page for text that
// is not valid Shift-JIS.
std::wstring title_text(const char *title) {
    if (!title) return std::wstring();
    for (UINT cp : {932u, static_cast<UINT>(CP_ACP)}) {
        // Strict checking makes the first pass return 0 for invalid text, which moves the loop on
        // to the system's code page.
        const DWORD flags = cp == 932u ? MB_ERR_INVALID_CHARS : 0;
        int n = MultiByteToWideChar(cp, flags, title, -1, nullptr, 0);
        if (n > 0) {
            std::wstring w(static_cast<size_t>(n), L'\0');
            MultiByteToWideChar(cp, flags, title, -1, &w[0], n);
            // The length of -1 makes the count include the terminating null: "abc" gives n = 4,
            // cut back to 3 here.
            w.resize(static_cast<size_t>(n - 1));
            return w;
        }
    }
    return std::wstring();
}

HINSTANCE own_module() {
    HMODULE m = nullptr;
    // Looks the module up by an address inside it, which finds the DLL rather than the program.
    // The reference count is unchanged, so there is nothing to release.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&window_proc), &m);
    return m;
}

HWND open_window(GdiSurface *s, HINSTANCE instance, HWND owner, const char *title, int32_t width,
                 int32_t height) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = window_class;
    // The class stays registered after a pane closes, so a second pane in the same process finds
    // it already there.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT r{0, 0, width, height};
    // Grows the client rectangle by the caption and borders, so that the drawing area itself is
    // width x height.
    AdjustWindowRectEx(&r, style, FALSE, 0);
    const std::wstring text = title_text(title);
    return CreateWindowExW(0, window_class, text.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                           r.right - r.left, r.bottom - r.top, owner, nullptr, instance, s);
}

bool run_on_thread(const Work &w, HANDLE *thread) {
    *thread = CreateThread(nullptr, 0, run_callback, const_cast<Work *>(&w), 0, nullptr);
    return *thread != nullptr;
}

}  // namespace

extern "C" GPANE_API int32_t GPANE_CALL StartWindowEx(void *instance, void *owner, const char *title,
                                                      int32_t width, int32_t height,
                                                      GpaneCallback callback) {
    if (!callback || width < 1 || height < 1 || width > gpane::max_side || height > gpane::max_side)
        return 0;
    gpane::Settings settings = gpane::settings_from_environment();
    GdiSurface surface(width, height);
    if (!surface.usable()) return 0;
    if (!gpane::open(&surface, settings)) return 0;

    HWND hwnd = nullptr;
    bool defaulted = false;
    if (settings.output.empty()) {
        HINSTANCE inst = instance ? static_cast<HINSTANCE>(instance) : own_module();
        hwnd = open_window(&surface, inst, static_cast<HWND>(owner), title, width, height);
        if (!hwnd) {  // no display: headless, into the current folder
            settings.output = gpane::default_output;
            defaulted = true;
        }
    }

    Work work{callback, hwnd, surface.stop};
    HANDLE thread = nullptr;
    if (!hwnd) {
        const bool ran = run_on_thread(work, &thread);
        if (ran) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        gpane::close();
        // The picture is written only if the callback was run, and after the pane is closed, so no
        // drawing call can still change it.
        const bool written = ran && surface.write_png(settings.output);
        if (written && defaulted) gpane::note_default_output(settings.output);
        return written ? 1 : 0;
    }

    {
        gpane::Held hold;
        surface.window = hwnd;
    }
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // Paints the black buffer at once, before the callback's thread starts.
    UpdateWindow(hwnd);
    if (!run_on_thread(work, &thread)) {
        DestroyWindow(hwnd);
    }
    MSG msg;
    // The comparison with 0 ends the loop on WM_QUIT (0) and also on an error (-1).
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (thread) {
        // The callback may still be drawing after the window has gone; the surface, its stop event
        // and work must outlive it.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    gpane::close();
    return 1;
}
