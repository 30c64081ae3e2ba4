// SPDX-License-Identifier: MIT
#include "rungekutta.h"

#include <ctype.h>
#include <stdio.h>

#include "tenreal_guard.h"

// Integrates y' = x + y from (0, 0) in five Runge-Kutta steps of 0.2 and prints each step.
// rk4_solve gets its slopes through slope_callback, which has evaluate_expression parse the text
// afresh on every call. The parser is layered as sum, term, power and primary, all moving one
// shared cursor, and gives up by raising a floating-point exception that the guard catches. The
// program runs under a control word that masks all six x87 exceptions, while an evaluation unmasks
// all but the inexact one.
enum { CW_PROGRAM = 0x33F, CW_EVALUATION = 0x320 };

static const char slope_text[] = "x + y";

/* ---- the integrator ---- */

int32_t rk4_solve(const rk_problem *p) {
    Ext80 x, y, half, s, k1, k2, k3, k4, xm, ym, t;
    int32_t i = 0;

    tenreal_copy(&x, &p->x0);
    tenreal_copy(&y, &p->y0);
    tenreal_ediv2(&p->h, &half);
    while (i < p->steps) {
        if (!p->derivative(&x, &y, &s)) break;
        tenreal_emul(&s, &p->h, &k1);

        tenreal_eadd(&x, &half, &xm);
        // The midpoint slopes use half of the previous increment; t is only scratch here.
        tenreal_eadd(&y, tenreal_ediv2(&k1, &t), &ym);
        if (!p->derivative(&xm, &ym, &s)) break;
        tenreal_emul(&s, &p->h, &k2);

        // xm still holds x + h/2 from the second stage, so only ym is rebuilt.
        tenreal_eadd(&y, tenreal_ediv2(&k2, &t), &ym);
        if (!p->derivative(&xm, &ym, &s)) break;
        tenreal_emul(&s, &p->h, &k3);

        tenreal_eadd(&x, &p->h, &xm);
        tenreal_eadd(&y, &k3, &ym);
        if (!p->derivative(&xm, &ym, &s)) break;
        tenreal_emul(&s, &p->h, &k4);

        // Forms (2(k2 + k3) + k1 + k4) / 6 in place, spoiling k1, which the next step recomputes.
        // In the first step k1 = 0, k2 = 0.02, k3 = 0.022 and k4 = 0.0444, so y grows by 0.1284 /
        // 6 = 0.0214.
        tenreal_eadd(&k2, &k3, &t);
        tenreal_mul2(&t);
        tenreal_add(&k1, &k4);
        tenreal_add(&t, &k1);
        tenreal_div(&t, &tnr_const_6);
        tenreal_add(&y, &t);
        tenreal_add(&x, &p->h);

        // The count rises only after the report agrees, so a refusal at the last step also yields
        // 0.
        if (!p->report(i + 1, &x, &y)) break;
        i = i + 1;
    }
    // Zero or negative steps count as done, without a callback.
    return i >= p->steps ? 1 : 0;
}

/* ---- the evaluator ---- */

char *skip_space(char *position) {
    while (isspace((unsigned char)*position)) ++position;
    return position;
}

/* Aborts the evaluation: an unmasked invalid operation traps at once. */
static void parse_error(void) { tenreal_raise_exception(1, 0); }

// Declared early because a parenthesis in parse_primary recurses into the lowest precedence level.
static Ext80 *parse_sum(eval_context *ctx, Ext80 *dst);

// Takes at most one sign, which binds tighter than ^, so -x^2 squares the negated x.
Ext80 *parse_primary(eval_context *ctx, Ext80 *dst) {
    int negate = 0;
    char c;

    ctx->cursor = skip_space(ctx->cursor);
    if (*ctx->cursor == '+' || *ctx->cursor == '-') {
        negate = *ctx->cursor == '-';
        ctx->cursor = skip_space(ctx->cursor + 1);
    }
    c = *ctx->cursor;
    if (c == '(') {
        ++ctx->cursor;
        parse_sum(ctx, dst);
        // parse_sum has already skipped blanks, so the cursor must stand on the parenthesis
        // itself.
        if (*ctx->cursor != ')') parse_error();
        ++ctx->cursor;
    } else if (c == 'x' || c == 'X' || c == 'y' || c == 'Y') {
        const int code = (c == 'X' || c == 'Y') ? c + 0x20 : c;
        const Ext80 *v = code == 'x' ? ctx->x : ctx->y;
        // A text may name only the variables that the caller supplied.
        if (!v) parse_error();
        tenreal_copy(dst, v);
        ++ctx->cursor;
    } else if ((c >= '0' && c <= '9') || c == '.') {
        if (tenreal_numtext_strtold(ctx->cursor, &ctx->cursor, dst) != 0) parse_error();
    } else {
        parse_error();
    }
    if (!tenreal_isnormal(dst)) parse_error();
    if (negate) tenreal_chsign(dst);
    return dst;
}

// Chains from the left: 2^3^2 becomes 8^2 = 64. The exponent is a primary too, so it may carry its
// own sign.
Ext80 *parse_power(eval_context *ctx, Ext80 *dst) {
    Ext80 e;
    parse_primary(ctx, dst);
    for (;;) {
        ctx->cursor = skip_space(ctx->cursor);
        if (*ctx->cursor != '^') return dst;
        ++ctx->cursor;
        parse_primary(ctx, &e);
        tenreal_pow(dst, &e, dst);
    }
}

// The three operators share one level and run left to right, so 7 % 4 * 2 is 3 * 2 = 6.
static Ext80 *parse_term(eval_context *ctx, Ext80 *dst) {
    Ext80 rhs;
    parse_power(ctx, dst);
    for (;;) {
        const char op = *(ctx->cursor = skip_space(ctx->cursor));
        if (op != '%' && op != '*' && op != '/') return dst;
        ++ctx->cursor;
        parse_power(ctx, &rhs);
        if (op == '%')
            tenreal_fmod(dst, &rhs);
        else if (op == '*')
            tenreal_mul(dst, &rhs);
        else
            tenreal_div(dst, &rhs);
    }
}

static Ext80 *parse_sum(eval_context *ctx, Ext80 *dst) {
    Ext80 rhs;
    parse_term(ctx, dst);
    for (;;) {
        const char op = *(ctx->cursor = skip_space(ctx->cursor));
        if (op != '+' && op != '-') return dst;
        ++ctx->cursor;
        parse_term(ctx, &rhs);
        if (op == '+')
            tenreal_add(dst, &rhs);
        else
            tenreal_sub(dst, &rhs);
    }
}

// Carries arguments and outcome through the guard's single void pointer.
struct evaluation {
    const char *text;
    const Ext80 *x, *y;
    Ext80 *result;
    int ok;
};

static void evaluate_guarded(void *p) {
    struct evaluation *ev = (struct evaluation *)p;
    eval_context ctx;
    Ext80 value;

    ctx.cursor = (char *)ev->text;
    ctx.x = ev->x;
    ctx.y = ev->y;
    parse_sum(&ctx, &value);
    tenreal_copy(ev->result, &value);
    // Text left over after a complete sum, as in "x y", leaves ok at 0; trailing blanks were
    // already skipped.
    if (*ctx.cursor != '\0') return;
    if (!tenreal_isnormal(ev->result)) return;
    ev->ok = 1;
}

static int accept_every_exception(const tenreal_guard_trap *trap, void *ctx) {
    (void)trap;
    (void)ctx;
    return 1;
}

int32_t evaluate_expression(const char *text, const Ext80 *x, const Ext80 *y, Ext80 *result) {
    struct evaluation ev;
    tenreal_guard_trap trap;
    uint32_t saved;

    ev.text = text;
    ev.x = x;
    ev.y = y;
    ev.result = result;
    ev.ok = 0;

    // Flags left set from earlier work would trap as soon as the new control word unmasks them.
    tenreal_clear87();
    saved = tenreal_storecw();
    tenreal_loadcw(CW_EVALUATION);
    if (tenreal_guard_run(evaluate_guarded, &ev, accept_every_exception, NULL, &trap) != 0) {
        tenreal_reset();
        ev.ok = 0;
    }
    if (!ev.ok) tenreal_setz(result);
    // Reached with or without a trap, so rk4_solve goes on under its own control word between
    // slopes.
    tenreal_loadcw(saved);
    return ev.ok;
}

/* ---- the program ---- */

int32_t slope_callback(const Ext80 *x, const Ext80 *y, Ext80 *result) {
    // Runs four times per step, thus twenty times for the five steps.
    return evaluate_expression(slope_text, x, y, result);
}

int32_t print_step(int32_t step, const Ext80 *x, const Ext80 *y) {
    char xs[32] = "", ys[32] = ""; /* stay empty if the companion is missing */
    tenreal_numtext_ldtoa(x, xs);
    tenreal_numtext_ldtoa(y, ys);
    printf("%d : %-25s   %-25s\n", (int)step, xs, ys);
    return 1;
}

int rungekutta_main(void) {
    rk_problem p;
    const uint32_t saved = tenreal_storecw();

    tenreal_loadcw(CW_PROGRAM);
    tenreal_copy(&p.x0, &tnr_const_0);
    tenreal_copy(&p.y0, &tnr_const_0);
    // The literal is a double, so h carries that rounding into the extended format.
    tenreal_doubleto(0.2, &p.h);
    p.steps = 5;
    p.derivative = slope_callback;
    p.report = print_step;
    if (!rk4_solve(&p)) printf("error.\n");
    // Comes after the last step because both the parser and print_step use numtext.
    tenreal_numtext_term();
    tenreal_loadcw(saved);
    return 0;
}
