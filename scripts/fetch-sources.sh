#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# fetch-sources.sh [--print-source]: downloads the Debian source packages of
# GMP and MPFR into build/sources, unless they are there: the Windows build
# cross-compiles them for the tests (Debian ships no MinGW build of either).
# It uses a private package list, so the system's apt configuration is left
# alone; the archive is the one the system's own apt sources name for its
# release, in either layout (one-line /etc/apt/sources.list, as the Debian
# installer writes it, or deb822 .sources files), else deb.debian.org.
# --print-source prints the deb-src entry it would use and does nothing else.
# apt's configuration is read through apt-config, so APT_CONFIG (a file
# setting Dir) points it at another root, as the tests do;
# TENREAL_SOURCES_DIR names another folder for the sources.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${TENREAL_SOURCES_DIR:-$root/build/sources}
fail() { echo "fetch-sources.sh: $*" >&2; exit 1; }
print_only=0
case ${1:-} in
  --print-source) print_only=1 ;;
  "") ;;
  *) echo "usage: fetch-sources.sh [--print-source]" >&2; exit 2 ;;
esac

if [ $print_only = 0 ] && compgen -G "$dest/gmp_*.orig.tar.*" >/dev/null &&
   compgen -G "$dest/mpfr4_*.orig.tar.*" >/dev/null; then
  exit 0
fi
command -v apt-get >/dev/null && command -v apt-config >/dev/null ||
  fail "apt-get is needed to download the GMP and MPFR sources (is this Debian?)"

# The release: the codename of /etc/os-release (of the root apt is pointed at).
list= parts= etc_dir= os_release=/etc/os-release
eval "$(apt-config shell list Dir::Etc::SourceList/f parts Dir::Etc::SourceParts/d etc_dir Dir::Etc/d)" ||
  fail "apt-config could not tell where the apt sources are"
[ -n "$etc_dir" ] && [ -r "${etc_dir%/etc/apt/}/etc/os-release" ] && os_release=${etc_dir%/etc/apt/}/etc/os-release
suite=$( (. "$os_release" && echo "${VERSION_CODENAME:-}") 2>/dev/null || true)
[ -n "$suite" ] || suite=bookworm

# The system's entries for that release as "URI SUITE SIGNED-BY" lines,
# one-line entries first; deb lines only, not the security or updates
# suites, not CD-ROMs, not disabled stanzas.  SIGNED-BY is "-" when the
# entry names no key (apt's trusted keys then apply), else a file; an
# inline key (a deb822 field over several lines) is written to a file.
entries() {
  local f
  for f in "$list" "$parts"*.list; do
    [ -r "$f" ] || continue
    sed 's/#.*//' "$f" | awk '$1 == "deb" {
      i = 2; sb = "-"
      if ($2 ~ /^\[/) {
        o = ""; while (i <= NF && $i !~ /\]$/) { o = o " " $i; i++ } o = o " " $i; i++
        if (match(o, /signed-by=[^] ]+/)) sb = substr(o, RSTART + 10, RLENGTH - 10)
      }
      if (i + 1 <= NF) print $i, $(i + 1), sb }'
  done
  for f in "$parts"*.sources; do
    [ -r "$f" ] || continue
    awk -v keydir="$key_dir" -v fname="$(basename "$f")" '
      function flush(   n, m, a, b, U, S, sb) {
        if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled !~ /^(no|false|0)$/) {
          sb = "-"
          if (key != "") {
            if (inline) {   # an inline key block
              sb = keydir "/" fname "." NR ".asc"
              printf "%s\n", key > sb; close(sb)
            } else sb = key
          }
          n = split(uris, U, /[ \t]+/); m = split(suites, S, /[ \t]+/)
          for (a = 1; a <= n; a++) for (b = 1; b <= m; b++)
            if (U[a] != "" && S[b] != "") print U[a], S[b], sb
        }
        types = uris = suites = enabled = key = field = ""; inline = 0
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ {   # a continuation line: only an inline key uses them here
        if (field == "signed-by") {
          l = $0; sub(/^[ \t]+/, "", l); if (l == ".") l = ""
          key = (inline || key != "" ? key "\n" l : l); inline = 1 }
        next }
      { k = tolower(substr($0, 1, index($0, ":") - 1)); v = substr($0, index($0, ":") + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", v); field = k
        if (k == "types") types = v; else if (k == "uris") uris = v; else if (k == "suites") suites = v
        else if (k == "enabled") enabled = tolower(v); else if (k == "signed-by") key = v }
      END { flush() }' "$f"
  done
}

mkdir -p "$dest" || fail "cannot make $dest"
key_dir=$(mktemp -d) || fail "cannot make a temporary folder"
trap 'rm -rf "$key_dir"' EXIT
all=$(entries) || fail "could not read the apt sources ($list, ${parts}*.list, ${parts}*.sources)"
chosen=$(awk -v s="$suite" '$1 !~ /^cdrom:/ && $2 == s { print; exit }' <<<"$all")
[ -n "$chosen" ] || chosen=$(awk '$1 !~ /^cdrom:/ && $2 == "stable" { print; exit }' <<<"$all")
if [ -n "$chosen" ]; then
  read -r uri suite signed_by <<<"$chosen"
  from="the system's apt sources"
else
  uri=http://deb.debian.org/debian signed_by=- from="no $suite entry in the system's apt sources: the default"
fi
stanza="Types: deb-src
URIs: $uri
Suites: $suite
Components: main"
if [ "$signed_by" != - ]; then
  if [ -f "$signed_by" ] && grep -q 'BEGIN PGP PUBLIC KEY BLOCK' "$signed_by" 2>/dev/null && [[ $signed_by == "$key_dir"/* ]]; then
    stanza+=$'\nSigned-By:'
    while IFS= read -r l; do stanza+=$'\n '"${l:-.}"; done <"$signed_by"
  else
    stanza+=$'\n'"Signed-By: $signed_by"
  fi
fi
if [ $print_only = 1 ]; then
  printf '# %s\n%s\n' "$from" "$stanza"
  exit 0
fi

apt=$dest/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.d" || fail "cannot make $apt"
printf '%s\n' "$stanza" >"$apt/sources.d/debian-src.sources"
opts=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources.d"
      -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root)
echo "fetching the GMP and MPFR sources from $uri ($suite)"
# (apt-get update takes an index it could not fetch for a warning: here it
# is the one index wanted, so any failure is an error)
if ! apt-get "${opts[@]}" --error-on=any update >"$apt/update.log" 2>&1 ||
   grep -qE 'Failed to fetch|Some index files failed to download' "$apt/update.log"; then
  tail -n 20 "$apt/update.log" >&2
  fail "apt-get update of the source list ($uri $suite, deb-src) failed; the entry was:
$stanza"
fi
(cd "$dest" && apt-get "${opts[@]}" source --download-only gmp mpfr4 >"$apt/source.log" 2>&1) || {
  tail -n 20 "$apt/source.log" >&2
  fail "apt-get source --download-only gmp mpfr4 from $uri failed"
}
compgen -G "$dest/gmp_*.orig.tar.*" >/dev/null && compgen -G "$dest/mpfr4_*.orig.tar.*" >/dev/null ||
  fail "apt-get source gave no gmp and mpfr4 orig tarballs in $dest"
echo "sources: $(cd "$dest" && ls ./*.orig.tar.* | tr '\n' ' ')"
