#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Where a package goes under an install prefix, for the interpreter that
runs this script, relative to the prefix (printed on one line).

    install_dir.py PREFIX

  - the prefix /usr on Debian: the folder Debian's packages use for every
    Python 3 (lib/python3/dist-packages, the 'deb_system' scheme);
  - a prefix this interpreter searches (on Debian /usr/local, whose
    lib/python3.X/dist-packages is on sys.path; a virtual environment's own
    prefix): the folder it searches there;
  - any other prefix: the standard prefix layout lib/python3.X/site-packages,
    which a virtual environment made at that prefix searches, or PYTHONPATH
    names.
"""
import os
import site
import sys
import sysconfig


def install_dir(prefix):
    prefix = os.path.normpath(os.path.abspath(prefix))
    schemes = sysconfig.get_scheme_names()
    where = {"base": prefix, "platbase": prefix}
    if prefix == "/usr" and "deb_system" in schemes:
        return os.path.relpath(sysconfig.get_path("platlib", "deb_system", vars=where), prefix)
    searched = list(site.getsitepackages()) if hasattr(site, "getsitepackages") else []
    for folder in searched:
        rel = os.path.relpath(os.path.normpath(folder), prefix)
        # under this prefix, and not under another one inside it (/usr/local in /usr)
        if not rel.startswith("..") and rel.split(os.sep)[0] == "lib":
            return rel
    scheme = "posix_prefix" if "posix_prefix" in schemes else sysconfig.get_default_scheme()
    return os.path.relpath(sysconfig.get_path("platlib", scheme, vars=where), prefix)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    print(install_dir(sys.argv[1]))
