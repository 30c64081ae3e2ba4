#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the docstrings of the Python package (ufunc_docs.h) from the C
headers: what each function computes, its domain, its flags and its accuracy
are the header comment of the library function it calls, word for word, so
each figure is stated once.  What is said here is only the mapping: the
Python names of the arguments, how the call differs from numpy's function
of the same name, and the package's floating-point state.

    gen_docs.py --header tenreal.h [--cr-header tenreal_cr.h] --list ufunc_list.h
                (--output ufunc_docs.h | --check)

--check writes nothing: it fails when a function named here or in the list
has no comment in its header, or when the list and the notes below disagree
(the build itself only warns, and documents such a ufunc without it).
"""
import argparse
import re
import sys

# name: (argument names, what it is, how it differs from numpy's, functions
# whose comments follow the called one's)
NOTES = {
    "sin": ("x", "Sine, element-wise.",
            "np.sin on longdouble reduces large arguments with the exact pi: results "
            "differ from these for large |x|.", ()),
    "cos": ("x", "Cosine, element-wise.", "As for sin: np.cos reduces with the exact pi.", ()),
    "tan": ("x", "Tangent, element-wise.", "As for sin: np.tan reduces with the exact pi.", ()),
    "sincos": ("x", "Sine and cosine at once: two outputs (sin(x), cos(x)).", "", ()),
    "arcsin": ("x", "Inverse sine, element-wise.", "", ()),
    "arccos": ("x", "Inverse cosine, element-wise.", "", ()),
    "arctan": ("x", "Inverse tangent, element-wise.", "", ()),
    "arctan2": ("y, x", "Angle of the point (x, y), the ordinate first, as np.arctan2 "
                "(numpy's first line names y x1 and x x2).", "", ()),
    "sinh": ("x", "Hyperbolic sine, element-wise.",
             "np.sinh gives the infinity for an infinite x; this gives NaN with invalid.", ()),
    "cosh": ("x", "Hyperbolic cosine, element-wise.",
             "np.cosh gives +infinity for an infinite x; this gives NaN with invalid.", ()),
    "tanh": ("x", "Hyperbolic tangent, element-wise.",
             "np.tanh gives +-1 beyond the overflow bound; this gives NaN.", ()),
    "arcsinh": ("x", "Inverse hyperbolic sine, element-wise.", "", ()),
    "arccosh": ("x", "Inverse hyperbolic cosine, element-wise.", "", ()),
    "arctanh": ("x", "Inverse hyperbolic tangent, element-wise.", "", ()),
    "exp": ("x", "e**x, element-wise.",
            "np.exp gives +infinity and 0 for infinite x; this gives NaN with invalid.", ()),
    "exp2": ("x", "2**x, element-wise.", "As for exp at the infinities.", ()),
    "pow10": ("x", "10**x, element-wise.", "", ()),
    "log": ("x", "Natural logarithm, element-wise.", "", ()),
    "log2": ("x", "Base-2 logarithm, element-wise.", "", ()),
    "log10": ("x", "Common logarithm, element-wise.", "", ()),
    "logxy": ("x, y", "Logarithm of y to the base x, the base first (numpy's first line "
              "names x x1 and y x2).", "", ()),
    "power": ("x, y", "x**y, element-wise (numpy's first line names x x1 and y x2).",
              "np.power follows C99's pow: power(0, 0) is 1, power(0, -1) infinity, and "
              "infinite arguments have values; here they are as below.", ()),
    "sqrt": ("x", "Square root, element-wise.", "", ()),
    "cbrt": ("x", "Cube root, element-wise.",
             "np.cbrt gives the negative cube root of a negative x; this gives NaN with "
             "invalid.", ()),
    "hypot": ("x, y", "sqrt(x*x + y*y), element-wise (numpy's first line names x x1 and y "
              "x2); identity 0, so hypot.reduce works.",
              "np.hypot gives +infinity when one argument is infinite; this gives NaN with "
              "invalid when the other is non-zero.", ()),
    "floor": ("x", "The largest integer not above x, element-wise.", "", ()),
    "ceil": ("x", "The smallest integer not below x, element-wise.", "", ()),
    "trunc": ("x", "x rounded toward zero: tenreal_floor for x with the sign bit clear, "
              "tenreal_ceil for x with it set (-0 and NaNs with the sign bit set go to "
              "tenreal_ceil).", "", ("tenreal_ceil",)),
    "modf": ("x", "Fractional and integral parts: two outputs (x - trunc(x), trunc(x)), in "
             "np.modf's order (the library function stores the integral part first).", "", ()),
    "frexp": ("x", "Significand and exponent: two outputs (significand, int32 exponent) "
              "with x = significand * 2**exponent.",
              "np.frexp's significand lies in [0.5, 1); this one, the library's, in [1, 2), so "
              "its exponent is one less.", ()),
    "ldexp": ("x, n", "x * 2**n with an integer n (int64, used as the library's 32-bit "
              "integer: values outside that range give the default NaN with no flag; numpy's "
              "first line names x x1 and n x2).", "", ()),
    "fmod": ("x, y", "Remainder of x / y with the quotient truncated, the sign of x, as "
             "np.fmod (numpy's first line names x x1 and y x2).", "", ()),
    "remainder": ("x, y", "IEEE remainder x - n y, n the quotient rounded to nearest (ties "
                  "to even), as math.remainder (numpy's first line names x x1 and y x2).",
                  "Not np.remainder, whose result takes the sign of y (Python's %).", ()),
    "nextafter": ("x, y", "The representable neighbour of x in the direction of y (numpy's "
                  "first line names x x1 and y x2).",
                  "np.nextafter raises overflow on reaching an infinity; this raises "
                  "nothing there.", ()),
    "copysign": ("x, y", "The magnitude of x with the sign of y, as np.copysign (numpy's "
                 "first line names x x1 and y x2; the library function takes the sign "
                 "source first).", "", ()),
    "factorial": ("x", "x!, x reduced to its integer magnitude first, as the library does.",
                  "", ()),
    "gamma": ("x", "The gamma function, element-wise.", "", ()),
    "jn": ("n, x", "Bessel function of the first kind of integer order n (numpy's first "
           "line names n x1 and x x2).", "", ()),
    "yn": ("n, x", "Bessel function of the second kind of integer order n (numpy's first "
           "line names n x1 and x x2).", "", ()),
    "ndtr": ("z", "Standard normal lower tail P(Z <= z): the quantity scipy.special.ndtr "
             "computes (its accuracy is the library's, below).", "", ()),
    "ndtrc": ("z", "Standard normal upper tail P(Z > z).", "", ()),
    "stdtr": ("df, t", "Student's t lower tail P(T <= t), the order of arguments of "
              "scipy.special.stdtr (numpy's first line names df x1 and t x2).", "", ()),
    "stdtrc": ("df, t", "Student's t upper tail P(T > t) (numpy's first line names df x1 "
               "and t x2).", "", ()),
    "chdtr": ("df, x", "Chi-square lower tail P(X <= x), the order of arguments of "
              "scipy.special.chdtr (numpy's first line names df x1 and x x2).", "", ()),
    "chdtrc": ("df, x", "Chi-square upper tail P(X > x), as scipy.special.chdtrc (numpy's "
               "first line names df x1 and x x2).", "", ()),
    "fdtr": ("dfn, dfd, f", "F distribution lower tail P(F <= f), the order of arguments of "
             "scipy.special.fdtr (numpy's first line names dfn x1, dfd x2, f x3).", "", ()),
    "fdtrc": ("dfn, dfd, f", "F distribution upper tail P(F > f), as scipy.special.fdtrc "
              "(numpy's first line names dfn x1, dfd x2, f x3).", "", ()),
}

ORDER_NOTE = (
    "Integer arguments (orders, degrees of freedom): any integer dtype, or floats holding "
    "integers (numpy casts them to the loop's type: int64, uint64 or longdouble); a value "
    "that is no integer raises ValueError; integers outside the 32-bit range of the "
    "library's argument give the default NaN with no flag.")

LAYER_NOTE = (
    "In this package the caller's control word is that of the current context: the "
    "rounding and precision that tenreal.rounding() and tenreal.precision() set (to nearest "
    "with 64 bits outside them), every exception masked while the loop runs.  Invalid, "
    "divide, overflow and underflow reach np.errstate (the default warns); "
    "tenreal.raised() shows every flag the calls in a block raised, denormal operand and "
    "inexact included.")

# The Python-level functions: (C functions whose comments they carry, text).
STATS = {
    "sum": (("tenreal_sum",), "Sum in index order (tenreal_sum)."),
    "sum_square": (("tenreal_sum_square", "tenreal_sum"),
                   "Sum of the squares in index order (tenreal_sum_square)."),
    "sum_mul": (("tenreal_sum_mul", "tenreal_sum"),
                "Dot product a0*b0 + a1*b1 + ... in index order (tenreal_sum_mul)."),
    "mean": (("tenreal_mean_a", "tenreal_sum"),
             "Arithmetic mean: the sum in index order divided by the count (tenreal_mean_a)."),
    "geometric_mean": (("tenreal_mean_g", "tenreal_sum"), "Geometric mean (tenreal_mean_g)."),
    "variance": (("tenreal_variance", "tenreal_sum"),
                 "Population variance, divisor count - ddof (tenreal_variance for ddof 0)."),
    "maxmin": (("tenreal_maxmin", "tenreal_sum"),
               "Largest and smallest element: two results (tenreal_maxmin)."),
}
TEXT = {
    "to_text": (("tenreal_numtext_ldtoa",), ""),
    "from_text": (("tenreal_numtext_strtold",), ""),
}


def c_string(text):
    """text as a C string literal, one source line per text line."""
    lines = text.split("\n")
    out = []
    for k, line in enumerate(lines):
        esc = line.replace("\\", "\\\\").replace('"', '\\"')
        out.append('"' + esc + ("\\n" if k < len(lines) - 1 else "") + '"')
    return " \\\n    ".join(out)


def wrap(text, width=76):
    words, lines, line = text.split(), [], ""
    for w in words:
        if line and len(line) + 1 + len(w) > width:
            lines.append(line)
            line = w
        else:
            line = f"{line} {w}" if line else w
    if line:
        lines.append(line)
    return "\n".join(lines)


class Header:
    """The comments of one C header, found by the declarations they precede."""

    DECL = re.compile(r"\bTENREAL(?:_CR)?_CALL\s+(\w+)\s*\(")
    SECTION = re.compile(r"^/\* -{4} .* -{4} \*/$|^/\* -{20,}$")

    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8") as f:
            self.lines = f.read().split("\n")
        self.decls = {}
        for i, line in enumerate(self.lines):
            m = self.DECL.search(line)
            if m and "TENREAL" in line and m.group(1) not in self.decls:
                self.decls[m.group(1)] = i

    def _comment_ending_at(self, j):
        end = j
        while j >= 0 and "/*" not in self.lines[j]:
            j -= 1
        if j < 0:
            return None, None
        return j, self._clean(self.lines[j:end + 1])

    @staticmethod
    def _clean(lines):
        text = []
        for line in lines:
            s = line.strip()
            s = re.sub(r"^/\*+\s?", "", s)
            s = re.sub(r"\s*\*+/$", "", s)
            s = re.sub(r"^\*\s?", "", s)
            if re.fullmatch(r"-{10,}", s):
                continue
            text.append(s)
        while text and not text[0]:
            text.pop(0)
        while text and not text[-1]:
            text.pop()
        return "\n".join(text)

    def comment(self, name):
        """The comment above the declaration of name, or above the run of
        declarations it belongs to; None when there is none."""
        if name not in self.decls:
            return None
        j = self.decls[name] - 1
        while j >= 0:
            s = self.lines[j].strip()
            if s.endswith("*/"):
                # with the comments stacked directly above it (a group's)
                start, text = self._comment_ending_at(j)
                while start > 0 and self.lines[start - 1].strip().endswith("*/"):
                    start, above = self._comment_ending_at(start - 1)
                    text = above + "\n\n" + text
                return text
            if not s or s.startswith("#"):
                return None
            j -= 1
        return None

    def section(self, name):
        """The introduction of the section name is declared in, when it has
        one apart from the function's own comment."""
        i = self.decls[name]
        own_start = None
        j = i - 1
        while j >= 0 and not self.lines[j].strip().endswith("*/"):
            j -= 1
        if j >= 0:
            own_start = self._comment_ending_at(j)[0]
        k = i
        while k >= 0 and not self.SECTION.match(self.lines[k].strip()):
            k -= 1
        if k < 0:
            return None
        m = k + 1
        if self.lines[k].strip().startswith("/* ----") and self.lines[k].strip().endswith("*/"):
            while m < i and not self.lines[m].strip():
                m += 1
            if m >= i or not self.lines[m].strip().startswith("/*") or m == own_start:
                return None
            e = m
            while not self.lines[e].strip().endswith("*/"):
                e += 1
            # an introduction stands apart: a blank line follows it
            if e + 1 < len(self.lines) and self.lines[e + 1].strip():
                return None
            return self._clean(self.lines[m:e + 1])
        # a banner: the text inside it
        e = k
        while not self.lines[e].strip().endswith("*/"):
            e += 1
        if k == own_start:
            return None
        return self._clean(self.lines[k:e + 1])


def read_list(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"UFUNC\((\w+),\s*(\w+),\s*(\w+),", line)
            if m:
                rows.append(m.groups())
    return rows


def cr_names(header):
    names = []
    text = "\n".join(header.lines)
    for macro in ("TENREAL_CR_UNARY", "TENREAL_CR_BINARY"):
        m = re.search(r"#define\s+" + macro + r"\(X\)((?:[^\n]*\\\n)*[^\n]*)", text)
        if m:
            names += re.findall(r"X\((\w+)\)", m.group(1))
    return names


def indent(text):
    return "\n".join(("    " + line) if line else "" for line in text.split("\n"))


def contract(header, functions, problems):
    parts = []
    seen = set()
    for fn in functions:
        c = header.comment(fn)
        if c is None:
            problems.append(f"{header.path}: no comment above {fn}")
            continue
        if c not in seen:
            parts.append(c)
            seen.add(c)
        s = header.section(fn)
        if s and s not in seen:
            parts.append(s)
            seen.add(s)
    return "\n\n".join(indent(p) for p in parts)


def ufunc_doc(name, fn, kind, header, problems):
    args, what, numpy_note, also = NOTES[name]
    text = [f"{name}({args})", "", wrap(what)]
    text += ["", f"Calls {fn} for each element" + (" (and tenreal_ceil, see above)." if name == "trunc" else ".")]
    if numpy_note:
        text += ["", wrap(numpy_note)]
    if kind in ("ORDER_G", "ORDERS_G"):
        text += ["", wrap(ORDER_NOTE)]
    text += ["", f"The library's contract ({header.path.split('/')[-1]}):", "",
             contract(header, (fn,) + tuple(also), problems), "", wrap(LAYER_NOTE)]
    return "\n".join(text)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--header", required=True)
    p.add_argument("--cr-header")
    p.add_argument("--list", required=True)
    g = p.add_mutually_exclusive_group(required=True)
    g.add_argument("--output")
    g.add_argument("--check", action="store_true")
    args = p.parse_args()

    header = Header(args.header)
    rows = read_list(args.list)
    problems = []
    listed = {r[0] for r in rows}
    for name in sorted(listed - set(NOTES)):
        problems.append(f"{args.list}: {name} has no notes in gen_docs.py")
    for name in sorted(set(NOTES) - listed):
        problems.append(f"gen_docs.py: notes for {name}, which the list does not have")

    out = ["// SPDX-License-Identifier: MIT",
           "/* Generated by python/gen_docs.py from the C headers: do not edit. */"]
    for name, kind, fn in rows:
        doc = ufunc_doc(name, fn, kind, header, problems) if name in NOTES else \
            f"{name}: calls {fn} for each element."
        out.append(f"#define DOC_{name} \\\n    {c_string(doc)}")
    for name, (fns, what) in STATS.items():
        body = contract(header, fns, problems)
        out.append(f"#define DOC_stat_{name} \\\n    {c_string(wrap(what) + chr(10) + chr(10) + 'The library contract (tenreal.h):' + chr(10) + chr(10) + body)}")
    for name, (fns, _) in TEXT.items():
        body = contract(header, fns, problems)
        out.append(f"#define DOC_text_{name} \\\n    {c_string('The bridge (tenreal.h):' + chr(10) + chr(10) + body)}")
    if args.cr_header:
        cr = Header(args.cr_header)
        names = cr_names(cr)
        if not names:
            problems.append(f"{args.cr_header}: no TENREAL_CR_UNARY / TENREAL_CR_BINARY list")
        # sincos, the one function outside the lists, where the header has it
        with open(args.cr_header, encoding="utf-8") as f:
            extra = ["sincos"] if re.search(r"\btenreal_cr_sincos\s*\(", f.read()) else []
        for name in names + extra:
            fn = f"tenreal_cr_{name}"
            args_text = "x" if name == "sincos" or name not in cr_binary(cr) else "x, y"
            body = contract(cr, (fn,), problems)
            text = "\n".join([
                f"{name}({args_text})", "",
                wrap(f"Correctly rounded {name} (calls {fn} for each element: the exact value "
                     "rounded once under the context's word; two outputs for sincos)."),
                "", f"The library's contract ({args.cr_header.split('/')[-1]}):", "", body, "",
                wrap(LAYER_NOTE)])
            out.append(f"#define DOC_cr_{name} \\\n    {c_string(text)}")

    for msg in problems:
        print(f"gen_docs.py: {msg}", file=sys.stderr)
    if args.check and problems:
        return 1
    text = "\n".join(out) + "\n"
    if args.check:
        print(f"gen_docs.py: {len(rows)} ufuncs and {len(STATS) + len(TEXT)} functions "
              "documented from the headers")
        return 0
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


def cr_binary(header):
    text = "\n".join(header.lines)
    m = re.search(r"#define\s+TENREAL_CR_BINARY\(X\)((?:[^\n]*\\\n)*[^\n]*)", text)
    return set(re.findall(r"X\((\w+)\)", m.group(1))) if m else set()


if __name__ == "__main__":
    sys.exit(main())
