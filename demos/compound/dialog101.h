// SPDX-License-Identifier: MIT
/* Dialog 101 as a table: the Linux dialog layer builds its window from it. */
#ifndef COMPOUND_DIALOG101_H
#define COMPOUND_DIALOG101_H

#include <stdint.h>

typedef enum {
    CONTROL_EDIT,
    CONTROL_DEFAULT_BUTTON,
    CONTROL_GROUP_BOX,
    CONTROL_AUTO_RADIO,
    CONTROL_RIGHT_STATIC
} control_kind;

typedef struct dialog_control {
    int id;
    control_kind kind;
    const char *text;
    short x, y, cx, cy;  /* dialog units */
    uint32_t style;      /* the window style the Windows resource gives it */
} dialog_control;

typedef struct dialog_template {
    int id;
    const char *caption;
    const char *font_face;
    int font_points;
    short cx, cy;
    uint32_t style;
    const dialog_control *controls; /* creation order = tab order */
    int count;
} dialog_template;

extern const dialog_template dialog_101;

#endif
