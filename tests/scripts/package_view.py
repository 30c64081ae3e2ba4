#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""package_view.py PACKAGES.TXT SECTION VIEW: a root holding only the files a
fresh Debian machine has after scripts/setup.sh SECTION.

That is: the installed packages a minimal Debian root starts with (Essential
or Priority required, apt, and ca-certificates and git, which a newcomer
needs for the clone), the packages of SECTION of scripts/packages.txt ("run":
those above the [test] line; "test": all), and everything they depend on
(Depends and Pre-Depends, as apt-get install --no-install-recommends takes
them; of alternatives the first one installed here).  Each of their files is
hard-linked into VIEW (copied when VIEW is on another file system), but
for /etc, which is copied whole, with every alternative link pointing at a
choice that is in the view; the linker cache is made anew for the view.
Nothing in the view may be written to: its files are the system's own.  Packages of the list that
are not installed here are an error: the check would prove nothing.

Prints one line: the number of packages and of files in the view.
"""

import os
import re
import shutil
import subprocess
import sys

BASE = {"apt", "ca-certificates", "git"}


def installed():
    """name -> fields, for every installed package (arch-qualified names
    for foreign architectures, plain names for native and all)."""
    native = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                            check=True).stdout.strip()
    out = subprocess.run(
        ["dpkg-query", "-W", "-f",
         "${Package}\t${Architecture}\t${Status}\t${Essential}\t${Priority}\t${Depends}\t"
         "${Pre-Depends}\t${Provides}\n"],
        capture_output=True, text=True, check=True).stdout
    pkgs, provides = {}, {}
    for line in out.splitlines():
        name, arch, status, essential, priority, depends, predepends, prov = line.split("\t")
        if not status.endswith(" installed"):
            continue
        key = name if arch in (native, "all") else f"{name}:{arch}"
        pkgs[key] = {"name": name, "arch": arch, "essential": essential == "yes",
                     "priority": priority, "deps": ", ".join(d for d in (depends, predepends) if d)}
        for p in prov.split(","):
            p = re.sub(r"\s*\(.*\)", "", p).strip()
            if p:
                provides.setdefault(p, []).append(key)
    return pkgs, provides, native


def resolve(dep, pkgs, provides, arch, native):
    """The installed package that satisfies one alternative, or None."""
    dep = re.sub(r"\s*\(.*?\)|\s*\[.*?\]|\s*<.*?>", "", dep).strip()
    if ":" in dep:
        dep, qual = dep.split(":", 1)
        if qual not in ("any", "native"):
            arch = qual
    candidates = [dep if arch in (native, "all") else f"{dep}:{arch}", dep, f"{dep}:{arch}"]
    for c in candidates:
        if c in pkgs:
            return c
    for c in candidates:
        if c in provides:
            return provides[c][0]
    return None


def closure(roots, pkgs, provides, native):
    seen, todo = set(), list(roots)
    while todo:
        p = todo.pop()
        if p in seen:
            continue
        seen.add(p)
        for group in filter(None, (g.strip() for g in pkgs[p]["deps"].split(","))):
            arch = pkgs[p]["arch"]
            for alt in group.split("|"):
                hit = resolve(alt, pkgs, provides, arch, native)
                if hit:
                    todo.append(hit)
                    break
    return seen


def files_of(packages):
    listed = subprocess.run(["dpkg-query", "-L", *sorted(packages)], capture_output=True, text=True)
    if listed.returncode != 0:
        sys.exit(f"dpkg-query -L failed: {listed.stderr.strip()}")
    return [f for f in listed.stdout.splitlines() if f.startswith("/")]


def place(src, view, link):
    dst = view + src
    if os.path.lexists(dst):
        return False
    if os.path.islink(src):
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        os.symlink(os.readlink(src), dst)
    elif os.path.isdir(src):
        os.makedirs(dst, exist_ok=True)
        return False
    elif os.path.isfile(src):
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        if link:
            os.link(src, dst)
        else:
            shutil.copy2(src, dst)
    else:
        return False
    return True


def fix_alternatives(view):
    """The alternatives (cc, c++, libblas.so.3 ...) as update-alternatives
    would set them up with the view's packages: the machine's own choice
    where it is in the view, else the highest-priority choice that is; the
    links (/usr/bin/cc -> /etc/alternatives/cc), which no package owns, made
    for those with a choice, and removed for those without."""
    admin = "/var/lib/dpkg/alternatives"
    if not os.path.isdir(admin):
        return
    for name in os.listdir(admin):
        lines = open(os.path.join(admin, name), encoding="utf-8").read().split("\n")
        if len(lines) < 3:
            continue
        links = [(name, lines[1])]
        i = 2
        while i + 1 < len(lines) and lines[i]:
            links.append((lines[i], lines[i + 1]))
            i += 2
        i += 1
        choices = []
        while i + 1 < len(lines) and lines[i]:
            path, prio = lines[i], int(lines[i + 1])
            choices.append((path, prio, lines[i + 2:i + 1 + len(links)]))
            i += 1 + len(links)
        current = os.path.join("/etc/alternatives", name)
        current = os.readlink(current) if os.path.islink(current) else None
        usable = [c for c in choices if os.path.exists(view + c[0])]
        best = next((c for c in usable if c[0] == current), None)
        if best is None and usable:
            best = max(usable, key=lambda c: c[1])
        for k, (alt, link) in enumerate(links):
            target = None
            if best:
                target = best[0] if k == 0 else (best[2][k - 1] if k - 1 < len(best[2]) else "")
            p = os.path.join(view, "etc/alternatives", alt)
            if os.path.lexists(p):
                os.remove(p)
            if target and os.path.lexists(view + target):
                os.symlink(target, p)
                if not os.path.lexists(view + link):
                    os.makedirs(os.path.dirname(view + link), exist_ok=True)
                    os.symlink(os.path.join("/etc/alternatives", alt), view + link)
            elif os.path.islink(view + link) and os.readlink(view + link).startswith("/etc/alternatives/"):
                os.remove(view + link)


def main():
    listfile, section, view = sys.argv[1:4]
    lines = open(listfile, encoding="utf-8").read().splitlines()
    wanted = []
    for line in lines:
        line = line.strip()
        if line == "[test]" and section == "run":
            break
        if line and not line.startswith(("#", "[")):
            wanted.append(line)
    pkgs, provides, native = installed()
    missing = [w for w in wanted if w not in pkgs]
    if missing:
        sys.exit(f"not installed here, so the view cannot be made: {' '.join(missing)}")
    roots = [p for p, f in pkgs.items() if f["essential"] or f["priority"] == "required"]
    roots += [p for p in BASE if p in pkgs] + wanted
    chosen = closure(roots, pkgs, provides, native)
    same_fs = os.stat("/usr").st_dev == os.stat(os.path.dirname(os.path.abspath(view))).st_dev
    os.makedirs(view, exist_ok=True)
    for top in os.listdir("/"):   # the merged-/usr links: /bin -> usr/bin ...
        if os.path.islink("/" + top):
            target = os.readlink("/" + top)
            os.symlink(target, os.path.join(view, top))
            if not target.startswith("/"):
                os.makedirs(os.path.join(view, target), exist_ok=True)
    # /etc is copied (never linked: the view's /etc is changed below)
    shutil.copytree("/etc", os.path.join(view, "etc"), symlinks=True)
    count = 0
    for f in files_of({pkgs[p]["name"] + ":" + pkgs[p]["arch"] for p in chosen}):
        if f != "/etc" and not f.startswith("/etc/"):
            count += place(f, view, same_fs)
    fix_alternatives(view)
    for d in ("tmp", "root", "proc", "dev", "run", "var/tmp"):
        os.makedirs(os.path.join(view, d), exist_ok=True)
    os.chmod(os.path.join(view, "tmp"), 0o1777)
    subprocess.run(["ldconfig", "-r", view], check=False, stderr=subprocess.DEVNULL)
    print(f"view of {len(chosen)} packages, {count} files{'' if same_fs else ' (copied)'}: {view}")


if __name__ == "__main__":
    main()
