#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_run_section.sh SOURCE WORKDIR: configures the default build of SOURCE
# as scripts/run.sh does, in a root that holds only the files of a fresh
# Debian machine after scripts/setup.sh run (tests/scripts/package_view.py),
# and checks that it would make every Debian package the README names and
# that cpack -G DEB has the tools it needs.  So a step of the run command
# that needs a package of the test section fails here, as on a fresh
# machine.  Needs root (a chroot); exits 77 (skipped) otherwise.
set -euo pipefail
src=$(cd "$1" && pwd) work=$2
here=$(cd "$(dirname "$0")" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "not root: the run section's root cannot be made (chroot); not checked"; exit 77; }
for tool in chroot mknod; do
  command -v $tool >/dev/null || { echo "no $tool: the run section's root cannot be made"; exit 1; }
done
rm -rf --one-file-system "$work" && mkdir -p "$work"
# the root's files are hard links to the system's: on the file system of /usr
view=$work/root
if [ "$(stat -c %d /usr)" != "$(stat -c %d "$work")" ]; then
  view=$(mktemp -d /var/tmp/tenreal-run-root.XXXXXX 2>/dev/null || mktemp -d)/root
fi
cleanup() { rm -rf --one-file-system "$view"; }
trap cleanup EXIT
python3 "$here/package_view.py" "$src/scripts/packages.txt" run "$view"

# The source, linked in (git's files, or all but build/ and .git/), the
# devices a build uses, and the configure, by chroot with a clean
# environment.  No mounts: this may itself run in a chroot.
mkdir -p "$view/src" "$view/build"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard) >"$work/files"
else
  (cd "$src" && find . \( -path ./build -o -path ./.git \) -prune -o ! -type d -print0) >"$work/files"
fi
(cd "$src" && xargs -0 cp -a -l --parents -t "$view/src" <"$work/files" 2>/dev/null ||
              xargs -0 cp -a --parents -t "$view/src" <"$work/files")
for dev in "null c 1 3" "zero c 1 5" "random c 1 8" "urandom c 1 9"; do
  set -- $dev
  mknod -m 666 "$view/dev/$1" "$2" "$3" "$4"
done
in_root() { chroot "$view" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PYTHONDONTWRITEBYTECODE=1 \
              PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
in_root sh -c ': >/dev/null' ||
  { echo "the root's /dev/null cannot be used (a file system mounted nodev?): not checked"; exit 1; }
in_root cmake -S /src --preset default -B /build >"$work/configure.log" 2>&1 || {
  tail -n 30 "$work/configure.log"
  echo "FAILED: the default build does not configure with the run section's packages alone"
  exit 1
}
for tool in file dpkg-shlibdeps dpkg-deb; do
  in_root sh -c "command -v $tool" >/dev/null ||
    { echo "FAILED: cpack -G DEB needs $tool, which the run section does not install"; exit 1; }
done

# Every package the README names, from this configuration.
grep -E 'left out|not built|not found' "$work/configure.log" || true
want="runtime;dev;doc;demos;python"
components=$(sed -n 's/^set(CPACK_COMPONENTS_ALL "\(.*\)")$/\1/p' "$view/build/CPackConfig.cmake")
[ "$components" = "$want" ] ||
  { echo "FAILED: with the run section's packages the packages made would be $components, not $want"; exit 1; }
rm -rf --one-file-system "$work"
echo "run section: the default build configures with its packages alone, for the packages $want"
