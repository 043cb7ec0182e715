#!/usr/bin/env bash
# Starts the program 50 times in a row on an X server that resets whenever its last client leaves
# (started without -noreset, as xvfb-run starts it): every start must succeed. Most starts make the
# check report (--report, with its helper process and the connections it opens and closes); every
# tenth runs the drawing test's view for a second (--bench), which starts the toolkit.
# Usage: startup-on-resetting-server.sh PROGRAM
set -euo pipefail
program=$1

workdir=$(mktemp -d "${TMPDIR:-/tmp}/zc-reset.XXXXXX")
cleanup() {
  if [[ -n "${xvfb_pid:-}" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT

mkfifo "$workdir/ready"
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp +extension GLX 4> "$workdir/ready" 2> "$workdir/xvfb.log" &
xvfb_pid=$!
display=""
if ! read -r -t 30 display < "$workdir/ready"; then
  echo "the resetting server did not start:" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY XAUTHORITY
# The settings of the user running the tests stay untouched.
export HOME="$workdir/home" XDG_CONFIG_HOME="$workdir/home/.config"
mkdir -p "$HOME"

failures=0
for i in $(seq 1 50); do
  if ((i % 10 == 0)); then
    args=(--bench --seconds 1 --size 64x48)
  else
    args=(--report)
  fi
  if ! "$program" "${args[@]}" > "$workdir/out" 2> "$workdir/err" || [[ ! -s "$workdir/out" ]]; then
    failures=$((failures + 1))
    echo "start $i (${args[*]}) failed:" >&2
    cat "$workdir/err" >&2
  fi
done
echo "$((50 - failures)) of 50 starts succeeded"
((failures == 0))
