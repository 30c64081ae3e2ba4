#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The export definitions of tenreal.dll and tenreal_cr.dll, derived from
their public headers.

Every function that tenreal.h declares with TENREAL_API (tenreal_cr.h: with
TENREAL_CR_API) is exported from the 32-bit Windows library as _name@N, N
being the byte count of its arguments on the stack (4 for an address or a
32-bit integer, 8 for a 64-bit integer or a double); every such object (the
constants) is exported as data under its plain name.  Nothing else is
exported.

    scripts/gen-def.py            rewrite tenreal/tenreal.def from the header
    scripts/gen-def.py --check    fail if tenreal/tenreal.def is not up to date
    scripts/gen-def.py --library tenreal_cr [--check]
                                  the same for tenreal_cr/tenreal_cr.def

The linker resolves each entry against the compiler's own decoration of the
stdcall function (name@N), so a byte count that disagrees with the compiler
fails the link of tenreal.dll.
"""

import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HEADER = ROOT / "tenreal" / "tenreal.h"
DEF_FILE = ROOT / "tenreal" / "tenreal.def"

# Each library: its header, its definition file and the export marker of
# its header.
LIBRARIES = {
    "tenreal": (HEADER, DEF_FILE, "TENREAL_API"),
    "tenreal_cr": (ROOT / "tenreal_cr" / "tenreal_cr.h", ROOT / "tenreal_cr" / "tenreal_cr.def", "TENREAL_CR_API"),
}


def api_of(header):
    """The export marker of a header, by its file name (TENREAL_API unless
    the header is one of LIBRARIES' other headers)."""
    for lib_header, _, api in LIBRARIES.values():
        if pathlib.Path(header).name == lib_header.name:
            return api
    return "TENREAL_API"

# Stack bytes of an argument of each scalar type on 32-bit x86.
_WORD = 4
_SCALAR_BYTES = {
    "char": _WORD, "signed char": _WORD, "unsigned char": _WORD,
    "short": _WORD, "unsigned short": _WORD, "int": _WORD, "signed": _WORD,
    "unsigned": _WORD, "signed int": _WORD, "unsigned int": _WORD,
    "long": _WORD, "unsigned long": _WORD, "bool": _WORD, "_Bool": _WORD,
    "float": _WORD, "int8_t": _WORD, "uint8_t": _WORD, "int16_t": _WORD,
    "uint16_t": _WORD, "int32_t": _WORD, "uint32_t": _WORD, "size_t": _WORD,
    "ptrdiff_t": _WORD, "intptr_t": _WORD, "uintptr_t": _WORD,
    "long long": 8, "unsigned long long": 8, "int64_t": 8, "uint64_t": 8,
    "double": 8,
}
_QUALIFIERS = {"const", "volatile", "register", "struct", "enum"}
_TYPE_WORDS = {"char", "short", "int", "long", "signed", "unsigned", "float", "double"}


class HeaderError(Exception):
    pass


def _strip(text):
    """The header without comments and preprocessor lines."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    text = re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", " ", text, flags=re.M)
    return text


def _split_top(text, sep=","):
    parts, depth, cur = [], 0, []
    for ch in text:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return [p.strip() for p in parts]


def _typedefs(statements):
    """Names the header typedefs: 'pointer', 'struct' or the aliased type."""
    found = {}
    for s in statements:
        s = re.sub(r"\{.*\}", " ", s, flags=re.S).strip()
        if not s.startswith("typedef "):
            continue
        m = re.search(r"\(\s*(?:\w+\s+)*\*\s*(\w+)\s*\)\s*\(", s)
        if m:
            found[m.group(1)] = "pointer"
            continue
        words = s[len("typedef "):].split()
        name = words[-1]
        if "*" in s:
            found[name] = "pointer"
        elif words[0] in ("struct", "union"):
            found[name] = "struct"
        else:
            found[name] = " ".join(w for w in words[:-1] if w not in _QUALIFIERS)
    return found


def _argument_bytes(param, typedefs, where):
    if "*" in param or "[" in param:
        return _WORD
    words = [w for w in param.split() if w not in _QUALIFIERS]
    if len(words) > 1 and words[-1] not in _TYPE_WORDS and words[-1] not in _SCALAR_BYTES:
        words = words[:-1]  # the parameter's name
    ctype = " ".join(words)
    seen = set()
    while ctype in typedefs and ctype not in seen:
        seen.add(ctype)
        ctype = typedefs[ctype]
    if ctype == "pointer":
        return _WORD
    if ctype in _SCALAR_BYTES:
        return _SCALAR_BYTES[ctype]
    raise HeaderError(f"{where}: no stack size known for argument '{param}'")


def exported(header_text, api="TENREAL_API"):
    """(functions, constants) declared with the export marker api, in header
    order: functions as (name, argument bytes), constants as names."""
    statements = _strip(header_text).split(";")
    typedefs = _typedefs(statements)
    functions, constants = [], []
    marker = re.compile(r"\b" + api + r"\b")
    for s in statements:
        found = marker.search(s)
        if not found:
            continue
        decl = " ".join(s[found.start():].split())
        if "(" not in decl:
            m = re.fullmatch(api + r"\s+extern\s+[\w\s]+?\b(\w+)", decl)
            if not m:
                raise HeaderError(f"unrecognised data declaration: {decl}")
            constants.append(m.group(1))
            continue
        m = re.fullmatch(api + r"\s+(.+?)\bTENREAL_CALL\s+(\w+)\s*\((.*)\)", decl)
        if not m:
            raise HeaderError(f"function declared without TENREAL_CALL: {decl}")
        name, params = m.group(2), _split_top(m.group(3))
        if params in ([""], ["void"]):
            params = []
        functions.append((name, sum(_argument_bytes(p, typedefs, name) for p in params)))
    names = [n for n, _ in functions] + constants
    dupes = sorted({n for n in names if names.count(n) > 1})
    if dupes:
        raise HeaderError(f"declared twice: {', '.join(dupes)}")
    return functions, constants


def render(functions, constants, library="tenreal"):
    lines = [
        "; SPDX-License-Identifier: MIT",
        f"; The exported names of {library}.dll: every function as _name@N (stdcall,",
        "; N argument bytes), every constant as data under its plain name.",
        f"; Generated from {library}.h by scripts/gen-def.py; do not edit by hand.",
        f"LIBRARY {library}.dll",
        "EXPORTS",
    ]
    lines += [f"    _{n}@{b} = {n}@{b}" for n, b in functions]
    lines += [f"    {n} DATA" for n in constants]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="only check that the file is current")
    ap.add_argument("--library", choices=sorted(LIBRARIES), default="tenreal")
    ap.add_argument("--header", type=pathlib.Path)
    ap.add_argument("--def-file", type=pathlib.Path)
    args = ap.parse_args()
    header, def_file, api = LIBRARIES[args.library]
    args.header = args.header or header
    args.def_file = args.def_file or def_file
    try:
        text = render(*exported(args.header.read_text(), api), library=args.library)
    except HeaderError as e:
        print(f"gen-def: {e}", file=sys.stderr)
        return 2
    if args.check:
        have = args.def_file.read_text() if args.def_file.exists() else ""
        if have != text:
            print(f"{args.def_file} is out of date with {args.header.name}; "
                  "run scripts/gen-def.py", file=sys.stderr)
            return 1
        exports = sum(1 for line in text.splitlines() if line.startswith("    "))
        print(f"{args.def_file.name}: current ({exports} exports)")
        return 0
    args.def_file.write_text(text)
    print(f"wrote {args.def_file}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
