#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_fetch_sources.sh SOURCE: scripts/fetch-sources.sh against apt sources
# laid out as Debian machines have them, each in a scratch root of files
# (APT_CONFIG points apt at it; the system's own sources are not read): the
# one-line /etc/apt/sources.list the Debian 12 installer writes, the deb822
# debian.sources of the container images, both, neither, and the entries it
# must pass over.  Each case names the deb-src entry expected.  Last, a
# download from an archive that cannot be reached must fail saying so.
set -euo pipefail
src=$(cd "$1" && pwd)
fetch=$src/scripts/fetch-sources.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
key=/usr/share/keyrings/debian-archive-keyring.gpg

# make_root NAME: a root with os-release (bookworm) and an apt.conf for it;
# the case then writes its sources.list and sources.list.d files.
make_root() {
  local r=$work/$1
  mkdir -p "$r/etc/apt/sources.list.d" "$r/etc/apt/apt.conf.d" "$r/etc/apt/preferences.d"
  printf 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nVERSION_CODENAME=bookworm\nID=debian\n' >"$r/etc/os-release"
  printf 'Dir "%s/";\nDir::State::status "/var/lib/dpkg/status";\n' "$r" >"$r/apt.conf"
  echo "$r"
}

# expect NAME WANT: fetch-sources.sh --print-source in root NAME prints WANT
# (without its comment line).
expect() {
  local name=$1 want=$2 got
  got=$(APT_CONFIG=$work/$name/apt.conf bash "$fetch" --print-source 2>&1 | grep -v '^#') || true
  if [ "$got" = "$want" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED: %s\n  expected:\n%s\n  got:\n%s\n' "$name" "$(sed 's/^/    /' <<<"$want")" "$(sed 's/^/    /' <<<"$got")"
  fi
}
entry() {  # entry URI [SIGNED-BY]: the deb-src stanza for bookworm main
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main' "$1"
  [ -z "${2:-}" ] || printf '\nSigned-By: %s' "$2"
}

# 1. the Debian 12 installer's one-line sources.list (a network mirror,
#    the CD-ROM entry commented out, deb-src lines, the security archive)
r=$(make_root installer)
cat >"$r/etc/apt/sources.list" <<'LIST'
#deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 NETINST with firmware 20240210-11:28]/ bookworm contrib main non-free-firmware

deb http://ftp.fr.debian.org/debian/ bookworm main non-free-firmware
deb-src http://ftp.fr.debian.org/debian/ bookworm main non-free-firmware

deb http://security.debian.org/debian-security bookworm-security main non-free-firmware
deb-src http://security.debian.org/debian-security bookworm-security main non-free-firmware

# bookworm-updates, to get updates before a point release is made;
deb http://ftp.fr.debian.org/debian/ bookworm-updates main non-free-firmware
LIST
expect installer "$(entry http://ftp.fr.debian.org/debian/)"

# 2. the security archive listed first, options in brackets
r=$(make_root oneline-options)
cat >"$r/etc/apt/sources.list" <<LIST
deb [signed-by=$key] http://security.debian.org/debian-security bookworm-security main
deb [ arch=amd64 signed-by=$key ] http://mirror.example/debian bookworm main contrib
LIST
expect oneline-options "$(entry http://mirror.example/debian "$key")"

# 3. the deb822 debian.sources of the Debian container images
r=$(make_root deb822)
cat >"$r/etc/apt/sources.list.d/debian.sources" <<SRC
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $key

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $key
SRC
expect deb822 "$(entry http://deb.debian.org/debian "$key")"

# 4. deb822: a disabled stanza, the security suite first, two URIs, an
#    inline key
r=$(make_root deb822-mixed)
cat >"$r/etc/apt/sources.list.d/a.sources" <<'SRC'
# the local mirror, off for now
Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb
URIs: http://security.debian.org/debian-security
Suites: bookworm-security
Components: main
SRC
cat >"$r/etc/apt/sources.list.d/b.sources" <<'SRC'
Types: deb deb-src
URIs: http://one.example/debian http://two.example/debian
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 bWFkZSB1cCBmb3IgdGhlIHRlc3Q=
 -----END PGP PUBLIC KEY BLOCK-----
SRC
expect deb822-mixed "$(printf '%s\nSigned-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n bWFkZSB1cCBmb3IgdGhlIHRlc3Q=\n -----END PGP PUBLIC KEY BLOCK-----' \
  "$(entry http://one.example/debian)")"

# 5. both layouts: the one-line file comes first, as apt reads it first
r=$(make_root both)
echo "deb http://oneline.example/debian bookworm main" >"$r/etc/apt/sources.list"
printf 'Types: deb\nURIs: http://deb822.example/debian\nSuites: bookworm\nComponents: main\n' \
  >"$r/etc/apt/sources.list.d/debian.sources"
expect both "$(entry http://oneline.example/debian)"

# 6. a .list file in sources.list.d, an empty sources.list
r=$(make_root parts-list)
: >"$r/etc/apt/sources.list"
echo "deb http://parts.example/debian bookworm main" >"$r/etc/apt/sources.list.d/mirror.list"
expect parts-list "$(entry http://parts.example/debian)"

# 7. no entry for the release (only a CD-ROM and another release): the
#    default archive
r=$(make_root none)
cat >"$r/etc/apt/sources.list" <<'LIST'
deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm contrib main
deb http://old.example/debian bullseye main
LIST
expect none "$(entry http://deb.debian.org/debian)"

# 8. no apt sources at all
make_root empty >/dev/null
expect empty "$(entry http://deb.debian.org/debian)"

# 9. an archive that cannot be reached (nothing listens on port 9 of the
#    loopback address): the download fails, saying what failed
r=$(make_root unreachable)
echo "deb [trusted=yes] http://127.0.0.1:9/debian bookworm main" >"$r/etc/apt/sources.list"
set +e
out=$(APT_CONFIG=$r/apt.conf TENREAL_SOURCES_DIR=$work/unreachable-sources \
      timeout 120 bash "$fetch" 2>&1)
rc=$?
set -e
if [ $rc -ne 0 ] && grep -q 'fetch-sources.sh: apt-get update of the source list (http://127.0.0.1:9/debian bookworm, deb-src) failed' <<<"$out"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  printf 'FAILED: unreachable archive: exit %d, output:\n%s\n' "$rc" "$(tail -n 15 <<<"$out" | sed 's/^/    /')"
fi

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
