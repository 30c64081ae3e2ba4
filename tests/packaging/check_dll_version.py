#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_dll_version.py VERSION DLL...: each DLL has a version resource whose
fixed file and product versions are VERSION (a.b.c, build 0)."""

import struct
import sys

SIGNATURE = 0xFEEF04BD


def fixed_versions(data):
    at = data.find(struct.pack("<I", SIGNATURE))
    if at < 0:
        return None
    _, _, file_ms, file_ls, prod_ms, prod_ls = struct.unpack_from("<IIIIII", data, at)
    split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return split(file_ms, file_ls), split(prod_ms, prod_ls)


def main():
    want = tuple(int(p) for p in sys.argv[1].split(".")) + (0,)
    failed = False
    for dll in sys.argv[2:]:
        with open(dll, "rb") as f:
            found = fixed_versions(f.read())
        if found != (want, want):
            print(f"{dll}: version resource {found}, expected {want}")
            failed = True
        else:
            print(f"{dll}: file version {'.'.join(map(str, want))}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
