#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_dll_exports.py DLL HEADER [MARKER]

Reads the export directory of the 32-bit Windows library DLL from its PE
headers and checks it against the public header (tenreal.h, tenreal_cr.h;
MARKER, the header's export macro, defaults to the one gen-def.py knows for
that header): every declared function is
exported as _name@N with N its argument bytes, every declared constant as
data under its plain name, and nothing else.  Functions must point into code,
constants into data that is not executable; no export may be a forwarder.
The DLL imports from system DLLs only: the compiler's runtime is linked in.
"""

import importlib.util
import pathlib
import re
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]

IMAGE_SCN_MEM_EXECUTE = 0x20000000
IMAGE_SCN_MEM_WRITE = 0x80000000


def load_generator():
    module_source = importlib.util.spec_from_file_location("gen_def", ROOT / "scripts" / "gen-def.py")
    module = importlib.util.module_from_spec(module_source)
    module_source.loader.exec_module(module)
    return module


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ image")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        machine, nsections, _, _, _, opt_size, self.characteristics = struct.unpack_from("<HHIIIHH", data, pe + 4)
        if machine != 0x14C:
            raise ValueError(f"machine 0x{machine:X} is not i386")
        opt = pe + 24
        if struct.unpack_from("<H", data, opt)[0] != 0x10B:
            raise ValueError("not a PE32 image")
        ndirs = struct.unpack_from("<I", data, opt + 92)[0]
        self.dirs = [struct.unpack_from("<II", data, opt + 96 + 8 * i) for i in range(ndirs)]
        self.sections = []
        for i in range(nsections):
            s = opt + opt_size + 40 * i
            name = data[s:s + 8].rstrip(b"\0").decode()
            vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", data, s + 8)
            flags = struct.unpack_from("<I", data, s + 36)[0]
            self.sections.append((name, va, max(vsize, rawsize), rawptr, flags))

    def section_of(self, rva):
        for sec in self.sections:
            if sec[1] <= rva < sec[1] + sec[2]:
                return sec
        raise ValueError(f"RVA 0x{rva:X} lies in no section")

    def offset(self, rva):
        _, va, _, rawptr, _ = self.section_of(rva)
        return rawptr + rva - va

    def cstring(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def exports(self):
        """{name: rva} of the export directory, and the directory's range."""
        rva, size = self.dirs[0]
        if not rva:
            return {}, (0, 0)
        d = self.offset(rva)
        (_, _, _, _, _, _, nfuncs, nnames, funcs, names, ordinals) = struct.unpack_from("<IIHHIIIIIII", self.data, d)
        table = {}
        for i in range(nnames):
            name = self.cstring(struct.unpack_from("<I", self.data, self.offset(names) + 4 * i)[0])
            ordinal = struct.unpack_from("<H", self.data, self.offset(ordinals) + 2 * i)[0]
            if ordinal >= nfuncs:
                raise ValueError(f"{name}: ordinal index {ordinal} outside the address table")
            table[name] = struct.unpack_from("<I", self.data, self.offset(funcs) + 4 * ordinal)[0]
        return table, (rva, rva + size)

    def imported_dlls(self):
        rva, _ = self.dirs[1]
        names, at = [], self.offset(rva) if rva else None
        while at is not None:
            name_rva = struct.unpack_from("<IIIII", self.data, at)[3]
            if not name_rva:
                break
            names.append(self.cstring(name_rva))
            at += 20
        return names


def main():
    dll, header = map(pathlib.Path, sys.argv[1:3])
    generator = load_generator()
    marker = sys.argv[3] if len(sys.argv) > 3 else generator.api_of(header)
    functions, constants = generator.exported(header.read_text(), marker)
    want_code = {f"_{name}@{n}" for name, n in functions}
    want_data = set(constants)

    pe = Pe(dll.read_bytes())
    problems = []
    if not pe.characteristics & 0x2000:
        problems.append("image is not a DLL")
    table, (dir_lo, dir_hi) = pe.exports()
    have = set(table)
    for name in sorted(want_code | want_data - have):
        if name not in have:
            problems.append(f"missing export {name}")
    for name in sorted(have - want_code - want_data):
        problems.append(f"unexpected export {name}")
    for name in sorted(have & (want_code | want_data)):
        rva = table[name]
        if dir_lo <= rva < dir_hi:
            problems.append(f"{name} is a forwarder")
            continue
        sec_name, _, _, _, flags = pe.section_of(rva)
        executable = bool(flags & IMAGE_SCN_MEM_EXECUTE)
        if name in want_code and not executable:
            problems.append(f"{name} points into {sec_name}, which is not code")
        if name in want_data and (executable or flags & IMAGE_SCN_MEM_WRITE):
            problems.append(f"{name} points into {sec_name}, which is not read-only data")
    for name in pe.imported_dlls():
        if re.fullmatch(r"lib.*\.dll", name, flags=re.I):
            problems.append(f"imports {name}, a compiler runtime DLL that would have to sit beside it")
    if problems:
        print(f"{dll.name} differs from what {header.name} declares:")
        print("\n".join("  " + p for p in problems))
        return 1
    print(f"{dll.name}: {len(want_code)} functions and {len(want_data)} constants exported, as declared")
    return 0


if __name__ == "__main__":
    sys.exit(main())
