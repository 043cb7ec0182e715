#!/usr/bin/env bash
# Runs a command on a private virtual X display (Xvfb) that this script starts and stops.
# No display of the user's is touched: DISPLAY and XAUTHORITY are set for the command only.
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi

workdir=$(mktemp -d "${TMPDIR:-/tmp}/zc-xvfb.XXXXXX")
cleanup() {
  if [[ -n "${xvfb_pid:-}" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT

# -displayfd makes Xvfb pick a free display number and write it once the server accepts clients.
mkfifo "$workdir/ready"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX +extension RANDR \
  4> "$workdir/ready" 2> "$workdir/xvfb.log" &
xvfb_pid=$!
display=""
if ! read -r -t 30 display < "$workdir/ready"; then
  echo "with-xvfb: the virtual display did not start:" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$display"
unset WAYLAND_DISPLAY
set +e
"$@"
status=$?
set -e
exit $status
