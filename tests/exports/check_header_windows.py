#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_header_windows.py ROOT WORKDIR CLANG [MINGW_GCC]

Compiles one caller that refers to every function and constant of
tenreal.h, tenreal_cr.h, numtext.h and gpane.h, with clang in MSVC mode
(--target=i686-pc-windows-msvc, as C and as C++) and, when given, with MinGW
GCC.  Both must
accept the headers without a warning, and each must import exactly the
names the DLLs export: tenreal's, tenreal_cr's and gpane's as their
definition files list them (_name@N, constants by plain name), numtext's
under their plain names.
"""

import pathlib
import re
import subprocess
import sys


def def_exports(def_file):
    """(functions as _name@N, constants) of a definition file."""
    functions, data = [], []
    for line in def_file.read_text().splitlines():
        if m := re.match(r"\s*(_\w+@\d+)\s*=", line):
            functions.append(m.group(1))
        elif m := re.match(r"\s*(\w+)\s+DATA\s*$", line):
            data.append(m.group(1))
    return functions, data


def main():
    root, work, clang = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
    mingw = sys.argv[4] if len(sys.argv) > 4 else None
    work.mkdir(parents=True, exist_ok=True)
    tenreal_f, tenreal_d = def_exports(root / "tenreal" / "tenreal.def")
    gpane_f, _ = def_exports(root / "companions" / "gpane" / "gpane.def")
    cr_f, _ = def_exports(root / "tenreal_cr" / "tenreal_cr.def")
    numtext_f = re.findall(r"^NUMTEXT_API [^(]*\b(\w+)\(", (root / "companions" / "numtext" / "numtext.h").read_text(), re.M)

    def plain(decorated):  # _name@N -> name
        return decorated[1:].split("@")[0]

    refs = [plain(f) for f in tenreal_f + gpane_f + cr_f] + numtext_f + tenreal_d
    caller = work / "caller.c"
    caller.write_text(
        '#include "tenreal.h"\n#include "tenreal_cr.h"\n#include "numtext.h"\n#include "gpane.h"\n'
        "void use(const void **out) {\n" + "".join(f"    *out++ = (const void *)&{r};\n" for r in refs) + "}\n")
    # An import names the symbol __imp_ + the caller's decoration; for the
    # DLL's export to be found, that decoration must be the export's name
    # (cdecl and data: the plain name with a leading underscore).
    want = sorted(["__imp_" + f for f in tenreal_f + gpane_f + cr_f] +
                  ["__imp__" + n for n in numtext_f + tenreal_d])
    includes = [f"-I{root / d}" for d in ("tenreal", "tenreal_cr", "companions/numtext", "companions/gpane")]
    # MSVC itself knows no GNU attributes: clang in MSVC mode is made to
    # ignore them, as MSVC would reject them.
    msvc = [clang, "--target=i686-pc-windows-msvc", "-ffreestanding", "-D__attribute__(x)="]
    compilers = {"clang (MSVC mode)": msvc + ["-std=c99"],
                 "clang (MSVC mode, C++)": msvc + ["-x", "c++", "-std=c++17"]}
    if mingw:
        compilers["MinGW GCC"] = [mingw, "-std=c99"]
    failed = False
    for label, cc in compilers.items():
        obj = work / (re.sub(r"\W+", "_", label) + ".obj")
        subprocess.run(cc + ["-Wall", "-Wextra", "-Werror", "-c", str(caller), "-o", str(obj)]
                       + includes, check=True)
        nm = subprocess.run(["nm", "--undefined-only", str(obj)], check=True, capture_output=True, text=True)
        have = sorted(line.split()[-1] for line in nm.stdout.splitlines() if line.strip())
        if have != want:
            failed = True
            print(f"{label}: imports differ from the exports (- expected, + found):")
            for name in sorted(set(want) - set(have)):
                print(f"  - {name}")
            for name in sorted(set(have) - set(want)):
                print(f"  + {name}")
        else:
            print(f"{label}: {len(have)} imports, named as exported")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
