#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xvfb-run.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGS...]: runs COMMAND on a
# virtual X server of its own (Xvfb, default screen 1024x768x24) and ends the
# server after it, with COMMAND's exit status.  The server picks a free
# display number itself and says which once it accepts connections
# (-displayfd), so any number of these can start at once, as the tests do
# in parallel; the start is waited for, at most 30 s.
set -euo pipefail
server_args="-screen 0 1024x768x24"
if [ "${1:-}" = -s ]; then
  server_args=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: xvfb-run.sh [-s \"SERVER ARGUMENTS\"] COMMAND [ARGS...]" >&2; exit 2; }
command -v Xvfb >/dev/null ||
  { echo "xvfb-run.sh: no Xvfb (Debian package xvfb; bash scripts/setup.sh test installs it)" >&2; exit 1; }
dir=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 -nolisten tcp $server_args 3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!
deadline=$((SECONDS + 30))
until [ -s "$dir/display" ] && grep -q '^[0-9][0-9]*$' "$dir/display"; do
  if ! kill -0 "$server" 2>/dev/null; then
    tail -n 20 "$dir/server.log" >&2
    echo "xvfb-run.sh: Xvfb ended before it was ready" >&2
    exit 1
  fi
  if [ $SECONDS -ge $deadline ]; then
    tail -n 20 "$dir/server.log" >&2
    echo "xvfb-run.sh: waited 30 s for Xvfb to accept connections" >&2
    exit 1
  fi
  sleep 0.05
done
status=0
env -u XAUTHORITY -u WAYLAND_DISPLAY DISPLAY=":$(cat "$dir/display")" "$@" || status=$?
exit $status
