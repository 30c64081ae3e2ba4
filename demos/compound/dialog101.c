// SPDX-License-Identifier: MIT
#include "dialog101.h"

#include "texts.h"

/* Window styles, with the values the system gives them. */
enum {
    S_TABSTOP = 0x00010000,
    // On a radio button this starts a new group in make_control. 1000 has it and 1001 does not, so
    // the two exclude each other; setting it on 1001 would split them.
    S_GROUP = 0x00020000,
    S_BORDER = 0x00800000,
    S_VISIBLE_CHILD = 0x50000000, /* WS_CHILD | WS_VISIBLE */
    S_EDIT = S_VISIBLE_CHILD | S_BORDER | S_TABSTOP | 0x0080, /* ES_AUTOHSCROLL */
    S_READONLY = 0x0800
};

// Row order matters: it is the tab order, and the GTK layer focuses the first row on opening. The
// ids must match the IDC_ values in compound.h; -1 marks controls the program never addresses. The
// "Static" texts are replaced by show_mode_labels at WM_INITDIALOG.
static const dialog_control controls_101[] = {
    {1004, CONTROL_EDIT, "", 56, 47, 78, 14, S_EDIT},
    {1005, CONTROL_EDIT, "", 56, 67, 78, 14, S_EDIT},
    {1006, CONTROL_EDIT, "", 56, 87, 78, 14, S_EDIT},
    {1007, CONTROL_EDIT, "", 56, 107, 78, 14, S_EDIT},
    {1009, CONTROL_DEFAULT_BUTTON, "計算", 82, 131, 50, 14, S_VISIBLE_CHILD | S_TABSTOP | 0x0001},
    {1008, CONTROL_EDIT, "", 56, 153, 78, 14, S_EDIT | S_READONLY},
    {-1, CONTROL_GROUP_BOX, "計算の種類", 8, 7, 124, 32, S_VISIBLE_CHILD | S_GROUP | 0x0007},
    {1000, CONTROL_AUTO_RADIO, TEXT_PRESENT_VALUE, 18, 20, 43, 10, S_VISIBLE_CHILD | S_GROUP | 0x0009},
    {1001, CONTROL_AUTO_RADIO, TEXT_FINAL_VALUE, 78, 20, 43, 10, S_VISIBLE_CHILD | 0x0009},
    {1002, CONTROL_RIGHT_STATIC, "Static", 9, 50, 40, 8, S_VISIBLE_CHILD | S_GROUP | 0x0002},
    {-1, CONTROL_RIGHT_STATIC, "利率 [％]", 9, 70, 40, 8, S_VISIBLE_CHILD | S_GROUP | 0x0002},
    {-1, CONTROL_RIGHT_STATIC, TEXT_YEARS, 9, 90, 40, 8, S_VISIBLE_CHILD | S_GROUP | 0x0002},
    {-1, CONTROL_RIGHT_STATIC, TEXT_SETTLEMENTS, 9, 110, 40, 8, S_VISIBLE_CHILD | S_GROUP | 0x0002},
    {1003, CONTROL_RIGHT_STATIC, "Static", 9, 155, 40, 8, S_VISIBLE_CHILD | S_GROUP | 0x0002},
};

// DialogBoxParamA returns -1 unless it is asked for this id. Sizes are dialog units: with a
// horizontal base unit of 8 pixels, the width 139 becomes 139 * 8 / 4 = 278 pixels.
const dialog_template dialog_101 = {
    101,
    TEXT_CAPTION,
    "ＭＳ Ｐゴシック",
    9,
    139,
    173,
    0x80C808C0u, /* pop-up, caption, system menu, modal frame, centred, set font */
    controls_101,
    (int)(sizeof controls_101 / sizeof controls_101[0]),
};
