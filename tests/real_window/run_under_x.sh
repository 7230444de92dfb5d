#!/usr/bin/env bash
# Runs a test program in a real X session: a private Xvfb display (the server picks a free
# one), the openbox window manager on it, and the program on Qt's xcb platform. Everything
# started here is ended here, whatever the outcome. The exit status is the program's, or
# x_harness_status (x_session.sh) when the session could not be had or broke down under it.
set -euo pipefail
program=$1
shift
x_work=$(mktemp -d)
source "$(dirname "$0")/x_session.sh"
x_own_home
cleanup() {
  x_stop_session
  rm -rf "$x_work"
}
trap cleanup EXIT

x_start_server -fbdir "$x_work"
x_start_window_manager

export QT_QPA_PLATFORM=xcb
status=0
"$program" "$@" || status=$?
if ! x_session_intact; then
  echo "test harness: the X session broke down under the test program (which ended with status $status)" >&2
  exit "$x_harness_status"
fi
[ $status -eq 0 ] || echo "the test program ended with status $status" >&2
exit $status
