#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_run_section.sh SOURCE WORKDIR: configures the default build of SOURCE
# as scripts/run.sh does, in a root that holds only the files of a fresh
# Debian machine after scripts/setup.sh run (tests/scripts/package_view.py),
# and checks that it would make every Debian package the README names and
# that cpack -G DEB has the tools it needs.  So a step of the run command
# that needs a package of the test section fails here, as on a fresh
# machine.  Needs root (a chroot in a mount namespace of its own); exits 77
# (skipped) otherwise.
set -euo pipefail
src=$(cd "$1" && pwd) work=$2
here=$(cd "$(dirname "$0")" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "not root: the run section's root cannot be made (chroot); not checked"; exit 77; }
for tool in unshare chroot mount; do
  command -v $tool >/dev/null || { echo "no $tool: the run section's root cannot be made"; exit 1; }
done
rm -rf --one-file-system "$work" && mkdir -p "$work/build"
# the root's files are hard links to the system's: on the file system of /usr
view=$work/root
if [ "$(stat -c %d /usr)" != "$(stat -c %d "$work")" ]; then
  view=$(mktemp -d /var/tmp/tenreal-run-root.XXXXXX 2>/dev/null || mktemp -d)/root
fi
cleanup() { rm -rf --one-file-system "$view"; }
trap cleanup EXIT
python3 "$here/package_view.py" "$src/scripts/packages.txt" run "$view"
mkdir -p "$view$src" "$view/build"

# In a private mount namespace: the source read-only, the build folder,
# /proc and /dev; then the configure, with a clean environment.
unshare --mount --propagation private -- bash -euo pipefail -c '
  view=$1 src=$2 build=$3
  mount --bind "$src" "$view$src" && mount -o remount,bind,ro "$view$src"
  mount --bind "$build" "$view/build"
  mount -t proc proc "$view/proc"
  mount --rbind /dev "$view/dev"
  in_root() { chroot "$view" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PYTHONDONTWRITEBYTECODE=1 \
                PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
  in_root cmake -S "$src" --preset default -B /build >"$build/configure.log" 2>&1 || {
    tail -n 30 "$build/configure.log"
    echo "FAILED: the default build does not configure with the run section'\''s packages alone"
    exit 1
  }
  for tool in file dpkg-shlibdeps dpkg-deb; do
    in_root sh -c "command -v $tool" >/dev/null ||
      { echo "FAILED: cpack -G DEB needs $tool, which the run section does not install"; exit 1; }
  done
' bash "$view" "$src" "$work/build"

# Every package the README names, from this configuration.
grep -E 'left out|not built|not found' "$work/build/configure.log" || true
want="runtime;dev;doc;demos;python"
components=$(sed -n 's/^set(CPACK_COMPONENTS_ALL "\(.*\)")$/\1/p' "$work/build/CPackConfig.cmake")
[ "$components" = "$want" ] ||
  { echo "FAILED: with the run section's packages the packages made would be $components, not $want"; exit 1; }
rm -rf --one-file-system "$work"
echo "run section: the default build configures with its packages alone, for the packages $want"
