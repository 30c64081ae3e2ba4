#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""msvc_implib.py DEF OUTPUT CLANG LLD_LINK [WORKDIR]

Makes the MSVC import library OUTPUT (tenreal.lib) of the DLL whose exports
DEF lists (tenreal.def: functions as _name@N = name@N, constants as
name DATA), with LLVM's tools alone: a stub DLL that defines every name is
compiled by clang in MSVC mode and linked by lld-link from an MSVC-style
definition file, and the import library lld-link writes beside it is kept.

In that definition file a function is listed by its full decorated name
(_name@N): lld-link then exports it under exactly that name, which is what
the real DLL exports, and callers compiled by MSVC or clang-cl import
__imp__name@N.  Constants are listed by their plain name with DATA.
"""

import pathlib
import re
import subprocess
import sys
import tempfile


def read_def(path):
    library, functions, data = None, [], []
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.split(";", 1)[0].strip()
        if m := re.match(r"LIBRARY\s+(\S+)", line):
            library = m.group(1)
        elif m := re.match(r"(_(\w+)@(\d+))\s*=", line):
            functions.append((m.group(1), m.group(2), int(m.group(3))))
        elif m := re.match(r"(\w+)\s+DATA$", line):
            data.append(m.group(1))
    if not library or not functions:
        raise SystemExit(f"{path}: no LIBRARY line or no functions")
    return library, functions, data


def main():
    def_file, output, clang, lld_link = sys.argv[1:5]
    library, functions, data = read_def(def_file)
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(sys.argv[5]) if len(sys.argv) > 5 else pathlib.Path(tmp)
        work.mkdir(parents=True, exist_ok=True)
        msvc_def = work / "msvc.def"
        msvc_def.write_text(f"LIBRARY {library}\nEXPORTS\n"
                            + "".join(f"    {decorated}\n" for decorated, _, _ in functions)
                            + "".join(f"    {name} DATA\n" for name in data))
        stub = work / "stub.c"
        lines = []
        for _, name, size in functions:
            params = ", ".join(f"int a{i}" for i in range(size // 4)) or "void"
            lines.append(f"void __stdcall {name}({params}) {{}}")
        lines += [f"const char {name}[16] = {{0}};" for name in data]
        stub.write_text("\n".join(lines) + "\n")
        obj = work / "stub.obj"
        subprocess.run([clang, "--target=i686-pc-windows-msvc", "-ffreestanding", "-w", "-c", str(stub),
                        "-o", str(obj)], check=True)
        subprocess.run([lld_link, "/nologo", "/dll", "/noentry", "/nodefaultlib", "/machine:x86",
                        f"/def:{msvc_def}", f"/out:{work / library}", f"/implib:{output}", str(obj)],
                       check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
