// SPDX-License-Identifier: MIT
/*
 * temari: a thread ball drawn with tenreal.
 *
 * Three families of great circles on a sphere of radius 298, each family
 * through the poles of one coordinate axis, seen through a fixed rotation and
 * projected onto an 800 x 600 pane, back half hidden, seven pen colours.  All
 * geometry is extended precision with every exception but precision
 * unmasked: a floating-point exception stops the drawing and its causes are
 * printed by name.
 *
 * The routines are in a library of their own so that tests can call them.
 */
#ifndef TEMARI_H
#define TEMARI_H

#include <stdint.h>

#include "gpane.h"
#include "tenreal_guard.h"
#include "tenreal.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The control word of the drawing: 64-bit precision, round to nearest,
 * only the precision exception masked. */
#define TEMARI_CW 0x0320u

/* Pen colours (0x00BBGGRR) by colour number; 0 (black) is never used. */
extern const uint32_t temari_colours[8];
/* Names of the five causes, by cause bit from bit 0 (inexact) to bit 4
 * (invalid operation), null-terminated.  Shift-JIS on Windows, UTF-8
 * elsewhere, as is the window title. */
extern const char *const temari_cause_names[6];
extern const char temari_title[];

/* Opens the pane with temari_callback; returns 0 once it is closed. */
int temari_main(void);

/* The drawing callback: runs draw_temari(stop) as temari_guarded does.
 * The result carries nothing. */
int GPANE_CALLBACK temari_callback(void *unused, GpaneHandle stop);

/* Runs body(ctx) the way the callback runs the drawing: clears the
 * exception flags, saves the control word, loads TEMARI_CW, runs the body in
 * a guarded region whose filter is print_fp_causes, and restores the saved
 * control word.  Returns 1 when a floating-point exception ended the body,
 * else 0. */
int temari_guarded(void (*body)(void *ctx), void *ctx);

/* The drawing; returns at once when stop is signalled before a point, and
 * prints "end.\n" after the last point of the third pass. */
void draw_temari(GpaneHandle stop);

/* The rotation about the z axis by c, after the one about the y axis by b,
 * after the one about the x axis by a (degrees), row by row into m1..m9. */
void make_rotation(double a, double b, double c, Ext80 *m1, Ext80 *m2, Ext80 *m3, Ext80 *m4,
                   Ext80 *m5, Ext80 *m6, Ext80 *m7, Ext80 *m8, Ext80 *m9);

/* Prints the name of every cause set in record->causes, in the order of
 * temari_cause_names, each followed by one space, then a newline; returns
 * 1 (the guarded region's handler is to run). */
int print_fp_causes(const tenreal_guard_trap *record);

#ifdef TEMARI_OBSERVE
/* The instrumented build reports every visibility test of the drawing. */
typedef struct TemariPoint {
    int pass;       /* 0..2 */
    int circle;     /* 0-based circle of the pass */
    int step;       /* 0-based point of the circle */
    int colour;     /* colour number j */
    int hidden;     /* 1 when the depth is negative */
    int32_t x, y;   /* pixel position (visible points only) */
    Ext80 s, t, depth;
} TemariPoint;
extern void (*temari_observer)(const TemariPoint *point, GpaneHandle stop);
#endif

#ifdef __cplusplus
}
#endif

#endif /* TEMARI_H */
