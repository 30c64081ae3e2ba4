# SPDX-License-Identifier: MIT
"""The command line shared by the table generators of the logarithm, root
and power kernels: write the generated headers, or with --check fail when
one differs from what the script would write."""

import argparse
import pathlib
import sys


def run(doc, outputs):
    """doc: the script's docstring; outputs: a function returning
    {path: text} (called once)."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="fail if a header is not up to date")
    args = ap.parse_args()
    status = 0
    for out, text in outputs().items():
        out = pathlib.Path(out)
        if args.check:
            if not out.exists() or out.read_text() != text:
                print(f"{out} is not up to date: run {pathlib.Path(sys.argv[0]).name}", file=sys.stderr)
                status = 1
        else:
            out.parent.mkdir(parents=True, exist_ok=True)
            out.write_text(text)
    return status
