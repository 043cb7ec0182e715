#!/usr/bin/env bash
# Runs a command inside a private headless Wayland session: a weston compositor (its own window
# manager included) with Xwayland, as on a Wayland desktop. The command gets the session's X display
# (DISPLAY) and its Wayland socket (WAYLAND_DISPLAY); weston is stopped afterwards. No session of the
# user's is touched.
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi

workdir=$(mktemp -d "${TMPDIR:-/tmp}/zc-weston.XXXXXX")
cleanup() {
  if [[ -n "${weston_pid:-}" ]]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT

# weston keeps its Wayland socket in XDG_RUNTIME_DIR, which must belong to the user alone.
export XDG_RUNTIME_DIR="$workdir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="zc-wayland-$$"
# weston's Xwayland module listens in /tmp/.X11-unix and crashes at start when that folder does not
# exist (as on a fresh machine where no X server has run yet); it is the system's shared socket
# folder, world-writable with the sticky bit, as every X server makes it.
if [[ ! -d /tmp/.X11-unix ]]; then
  mkdir -p -m 1777 /tmp/.X11-unix 2>/dev/null || true
fi
weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1280 --height=1024 \
  --idle-time=0 --log="$workdir/weston.log" > "$workdir/weston.out" 2>&1 &
weston_pid=$!

fail() {
  echo "with-weston: $1:" >&2
  cat "$workdir/weston.log" "$workdir/weston.out" >&2 2>/dev/null || true
  exit 1
}

# weston names the X display it listens on for Xwayland once it is ready for X clients.
display=""
for _ in $(seq 1 600); do
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    fail "weston ended at start"
  fi
  if [[ -f "$workdir/weston.log" ]]; then
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p;T;q' "$workdir/weston.log")
  fi
  [[ -n "$display" ]] && break
  sleep 0.05
done
[[ -n "$display" ]] || fail "weston did not offer an X display"

export DISPLAY="$display"
export WAYLAND_DISPLAY="$socket"
# For a command that ends the session itself (a test of the program losing its display).
export ZC_WESTON_PID="$weston_pid"
unset XAUTHORITY
# Xwayland starts with the first X client; the display answers once it runs.
answered=false
for _ in $(seq 1 300); do
  if xdpyinfo > /dev/null 2>&1; then
    answered=true
    break
  fi
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start"
  sleep 0.1
done
$answered || fail "Xwayland on $DISPLAY does not answer"
# GTK prefers Wayland where WAYLAND_DISPLAY is set; the OpenGL view needs X11. The program asks for
# X11 itself; the test programs, which start the toolkit directly, ask for it here.
export GDK_BACKEND=x11

set +e
"$@"
status=$?
set -e
exit $status
