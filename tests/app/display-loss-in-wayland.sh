#!/usr/bin/env bash
# The Wayland session ends (its compositor goes away) while the information dialog is open: Xwayland
# tears the program's windows down, then closes the connection. The program must end with status 1
# and its one line about the lost display, and nothing of the toolkit's on standard error.
# Usage: display-loss-in-wayland.sh PROGRAM          (starts its own weston; see scripts/with-weston.sh)
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "${ZC_INSIDE_WESTON:-}" ]]; then
  exec env ZC_INSIDE_WESTON=1 "$here/../../scripts/with-weston.sh" "$0" "$program"
fi

workdir=$(mktemp -d "${TMPDIR:-/tmp}/zc-loss.XXXXXX")
trap 'rm -rf "$workdir"' EXIT
# Debug mode: no greeting, the information dialog comes up first. The user's settings stay untouched.
mkdir -p "$workdir/config/Norrik"
printf '[APP]\nDebugMode=1\n' > "$workdir/config/Norrik/ZentraChecker.conf"
XDG_CONFIG_HOME="$workdir/config" "$program" > "$workdir/out" 2> "$workdir/err" &
pid=$!

# Until the dialog is mapped on the session's X display.
shown=false
for _ in $(seq 1 600); do
  if LC_ALL=C.UTF-8 xwininfo -root -tree 2> /dev/null | grep -q 'インフォメーション'; then
    shown=true
    break
  fi
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
if ! $shown; then
  kill "$pid" 2> /dev/null || true
  echo "the information dialog did not come up:" >&2
  cat "$workdir/err" >&2
  exit 1
fi

kill -TERM "$ZC_WESTON_PID"
status=0
for _ in $(seq 1 200); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2> /dev/null; then
  kill -KILL "$pid"
  echo "the program did not end within 20 s of losing its display" >&2
  exit 1
fi
wait "$pid" || status=$?
expected="zentra-checker: lost the connection to the X display $DISPLAY; exiting"
err=$(cat "$workdir/err")
if [[ $status -ne 1 || "$err" != "$expected" ]]; then
  echo "status $status (expected 1); standard error (expected exactly: $expected):" >&2
  cat "$workdir/err" >&2
  exit 1
fi
echo "status 1, one line: $err"
