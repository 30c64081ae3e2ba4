// SPDX-License-Identifier: MIT
/*
 * rungekutta: y' = f(x, y) by the classical fourth-order Runge-Kutta method
 * in x87 double-extended precision, f being an expression text evaluated at
 * every call by a small recursive-descent evaluator.
 */
#ifndef RUNGEKUTTA_H
#define RUNGEKUTTA_H

#include <stdint.h>

#include "tenreal.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Derivative: writes f(x, y) into result; non-zero means success. */
typedef int32_t (*rk_derivative)(const Ext80 *x, const Ext80 *y, Ext80 *result);
/* Report of one step; non-zero means go on. */
typedef int32_t (*rk_report)(int32_t step, const Ext80 *x, const Ext80 *y);

typedef struct rk_problem {
    Ext80 x0;
    Ext80 y0;
    Ext80 h;
    int32_t steps;
    rk_derivative derivative;
    rk_report report;
} rk_problem;

/* The parse state; the cursor is the first field, so the context's address
 * is also the address of the cursor. */
typedef struct eval_context {
    char *cursor;
    const Ext80 *x;
    const Ext80 *y;
} eval_context;

/* 1 when all steps were done, 0 when a callback failed. */
int32_t rk4_solve(const rk_problem *problem);

/* Evaluates text with the variables x and y (either may be null) into
 * result under the control word 0x320.  Returns 1 on success; 0 on any
 * syntax error, trailing text, or trapping arithmetic exception, with +0 in
 * result.  The caller's control word is in force again on return. */
int32_t evaluate_expression(const char *text, const Ext80 *x, const Ext80 *y, Ext80 *result);

int32_t slope_callback(const Ext80 *x, const Ext80 *y, Ext80 *result);
int32_t print_step(int32_t step, const Ext80 *x, const Ext80 *y);

Ext80 *parse_primary(eval_context *ctx, Ext80 *dst);
Ext80 *parse_power(eval_context *ctx, Ext80 *dst);
char *skip_space(char *position);

int rungekutta_main(void);

#ifdef __cplusplus
}
#endif

#endif
