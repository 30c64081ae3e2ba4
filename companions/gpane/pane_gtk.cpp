// SPDX-License-Identifier: MIT
// gpane on GTK 3 and cairo: the back buffer is a cairo image surface; the
// window is a GtkWindow with a drawing area that paints it.  The callback
// runs on a worker thread; the window's thread (the caller of StartWindowEx)
// runs the GTK main loop and repaints from a short timer while the buffer
// has changed.
#include <cairo.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "gpane.h"
#include "gpane_event.h"
#include "pane_core.h"

namespace {

// Drawing calls change the image under the pane lock and otherwise only raise atomic flags, so
// they make no GTK calls from the worker. A timer on the window's thread, firing about every 15
// ms, turns those flags into a redraw or a window close. A close passes through the delete and
// destroy handlers, which signal the stop event, remove the timer and end the main loop.
// StartWindowEx then joins the worker before the surface on its stack goes away. Headless, the
// image is written once the callback has returned.
constexpr guint repaint_ms = 15;

class CairoSurface final : public gpane::Surface {
public:
    CairoSurface(int32_t width, int32_t height)
        : image_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
          cr_(cairo_create(image_)) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr_, 1.0);
        // Square caps reach half a pixel past each end: a line from x 2 to 5 is stroked from 2.5
        // to 5.5, covers 2 to 6 and so fills pixels 2, 3, 4 and 5.
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    }
    ~CairoSurface() override {
        cairo_destroy(cr_);
        cairo_surface_destroy(image_);
    }
    CairoSurface(const CairoSurface &) = delete;
    CairoSurface &operator=(const CairoSurface &) = delete;

    // A context made on a failed surface carries the error itself, so this one status covers both
    // objects.
    bool usable() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

    void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) override {
        // Red is in the low byte: 0x00FF8000 gives red 0, green 128/255 and blue 1.0. The top byte
        // is dropped.
        cairo_set_source_rgb(cr_, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                             ((colour >> 16) & 0xFF) / 255.0);
        if (x0 == x1 && y0 == y1) {
            // cairo draws no caps on a line of length zero: mark the pixel.
            cairo_rectangle(cr_, x0, y0, 1, 1);
            cairo_fill(cr_);
            return;
        }
        // Pixel centres, so that a one-pixel line covers whole pixels.
        cairo_move_to(cr_, x0 + 0.5, y0 + 0.5);
        cairo_line_to(cr_, x1 + 0.5, y1 + 0.5);
        cairo_stroke(cr_);
    }
    void touched() override { dirty.store(true, std::memory_order_release); }
    // Runs on the drawing thread, so the window is not closed here; on_tick does that. Headless,
    // the stop event alone has an effect.
    void close() override {
        gpane_event_set(&stop);
        close_requested.store(true, std::memory_order_release);
    }

    // Takes the pane lock, which is a plain std::mutex here: calling this or paint_onto with the
    // lock already held would deadlock.
    bool write_png(const std::string &path) {
        gpane::Held hold;
        cairo_surface_flush(image_);
        cairo_status_t st = cairo_surface_write_to_png(image_, path.c_str());
        if (st != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "gpane: cannot write %s: %s\n", path.c_str(),
                         cairo_status_to_string(st));
            return false;
        }
        return true;
    }

    void paint_onto(cairo_t *cr) {
        gpane::Held hold;
        cairo_surface_flush(image_);
        cairo_set_source_surface(cr, image_, 0, 0);
        cairo_paint(cr);
    }

    gpane_event stop = GPANE_EVENT_INIT;
    std::atomic<bool> dirty{false};
    std::atomic<bool> close_requested{false};
    GtkWidget *window = nullptr;
    GtkWidget *area = nullptr;
    guint timer = 0;

private:
    // Must stay declared before cr_, whose initializer uses it.
    cairo_surface_t *image_;
    cairo_t *cr_;
};

gboolean on_draw(GtkWidget *, cairo_t *cr, gpointer data) {
    static_cast<CairoSurface *>(data)->paint_onto(cr);
    return TRUE;
}

gboolean on_delete(GtkWidget *, GdkEvent *, gpointer data) {
    gpane_event_set(&static_cast<CairoSurface *>(data)->stop);
    // Returning TRUE would keep the window open although the callback has already been told to
    // stop.
    return FALSE;  // go on and destroy the window
}

void on_destroy(GtkWidget *, gpointer data) {
    auto *s = static_cast<CairoSurface *>(data);
    // The timer's data is the surface on the stack of StartWindowEx, so it must not fire after
    // that function returns.
    if (s->timer) g_source_remove(s->timer);
    s->timer = 0;
    s->window = nullptr;
    gtk_main_quit();
}

gboolean on_tick(gpointer data) {
    auto *s = static_cast<CairoSurface *>(data);
    // The flag is cleared before the redraw is queued, so a line drawn in between raises it again
    // and is shown by a later tick. Many lines within one tick cost a single redraw.
    if (s->dirty.exchange(false, std::memory_order_acq_rel)) gtk_widget_queue_draw(s->area);
    if (s->close_requested.exchange(false, std::memory_order_acq_rel) && s->window)
        gtk_window_close(GTK_WINDOW(s->window));
    return G_SOURCE_CONTINUE;
}

void run_callback(GpaneCallback callback, void *arg, CairoSurface *s) {
    std::thread worker([=] { callback(arg, &s->stop); });
    worker.join();
}

}  // namespace

extern "C" GPANE_API int32_t GPANE_CALL StartWindowEx(void *instance, void *owner, const char *title,
                                                      int32_t width, int32_t height,
                                                      GpaneCallback callback) {
    (void)instance;
    (void)owner;
    if (!callback || width < 1 || height < 1 || width > gpane::max_side || height > gpane::max_side)
        return 0;
    gpane::Settings settings = gpane::settings_from_environment();
    // With an output file set, the test below skips gtk_init_check, so no display is needed.
    bool headless = !settings.output.empty();
    bool defaulted = false;
    if (!headless && !gtk_init_check(nullptr, nullptr)) {
        headless = true;
        defaulted = true;
        settings.output = gpane::default_output;
    }

    CairoSurface surface(width, height);
    if (!surface.usable()) return 0;
    if (!gpane::open(&surface, settings)) return 0;

    if (headless) {
        run_callback(callback, nullptr, &surface);
        // Ending the pane first makes the picture final: later drawing calls return 0.
        gpane::close();
        bool written = surface.write_png(settings.output);
        if (written && defaulted) gpane::note_default_output(settings.output);
        return written ? 1 : 0;
    }

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // GTK takes UTF-8 only; invalid bytes are replaced, and the result is ours to free.
    gchar *valid_title = g_utf8_make_valid(title ? title : "", -1);
    gtk_window_set_title(GTK_WINDOW(window), valid_title);
    g_free(valid_title);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    GtkWidget *area = gtk_drawing_area_new();
    // The size is requested for the drawing area, not the window, so decorations do not reduce it.
    gtk_widget_set_size_request(area, width, height);
    gtk_container_add(GTK_CONTAINER(window), area);
    surface.window = window;
    surface.area = area;
    g_signal_connect(area, "draw", G_CALLBACK(on_draw), &surface);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &surface);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &surface);
    surface.timer = g_timeout_add(repaint_ms, on_tick, &surface);
    gtk_widget_show_all(window);

    // The callback draws while this thread runs the window; closing the
    // window signals the stop event and ends the main loop.
    std::thread worker([&] { callback(window, &surface.stop); });
    // Returns when on_destroy quits the loop. A callback that finishes early leaves the window
    // open with its picture.
    gtk_main();
    worker.join();
    gpane::close();
    return 1;
}
