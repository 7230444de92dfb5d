#!/usr/bin/env bash
# Runs a test program in a real X session: a private Xvfb display (the server picks a free
# one), the openbox window manager on it, and the program on Qt's xcb platform. Everything
# started here is ended here, whatever the outcome.
set -euo pipefail
program=$1
shift
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup_servers() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  wm_pid=""
  xvfb_pid=""
}
cleanup() {
  cleanup_servers
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# Starts a private Xvfb and openbox on it; false (both ended again) when either does not
# come up in time.
start_display() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -fbdir "$work" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  if ! wait_for 30 test -s "$work/display"; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  if ! wait_for 30 xprop -root -len 0 WM_NAME; then
    echo "no X display at $DISPLAY" >&2
    return 1
  fi
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  # The window manager is there once it has announced itself on the root window.
  if ! wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
    echo "openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    return 1
  fi
}

# On a loaded machine a display now and then fails to come up (seen: openbox not reaching
# a display that had just answered); a fresh one is tried before the test is given up.
started=false
for attempt in 1 2 3; do
  if start_display; then
    started=true
    break
  fi
  echo "attempt $attempt to start the display failed" >&2
  cleanup_servers
done
$started || exit 1

export QT_QPA_PLATFORM=xcb
"$program" "$@"
