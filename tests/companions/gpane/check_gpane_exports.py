#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_gpane_exports.py LIBRARY

The drawing pane exports its four functions and nothing else: on Windows as
the stdcall names _StartWindowEx@24, _gpn_MoveTo@8, _gpn_LineTo@8 and
_gpn_ChangePen@4, pointing into code; elsewhere as the plain names in the
dynamic symbol table.
"""

import importlib.util
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]
FUNCTIONS = {"StartWindowEx": 24, "gpn_MoveTo": 8, "gpn_LineTo": 8, "gpn_ChangePen": 4}


def pe_exports(path):
    module_source = importlib.util.spec_from_file_location(
        "check_dll_exports", ROOT / "tests" / "exports" / "check_dll_exports.py")
    module = importlib.util.module_from_spec(module_source)
    module_source.loader.exec_module(module)
    pe = module.Pe(path.read_bytes())
    table, (lo, hi) = pe.exports()
    problems = []
    for name, rva in table.items():
        if lo <= rva < hi:
            problems.append(f"{name} is a forwarder")
        elif not pe.section_of(rva)[4] & module.IMAGE_SCN_MEM_EXECUTE:
            problems.append(f"{name} does not point into code")
    return set(table), problems


def elf_exports(path):
    out = subprocess.run(["nm", "-D", "--defined-only", str(path)], check=True,
                         capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] not in ("_edata", "_end", "__bss_start"):
            names.add(parts[2])
    return names, []


def main():
    lib = pathlib.Path(sys.argv[1])
    if lib.read_bytes()[:2] == b"MZ":
        want = {f"_{n}@{b}" for n, b in FUNCTIONS.items()}
        have, problems = pe_exports(lib)
    else:
        want = set(FUNCTIONS)
        have, problems = elf_exports(lib)
        # instrumentation of the sanitizer build is not ours
        have = {n for n in have if not n.startswith(("__asan", "__ubsan", "__sanitizer", "__lsan"))}
    problems += [f"missing export {n}" for n in sorted(want - have)]
    problems += [f"unexpected export {n}" for n in sorted(have - want)]
    if problems:
        print(f"{lib.name}:\n" + "\n".join("  " + p for p in problems))
        return 1
    print(f"{lib.name}: exports {', '.join(sorted(have))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
