// SPDX-License-Identifier: MIT
// The thread ball: constants, rotation, the three passes and the report of
// a floating-point exception.  Every number is an Ext80 computed by tenreal
// under the control word TEMARI_CW; C carries only the integers and the
// control flow.
#include "temari.h"

#include <stdio.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include "gpane_event.h"
#endif

extern "C" {

// Draws a ball of coloured threads: three sets of great circles on a sphere of radius 298, turned
// by a fixed rotation and projected onto the window. temari_main opens the window with
// temari_callback, which runs draw_temari inside temari_guarded under the control word for the
// drawing. A trapped floating-point exception is reported by print_fp_causes. The stop handle
// travels from the callback down to the point loop, where it is polled so that drawing can end
// early.
const uint32_t temari_colours[8] = {
    0x00000000,  // black (never selected)
    0x00FF0000,  // blue
    0x0000FF00,  // green
    0x00FFFF00,  // cyan
    0x000000FF,  // red
    0x00FF00FF,  // magenta
    0x0000FFFF,  // yellow
    0x00FFFFFF,  // white
};

#if defined(_WIN32)
// Shift-JIS (code page 932).
const char *const temari_cause_names[6] = {
    "\x95\x73\x90\xb3\x8a\x6d\x8c\x8b\x89\xca",                  // inexact result
    "\x83\x41\x83\x93\x83\x5f\x81\x5b\x83\x74\x83\x8d\x81\x5b",  // underflow
    "\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x74\x83\x8d\x81\x5b",  // overflow
    "\x83\x5b\x83\x8d\x8f\x9c\x8e\x5a",                          // zero divide
    "\x96\xb3\x8c\xf8\x91\x80\x8d\xec",                          // invalid operation
    nullptr,
};
const char temari_title[] = "tenreal.dll, \x8e\xe8\x8b\x66";
#else
// A name's index is its bit number in the causes word, and the null ends the loop in
// print_fp_causes, so the order must stay.
const char *const temari_cause_names[6] = {
    "不正確結果", "アンダーフロー", "オーバーフロー", "ゼロ除算", "無効操作", nullptr,
};
const char temari_title[] = "tenreal.dll, 手鞠";
#endif

#ifdef TEMARI_OBSERVE
// Called for every computed point, hidden ones included, before anything is drawn for it.
void (*temari_observer)(const TemariPoint *point, GpaneHandle stop) = nullptr;
#endif

}  // extern "C"

namespace {

// The zero time-out wait on the stop handle: true when it is signalled.
bool stop_signalled(GpaneHandle stop) {
#if defined(_WIN32)
    return WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
#else
    return gpane_wait(stop, 0) == GPANE_WAIT_SIGNALLED;
#endif
}

// a*x + b*y + c*z, the products added to the first in this order.
void dot(const Ext80 &a, const Ext80 &b, const Ext80 &c, const Ext80 &x, const Ext80 &y,
         const Ext80 &z, Ext80 *r) {
    // r is written before the later inputs are read, so it must not share storage with b, c, y or
    // z.
    Ext80 p;
    tenreal_emul(&a, &x, r);
    tenreal_add(r, tenreal_emul(&b, &y, &p));
    tenreal_add(r, tenreal_emul(&c, &z, &p));
}

void draw_body(void *stop) { draw_temari(static_cast<GpaneHandle>(stop)); }

int report_causes(const tenreal_guard_trap *trap, void *) { return print_fp_causes(trap); }

}  // namespace

// Takes degrees and fills the matrix row by row, m1 to m3 being the first row. It turns about the
// x axis by a, then y by b, then z by c; three zero angles give the identity.
extern "C" void make_rotation(double a, double b, double c, Ext80 *m1, Ext80 *m2, Ext80 *m3,
                              Ext80 *m4, Ext80 *m5, Ext80 *m6, Ext80 *m7, Ext80 *m8, Ext80 *m9) {
    Ext80 k180, angle, sA, cA, sB, cB, sC, cC, p;
    tenreal_longto(180, &k180);
    const double degrees[3] = {a, b, c};
    Ext80 *sines[3] = {&sA, &sB, &sC};
    Ext80 *cosines[3] = {&cA, &cB, &cC};
    for (int i = 0; i < 3; ++i) {
        tenreal_doubleto(degrees[i], &angle);
        tenreal_mul(&angle, &tnr_const_pi);
        tenreal_div(&angle, &k180);
        tenreal_sincos(&angle, sines[i], cosines[i]);
    }
    tenreal_emul(&cB, &cC, m1);
    // The inner call stores sA * sB in m2 and the outer one multiplies that in place, so each
    // output doubles as its own scratch.
    tenreal_mul(tenreal_emul(&sA, &sB, m2), &cC);
    tenreal_sub(m2, tenreal_emul(&cA, &sC, &p));
    tenreal_mul(tenreal_emul(&cA, &sB, m3), &cC);
    tenreal_add(m3, tenreal_emul(&sA, &sC, &p));
    tenreal_emul(&cB, &sC, m4);
    tenreal_mul(tenreal_emul(&sA, &sB, m5), &sC);
    tenreal_add(m5, tenreal_emul(&cA, &cC, &p));
    tenreal_mul(tenreal_emul(&cA, &sB, m6), &sC);
    tenreal_sub(m6, tenreal_emul(&sA, &cC, &p));
    tenreal_echsign(&sB, m7);
    tenreal_emul(&sA, &cB, m8);
    tenreal_emul(&cA, &cB, m9);
}

extern "C" void draw_temari(GpaneHandle stop) {
    Ext80 minus_one, step, gap, radius, m[9], t_limit, s_start, s_limit, scratch;
    tenreal_enabs(&tnr_const_1, &minus_one);
    // step is pi / 72, or 2.5 degrees, which makes gap 12.5 degrees.
    tenreal_ediv(&tnr_const_pi, tenreal_doubleto(72.0, &scratch), &step);
    tenreal_emul(&step, &tnr_const_5, &gap);
    tenreal_doubleto(298.0, &radius);
    make_rotation(-55.0, 30.0, 10.0, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8]);
    // 2.1 pi is 378 degrees, so each circle overlaps its own start by about 18 degrees and closes
    // without a break.
    tenreal_emul(tenreal_doubleto(2.1, &scratch), &tnr_const_pi, &t_limit);
    // s starts at 25 degrees and its limit lies half a turn further; half a turn is enough because
    // each circle covers both sides of the sphere.
    tenreal_emul(&tnr_const_10, &step, &s_start);
    tenreal_eadd(&s_start, &tnr_const_pi, &s_limit);

    for (int pass = 0; pass < 3; ++pass) {
        int j = 1, c = 1;
        Ext80 s = s_start;
        if (tenreal_comp(&s, &s_limit) > 0) continue;
#ifdef TEMARI_OBSERVE
        int circle = 0;
#endif
        do {
            // Starting each circle with the pen up keeps it from being joined to the previous one.
            int pen_down = 0;
            const int r = c % 7;
            // Every seventh circle opens a new band: s jumps by gap and the colour restarts at 1.
            // The first band runs from 37.5 to 52.5 degrees in seven circles, and the next begins
            // at 67.5.
            if (r == 1) {
                tenreal_add(&s, &gap);
                j = 1;
            }
            Ext80 t;
            tenreal_setz(&t);
#ifdef TEMARI_OBSERVE
            int point = 0;
#endif
            while (tenreal_comp(&t, &t_limit) <= 0) {
                // Polled at each point, so a stop takes effect within a circle; this exit skips
                // the "end." message.
                if (stop_signalled(stop)) return;
                Ext80 sin_t, cos_t, sin_s, cos_s, p[3], depth;
                tenreal_sincos(&t, &sin_t, &cos_t);
                tenreal_sincos(&s, &sin_s, &cos_s);
                // Spherical coordinates: t is the angle from the pole and s the longitude, so a
                // fixed s with running t traces a great circle through both poles.
                tenreal_mul(tenreal_emul(&radius, &sin_t, &p[0]), &cos_s);
                tenreal_mul(tenreal_emul(&radius, &sin_t, &p[1]), &sin_s);
                tenreal_emul(&radius, &cos_t, &p[2]);
                // Pass 1 turns (X, Y, Z) into (Y, Z, X), pass 2 into (Z, X, Y).
                const Ext80 &X = p[pass % 3], &Y = p[(pass + 1) % 3], &Z = p[(pass + 2) % 3];
                dot(m[6], m[7], m[8], X, Y, Z, &depth);
                // Only the sign of the rotated third coordinate matters; a point exactly on the
                // rim, with depth 0, is still drawn.
                const int hidden = tenreal_sgn(&depth) < 0;
                int32_t x = 0, y = 0;
                if (hidden) {
                    // Lifting the pen makes the next visible point a move, so no line cuts across
                    // the hidden half.
                    pen_down = 0;
                } else {
                    Ext80 u, v;
                    dot(m[0], m[1], m[2], X, Y, Z, &u);
                    dot(m[3], m[4], m[5], X, Y, Z, &v);
                    // Shifts the origin to the window centre and flips v, since window rows count
                    // downward. With radius 298, x stays within 102 to 698 and y within 2 to 598.
                    x = tenreal_tolong(&u) + 400;
                    y = tenreal_tolong(tenreal_mul(&v, &minus_one)) + 300;
                }
#ifdef TEMARI_OBSERVE
                if (temari_observer) {
                    TemariPoint o = {pass, circle, point++, j, hidden, x, y, s, t, depth};
                    temari_observer(&o, stop);
                }
#endif
                if (!hidden) {
                    if (!pen_down) {
                        gpn_MoveTo(x, y);
                        pen_down = 1;
                    } else {
                        gpn_ChangePen(temari_colours[j]);
                        gpn_LineTo(x, y);
                    }
                }
                tenreal_add(&t, &step);
            }
            tenreal_add(&s, &step);
            ++j;
            // Keeps c between 1 and 7: after c = 7, r is 0 and c returns to 1. j therefore never
            // passes 7 when it indexes the colours.
            c = r + 1;
#ifdef TEMARI_OBSERVE
            ++circle;
#endif
        } while (tenreal_comp(&s, &s_limit) <= 0);
    }
    printf("end.\n");
}

// Tests the lowest bit and shifts once per name, so causes 0x18 prints the fourth and fifth names.
// Bits beyond the named ones are ignored.
extern "C" int print_fp_causes(const tenreal_guard_trap *record) {
    uint32_t causes = record->causes;
    for (int i = 0; temari_cause_names[i]; ++i) {
        if (causes & 1) printf("%s ", temari_cause_names[i]);
        causes >>= 1;
    }
    printf("\n");
    return 1;
}

extern "C" int temari_guarded(void (*body)(void *ctx), void *ctx) {
    // Old exception flags are cleared first, as they could trap under a control word that unmasks
    // them.
    tenreal_clear87();
    const uint32_t saved = tenreal_storecw();
    tenreal_loadcw(TEMARI_CW);
    tenreal_guard_trap trap;
    const int trapped = tenreal_guard_run(body, ctx, report_causes, nullptr, &trap);
    // Restores the caller's control word after a trap as well as after a normal end.
    tenreal_loadcw(saved);
    return trapped;
}

// The trap result is dropped, so the callback returns 0 either way.
extern "C" int GPANE_CALLBACK temari_callback(void *unused, GpaneHandle stop) {
    (void)unused;
    temari_guarded(draw_body, stop);
    fflush(stdout);  // the report is seen while the window stays open
    return 0;
}

// The 800 by 600 size matches the centre (400, 300) used in draw_temari; change them together.
extern "C" int temari_main(void) {
#if defined(_WIN32)
    StartWindowEx(GetModuleHandleA(nullptr), GetDesktopWindow(), temari_title, 800, 600,
                  temari_callback);
#else
    // No module or owner window to hand over outside Windows.
    StartWindowEx(nullptr, nullptr, temari_title, 800, 600, temari_callback);
#endif
    return 0;
}
