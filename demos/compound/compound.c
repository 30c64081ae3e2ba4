// SPDX-License-Identifier: MIT
#include "compound.h"

#include <stdio.h>

#include "tenreal_guard.h"
#include "texts.h"

// Runs a modal dialog that works out the present or final value of a sum. compound_main loads the
// floating-point control word, starts the number conversion and opens the dialog;
// compound_dlg_proc then routes clicks to show_mode_labels or compute_compound, which reads the
// four fields and runs calculate under a trap guard. The mode, 0 for present value and 1 for final
// value, indexes the label tables and picks division or multiplication.
enum { CW_COMPOUND = 0x320 };

static Ext80 hundred;

/* Label texts by mode: the known amount (also its name in messages) and the
 * result. */
static const char *const amount_labels[2] = {TEXT_FINAL_VALUE, TEXT_PRINCIPAL};
static const char *const result_labels[2] = {TEXT_PRESENT_VALUE, TEXT_FINAL_VALUE};

static void show_error(HWND owner, const char *text) {
    MessageBoxA(owner, text, TEXT_CAPTION, MB_OK | MB_ICONERROR);
}

void show_mode_labels(HWND window, int mode) {
    SetDlgItemTextA(window, IDC_AMOUNT_LABEL, amount_labels[mode]);
    SetDlgItemTextA(window, IDC_RESULT_LABEL, result_labels[mode]);
}

// The whole field must be one number: empty text is refused, and so is anything left after the
// number, as in "12x", where end stops at the x.
int read_number_field(HWND window, int id, const char *name, Ext80 *destination) {
    char buffer[64];
    char *end = NULL;

    if (GetDlgItemTextA(window, id, buffer, (int)sizeof buffer) != 0 &&
        tenreal_numtext_strtold(buffer, &end, destination) == 0 && *end == '\0')
        return 1;
    snprintf(buffer, sizeof buffer, TEXT_INPUT_ERROR_FORMAT, name);
    show_error(window, buffer);
    return 0;
}

int accept_fp_exception(const tenreal_guard_trap *record, void *context) {
    (void)record;
    (void)context;
    return 1;
}

struct calculation {
    HWND window;
    int mode;
    Ext80 amount, rate, years, n, f;
};

// Overwrites its inputs: years becomes the number of periods and amount the result, so each run
// needs freshly read values. With rate 6, n 2 and years 1, f goes 3, 0.03, 1.03, then 1.03^2 =
// 1.0609; in mode 1 an amount of 10000 becomes 10609.
static void calculate(void *p) {
    struct calculation *c = (struct calculation *)p;
    char text[32];

    tenreal_ediv(&c->rate, &c->n, &c->f);
    tenreal_div(&c->f, &hundred);
    tenreal_inc(&c->f);
    tenreal_mul(&c->years, &c->n);
    tenreal_pow(&c->f, &c->years, &c->f);
    if (c->mode == 0)
        tenreal_div(&c->amount, &c->f);
    else
        tenreal_mul(&c->amount, &c->f);
    tenreal_int(&c->amount);
    tenreal_numtext_ldtoa(&c->amount, text);
    SetDlgItemTextA(c->window, IDC_RESULT, text);
}

void compute_compound(HWND window) {
    struct calculation c;
    tenreal_guard_trap trap;

    c.window = window;
    c.mode = SendDlgItemMessageA(window, IDC_PRESENT, BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1;
    // The chain stops at the first bad field, so the user gets one message and nothing is
    // calculated.
    if (!read_number_field(window, IDC_AMOUNT, amount_labels[c.mode], &c.amount) ||
        !read_number_field(window, IDC_RATE, TEXT_RATE, &c.rate) ||
        !read_number_field(window, IDC_YEARS, TEXT_YEARS, &c.years) ||
        !read_number_field(window, IDC_SETTLEMENTS, TEXT_SETTLEMENTS, &c.n))
        return;
    if (tenreal_guard_run(calculate, &c, accept_fp_exception, NULL, &trap) != 0) {
        /* the trap left the unit initialised: put the program's word back */
        tenreal_loadcw(CW_COMPOUND);
        show_error(window, TEXT_ARITHMETIC_ERROR);
    }
}

INT_PTR CALLBACK compound_dlg_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)lparam;
    switch (message) {
    case WM_INITDIALOG:
        // BM_SETCHECK sends no WM_COMMAND, so the labels must be set here as well.
        SendDlgItemMessageA(window, IDC_PRESENT, BM_SETCHECK, BST_CHECKED, 0);
        show_mode_labels(window, 0);
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // On Windows this pair validates the update region; without it WM_PAINT would keep coming.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 1;
    }
    case WM_CLOSE:
        // The result must not be negative, since compound_main takes that as a failure to open the
        // window.
        EndDialog(window, 1);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_PRESENT: show_mode_labels(window, 0); break;
        case IDC_FINAL: show_mode_labels(window, 1); break;
        case IDC_CALCULATE: compute_compound(window); break;
        default: break;
        }
        return 1;
    default:
        return 0;
    }
}

int compound_main(HINSTANCE instance, HINSTANCE unused1, char *unused2, int unused3) {
    HWND desktop = GetDesktopWindow();
    uint32_t saved;

    (void)unused1;
    (void)unused2;
    (void)unused3;
    saved = tenreal_storecw();
    tenreal_loadcw(CW_COMPOUND);
    if (!tenreal_numtext_init()) {
        tenreal_loadcw(saved);
        show_error(desktop, TEXT_NO_COMPANION);
        return 0;
    }
    tenreal_longto(100, &hundred);
    if (DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_COMPOUND), desktop, compound_dlg_proc, 0) < 0)
        show_error(desktop, TEXT_WINDOW_FAILED);
    tenreal_numtext_term();
    tenreal_loadcw(saved);
    return 0;
}
