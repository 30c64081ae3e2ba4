// SPDX-License-Identifier: MIT
/*
 * tenreal._tenreal: numpy ufuncs over np.longdouble arrays, each element
 * computed by one call of the library's exported function.
 *
 * On x86-64 Linux an npy_longdouble is the x87 double-extended value in the
 * first 10 bytes of a 16-byte slot, so the loops hand the library addresses
 * straight into the arrays; the 6 padding bytes of an output are left as
 * they are, as the compiler's own long double stores leave them.
 *
 * Floating-point state: the loops run under the calling thread's x87
 * control word (its precision and rounding control).  Exceptions are the
 * unit's sticky flags; numpy clears the flags before a ufunc runs and reads
 * them after it with fetestexcept, which on x86-64 reads the x87 status
 * word as well as the SSE one, so overflow, invalid operation, zero divide
 * and underflow raised here reach np.errstate.  Should the caller have
 * unmasked an x87 exception, the loop masks it for its duration (a trap
 * would kill the interpreter) and hands the flags it raised to the SSE
 * status, where numpy sees them just the same.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <xmmintrin.h>

#include "numtext.h"
#include "tenreal.h"

typedef Ext80 *(TENREAL_CALL *fn_g_g)(const Ext80 *, Ext80 *);
typedef Ext80 *(TENREAL_CALL *fn_gg_g)(const Ext80 *, const Ext80 *, Ext80 *);
typedef Ext80 *(TENREAL_CALL *fn_ig_g)(int32_t, const Ext80 *, Ext80 *);
typedef Ext80 *(TENREAL_CALL *fn_iig_g)(int32_t, int32_t, const Ext80 *, Ext80 *);
typedef int32_t(TENREAL_CALL *fn_stat)(const Ext80 *, int32_t, Ext80 *);
typedef void (*any_fn)(void);

/* ---- the floating-point window of one inner-loop call ---- */

#define RC_CALLERS 0xFFFFFFFFu

typedef struct {
    uint32_t caller; /* the caller's control word, as the unit reports it */
    int changed;     /* whether the loop runs under another word */
} fp_window;

/* Masks every exception (and, unless rc is RC_CALLERS, sets the rounding
 * control) for the loop; with the usual all-masked word nothing is loaded. */
static void fp_enter(fp_window *w, uint32_t rc) {
    uint32_t cw = tenreal_storecw2();
    uint32_t want = cw | TENREAL_CW_MASKS;
    if (rc != RC_CALLERS)
        want = (want & ~TENREAL_CW_RC) | rc;
    w->caller = cw;
    w->changed = ((want ^ cw) & 0x1F3Fu) != 0;
    if (w->changed)
        tenreal_loadcw2(want);
}

/* Puts the caller's word back.  A flag that word leaves unmasked would be a
 * pending trap: it moves to the SSE status, which numpy reads as well. */
static void fp_leave(const fp_window *w) {
    if (!w->changed)
        return;
    uint32_t unmasked = ~w->caller & TENREAL_SW_FLAGS;
    uint32_t raised = tenreal_exceptionflags(TENREAL_SW_FLAGS);
    if (raised & unmasked) {
        _mm_setcsr(_mm_getcsr() | (raised & unmasked));
        tenreal_raise_exception(raised & ~unmasked, 0);
    }
    tenreal_loadcw2(w->caller);
}

/* The default NaN (positive, quiet, payload 0) without touching the unit. */
static void store_default_nan(char *dst) {
    static const uint8_t nan_bytes[10] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
    memcpy(dst, nan_bytes, 10);
}

/* Adds invalid operation to the sticky flags (the loops run masked). */
static void raise_invalid(void) {
    tenreal_raise_exception(tenreal_exceptionflags(TENREAL_SW_FLAGS) | TENREAL_SW_IE, 0);
}

/* ---- element-wise loops ---- */

/* Inputs copied before a call that may store before it has read them all. */
#define LOAD(var, ptr) \
    Ext80 var;         \
    memcpy(&var, (ptr), sizeof(Ext80))

typedef struct {
    any_fn fn;
    uint32_t rc; /* RC_CALLERS, or the rounding control the loop needs */
} loop_data;

static void loop_g_g(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    const loop_data *d = data;
    fn_g_g fn = (fn_g_g)d->fn;
    char *in = args[0], *out = args[1];
    fp_window w;
    fp_enter(&w, d->rc);
    /* the unary functions read their argument before they store */
    for (npy_intp i = 0; i < dims[0]; i++, in += steps[0], out += steps[1])
        fn((const Ext80 *)in, (Ext80 *)out);
    fp_leave(&w);
}

static void loop_gg_g(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    const loop_data *d = data;
    fn_gg_g fn = (fn_gg_g)d->fn;
    char *in1 = args[0], *in2 = args[1], *out = args[2];
    fp_window w;
    fp_enter(&w, d->rc);
    /* the binary functions read both arguments before they store */
    for (npy_intp i = 0; i < dims[0]; i++, in1 += steps[0], in2 += steps[1], out += steps[2])
        fn((const Ext80 *)in1, (const Ext80 *)in2, (Ext80 *)out);
    fp_leave(&w);
}

/* Integer arguments (orders, degrees of freedom) arrive as int64; those
 * outside the 32-bit range of the library's argument give the default NaN
 * with no flag, as the library does for the order -2^31. */
static int fits_int32(npy_int64 v) { return v >= INT32_MIN && v <= INT32_MAX; }

static void loop_lg_g(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    const loop_data *d = data;
    fn_ig_g fn = (fn_ig_g)d->fn;
    char *in1 = args[0], *in2 = args[1], *out = args[2];
    fp_window w;
    fp_enter(&w, d->rc);
    for (npy_intp i = 0; i < dims[0]; i++, in1 += steps[0], in2 += steps[1], out += steps[2]) {
        npy_int64 n;
        memcpy(&n, in1, sizeof n);
        LOAD(x, in2);
        if (fits_int32(n))
            fn((int32_t)n, &x, (Ext80 *)out);
        else
            store_default_nan(out);
    }
    fp_leave(&w);
}

static void loop_llg_g(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    const loop_data *d = data;
    fn_iig_g fn = (fn_iig_g)d->fn;
    char *in1 = args[0], *in2 = args[1], *in3 = args[2], *out = args[3];
    fp_window w;
    fp_enter(&w, d->rc);
    for (npy_intp i = 0; i < dims[0];
         i++, in1 += steps[0], in2 += steps[1], in3 += steps[2], out += steps[3]) {
        npy_int64 m, n;
        memcpy(&m, in1, sizeof m);
        memcpy(&n, in2, sizeof n);
        LOAD(x, in3);
        if (fits_int32(m) && fits_int32(n))
            fn((int32_t)m, (int32_t)n, &x, (Ext80 *)out);
        else
            store_default_nan(out);
    }
    fp_leave(&w);
}

/* copysign(x1, x2): the magnitude of x1 with the sign of x2 (the library
 * takes the sign source first). */
static void loop_copysign(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    (void)data;
    char *in1 = args[0], *in2 = args[1], *out = args[2];
    for (npy_intp i = 0; i < dims[0]; i++, in1 += steps[0], in2 += steps[1], out += steps[2]) {
        LOAD(mag, in1);
        LOAD(sign, in2);
        tenreal_copysign(&sign, &mag, (Ext80 *)out);
    }
}

/* ---- statistics: generalized ufuncs over the last axis ---- */

/* Packs one core row (n elements, stride s) into the library's layout. */
static void pack_row(const char *src, npy_intp n, npy_intp s, Ext80 *dst) {
    for (npy_intp k = 0; k < n; k++, src += s)
        memcpy(&dst[k], src, sizeof(Ext80));
}

/* The packed copy, or NULL with MemoryError set. */
static Ext80 *row_buffer(npy_intp n) {
    Ext80 *buf = malloc((size_t)(n > 0 ? n : 1) * sizeof(Ext80));
    if (!buf) {
        PyGILState_STATE g = PyGILState_Ensure();
        PyErr_NoMemory();
        PyGILState_Release(g);
    }
    return buf;
}

typedef struct {
    any_fn fn;
    int empty_is_zero; /* sums of no element are +0; means are undefined */
} stat_data;

/* An empty row or one too long for the library's 32-bit count. */
static int stat_undefined(char *out, npy_intp n, int empty_is_zero) {
    if (n == 0 && empty_is_zero) {
        memcpy(out, &tnr_const_0, sizeof(Ext80));
        return 1;
    }
    if (n == 0 || n > INT32_MAX) {
        store_default_nan(out);
        raise_invalid();
        return 1;
    }
    return 0;
}

/* (n)->() */
static void loop_stat(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    const stat_data *d = data;
    fn_stat fn = (fn_stat)d->fn;
    npy_intp n = dims[1];
    char *in = args[0], *out = args[1];
    Ext80 *buf = row_buffer(n);
    if (!buf)
        return;
    fp_window w;
    fp_enter(&w, RC_CALLERS);
    for (npy_intp i = 0; i < dims[0]; i++, in += steps[0], out += steps[1]) {
        if (stat_undefined(out, n, d->empty_is_zero))
            continue;
        pack_row(in, n, steps[2], buf);
        fn(buf, (int32_t)n, (Ext80 *)out);
    }
    fp_leave(&w);
    free(buf);
}

/* (n),(n)->() */
static void loop_sum_mul(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    (void)data;
    npy_intp n = dims[1];
    char *a = args[0], *b = args[1], *out = args[2];
    Ext80 *buf = row_buffer(2 * n);
    if (!buf)
        return;
    fp_window w;
    fp_enter(&w, RC_CALLERS);
    for (npy_intp i = 0; i < dims[0]; i++, a += steps[0], b += steps[1], out += steps[2]) {
        if (stat_undefined(out, n, 1))
            continue;
        pack_row(a, n, steps[3], buf);
        pack_row(b, n, steps[4], buf + n);
        tenreal_sum_mul(buf, buf + n, (int32_t)n, (Ext80 *)out);
    }
    fp_leave(&w);
    free(buf);
}

/* (n)->(),() */
static void loop_maxmin(char **args, npy_intp const *dims, npy_intp const *steps, void *data) {
    (void)data;
    npy_intp n = dims[1];
    char *in = args[0], *mx = args[1], *mn = args[2];
    Ext80 *buf = row_buffer(n);
    if (!buf)
        return;
    fp_window w;
    fp_enter(&w, RC_CALLERS);
    for (npy_intp i = 0; i < dims[0]; i++, in += steps[0], mx += steps[1], mn += steps[2]) {
        if (stat_undefined(mx, n, 0)) {
            store_default_nan(mn);
            continue;
        }
        pack_row(in, n, steps[3], buf);
        tenreal_maxmin(buf, (int32_t)n, (Ext80 *)mx, (Ext80 *)mn);
    }
    fp_leave(&w);
    free(buf);
}

/* ---- the ufunc table ---- */

enum kind { G_G, GG_G, LG_G, LLG_G, COPYSIGN };

static char types_g_g[] = {NPY_LONGDOUBLE, NPY_LONGDOUBLE};
static char types_gg_g[] = {NPY_LONGDOUBLE, NPY_LONGDOUBLE, NPY_LONGDOUBLE};
static char types_lg_g[] = {NPY_INT64, NPY_LONGDOUBLE, NPY_LONGDOUBLE};
static char types_llg_g[] = {NPY_INT64, NPY_INT64, NPY_LONGDOUBLE, NPY_LONGDOUBLE};

typedef struct {
    const char *name;
    enum kind kind;
    loop_data data;
    int identity;
    const char *doc;
    PyUFuncGenericFunction funcs[1];
    void *datas[1];
} ufunc_entry;

#define F(f) ((any_fn)(f))
#define NORC RC_CALLERS

#define NAN_RULE \
    "A quiet NaN comes back unchanged, a signalling NaN quieted with invalid operation.\n"
#define CALLER_WORD \
    "Runs under the calling thread's x87 precision and rounding control.  The\n"      \
    "accuracy figures are the library's own and those measured here, at 64-bit\n"     \
    "precision, rounding to nearest.\n"

#include "ufunc_docs.h"

static ufunc_entry ufuncs[] = {
#define UFUNC(name, kind, fn, rc, identity) \
    {#name, kind, {F(fn), rc}, identity, DOC_##name, {0}, {0}},
#include "ufunc_list.h"
#undef UFUNC
};

/* ---- statistics table ---- */

typedef struct {
    const char *name;
    const char *signature;
    int nin, nout;
    PyUFuncGenericFunction loop;
    stat_data data;
    const char *doc;
    PyUFuncGenericFunction funcs[1];
    void *datas[1];
} gufunc_entry;

static char types_stat[] = {NPY_LONGDOUBLE, NPY_LONGDOUBLE, NPY_LONGDOUBLE};

static gufunc_entry gufuncs[] = {
    {"sum", "(n)->()", 1, 1, loop_stat, {F(tenreal_sum), 1}, DOC_stat_sum, {0}, {0}},
    {"sum_square", "(n)->()", 1, 1, loop_stat, {F(tenreal_sum_square), 1}, DOC_stat_sum_square,
     {0}, {0}},
    {"sum_mul", "(n),(n)->()", 2, 1, loop_sum_mul, {0, 1}, DOC_stat_sum_mul, {0}, {0}},
    {"mean", "(n)->()", 1, 1, loop_stat, {F(tenreal_mean_a), 0}, DOC_stat_mean, {0}, {0}},
    {"geometric_mean", "(n)->()", 1, 1, loop_stat, {F(tenreal_mean_g), 0},
     DOC_stat_geometric_mean, {0}, {0}},
    {"variance", "(n)->()", 1, 1, loop_stat, {F(tenreal_variance), 0}, DOC_stat_variance, {0},
     {0}},
    {"maxmin", "(n)->(),()", 1, 2, loop_maxmin, {0, 0}, DOC_stat_maxmin, {0}, {0}},
};

/* ---- text ---- */

static PyObject *bridge_unavailable(void) {
    PyErr_SetString(PyExc_RuntimeError,
                    "tenreal: the text library numtext could not be loaded "
                    "(libnumtext.so is looked for beside libtenreal.so)");
    return NULL;
}

/* _to_text(a): a C-contiguous longdouble array -> a unicode array of the
 * same shape holding the shortest round-trip texts. */
static PyObject *to_text(PyObject *self, PyObject *arg) {
    (void)self;
    PyArrayObject *a = (PyArrayObject *)PyArray_FROM_OTF(
        arg, NPY_LONGDOUBLE, NPY_ARRAY_C_CONTIGUOUS | NPY_ARRAY_ALIGNED);
    if (!a)
        return NULL;
    npy_intp n = PyArray_SIZE(a);
    char *texts = malloc((size_t)(n > 0 ? n : 1) * 32);
    if (!texts) {
        Py_DECREF(a);
        return PyErr_NoMemory();
    }
    const char *src = PyArray_BYTES(a);
    npy_intp itemsize = PyArray_ITEMSIZE(a);
    size_t longest = 1;
    for (npy_intp i = 0; i < n; i++) {
        if (tenreal_numtext_ldtoa((const Ext80 *)(src + i * itemsize), texts + i * 32) < 0) {
            free(texts);
            Py_DECREF(a);
            return bridge_unavailable();
        }
        size_t len = strlen(texts + i * 32);
        if (len > longest)
            longest = len;
    }
    PyArray_Descr *descr = PyArray_DescrNewFromType(NPY_UNICODE);
    if (!descr) {
        free(texts);
        Py_DECREF(a);
        return NULL;
    }
    descr->elsize = (int)(longest * 4);
    PyArrayObject *out = (PyArrayObject *)PyArray_NewFromDescr(
        &PyArray_Type, descr, PyArray_NDIM(a), PyArray_DIMS(a), NULL, NULL, 0, NULL);
    Py_DECREF(a);
    if (!out) {
        free(texts);
        return NULL;
    }
    Py_UCS4 *dst = (Py_UCS4 *)PyArray_BYTES(out);
    for (npy_intp i = 0; i < n; i++) {
        const char *t = texts + i * 32;
        size_t k = 0;
        for (; t[k]; k++)
            dst[i * longest + k] = (Py_UCS4)(unsigned char)t[k];
        for (; k < longest; k++)
            dst[i * longest + k] = 0;
    }
    free(texts);
    return (PyObject *)out;
}

static int is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/* Reads one whole text (NUL-terminated, white space allowed around the
 * number) into dst; 0 on success, 1 for bad text, -1 without the bridge. */
static int read_text(const char *text, char *dst) {
    char *end = NULL;
    int32_t r = tenreal_numtext_strtold(text, &end, (Ext80 *)dst);
    if (r < 0)
        return -1;
    /* overflow and underflow store the rounded value, as float() does */
    if (r != NUMTEXT_OK && r != NUMTEXT_OVERFLOW && r != NUMTEXT_UNDERFLOW)
        return 1;
    while (is_space(*end))
        end++;
    return *end != '\0';
}

static PyObject *bad_text(PyObject *text, npy_intp index, npy_intp n) {
    if (n == 1 && index == 0)
        PyErr_Format(PyExc_ValueError, "tenreal.from_text: not a number: %R", text);
    else
        PyErr_Format(PyExc_ValueError, "tenreal.from_text: not a number at index %zd: %R",
                     (Py_ssize_t)index, text);
    return NULL;
}

/* _from_text(a): a C-contiguous 'U' or 'S' array -> longdouble array of the
 * same shape. */
static PyObject *from_text(PyObject *self, PyObject *arg) {
    (void)self;
    if (!PyArray_Check(arg)) {
        PyErr_SetString(PyExc_TypeError, "expected a string array");
        return NULL;
    }
    int type = PyArray_TYPE((PyArrayObject *)arg);
    if (type != NPY_UNICODE && type != NPY_STRING) {
        PyErr_SetString(PyExc_TypeError, "tenreal.from_text: expected str or bytes texts");
        return NULL;
    }
    PyArrayObject *a = (PyArrayObject *)PyArray_FROM_OF(arg, NPY_ARRAY_C_CONTIGUOUS |
                                                                 NPY_ARRAY_ALIGNED);
    if (!a)
        return NULL;
    npy_intp n = PyArray_SIZE(a);
    npy_intp itemsize = PyArray_ITEMSIZE(a);
    npy_intp chars = type == NPY_UNICODE ? itemsize / 4 : itemsize;
    PyArrayObject *out = (PyArrayObject *)PyArray_ZEROS(PyArray_NDIM(a), PyArray_DIMS(a),
                                                        NPY_LONGDOUBLE, 0);
    char *text = malloc((size_t)chars + 1);
    if (!out || !text) {
        Py_XDECREF(out);
        Py_DECREF(a);
        free(text);
        return out ? PyErr_NoMemory() : NULL;
    }
    const char *src = PyArray_BYTES(a);
    char *dst = PyArray_BYTES(out);
    npy_intp outsize = PyArray_ITEMSIZE(out);
    for (npy_intp i = 0; i < n; i++) {
        /* the element's characters up to its first NUL (numpy's padding);
         * anything outside ASCII is no number */
        int ascii = 1;
        npy_intp k = 0;
        if (type == NPY_UNICODE) {
            const Py_UCS4 *u = (const Py_UCS4 *)(src + i * itemsize);
            for (; k < chars && u[k]; k++) {
                ascii &= u[k] < 128;
                text[k] = (char)u[k];
            }
        } else {
            const char *s = src + i * itemsize;
            for (; k < chars && s[k]; k++) {
                ascii &= (unsigned char)s[k] < 128;
                text[k] = s[k];
            }
        }
        text[k] = '\0';
        int r = ascii ? read_text(text, dst + i * outsize) : 1;
        if (r != 0) {
            PyObject *item = r > 0 ? PyArray_GETITEM(a, src + i * itemsize) : NULL;
            free(text);
            Py_DECREF(out);
            Py_DECREF(a);
            if (r < 0)
                return bridge_unavailable();
            if (!item)
                return NULL;
            bad_text(item, i, n);
            Py_DECREF(item);
            return NULL;
        }
    }
    free(text);
    Py_DECREF(a);
    return (PyObject *)out;
}

/* ---- control and status ---- */

static PyObject *get_cw(PyObject *self, PyObject *unused) {
    (void)self;
    (void)unused;
    return PyLong_FromUnsignedLong(tenreal_storecw());
}

static PyObject *set_cw(PyObject *self, PyObject *arg) {
    (void)self;
    unsigned long cw = PyLong_AsUnsignedLong(arg);
    if (cw == (unsigned long)-1 && PyErr_Occurred())
        return NULL;
    if (cw > 0xFFFF) {
        PyErr_SetString(PyExc_ValueError, "a control word has 16 bits");
        return NULL;
    }
    tenreal_loadcw((uint32_t)cw);
    Py_RETURN_NONE;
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
    {"_get_cw", get_cw, METH_NOARGS, "The x87 control word (waiting store)."},
    {"_set_cw", set_cw, METH_O, "Loads the x87 control word, then waits."},
    {"_get_status", get_status, METH_NOARGS, "The x87 status word."},
    {"_clear_status", clear_status, METH_NOARGS, "Clears the x87 exception flags."},
    {"_version", version, METH_NOARGS, "(library version word, numtext version word or -1)."},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "_tenreal", "numpy ufuncs over the tenreal library.", -1, methods,
    NULL, NULL, NULL, NULL,
};

static int add_ufuncs(PyObject *m) {
    for (size_t i = 0; i < sizeof ufuncs / sizeof ufuncs[0]; i++) {
        ufunc_entry *e = &ufuncs[i];
        char *types = types_gg_g;
        int nin = 2;
        switch (e->kind) {
        case G_G: e->funcs[0] = loop_g_g; types = types_g_g; nin = 1; break;
        case GG_G: e->funcs[0] = loop_gg_g; break;
        case LG_G: e->funcs[0] = loop_lg_g; types = types_lg_g; break;
        case LLG_G: e->funcs[0] = loop_llg_g; types = types_llg_g; nin = 3; break;
        case COPYSIGN: e->funcs[0] = loop_copysign; break;
        }
        e->datas[0] = &e->data;
        PyObject *u = PyUFunc_FromFuncAndData(e->funcs, e->datas, types, 1, nin, 1, e->identity,
                                              e->name, e->doc, 0);
        if (!u || PyModule_AddObject(m, e->name, u) < 0) {
            Py_XDECREF(u);
            return -1;
        }
    }
    for (size_t i = 0; i < sizeof gufuncs / sizeof gufuncs[0]; i++) {
        gufunc_entry *e = &gufuncs[i];
        e->funcs[0] = e->loop;
        e->datas[0] = &e->data;
        PyObject *u = PyUFunc_FromFuncAndDataAndSignature(e->funcs, e->datas, types_stat, 1,
                                                          e->nin, e->nout, PyUFunc_None, e->name,
                                                          e->doc, 0, e->signature);
        if (!u || PyModule_AddObject(m, e->name, u) < 0) {
            Py_XDECREF(u);
            return -1;
        }
    }
    return 0;
}

PyMODINIT_FUNC PyInit__tenreal(void) {
    import_array();
    import_umath();
    PyObject *m = PyModule_Create(&module);
    if (!m)
        return NULL;
    if (add_ufuncs(m) < 0) {
        Py_DECREF(m);
        return NULL;
    }
    return m;
}
