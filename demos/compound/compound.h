// SPDX-License-Identifier: MIT
/*
 * compound: present value or final value of a sum under compound interest,
 * as a dialog program.
 */
#ifndef COMPOUND_H
#define COMPOUND_H

#include <stdint.h>

#include "dialog.h"
#include "tenreal_guard.h"
#include "tenreal.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    IDD_COMPOUND = 101,
    IDC_PRESENT = 1000,  /* radio: present value (mode 0) */
    IDC_FINAL = 1001,    /* radio: final value (mode 1) */
    IDC_AMOUNT_LABEL = 1002,
    IDC_RESULT_LABEL = 1003,
    IDC_AMOUNT = 1004,
    IDC_RATE = 1005,
    IDC_YEARS = 1006,
    IDC_SETTLEMENTS = 1007,
    IDC_RESULT = 1008,
    IDC_CALCULATE = 1009
};

int compound_main(HINSTANCE instance, HINSTANCE unused1, char *unused2, int unused3);
INT_PTR CALLBACK compound_dlg_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void show_mode_labels(HWND window, int mode);
void compute_compound(HWND window);
int read_number_field(HWND window, int id, const char *name, Ext80 *destination);
int accept_fp_exception(const tenreal_guard_trap *record, void *context);

#ifdef __cplusplus
}
#endif

#endif
