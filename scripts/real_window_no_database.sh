#!/usr/bin/env bash
# The real program on xcb under Xvfb, without a window manager (where a message box shown
# before the main window is the last window Qt knows): with the current database empty,
# missing, a folder, garbage or locked by another program, the start-up's message is
# answered with Enter and the main window must then stand, the program still running.
# Only the windows of the program this script started count (found by its process id).
# A case that fails says what went wrong first and, when the program has ended, its exit
# status and its last lines. Exit status 1 when a case failed, x_harness_status
# (tests/real_window/x_session.sh) when the X server could not be had.
# Needs Xvfb, xdotool, xprop and python3 (for the lock); run after scripts/build.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${TALVENOR_BIN:-$root/build/bin}"
x_work="$(mktemp -d)"
source "$root/tests/real_window/x_session.sh"
x_own_home
prog_pid=""
lock_pid=""
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null || true
  [ -n "$lock_pid" ] && kill "$lock_pid" 2>/dev/null || true
  x_stop_session
  rm -rf "$x_work"
}
trap cleanup EXIT

x_start_server

# Prints the id of a visible window of process $1 whose name matches $2; false when none.
window_of() {
  local ids
  ids=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null) || return 1
  echo "${ids%%$'\n'*}"
}

# Runs the command after $1 $2 until it succeeds, for up to $2 seconds while process $1
# runs. Status 1 when the time ran out, 2 when the process ended first.
wait_while_running() {
  local pid=$1 deadline=$((SECONDS + $2))
  shift 2
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || return 2
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# The window that has the keyboard focus is $1.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Starts the program in $prog and drives it through its start-up; sets verdict to the first
# thing that went wrong (empty when nothing did).
drive_start_up() {
  QT_QPA_PLATFORM=xcb "$prog/Talvenor" > "$out" 2>&1 &
  prog_pid=$!
  local box found=0
  box=$(wait_while_running "$prog_pid" 30 window_of "$prog_pid" '^Talvenor$') || found=$?
  case $found in
    1) verdict="no message box after 30 s"; return ;;
    2) verdict="the program ended before its message box came up"; return ;;
  esac
  # Enter is pressed as on the keyboard (press and release), once the box has the focus. A
  # key sent to the box's window instead would have its release sent to a window the
  # press has closed, and the key would stay down on the server.
  wait_while_running "$prog_pid" 10 has_focus "$box" || found=$?
  case $found in
    1) verdict="the message box did not take the keyboard focus in 10 s"; return ;;
    2) verdict="the program ended while its message box was shown"; return ;;
  esac
  if ! xdotool key Return; then
    verdict="Enter could not be pressed"
    return
  fi
  wait_while_running "$prog_pid" 20 window_of "$prog_pid" '^Talvenor[0-9]' > /dev/null || found=$?
  case $found in
    1) verdict="no main window 20 s after the message box was answered"; return ;;
    2) verdict="the program ended after its message box was answered, without a main window"; return ;;
  esac
  kill -0 "$prog_pid" 2>/dev/null || verdict="the program ended after its main window came up"
}

failed=0
for fault in empty missing directory garbage locked; do
  prog="$x_work/$fault"
  out="$x_work/$fault.out"
  mkdir -p "$prog"
  cp -r "$bin/Talvenor" "$bin"/*.lng "$bin/数据库" "$prog/"
  current="$(ls "$prog/数据库" | grep -- '-配方表' | head -1)"
  db="$prog/数据库/$current"
  verdict=""
  case "$fault" in
    empty) : > "$db" ;;
    missing) rm "$db" ;;
    directory) rm "$db"; mkdir "$db" ;;
    garbage) head -c 8192 /dev/urandom > "$db" ;;
    locked)
      python3 -c 'import sqlite3,sys,time; c=sqlite3.connect(sys.argv[1], isolation_level=None); c.execute("BEGIN EXCLUSIVE"); print("locked", flush=True); time.sleep(120)' "$db" > "$x_work/lock.out" 2>&1 &
      lock_pid=$!
      deadline=$((SECONDS + 30))
      until grep -q locked "$x_work/lock.out" || ! kill -0 "$lock_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; do
        sleep 0.1
      done
      grep -q locked "$x_work/lock.out" || verdict="the other program did not lock the database: $(cat "$x_work/lock.out")" ;;
  esac
  [ -n "$verdict" ] || drive_start_up
  if [ -z "$verdict" ]; then
    echo "$fault: ok"
  else
    failed=1
    echo "$fault: $verdict"
  fi
  if [ -n "$prog_pid" ]; then
    if x_ended "$prog_pid"; then
      [ -z "$verdict" ] || echo "  it ended with status $x_status; its last lines:"
    else
      kill "$prog_pid" 2>/dev/null || true
      wait "$prog_pid" 2>/dev/null || true
      [ -z "$verdict" ] || echo "  it was still running; its last lines:"
    fi
    [ -z "$verdict" ] || x_tail "$out"
    prog_pid=""
  fi
  if [ -n "$lock_pid" ]; then kill "$lock_pid" 2>/dev/null || true; wait "$lock_pid" 2>/dev/null || true; lock_pid=""; fi
  # A case that ran without its X server says nothing about the program.
  x_session_intact || exit "$x_harness_status"
done
exit $failed
