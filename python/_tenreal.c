// SPDX-License-Identifier: MIT
/*
 * tenreal._tenreal: numpy ufuncs over np.longdouble arrays, each element
 * computed by one call of the library's exported function, the array
 * statistics, the text conversions and the floating-point state.
 *
 * On x86-64 Linux an npy_longdouble is the x87 double-extended value in the
 * first 10 bytes of a 16-byte slot, so the loops hand the library addresses
 * straight into the arrays; the 6 padding bytes of an output are left as
 * they are, as the compiler's own long double stores leave them.
 *
 * The control word of a loop: the rounding and precision fields come from
 * the context variable that tenreal.rounding() and tenreal.precision() set
 * (so each thread and each asyncio task has its own; the library's default
 * word, to nearest with 64 bits, where no block is active), every exception
 * is masked for the loop's duration (a trap would kill the interpreter), and
 * the caller's word is put back afterwards.
 *
 * Exceptions are the unit's sticky flags.  numpy clears the flags invalid,
 * divide, overflow and underflow before a ufunc runs and reads them after it
 * with fetestexcept, which on x86-64 reads the x87 status word as well as the
 * SSE one, so those raised here reach np.errstate.  A flag the caller's word
 * leaves unmasked is handed to the SSE status instead, where numpy sees it
 * just the same.  Every loop also adds the flags it raised to a per-thread
 * record, which tenreal.raised() reads.
 *
 * The GIL: numpy releases it around the ufunc loops; the statistics and the
 * text conversions release it around their own loops.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <xmmintrin.h>

#include "tenreal.h"
#ifdef TENREAL_PY_HAVE_CR
#include "tenreal_cr.h"
#endif

typedef Ext80 *(TENREAL_CALL *fn_g_g)(const Ext80 *, Ext80 *);
typedef Ext80 *(TENREAL_CALL *fn_gg_g)(const Ext80 *, const Ext80 *, Ext80 *);
typedef Ext80 *(TENREAL_CALL *fn_ig_g)(int32_t, const Ext80 *, Ext80 *);
typedef Ext80 *(TENREAL_CALL *fn_iig_g)(int32_t, int32_t, const Ext80 *, Ext80 *);
typedef Ext80 *(TENREAL_CALL *fn_gi_g)(const Ext80 *, int32_t, Ext80 *);
typedef void(TENREAL_CALL *fn_g_gg)(const Ext80 *, Ext80 *, Ext80 *);
typedef void(TENREAL_CALL *fn_frexp)(const Ext80 *, int32_t *, Ext80 *);
typedef int32_t(TENREAL_CALL *fn_stat)(const Ext80 *, int32_t, Ext80 *);
typedef void (*any_fn)(void);

/* The fields of the word a context sets, and those a loop's window sets. */
#define CONTEXT_FIELDS (TENREAL_CW_RC | TENREAL_CW_PC)
#define CW_LOOP_BITS (TENREAL_CW_MASKS | TENREAL_CW_PC | TENREAL_CW_RC)
#define DEFAULT_FIELDS (TENREAL_CW_DEFAULT & CONTEXT_FIELDS)

/* The library's default NaN, from its two words in tenreal.h: the
 * significand in bytes 0-7 and the sign and exponent in 8-9, low byte
 * first. */
#define NAN_SIG_BYTE(k) ((uint8_t)(TENREAL_DEFAULT_NAN_SIGNIFICAND >> (8 * (k))))
static const Ext80 default_nan = {{
    NAN_SIG_BYTE(0), NAN_SIG_BYTE(1), NAN_SIG_BYTE(2), NAN_SIG_BYTE(3), NAN_SIG_BYTE(4),
    NAN_SIG_BYTE(5), NAN_SIG_BYTE(6), NAN_SIG_BYTE(7),
    (uint8_t)(TENREAL_DEFAULT_NAN_SIGN_EXPONENT & 0xFF),
    (uint8_t)(TENREAL_DEFAULT_NAN_SIGN_EXPONENT >> 8)}};
#undef NAN_SIG_BYTE

/* ---- the context's rounding and precision ---- */

/* The context variable tenreal.rounding() and tenreal.precision() set:
 * None, or (fields, fields set by a block, the value before that block). */
static PyObject *word_var;
/* Bumped (with the GIL held) by every block's entry and exit, so that a
 * thread's cached reading of the variable is taken again after one. */
static uint64_t word_generation;

/* A thread's last reading of the variable, valid while its thread state,
 * the thread's context version (which every context switch changes) and the
 * generation are the same: loops that run without the GIL then need it only
 * after a change. */
static _Thread_local struct {
    PyThreadState *ts;
    uint64_t version, generation;
    uint32_t fields;
} word_cache;

#if PY_VERSION_HEX < 0x030D0000
#define CONTEXT_VERSION(ts) ((ts)->context_ver)
#define HAVE_CONTEXT_VERSION 1
#else
#define HAVE_CONTEXT_VERSION 0
#endif

/* The fields of a value of the variable (GIL held). */
static void word_value(PyObject *v, uint32_t *fields, uint32_t *set) {
    *fields = DEFAULT_FIELDS;
    *set = 0;
    if (v && PyTuple_Check(v) && PyTuple_GET_SIZE(v) == 3) {
        *fields = (uint32_t)PyLong_AsUnsignedLong(PyTuple_GET_ITEM(v, 0)) & CONTEXT_FIELDS;
        *set = (uint32_t)PyLong_AsUnsignedLong(PyTuple_GET_ITEM(v, 1)) & CONTEXT_FIELDS;
    }
}

/* The current value of the variable, new reference or NULL (GIL held; a
 * pending exception, such as one a loop has set, is kept). */
static PyObject *word_current(void) {
    PyObject *type, *value, *tb, *v = NULL;
    PyErr_Fetch(&type, &value, &tb);
    if (PyContextVar_Get(word_var, NULL, &v) < 0) {
        PyErr_Clear();
        v = NULL;
    }
    PyErr_Restore(type, value, tb);
    return v;
}

/* The rounding and precision fields of the calling thread's context; with
 * or without the GIL. */
static uint32_t context_fields(void) {
#if HAVE_CONTEXT_VERSION
    PyThreadState *ts = PyGILState_GetThisThreadState();
    if (ts && word_cache.ts == ts && word_cache.version == CONTEXT_VERSION(ts) &&
        word_cache.generation == __atomic_load_n(&word_generation, __ATOMIC_ACQUIRE))
        return word_cache.fields;
#endif
    int held = PyGILState_Check();
    PyGILState_STATE g = PyGILState_UNLOCKED;
    if (!held)
        g = PyGILState_Ensure();
    PyObject *v = word_current();
    uint32_t fields, set;
    word_value(v, &fields, &set);
    Py_XDECREF(v);
#if HAVE_CONTEXT_VERSION
    word_cache.ts = PyThreadState_Get();
    word_cache.version = CONTEXT_VERSION(word_cache.ts);
    word_cache.generation = __atomic_load_n(&word_generation, __ATOMIC_ACQUIRE);
    word_cache.fields = fields;
#endif
    if (!held)
        PyGILState_Release(g);
    return fields;
}

/* The thread's blocks: how many are open on it (of any context) and the
 * unit's word before the first of them, which the last one to exit puts
 * back, whatever the order in which interleaved blocks exit. */
static _Thread_local int block_depth;
static _Thread_local uint32_t block_base;

/* _word_enter(mask, bits): the fields in mask become bits for the current
 * context; the unit gets them too (numpy's own longdouble arithmetic and
 * direct library calls then follow the block). */
static PyObject *word_enter(PyObject *self, PyObject *args) {
    (void)self;
    unsigned int mask, bits;
    if (!PyArg_ParseTuple(args, "II", &mask, &bits))
        return NULL;
    mask &= CONTEXT_FIELDS;
    PyObject *cur = word_current();
    uint32_t fields, set;
    word_value(cur, &fields, &set);
    fields = (fields & ~mask) | (bits & mask);
    set |= mask;
    PyObject *v = Py_BuildValue("(IIO)", fields, set, cur ? cur : Py_None);
    Py_XDECREF(cur);
    if (!v)
        return NULL;
    PyObject *token = PyContextVar_Set(word_var, v);
    Py_DECREF(v);
    if (!token)
        return NULL;
    Py_DECREF(token);
    __atomic_fetch_add(&word_generation, 1, __ATOMIC_RELEASE);
    uint32_t unit = tenreal_storecw();
    if (block_depth++ == 0)
        block_base = unit;
    tenreal_loadcw((unit & ~set) | (fields & set));
    Py_RETURN_NONE;
}

/* _word_exit(): the context gets back its value from before the innermost
 * block; the unit the fields that value sets, and elsewhere those it had
 * before the thread's first open block. */
static PyObject *word_exit(PyObject *self, PyObject *unused) {
    (void)self;
    (void)unused;
    PyObject *cur = word_current();
    if (!cur || !PyTuple_Check(cur) || PyTuple_GET_SIZE(cur) != 3) {
        Py_XDECREF(cur);
        PyErr_SetString(PyExc_RuntimeError,
                        "tenreal: leaving a rounding() or precision() block that this "
                        "context did not enter");
        return NULL;
    }
    PyObject *prev = PyTuple_GET_ITEM(cur, 2);
    PyObject *token = PyContextVar_Set(word_var, prev);
    uint32_t fields, set;
    word_value(prev, &fields, &set);
    Py_DECREF(cur);
    if (!token)
        return NULL;
    Py_DECREF(token);
    __atomic_fetch_add(&word_generation, 1, __ATOMIC_RELEASE);
    if (block_depth > 0)
        block_depth--;
    uint32_t unit = tenreal_storecw();
    tenreal_loadcw((unit & ~CONTEXT_FIELDS) | (fields & set) |
                   (block_base & CONTEXT_FIELDS & ~set));
    Py_RETURN_NONE;
}

/* _current_word(): the word tenreal's functions run under here and now. */
static PyObject *current_word(PyObject *self, PyObject *unused) {
    (void)self;
    (void)unused;
    return PyLong_FromUnsignedLong((tenreal_storecw() & ~CONTEXT_FIELDS) | context_fields());
}

/* ---- the floating-point window of one loop ---- */

/* What the calling thread's loops raised since the last _take_raised(). */
static _Thread_local uint32_t raised_record;

typedef struct {
    uint32_t caller; /* the caller's control word, as the unit reports it */
    uint32_t before; /* the flags set when the loop started */
    int changed;     /* whether the loop runs under another word */
} fp_window;

/* Clears the flags (kept in the window) and loads the loop's word: the
 * context's fields, every exception masked; with the usual word nothing is
 * loaded. */
static void fp_enter(fp_window *w) {
    uint32_t cw = tenreal_storecw2();
    uint32_t want = (cw & ~CONTEXT_FIELDS) | context_fields() | TENREAL_CW_MASKS;
    w->caller = cw;
    w->changed = ((want ^ cw) & CW_LOOP_BITS) != 0;
    w->before = tenreal_exceptionflags(TENREAL_SW_FLAGS);
    if (w->before)
        tenreal_clear87();
    if (w->changed)
        tenreal_loadcw2(want);
}

/* Records what the loop raised, sets the flags again to those from before
 * and those raised, and puts the caller's word back.  A flag that word
 * leaves unmasked would be a pending trap: it moves to the SSE status,
 * which numpy reads as well.  Returns the flags the loop raised. */
static uint32_t fp_leave(const fp_window *w) {
    uint32_t raised = tenreal_exceptionflags(TENREAL_SW_FLAGS);
    raised_record |= raised;
    uint32_t all = raised | w->before;
    uint32_t unmasked = ~w->caller & TENREAL_SW_FLAGS;
    if (all & unmasked)
        _mm_setcsr(_mm_getcsr() | (all & unmasked));
    if (w->before || (all & unmasked))
        tenreal_raise_exception(all & ~unmasked, 0); /* under the masked word */
    if (w->changed)
        tenreal_loadcw2(w->caller);
    return raised;
}

/* ---- element-wise loops ---- */

/* Inputs copied before a call that may store before it has read them all. */
#define LOAD(var, ptr) \
    Ext80 var;         \
    memcpy(&var, (ptr), sizeof(Ext80))

/* How an integer argument (an order, degrees of freedom) is read from its
 * array: 1 when it is a 32-bit integer, 0 when it is an integer outside that
 * range (the result is then the default NaN with no flag, as the library's
 * own for the order -2^31), -1 when it is no integer. */
typedef int (*int_reader)(const char *p, int32_t *n);

static int read_int64(const char *p, int32_t *n) {
    npy_int64 v;
    memcpy(&v, p, sizeof v);
    if (v < INT32_MIN || v > INT32_MAX)
        return 0;
    *n = (int32_t)v;
    return 1;
}

static int read_uint64(const char *p, int32_t *n) {
    npy_uint64 v;
    memcpy(&v, p, sizeof v);
    if (v > INT32_MAX)
        return 0;
    *n = (int32_t)v;
    return 1;
}

/* A longdouble order, from its bits (no arithmetic): integral or not. */
static int read_longdouble(const char *p, int32_t *n) {
    uint64_t sig;
    uint16_t se;
    memcpy(&sig, p, 8);
    memcpy(&se, p + 8, 2);
    int negative = (se & TENREAL_SIGN_BIT) != 0;
    int biased = se & TENREAL_EXPONENT_MASK;
    if (biased == 0 && sig == 0) {
        *n = 0;
        return 1;
    }
    if (biased == TENREAL_EXPONENT_MASK || !(sig >> 63))
        return -1; /* infinities, NaNs, denormals, unsupported encodings */
    int e = biased - TENREAL_EXPONENT_BIAS;
    if (e < 0)
        return -1;
    if (e < 63 && (sig << (e + 1)) != 0)
        return -1; /* bits below the units */
    if (e > 31)
        return 0;
    uint64_t mag = sig >> (63 - e);
    if (mag > (uint64_t)INT32_MAX + (uint64_t)negative)
        return 0;
    *n = negative ? (int32_t)(-(int64_t)mag) : (int32_t)mag;
    return 1;
}

typedef struct {
    any_fn fn;
    const char *name;
    int_reader read; /* integer arguments: how they are read */
} loop_data;

/* Raises ValueError for an order that is not an integer (from a loop that
 * may run without the GIL; numpy raises it when the loop returns). */
static void bad_order(const loop_data *d, const char *p) {
    char text[TENREAL_NUMTEXT_LDTOA_SIZE];
    if (tenreal_numtext_ldtoa((const Ext80 *)p, text) != TENREAL_NUMTEXT_OK)
        strcpy(text, "?");
    PyGILState_STATE g = PyGILState_Ensure();
    PyErr_Format(PyExc_ValueError,
                 "tenreal.%s: orders and degrees of freedom must be integers, not %s", d->name,
                 text);
    PyGILState_Release(g);
}

static void loop_g_g(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    fn_g_g fn = (fn_g_g)((const loop_data *)data)->fn;
    char *in = args[0], *out = args[1];
    fp_window w;
    fp_enter(&w);
    /* the unary functions read their argument before they store */
    for (npy_intp i = 0; i < dims[0]; i++, in += steps[0], out += steps[1])
        fn((const Ext80 *)in, (Ext80 *)out);
    fp_leave(&w);
}

static void loop_gg_g(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    fn_gg_g fn = (fn_gg_g)((const loop_data *)data)->fn;
    char *in1 = args[0], *in2 = args[1], *out = args[2];
    fp_window w;
    fp_enter(&w);
    /* the binary functions read both arguments before they store */
    for (npy_intp i = 0; i < dims[0]; i++, in1 += steps[0], in2 += steps[1], out += steps[2])
        fn((const Ext80 *)in1, (const Ext80 *)in2, (Ext80 *)out);
    fp_leave(&w);
}

/* (n, x) -> f(n, x) with an integer n */
static void loop_order(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    const loop_data *d = data;
    fn_ig_g fn = (fn_ig_g)d->fn;
    char *in1 = args[0], *in2 = args[1], *out = args[2];
    fp_window w;
    fp_enter(&w);
    for (npy_intp i = 0; i < dims[0]; i++, in1 += steps[0], in2 += steps[1], out += steps[2]) {
        int32_t n;
        int r = d->read(in1, &n);
        if (r < 0) {
            bad_order(d, in1);
            break;
        }
        LOAD(x, in2);
        if (r)
            fn(n, &x, (Ext80 *)out);
        else
            memcpy(out, &default_nan, sizeof(Ext80));
    }
    fp_leave(&w);
}

/* (m, n, x) -> f(m, n, x) with integers m and n */
static void loop_orders(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    const loop_data *d = data;
    fn_iig_g fn = (fn_iig_g)d->fn;
    char *in1 = args[0], *in2 = args[1], *in3 = args[2], *out = args[3];
    fp_window w;
    fp_enter(&w);
    for (npy_intp i = 0; i < dims[0];
         i++, in1 += steps[0], in2 += steps[1], in3 += steps[2], out += steps[3]) {
        int32_t m, n;
        int r1 = d->read(in1, &m), r2 = d->read(in2, &n);
        if (r1 < 0 || r2 < 0) {
            bad_order(d, r1 < 0 ? in1 : in2);
            break;
        }
        LOAD(x, in3);
        if (r1 && r2)
            fn(m, n, &x, (Ext80 *)out);
        else
            memcpy(out, &default_nan, sizeof(Ext80));
    }
    fp_leave(&w);
}

/* ldexp(x, n): x * 2^n with an integer n */
static void loop_ldexp(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    const loop_data *d = data;
    fn_gi_g fn = (fn_gi_g)d->fn;
    char *in1 = args[0], *in2 = args[1], *out = args[2];
    fp_window w;
    fp_enter(&w);
    for (npy_intp i = 0; i < dims[0]; i++, in1 += steps[0], in2 += steps[1], out += steps[2]) {
        int32_t n;
        LOAD(x, in1);
        if (d->read(in2, &n) > 0)
            fn(&x, n, (Ext80 *)out);
        else
            memcpy(out, &default_nan, sizeof(Ext80));
    }
    fp_leave(&w);
}

/* x -> (f1, f2): sincos gives (sine, cosine); modf, called with its outputs
 * swapped, numpy's order (fractional part, integral part). */
static void loop_g_gg(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    fn_g_gg fn = (fn_g_gg)((const loop_data *)data)->fn;
    int swap = fn == (fn_g_gg)tenreal_modf;
    char *in = args[0], *out1 = args[1], *out2 = args[2];
    fp_window w;
    fp_enter(&w);
    for (npy_intp i = 0; i < dims[0]; i++, in += steps[0], out1 += steps[1], out2 += steps[2]) {
        LOAD(x, in);
        if (swap)
            fn(&x, (Ext80 *)out2, (Ext80 *)out1);
        else
            fn(&x, (Ext80 *)out1, (Ext80 *)out2);
    }
    fp_leave(&w);
}

/* frexp(x) -> (significand, exponent) */
static void loop_frexp(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    fn_frexp fn = (fn_frexp)((const loop_data *)data)->fn;
    char *in = args[0], *sig = args[1], *ex = args[2];
    fp_window w;
    fp_enter(&w);
    for (npy_intp i = 0; i < dims[0]; i++, in += steps[0], sig += steps[1], ex += steps[2]) {
        LOAD(x, in);
        int32_t e;
        fn(&x, &e, (Ext80 *)sig);
        memcpy(ex, &e, sizeof e);
    }
    fp_leave(&w);
}

/* trunc(x): tenreal_floor for x with the sign bit clear, tenreal_ceil for x
 * with it set. */
static void loop_trunc(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    (void)data;
    char *in = args[0], *out = args[1];
    fp_window w;
    fp_enter(&w);
    for (npy_intp i = 0; i < dims[0]; i++, in += steps[0], out += steps[1]) {
        uint16_t se;
        memcpy(&se, in + 8, sizeof se);
        if (se & TENREAL_SIGN_BIT)
            tenreal_ceil((const Ext80 *)in, (Ext80 *)out);
        else
            tenreal_floor((const Ext80 *)in, (Ext80 *)out);
    }
    fp_leave(&w);
}

/* copysign(x1, x2): the magnitude of x1 with the sign of x2 (the library
 * takes the sign source first).  A bit copy: no window needed. */
static void loop_copysign(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    (void)data;
    char *in1 = args[0], *in2 = args[1], *out = args[2];
    for (npy_intp i = 0; i < dims[0]; i++, in1 += steps[0], in2 += steps[1], out += steps[2]) {
        LOAD(mag, in1);
        LOAD(sign, in2);
        tenreal_copysign(&sign, &mag, (Ext80 *)out);
    }
}

/* ---- the ufunc table ---- */

enum kind { G_G, GG_G, ORDER_G, ORDERS_G, LDEXP, SINCOS, MODF, FREXP, TRUNC, COPYSIGN };

#define G NPY_LONGDOUBLE
static char types_g_g[] = {G, G};
static char types_gg_g[] = {G, G, G};
static char types_g_gg[] = {G, G, G};
static char types_frexp[] = {G, G, NPY_INT32};
static char types_ldexp[] = {G, NPY_INT64, G};
/* integer arguments: int64 first, then uint64, then longdouble (integral
 * values only), so numpy picks the first its casting rules allow */
static char types_order[] = {NPY_INT64, G, G, NPY_UINT64, G, G, G, G, G};
static char types_orders[] = {NPY_INT64, NPY_INT64, G, G, NPY_UINT64, NPY_UINT64, G, G,
                              G,         G,         G, G};
#undef G
static const int_reader order_readers[3] = {read_int64, read_uint64, read_longdouble};

typedef struct {
    const char *name;
    enum kind kind;
    any_fn fn;
    int identity;
    const char *doc;
    PyUFuncGenericFunction funcs[3];
    void *datas[3];
    loop_data data[3];
} ufunc_entry;

#define F(f) ((any_fn)(f))

#include "ufunc_docs.h"

static ufunc_entry ufuncs[] = {
#define UFUNC(name, kind, fn, identity) {#name, kind, F(fn), identity, DOC_##name, {0}, {0}, {{0}}},
#include "ufunc_list.h"
#undef UFUNC
};

#ifdef TENREAL_PY_HAVE_CR
/* tenreal.cr: the correctly rounded functions, from the header's lists. */
#define CR_UNARY(name) {#name, G_G, F(tenreal_cr_##name), PyUFunc_None, DOC_cr_##name, {0}, {0}, {{0}}},
#define CR_BINARY(name) {#name, GG_G, F(tenreal_cr_##name), PyUFunc_None, DOC_cr_##name, {0}, {0}, {{0}}},
static ufunc_entry cr_ufuncs[] = {
    TENREAL_CR_UNARY(CR_UNARY) TENREAL_CR_BINARY(CR_BINARY)
#ifdef DOC_cr_sincos /* where the header declares it (gen_docs.py) */
    {"sincos", SINCOS, F(tenreal_cr_sincos), PyUFunc_None, DOC_cr_sincos, {0}, {0}, {{0}}},
#endif
};
#undef CR_UNARY
#undef CR_BINARY
#endif

static PyObject *make_ufunc(ufunc_entry *e) {
    char *types = types_gg_g;
    int nin = 2, nout = 1, ntypes = 1;
    PyUFuncGenericFunction loop = loop_gg_g;
    switch (e->kind) {
    case G_G: loop = loop_g_g; types = types_g_g; nin = 1; break;
    case GG_G: break;
    case ORDER_G: loop = loop_order; types = types_order; ntypes = 3; break;
    case ORDERS_G: loop = loop_orders; types = types_orders; nin = 3; ntypes = 3; break;
    case LDEXP: loop = loop_ldexp; types = types_ldexp; break;
    case SINCOS:
    case MODF: loop = loop_g_gg; types = types_g_gg; nin = 1; nout = 2; break;
    case FREXP: loop = loop_frexp; types = types_frexp; nin = 1; nout = 2; break;
    case TRUNC: loop = loop_trunc; types = types_g_g; nin = 1; break;
    case COPYSIGN: loop = loop_copysign; break;
    }
    for (int k = 0; k < ntypes; k++) {
        e->data[k].fn = e->fn;
        e->data[k].name = e->name;
        e->data[k].read = ntypes == 3 ? order_readers[k] : read_int64;
        e->funcs[k] = loop;
        e->datas[k] = &e->data[k];
    }
    return PyUFunc_FromFuncAndData(e->funcs, e->datas, types, ntypes, nin, nout, e->identity,
                                   e->name, e->doc, 0);
}

/* ---- statistics ---- */

enum stat_code { ST_SUM, ST_SUM_SQUARE, ST_SUM_MUL, ST_MEAN, ST_GEOMETRIC_MEAN, ST_VARIANCE,
                 ST_MAXMIN };

static const fn_stat stat_fns[] = {tenreal_sum, tenreal_sum_square, NULL, tenreal_mean_a,
                                   tenreal_mean_g, tenreal_variance, NULL};

/* Packs the selected elements of one row (n elements, stride s; sel the
 * row of the selection or NULL for all) into the library's layout and
 * returns their count. */
static npy_intp pack_row(const char *src, npy_intp n, npy_intp s, const char *sel,
                         npy_intp ss, Ext80 *dst) {
    npy_intp k = 0;
    for (npy_intp j = 0; j < n; j++, src += s) {
        if (sel) {
            int take = *sel != 0;
            sel += ss;
            if (!take)
                continue;
        }
        memcpy(&dst[k++], src, sizeof(Ext80));
    }
    return k;
}

/* The packed rows' buffer: kept by each thread between calls (its pages
 * stay mapped and warm) up to KEPT_BUFFER bytes; larger ones are the call's
 * own.  Freed when the thread ends. */
#define KEPT_BUFFER ((size_t)64 << 20)
static pthread_key_t buffer_key;

typedef struct {
    size_t count;
    Ext80 values[];
} kept_buffer;

static void free_kept(void *p) { free(p); }

/* A buffer of count values (GIL not needed), or NULL; *own tells whether the
 * caller frees it. */
static Ext80 *row_buffer(size_t count, int *own) {
    if (count * sizeof(Ext80) > KEPT_BUFFER) {
        *own = 1;
        return malloc(count * sizeof(Ext80));
    }
    *own = 0;
    kept_buffer *b = pthread_getspecific(buffer_key);
    if (!b || b->count < count) {
        free(b);
        b = malloc(sizeof *b + count * sizeof(Ext80));
        pthread_setspecific(buffer_key, b);
        if (!b)
            return NULL;
        b->count = count;
    }
    return b->values;
}

/* The variance with divisor count - ddof, ddof != 0: the library's own
 * steps, as tenreal_variance takes them with its divisor count: the mean
 * (tenreal_mean_a), the deviations (tenreal_esub), the sum of their squares
 * (tenreal_sum_square), one division (tenreal_ediv).  The row is
 * overwritten. */
static void variance_ddof(Ext80 *row, int32_t count, int64_t ddof, Ext80 *dst) {
    int64_t divisor = (int64_t)count - ddof;
    if (divisor <= 0 || divisor > INT32_MAX) {
        memcpy(dst, &default_nan, sizeof(Ext80));
        return;
    }
    Ext80 mean, sum, d;
    tenreal_mean_a(row, count, &mean);
    for (int32_t k = 0; k < count; k++)
        tenreal_esub(&row[k], &mean, &row[k]);
    tenreal_sum_square(row, count, &sum);
    tenreal_longto((int32_t)divisor, &d);
    tenreal_ediv(&sum, &d, dst);
}

static int check_rows(PyObject *o, const char *what, int type, npy_intp m, npy_intp n) {
    if (!PyArray_Check(o) || PyArray_NDIM((PyArrayObject *)o) != 2 ||
        PyArray_TYPE((PyArrayObject *)o) != type ||
        !PyArray_ISNOTSWAPPED((PyArrayObject *)o) ||
        (m >= 0 && (PyArray_DIM((PyArrayObject *)o, 0) != m ||
                    PyArray_DIM((PyArrayObject *)o, 1) != n))) {
        PyErr_Format(PyExc_TypeError, "tenreal._stat: %s must be a 2-D native %s array", what,
                     type == NPY_BOOL ? "bool" : "longdouble");
        return -1;
    }
    return 0;
}

/* _stat(code, a, b, where, ddof) -> (result, raised) or (max, min, raised):
 * the statistic of each row of the 2-D arrays (b for sum_mul only, where a
 * bool selection or None), with the GIL released.  A row with no element
 * selected gives +0 for the sums and the default NaN (both outputs for
 * maxmin) for the others, raising nothing. */
static PyObject *statistics(PyObject *self, PyObject *args) {
    (void)self;
    int code;
    PyObject *ao, *bo, *wo;
    long long ddof;
    if (!PyArg_ParseTuple(args, "iOOOL", &code, &ao, &bo, &wo, &ddof))
        return NULL;
    if (code < ST_SUM || code > ST_MAXMIN) {
        PyErr_SetString(PyExc_ValueError, "tenreal._stat: unknown statistic");
        return NULL;
    }
    if (check_rows(ao, "a", NPY_LONGDOUBLE, -1, -1) < 0)
        return NULL;
    PyArrayObject *a = (PyArrayObject *)ao, *b = NULL, *sel = NULL;
    npy_intp m = PyArray_DIM(a, 0), n = PyArray_DIM(a, 1);
    if (code == ST_SUM_MUL) {
        if (check_rows(bo, "b", NPY_LONGDOUBLE, m, n) < 0)
            return NULL;
        b = (PyArrayObject *)bo;
    }
    if (wo != Py_None) {
        if (check_rows(wo, "where", NPY_BOOL, m, n) < 0)
            return NULL;
        sel = (PyArrayObject *)wo;
    }
    if (n > INT32_MAX) {
        PyErr_SetString(PyExc_ValueError,
                        "tenreal: more than 2**31 - 1 elements in one reduction");
        return NULL;
    }
    int nout = code == ST_MAXMIN ? 2 : 1;
    PyArrayObject *out[2] = {NULL, NULL};
    for (int k = 0; k < nout; k++) {
        out[k] = (PyArrayObject *)PyArray_ZEROS(1, &m, NPY_LONGDOUBLE, 0);
        if (!out[k]) {
            Py_XDECREF(out[0]);
            return NULL;
        }
    }
    int own;
    Ext80 *buf = row_buffer((size_t)(n > 0 ? n : 1) * (b ? 2 : 1), &own);
    if (!buf) {
        for (int k = 0; k < nout; k++)
            Py_DECREF(out[k]);
        return PyErr_NoMemory();
    }
    const char *pa = PyArray_BYTES(a), *pb = b ? PyArray_BYTES(b) : NULL;
    const char *ps = sel ? PyArray_BYTES(sel) : NULL;
    npy_intp sa0 = PyArray_STRIDE(a, 0), sa1 = PyArray_STRIDE(a, 1);
    npy_intp sb0 = b ? PyArray_STRIDE(b, 0) : 0, sb1 = b ? PyArray_STRIDE(b, 1) : 0;
    npy_intp ss0 = sel ? PyArray_STRIDE(sel, 0) : 0, ss1 = sel ? PyArray_STRIDE(sel, 1) : 0;
    char *o0 = PyArray_BYTES(out[0]), *o1 = nout == 2 ? PyArray_BYTES(out[1]) : NULL;
    npy_intp os = PyArray_ITEMSIZE(out[0]);
    int empty_is_zero = code == ST_SUM || code == ST_SUM_SQUARE || code == ST_SUM_MUL;
    uint32_t raised;
    Py_BEGIN_ALLOW_THREADS
    fp_window w;
    fp_enter(&w);
    for (npy_intp i = 0; i < m; i++) {
        Ext80 *dst = (Ext80 *)(o0 + i * os);
        npy_intp count = pack_row(pa + i * sa0, n, sa1, ps ? ps + i * ss0 : NULL, ss1, buf);
        if (b)
            pack_row(pb + i * sb0, n, sb1, ps ? ps + i * ss0 : NULL, ss1, buf + count);
        if (count == 0) {
            memcpy(dst, empty_is_zero ? &tnr_const_0 : &default_nan, sizeof(Ext80));
            if (o1)
                memcpy(o1 + i * os, &default_nan, sizeof(Ext80));
            continue;
        }
        switch (code) {
        case ST_SUM_MUL: tenreal_sum_mul(buf, buf + count, (int32_t)count, dst); break;
        case ST_MAXMIN: tenreal_maxmin(buf, (int32_t)count, dst, (Ext80 *)(o1 + i * os)); break;
        case ST_VARIANCE:
            if (ddof != 0) {
                variance_ddof(buf, (int32_t)count, ddof, dst);
                break;
            }
            /* fall through */
        default: stat_fns[code](buf, (int32_t)count, dst); break;
        }
    }
    raised = fp_leave(&w);
    Py_END_ALLOW_THREADS
    if (own)
        free(buf);
    if (nout == 2)
        return Py_BuildValue("(NNI)", out[0], out[1], raised);
    return Py_BuildValue("(NI)", out[0], raised);
}

/* ---- text ---- */

#define TEXT_SIZE TENREAL_NUMTEXT_LDTOA_SIZE

/* The bridge is loaded once, with the GIL held, before any conversion runs
 * without it: loading must not overlap another call of the bridge. */
static int bridge_loaded;

static void text_library_missing(void) {
    PyErr_SetString(PyExc_RuntimeError,
                    "tenreal: the text library numtext could not be loaded "
                    "(libnumtext.so.1 is looked for beside libtenreal.so.1)");
}

static int bridge_ready(void) {
    int loaded = bridge_loaded;
    if (!loaded)
        loaded = bridge_loaded = tenreal_numtext_init() == 1;
    if (!loaded)
        text_library_missing();
    return loaded;
}

/* _to_text(a): a longdouble array (cast by numpy's rules) -> a unicode
 * array of the same shape holding the shortest round-trip texts. */
static PyObject *to_text(PyObject *self, PyObject *arg) {
    (void)self;
    if (!bridge_ready())
        return NULL;
    PyArrayObject *a = (PyArrayObject *)PyArray_FROM_OTF(
        arg, NPY_LONGDOUBLE, NPY_ARRAY_C_CONTIGUOUS | NPY_ARRAY_ALIGNED);
    if (!a)
        return NULL;
    npy_intp n = PyArray_SIZE(a);
    char *texts = malloc((size_t)(n > 0 ? n : 1) * TEXT_SIZE);
    if (!texts) {
        Py_DECREF(a);
        return PyErr_NoMemory();
    }
    const char *src = PyArray_BYTES(a);
    npy_intp itemsize = PyArray_ITEMSIZE(a);
    size_t longest = 1;
    int32_t failed = TENREAL_NUMTEXT_OK;
    Py_BEGIN_ALLOW_THREADS
    for (npy_intp i = 0; i < n; i++) {
        char *t = texts + i * TEXT_SIZE;
        failed = tenreal_numtext_ldtoa((const Ext80 *)(src + i * itemsize), t);
        if (failed != TENREAL_NUMTEXT_OK)
            break;
        size_t len = strlen(t);
        if (len > longest)
            longest = len;
    }
    Py_END_ALLOW_THREADS
    if (failed != TENREAL_NUMTEXT_OK) {
        free(texts);
        Py_DECREF(a);
        /* the companion released and not found again since the import */
        if (failed == TENREAL_NUMTEXT_MISSING)
            text_library_missing();
        else
            PyErr_Format(PyExc_RuntimeError, "tenreal.to_text: the text library failed (%d)",
                         (int)failed);
        return NULL;
    }
    PyArray_Descr *descr = PyArray_DescrNewFromType(NPY_UNICODE);
    if (!descr) {
        free(texts);
        Py_DECREF(a);
        return NULL;
    }
    descr->elsize = (int)(longest * sizeof(Py_UCS4));
    PyArrayObject *out = (PyArrayObject *)PyArray_NewFromDescr(
        &PyArray_Type, descr, PyArray_NDIM(a), PyArray_DIMS(a), NULL, NULL, 0, NULL);
    Py_DECREF(a);
    if (!out) {
        free(texts);
        return NULL;
    }
    Py_UCS4 *dst = (Py_UCS4 *)PyArray_BYTES(out);
    Py_BEGIN_ALLOW_THREADS
    for (npy_intp i = 0; i < n; i++) {
        const char *t = texts + i * TEXT_SIZE;
        size_t k = 0;
        for (; t[k]; k++)
            dst[i * longest + k] = (Py_UCS4)(unsigned char)t[k];
        for (; k < longest; k++)
            dst[i * longest + k] = 0;
    }
    Py_END_ALLOW_THREADS
    free(texts);
    return (PyObject *)out;
}

static int is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

static int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* The form to_text writes for unsupported encodings, which the reader does
 * not take: "UNSUP(0x" + the sign/exponent word and the significand as 20
 * hexadecimal digits + ")", any case; the 10 bytes as they stand. */
static int read_unsupported(const char *t, char *dst) {
    static const char head[] = "unsup(0x";
    for (size_t k = 0; head[k]; k++, t++)
        if ((*t | 0x20) != head[k] && *t != head[k])
            return 1;
    uint16_t word = 0;
    uint64_t sig = 0;
    for (int k = 0; k < 20; k++, t++) {
        int v = hex_digit(*t);
        if (v < 0)
            return 1;
        if (k < 4)
            word = (uint16_t)(word << 4 | v);
        else
            sig = sig << 4 | (uint64_t)v;
    }
    if (*t++ != ')')
        return 1;
    while (is_space(*t))
        t++;
    if (*t)
        return 1;
    memcpy(dst, &sig, 8);
    memcpy(dst + 8, &word, 2);
    return 0;
}

/* Reads one whole text (NUL-terminated, white space allowed around the
 * number) into dst; 0 on success, 1 for bad text, -1 when the companion
 * cannot be loaded. */
static int read_text(const char *text, char *dst) {
    char *end = NULL;
    int32_t r = tenreal_numtext_strtold(text, &end, (Ext80 *)dst);
    if (r == TENREAL_NUMTEXT_MISSING)
        return -1;
    if (r == TENREAL_NUMTEXT_NO_NUMBER) {
        while (is_space(*text))
            text++;
        return read_unsupported(text, dst);
    }
    /* overflow and underflow store the rounded value, as float() does */
    if (r != TENREAL_NUMTEXT_OK && r != TENREAL_NUMTEXT_OVERFLOW &&
        r != TENREAL_NUMTEXT_UNDERFLOW)
        return 1;
    while (is_space(*end))
        end++;
    return *end != '\0';
}

/* _from_text(a): a 'U' or 'S' array (any byte order) -> longdouble array of
 * the same shape.  An element is its characters up to the last that is not
 * NUL (numpy pads with NULs); a NUL before that, or a character outside
 * ASCII, makes it no number. */
static PyObject *from_text(PyObject *self, PyObject *arg) {
    (void)self;
    if (!PyArray_Check(arg)) {
        PyErr_SetString(PyExc_TypeError, "tenreal.from_text: expected a str or bytes array");
        return NULL;
    }
    PyArray_Descr *descr = PyArray_DESCR((PyArrayObject *)arg);
    int type = descr->type_num;
    if (type != NPY_UNICODE && type != NPY_STRING) {
        PyErr_SetString(PyExc_TypeError, "tenreal.from_text: expected str or bytes texts");
        return NULL;
    }
    if (!bridge_ready())
        return NULL;
    /* native characters, C order */
    PyArray_Descr *native = PyArray_DescrNewByteorder(descr, NPY_NATIVE);
    if (!native)
        return NULL;
    PyArrayObject *a = (PyArrayObject *)PyArray_FromAny(
        arg, native, 0, 0, NPY_ARRAY_C_CONTIGUOUS | NPY_ARRAY_ALIGNED, NULL);
    if (!a)
        return NULL;
    npy_intp n = PyArray_SIZE(a);
    npy_intp itemsize = PyArray_ITEMSIZE(a);
    npy_intp chars = type == NPY_UNICODE ? itemsize / 4 : itemsize;
    PyArrayObject *out = (PyArrayObject *)PyArray_ZEROS(PyArray_NDIM(a), PyArray_DIMS(a),
                                                        NPY_LONGDOUBLE, 0);
    if (!out) {
        Py_DECREF(a);
        return NULL;
    }
    char *text = malloc((size_t)chars + 1);
    if (!text) {
        Py_DECREF(out);
        Py_DECREF(a);
        return PyErr_NoMemory();
    }
    const char *src = PyArray_BYTES(a);
    char *dst = PyArray_BYTES(out);
    npy_intp outsize = PyArray_ITEMSIZE(out);
    npy_intp bad = -1;
    int missing = 0;
    Py_BEGIN_ALLOW_THREADS
    for (npy_intp i = 0; i < n && bad < 0; i++) {
        const char *s = src + i * itemsize;
        const Py_UCS4 *u = (const Py_UCS4 *)s;
        npy_intp len = chars;
        if (type == NPY_UNICODE)
            while (len > 0 && u[len - 1] == 0)
                len--;
        else
            while (len > 0 && s[len - 1] == 0)
                len--;
        int ok = 1;
        for (npy_intp k = 0; k < len; k++) {
            uint32_t c = type == NPY_UNICODE ? (uint32_t)u[k] : (unsigned char)s[k];
            ok &= c != 0 && c < 128;
            text[k] = (char)c;
        }
        text[len] = '\0';
        int r = ok ? read_text(text, dst + i * outsize) : 1;
        if (r < 0) {
            missing = 1;
            break;
        }
        if (r)
            bad = i;
    }
    Py_END_ALLOW_THREADS
    free(text);
    if (missing) {
        /* the companion released and not found again since the import */
        Py_DECREF(out);
        Py_DECREF(a);
        text_library_missing();
        return NULL;
    }
    if (bad >= 0) {
        PyObject *item = PyArray_GETITEM(a, src + bad * itemsize);
        Py_DECREF(out);
        Py_DECREF(a);
        if (!item)
            return NULL;
        if (n == 1)
            PyErr_Format(PyExc_ValueError, "tenreal.from_text: not a number: %R", item);
        else
            PyErr_Format(PyExc_ValueError, "tenreal.from_text: not a number at index %zd: %R",
                         (Py_ssize_t)bad, item);
        Py_DECREF(item);
        return NULL;
    }
    Py_DECREF(a);
    return (PyObject *)out;
}

/* ---- control and status ---- */

static PyObject *get_cw(PyObject *self, PyObject *unused) {
    (void)self;
    (void)unused;
    return PyLong_FromUnsignedLong(tenreal_storecw());
}

static PyObject *get_status(PyObject *self, PyObject *unused) {
    (void)self;
    (void)unused;
    return PyLong_FromUnsignedLong(tenreal_get_status());
}

static PyObject *clear_status(PyObject *self, PyObject *unused) {
    (void)self;
    (void)unused;
    tenreal_clear87();
    Py_RETURN_NONE;
}

/* _take_raised(): the flags this thread's loops raised since the last call,
 * cleared. */
static PyObject *take_raised(PyObject *self, PyObject *unused) {
    (void)self;
    (void)unused;
    uint32_t r = raised_record;
    raised_record = 0;
    return PyLong_FromUnsignedLong(r);
}

/* _add_raised(flags): adds to the record (an enclosing raised() block gets
 * back what an inner one took). */
static PyObject *add_raised(PyObject *self, PyObject *arg) {
    (void)self;
    unsigned long v = PyLong_AsUnsignedLong(arg);
    if (v == (unsigned long)-1 && PyErr_Occurred())
        return NULL;
    raised_record |= (uint32_t)v & TENREAL_SW_FLAGS;
    Py_RETURN_NONE;
}

static PyObject *version(PyObject *self, PyObject *unused) {
    (void)self;
    (void)unused;
    int32_t words[2];
    tenreal_get_version(words);
    return Py_BuildValue("(ii)", (int)words[0], (int)words[1]);
}

static PyMethodDef methods[] = {
    {"_to_text", to_text, METH_O, "Shortest round-trip texts of a longdouble array."},
    {"_from_text", from_text, METH_O, "Values of a 'U' or 'S' array of texts."},
    {"_stat", statistics, METH_VARARGS, "_stat(code, a, b, where, ddof): statistics of 2-D rows."},
    {"_get_cw", get_cw, METH_NOARGS, "The unit's control word (waiting store)."},
    {"_current_word", current_word, METH_NOARGS,
     "The control word tenreal's functions run under in this context."},
    {"_word_enter", word_enter, METH_VARARGS, "Enters a block: (field mask, bits)."},
    {"_word_exit", word_exit, METH_NOARGS, "Leaves the innermost block of this context."},
    {"_get_status", get_status, METH_NOARGS, "The x87 status word."},
    {"_clear_status", clear_status, METH_NOARGS, "Clears the x87 exception flags."},
    {"_take_raised", take_raised, METH_NOARGS, "Flags this thread's loops raised; cleared."},
    {"_add_raised", add_raised, METH_O, "Adds flags to this thread's record."},
    {"_version", version, METH_NOARGS, "(library version word, numtext version word or -1)."},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "_tenreal", "numpy ufuncs over the tenreal library.", -1, methods,
    NULL, NULL, NULL, NULL,
};

/* ---- the interface's facts, from the C headers ---- */

static int add_constants(PyObject *m) {
    /* tenreal.h's names without their prefix TENREAL_ */
    static const struct {
        const char *name;
        long long value;
    } constants[] = {
#define C(name) {#name, (long long)TENREAL_##name}
        /* control and status words */
        C(CW_IM), C(CW_DM), C(CW_ZM), C(CW_OM), C(CW_UM), C(CW_PM), C(CW_MASKS), C(CW_PC),
        C(CW_PC_24), C(CW_PC_53), C(CW_PC_64), C(CW_RC), C(CW_RC_NEAREST), C(CW_RC_DOWN),
        C(CW_RC_UP), C(CW_RC_ZERO), C(CW_IC), C(CW_FIELDS), C(CW_READS_AS_ONE), C(CW_DEFAULT),
        C(SW_IE), C(SW_DE), C(SW_ZE), C(SW_OE), C(SW_UE), C(SW_PE), C(SW_FLAGS),
        /* the encoding's sign and exponent word */
        C(SIGN_BIT), C(EXPONENT_MASK), C(EXPONENT_BIAS), C(DEFAULT_NAN_SIGN_EXPONENT),
        C(INDEFINITE_SIGN_EXPONENT),
        /* the text bridge: results, sizes and limits */
        C(NUMTEXT_MISSING), C(NUMTEXT_OK), C(NUMTEXT_NO_NUMBER), C(NUMTEXT_OVERFLOW),
        C(NUMTEXT_UNDERFLOW), C(NUMTEXT_BAD_FORMAT), C(NUMTEXT_TRUNCATED),
        C(NUMTEXT_BAD_ARGUMENT), C(NUMTEXT_LDTOA_SIZE), C(NUMTEXT_FIELD_MAX),
        C(NUMTEXT_FIXED_MAX), C(VERSION_WORD),
#undef C
        /* the library's counts are int32_t */
        {"INT32_MAX", INT32_MAX},
        {"ST_SUM", ST_SUM}, {"ST_SUM_SQUARE", ST_SUM_SQUARE}, {"ST_SUM_MUL", ST_SUM_MUL},
        {"ST_MEAN", ST_MEAN}, {"ST_GEOMETRIC_MEAN", ST_GEOMETRIC_MEAN},
        {"ST_VARIANCE", ST_VARIANCE}, {"ST_MAXMIN", ST_MAXMIN},
    };
    for (size_t i = 0; i < sizeof constants / sizeof constants[0]; i++)
        if (PyModule_AddObject(m, constants[i].name,
                               PyLong_FromLongLong(constants[i].value)) < 0)
            return -1;
    if (PyModule_AddObject(m, "DEFAULT_NAN_SIGNIFICAND",
                           PyLong_FromUnsignedLongLong(TENREAL_DEFAULT_NAN_SIGNIFICAND)) < 0)
        return -1;
    if (PyModule_AddObject(m, "DEFAULT_NAN",
                           PyBytes_FromStringAndSize((const char *)&default_nan, 10)) < 0)
        return -1;
    /* the documentation of the Python-level functions */
    PyObject *docs = Py_BuildValue(
        "{ssssssssssssssssss}", "sum", DOC_stat_sum, "sum_square", DOC_stat_sum_square,
        "sum_mul", DOC_stat_sum_mul, "mean", DOC_stat_mean, "geometric_mean",
        DOC_stat_geometric_mean, "variance", DOC_stat_variance, "maxmin", DOC_stat_maxmin,
        "to_text", DOC_text_to_text, "from_text", DOC_text_from_text);
    if (!docs || PyModule_AddObject(m, "_docs", docs) < 0)
        return -1;
    return 0;
}

static int add_ufunc_table(PyObject *target, ufunc_entry *table, size_t count) {
    for (size_t i = 0; i < count; i++) {
        PyObject *u = make_ufunc(&table[i]);
        if (!u || PyDict_SetItemString(target, table[i].name, u) < 0) {
            Py_XDECREF(u);
            return -1;
        }
        Py_DECREF(u);
    }
    return 0;
}

PyMODINIT_FUNC PyInit__tenreal(void) {
    import_array();
    import_umath();
    PyObject *m = PyModule_Create(&module);
    if (!m)
        return NULL;
    if (pthread_key_create(&buffer_key, free_kept) != 0) {
        PyErr_SetString(PyExc_RuntimeError, "tenreal: no thread-specific key for the buffers");
        goto fail;
    }
    word_var = PyContextVar_New("tenreal.word", NULL);
    if (!word_var || PyModule_AddObject(m, "_word", word_var) < 0)
        goto fail;
    Py_INCREF(word_var);
    if (add_constants(m) < 0 ||
        add_ufunc_table(PyModule_GetDict(m), ufuncs, sizeof ufuncs / sizeof ufuncs[0]) < 0)
        goto fail;
#ifdef TENREAL_PY_HAVE_CR
    {
        PyObject *cr = PyDict_New();
        if (!cr || PyModule_AddObject(m, "_cr", cr) < 0 ||
            add_ufunc_table(cr, cr_ufuncs, sizeof cr_ufuncs / sizeof cr_ufuncs[0]) < 0)
            goto fail;
    }
#endif
    /* loaded now, while the import holds the GIL (a failure is reported by
     * the first conversion) */
    bridge_loaded = tenreal_numtext_init() == 1;
    return m;
fail:
    Py_DECREF(m);
    return NULL;
}
