// SPDX-License-Identifier: MIT
/*
 * The dialog layer on GTK 3: dialog 101 built from its control table, with
 * the few dialog operations compound uses, behaving as the Windows dialog
 * manager does for them:
 *  - controls placed at their dialog-unit positions, scaled by the font's
 *    base units; tab order = creation order;
 *  - an automatic radio button checks itself and its group's other member is
 *    cleared; clicks and radio selections reach the procedure as WM_COMMAND
 *    with the control id;
 *  - Enter sends the command of the default push button, Escape sends
 *    IDCANCEL (the dialog stays unless the procedure ends it), the close
 *    button sends WM_CLOSE;
 *  - DialogBoxParamA runs a modal loop until EndDialog and returns its
 *    result, or -1 when no window can be made (no display);
 *  - MessageBoxA shows a modal message box with the caption and an error
 *    icon and one OK button (on the console when there is no display).
 */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>

#include "dialog.h"
#include "dialog101.h"
#include "dialog_driver.h"

struct dialog_window {
    GtkWidget *window;
    DLGPROC proc;
    const dialog_template *tmpl;
    GtkWidget **widgets; /* by control index */
    int default_id;
    INT_PTR result;
    int ended;
    GMainLoop *loop;
    int radio_update; /* set while we change radio states ourselves */
};

/* The layer's one open dialog and message box, for the test driver. */
static struct dialog_window *open_dialog;
static GtkWidget *open_message_box;
static char open_message_text[512];

static int display_ready(void) {
    static int state = -1;
    if (state < 0) state = gtk_init_check(NULL, NULL) ? 1 : 0;
    return state;
}

HWND GetDesktopWindow(void) { return NULL; }

static int control_index(HWND d, int id) {
    for (int i = 0; i < d->tmpl->count; ++i)
        if (d->tmpl->controls[i].id == id) return i;
    return -1;
}

static INT_PTR send(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
    return d->proc(d, message, wparam, lparam);
}

static void on_clicked(GtkWidget *w, gpointer data) {
    HWND d = (HWND)data;
    const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w), "control-id"));
    if (GTK_IS_RADIO_BUTTON(w)) {
        if (d->radio_update || !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w))) return;
    }
    send(d, WM_COMMAND, (WPARAM)(unsigned short)id, 0);
}

static gboolean on_key(GtkWidget *w, GdkEventKey *event, gpointer data) {
    HWND d = (HWND)data;
    (void)w;
    if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
        GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(d->window));
        int id = d->default_id;
        if (focus && GTK_IS_BUTTON(focus) && !GTK_IS_RADIO_BUTTON(focus))
            id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(focus), "control-id"));
        send(d, WM_COMMAND, (WPARAM)(unsigned short)id, 0);
        return TRUE;
    }
    if (event->keyval == GDK_KEY_Escape) {
        send(d, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    return FALSE;
}

static gboolean on_delete(GtkWidget *w, GdkEvent *event, gpointer data) {
    (void)w;
    (void)event;
    send((HWND)data, WM_CLOSE, 0, 0);
    return TRUE; /* the window goes only through EndDialog */
}

static gboolean on_draw(GtkWidget *w, cairo_t *cr, gpointer data) {
    (void)w;
    (void)cr;
    send((HWND)data, WM_PAINT, 0, 0);
    return FALSE;
}

/* Horizontal and vertical base units of the dialog's font, in pixels. */
static void base_units(GtkWidget *w, const char *face, int points, double *bx, double *by) {
    PangoFontDescription *fd = pango_font_description_from_string(face);
    pango_font_description_set_size(fd, points * PANGO_SCALE);
    PangoLayout *layout = gtk_widget_create_pango_layout(w, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    pango_layout_set_font_description(layout, fd);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    *bx = (width / 26.0 + 1) / 2.0;
    *by = height;
    g_object_unref(layout);
    pango_font_description_free(fd);
}

/* The font the dialog asks for, or the Japanese gothic installed in its
 * place. */
static const char *font_for(const char *face) {
    (void)face;
    return "IPAPGothic";
}

static GtkWidget *make_control(HWND d, const dialog_control *c, GSList **radio_group) {
    GtkWidget *w = NULL;
    switch (c->kind) {
    case CONTROL_EDIT:
        w = gtk_entry_new();
        gtk_entry_set_has_frame(GTK_ENTRY(w), TRUE);
        if (c->style & 0x0800) gtk_editable_set_editable(GTK_EDITABLE(w), FALSE);
        gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
        break;
    case CONTROL_DEFAULT_BUTTON:
        w = gtk_button_new_with_label(c->text);
        gtk_widget_set_can_default(w, TRUE);
        d->default_id = c->id;
        g_signal_connect(w, "clicked", G_CALLBACK(on_clicked), d);
        break;
    case CONTROL_GROUP_BOX:
        w = gtk_frame_new(c->text);
        gtk_widget_set_can_focus(w, FALSE);
        break;
    case CONTROL_AUTO_RADIO:
        if (c->style & 0x00020000) *radio_group = NULL; /* a group starts here */
        w = gtk_radio_button_new_with_label(*radio_group, c->text);
        *radio_group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(w));
        g_signal_connect(w, "toggled", G_CALLBACK(on_clicked), d);
        break;
    case CONTROL_RIGHT_STATIC:
        w = gtk_label_new(c->text);
        gtk_label_set_xalign(GTK_LABEL(w), 1.0f);
        break;
    }
    g_object_set_data(G_OBJECT(w), "control-id", GINT_TO_POINTER(c->id));
    return w;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, const char *template_name, HWND owner, DLGPROC proc,
                        LPARAM param) {
    (void)instance;
    (void)owner;
    if ((uintptr_t)template_name != (uintptr_t)dialog_101.id || !display_ready()) return -1;

    struct dialog_window d;
    memset(&d, 0, sizeof d);
    d.proc = proc;
    d.tmpl = &dialog_101;
    d.widgets = g_new0(GtkWidget *, d.tmpl->count);
    d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(d.window), d.tmpl->caption);
    gtk_window_set_resizable(GTK_WINDOW(d.window), FALSE);
    gtk_window_set_modal(GTK_WINDOW(d.window), TRUE);
    gtk_window_set_position(GTK_WINDOW(d.window), GTK_WIN_POS_CENTER);

    char css[256];
    /* controls as compact as the dialog units ask for */
    snprintf(css, sizeof css,
             "* { font-family: \"%s\"; font-size: %dpt; }"
             " entry, button { min-height: 0; padding-top: 0; padding-bottom: 0; }",
             font_for(d.tmpl->font_face), d.tmpl->font_points);
    GtkCssProvider *provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, NULL);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);

    double bx, by;
    base_units(d.window, font_for(d.tmpl->font_face), d.tmpl->font_points, &bx, &by);
    GtkWidget *fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, (int)(d.tmpl->cx * bx / 4), (int)(d.tmpl->cy * by / 8));
    gtk_container_add(GTK_CONTAINER(d.window), fixed);

    GSList *radio_group = NULL;
    GList *focus_chain = NULL;
    for (int i = 0; i < d.tmpl->count; ++i) {
        const dialog_control *c = &d.tmpl->controls[i];
        GtkWidget *w = make_control(&d, c, &radio_group);
        gtk_widget_set_size_request(w, (int)(c->cx * bx / 4), (int)(c->cy * by / 8));
        gtk_fixed_put(GTK_FIXED(fixed), w, (int)(c->x * bx / 4), (int)(c->y * by / 8));
        d.widgets[i] = w;
        if (gtk_widget_get_can_focus(w) && !GTK_IS_LABEL(w)) focus_chain = g_list_append(focus_chain, w);
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(fixed), focus_chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(focus_chain);

    g_signal_connect(d.window, "key-press-event", G_CALLBACK(on_key), &d);
    g_signal_connect(d.window, "delete-event", G_CALLBACK(on_delete), &d);
    g_signal_connect(d.window, "draw", G_CALLBACK(on_draw), &d);

    gtk_widget_show_all(d.window);
    const int first_edit = control_index(&d, d.tmpl->controls[0].id);
    if (first_edit >= 0) gtk_widget_grab_focus(d.widgets[first_edit]);
    if (d.default_id) gtk_widget_grab_default(d.widgets[control_index(&d, d.default_id)]);

    open_dialog = &d;
    send(&d, WM_INITDIALOG, 0, param);
    d.loop = g_main_loop_new(NULL, FALSE);
    if (!d.ended) g_main_loop_run(d.loop);
    open_dialog = NULL;

    g_main_loop_unref(d.loop);
    gtk_widget_destroy(d.window);
    while (gtk_events_pending()) gtk_main_iteration();
    g_free(d.widgets);
    return d.result;
}

BOOL EndDialog(HWND d, INT_PTR result) {
    if (!d) return 0;
    d->result = result;
    d->ended = 1;
    if (d->loop) g_main_loop_quit(d->loop);
    return 1;
}

static GtkWidget *item(HWND d, int id) {
    const int i = d ? control_index(d, id) : -1;
    return i < 0 ? NULL : d->widgets[i];
}

UINT GetDlgItemTextA(HWND d, int id, char *buffer, int max_count) {
    GtkWidget *w = item(d, id);
    if (!buffer || max_count <= 0) return 0;
    buffer[0] = '\0';
    if (!w) return 0;
    const char *text = GTK_IS_ENTRY(w)   ? gtk_entry_get_text(GTK_ENTRY(w))
                       : GTK_IS_LABEL(w) ? gtk_label_get_text(GTK_LABEL(w))
                       : GTK_IS_BUTTON(w) ? gtk_button_get_label(GTK_BUTTON(w))
                                          : "";
    size_t n = strlen(text);
    if (n > (size_t)max_count - 1) n = (size_t)max_count - 1;
    memcpy(buffer, text, n);
    buffer[n] = '\0';
    return (UINT)n;
}

BOOL SetDlgItemTextA(HWND d, int id, const char *text) {
    GtkWidget *w = item(d, id);
    if (!w) return 0;
    if (GTK_IS_ENTRY(w))
        gtk_entry_set_text(GTK_ENTRY(w), text);
    else if (GTK_IS_LABEL(w))
        gtk_label_set_text(GTK_LABEL(w), text);
    else if (GTK_IS_BUTTON(w))
        gtk_button_set_label(GTK_BUTTON(w), text);
    else
        return 0;
    return 1;
}

LRESULT SendDlgItemMessageA(HWND d, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    GtkWidget *w = item(d, id);
    (void)lparam;
    if (!w) return 0;
    switch (message) {
    case BM_GETCHECK:
        return GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)) ? BST_CHECKED
                                                                                            : BST_UNCHECKED;
    case BM_SETCHECK:
        if (!GTK_IS_TOGGLE_BUTTON(w)) return 0;
        d->radio_update = 1;
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), wparam == BST_CHECKED);
        d->radio_update = 0;
        return 0;
    case BM_CLICK:
        if (GTK_IS_BUTTON(w)) gtk_button_clicked(GTK_BUTTON(w));
        return 0;
    default:
        return 0;
    }
}

int MessageBoxA(HWND owner, const char *text, const char *caption, UINT type) {
    (void)type;
    if (!display_ready()) {
        fprintf(stderr, "%s: %s\n", caption, text);
        return IDOK;
    }
    GtkWindow *parent = owner ? GTK_WINDOW(owner->window) : NULL;
    GtkWidget *box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT,
                                            GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), caption);
    g_strlcpy(open_message_text, text, sizeof open_message_text);
    open_message_box = box;
    gtk_dialog_run(GTK_DIALOG(box));
    open_message_box = NULL;
    gtk_widget_destroy(box);
    return IDOK;
}

void *BeginPaint(HWND window, PAINTSTRUCT *ps) {
    (void)window;
    if (ps) ps->unused = 0;
    return NULL;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT *ps) {
    (void)window;
    (void)ps;
    return 1;
}

/* ---- the test driver: runs operations on the dialog's thread ---- */

typedef struct driver_call {
    void (*fn)(struct driver_call *);
    int id;
    const char *text;
    char *out;
    size_t out_size;
    int result;
    GMutex lock;
    GCond done;
    int finished;
} driver_call;

static gboolean run_driver_call(gpointer p) {
    driver_call *call = (driver_call *)p;
    /* A driven dialog is drawn without animations, so that what is painted
     * after a change is its final picture (a radio button's check mark is
     * otherwise faded in over a while). */
    static int animations_off;
    if (!animations_off && open_dialog) {
        animations_off = 1;
        g_object_set(gtk_widget_get_settings(open_dialog->window), "gtk-enable-animations", FALSE, NULL);
    }
    call->fn(call);
    g_mutex_lock(&call->lock);
    call->finished = 1;
    g_cond_signal(&call->done);
    g_mutex_unlock(&call->lock);
    return G_SOURCE_REMOVE;
}

static int on_dialog_thread(void (*fn)(driver_call *), int id, const char *text, char *out, size_t out_size) {
    driver_call call;
    memset(&call, 0, sizeof call);
    call.fn = fn;
    call.id = id;
    call.text = text;
    call.out = out;
    call.out_size = out_size;
    g_mutex_init(&call.lock);
    g_cond_init(&call.done);
    g_main_context_invoke(NULL, run_driver_call, &call);
    g_mutex_lock(&call.lock);
    while (!call.finished) g_cond_wait(&call.done, &call.lock);
    g_mutex_unlock(&call.lock);
    g_mutex_clear(&call.lock);
    g_cond_clear(&call.done);
    return call.result;
}

static void do_state(driver_call *c) { c->result = (open_dialog ? 1 : 0) | (open_message_box ? 2 : 0); }

static void do_set_text(driver_call *c) { c->result = SetDlgItemTextA(open_dialog, c->id, c->text); }

static void do_get_text(driver_call *c) {
    c->result = (int)GetDlgItemTextA(open_dialog, c->id, c->out, (int)c->out_size);
}

/* Clicks and keys go through the event queue, as a user's do, so that a
 * message box they open does not block the driver.  Every later driver
 * operation first waits until the queued input has been handled or has
 * opened a message box. */
static gint inputs_queued, inputs_done;

static gboolean idle_click(gpointer p) {
    GtkWidget *w = (GtkWidget *)p;
    gtk_button_clicked(GTK_BUTTON(w));
    g_object_unref(w);
    g_atomic_int_inc(&inputs_done);
    return G_SOURCE_REMOVE;
}

static void do_click(driver_call *c) {
    GtkWidget *w = item(open_dialog, c->id);
    c->result = w && GTK_IS_BUTTON(w);
    if (c->result) {
        g_atomic_int_inc(&inputs_queued);
        g_idle_add(idle_click, g_object_ref(w));
    }
}

static gboolean idle_key(gpointer p) {
    const guint keyval = GPOINTER_TO_UINT(p);
    if (!open_dialog) return G_SOURCE_REMOVE;
    GdkEventKey event;
    memset(&event, 0, sizeof event);
    event.type = GDK_KEY_PRESS;
    event.window = gtk_widget_get_window(open_dialog->window);
    event.keyval = keyval;
    gboolean handled = FALSE;
    g_signal_emit_by_name(open_dialog->window, "key-press-event", &event, &handled);
    g_atomic_int_inc(&inputs_done);
    return G_SOURCE_REMOVE;
}

static void do_key(driver_call *c) {
    c->result = open_dialog != NULL;
    if (c->result) {
        g_atomic_int_inc(&inputs_queued);
        g_idle_add(idle_key, GUINT_TO_POINTER((guint)c->id));
    }
}

static void do_read_message(driver_call *c) {
    c->result = open_message_box != NULL;
    if (c->result) {
        g_strlcpy(c->out, open_message_text, c->out_size);
        if (c->text) g_strlcpy((char *)c->text, gtk_window_get_title(GTK_WINDOW(open_message_box)), 128);
        gtk_dialog_response(GTK_DIALOG(open_message_box), GTK_RESPONSE_OK);
    }
}

static void do_close(driver_call *c) {
    c->result = open_dialog != NULL;
    if (c->result) gtk_window_close(GTK_WINDOW(open_dialog->window));
}

/* A repaint of the dialog (or the open message box): asked for here, and
 * counted as done when the window's frame clock has painted it. */
static gint paints_done;

static void on_after_paint(GdkFrameClock *clock, gpointer data) {
    (void)data;
    g_signal_handlers_disconnect_by_func(clock, (gpointer)on_after_paint, NULL);
    g_atomic_int_inc(&paints_done);
}

static void do_request_paint(driver_call *c) {
    c->result = 0;
    if (!open_dialog) return;
    GtkWidget *target = open_message_box ? open_message_box : open_dialog->window;
    GdkFrameClock *clock = gtk_widget_get_frame_clock(target);
    if (!clock || !gtk_widget_get_mapped(target)) return;
    c->result = g_atomic_int_get(&paints_done) + 1;
    g_signal_connect(clock, "after-paint", G_CALLBACK(on_after_paint), NULL);
    gtk_widget_queue_draw(target);
}

/* The dialog (or the open message box) as it is on the screen, into a PNG;
 * the X server has drawn everything asked of it before it is read. */
static void do_screenshot(driver_call *c) {
    c->result = 0;
    if (!open_dialog) return;
    GtkWidget *target = open_message_box ? open_message_box : open_dialog->window;
    GdkWindow *gw = gtk_widget_get_window(target);
    if (!gw) return;
    gdk_display_sync(gtk_widget_get_display(target));
    GdkPixbuf *pb = gdk_pixbuf_get_from_window(gw, 0, 0, gdk_window_get_width(gw), gdk_window_get_height(gw));
    if (!pb) return;
    c->result = gdk_pixbuf_save(pb, c->text, "png", NULL, NULL) ? 1 : 0;
    g_object_unref(pb);
}

static void wait_ms(int ms) { g_usleep((gulong)ms * 1000); }

static gint64 now_ms(void) { return g_get_monotonic_time() / 1000; }

/* Waits until every queued click and key has been handled or has opened a
 * message box, at most DRIVER_SETTLE_MS; 0 (and a message naming what was
 * waited for) if not. */
enum { DRIVER_SETTLE_MS = 20000 };

static int settle(const char *before) {
    const gint64 deadline = now_ms() + DRIVER_SETTLE_MS;
    for (;;) {
        const int done = g_atomic_int_get(&inputs_done), queued = g_atomic_int_get(&inputs_queued);
        if (done == queued) return 1;
        if (on_dialog_thread(do_state, 0, NULL, NULL, 0) & 2) return 1;
        if (now_ms() >= deadline) {
            fprintf(stderr, "dialog driver: before %s, waited %d ms for the queued input to be handled "
                            "(%d of %d handled, no message box)\n", before, DRIVER_SETTLE_MS, done, queued);
            return 0;
        }
        wait_ms(5);
    }
}

int driver_wait_state(int state, int timeout_ms) {
    if (!settle("waiting for a state")) return 0;
    const gint64 deadline = now_ms() + timeout_ms;
    for (;;) {
        if (on_dialog_thread(do_state, 0, NULL, NULL, 0) == state) return 1;
        if (now_ms() >= deadline) return 0;
        wait_ms(10);
    }
}

int driver_set_text(int id, const char *text) {
    if (!settle("setting a text")) return -1;
    return on_dialog_thread(do_set_text, id, text, NULL, 0); }

int driver_get_text(int id, char *out, size_t size) {
    if (size) out[0] = '\0';
    if (!settle("reading a text")) return -1;
    return on_dialog_thread(do_get_text, id, NULL, out, size); }

int driver_click(int id) {
    if (!settle("a click")) return -1;
    return on_dialog_thread(do_click, id, NULL, NULL, 0); }

int driver_key(unsigned keyval) {
    if (!settle("a key")) return -1;
    return on_dialog_thread(do_key, (int)keyval, NULL, NULL, 0); }

int driver_take_message(char *text, size_t size, char *caption128) {
    if (size) text[0] = '\0';
    if (caption128) caption128[0] = '\0';
    if (!settle("reading a message box")) return -1;
    return on_dialog_thread(do_read_message, 0, caption128, text, size);
}

int driver_close(void) {
    if (!settle("closing")) return -1;
    return on_dialog_thread(do_close, 0, NULL, NULL, 0); }

/* The picture is taken once the window has been painted after the last
 * change: a repaint is asked for and waited for, at most 5 s. */
int driver_screenshot(const char *png_path) {
    if (!settle("a screenshot")) return -1;
    const int want = on_dialog_thread(do_request_paint, 0, NULL, NULL, 0);
    if (want == 0) {
        fprintf(stderr, "dialog driver: screenshot: no mapped window to paint\n");
        return 0;
    }
    const gint64 deadline = now_ms() + 5000;
    while (g_atomic_int_get(&paints_done) < want) {
        if (now_ms() >= deadline) {
            fprintf(stderr, "dialog driver: screenshot: waited 5000 ms for the window to be painted\n");
            return 0;
        }
        wait_ms(5);
    }
    return on_dialog_thread(do_screenshot, 0, png_path, NULL, 0); }
