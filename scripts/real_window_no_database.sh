#!/usr/bin/env bash
# The real program on xcb under Xvfb, without a window manager (where a message box shown
# before the main window is the last window Qt knows): with the current database empty,
# missing, a folder, garbage or locked by another program, the start-up's message is
# answered with Enter and the main window must then stand, the program still running.
# Needs Xvfb, xdotool and python3 (for the lock); run after scripts/build.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${TALVENOR_BIN:-$root/build/bin}"
work="$(mktemp -d)"
xvfb_pid=""
prog_pid=""
lock_pid=""
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null || true
  [ -n "$lock_pid" ] && kill "$lock_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

# Waits up to $2 tenths of a second for a visible window whose name matches $1.
wait_window() {
  for _ in $(seq "$2"); do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 && return 0
    sleep 0.1
  done
  return 1
}

failed=0
for fault in empty missing directory garbage locked; do
  prog="$work/$fault"
  mkdir -p "$prog"
  cp -r "$bin/Talvenor" "$bin"/*.lng "$bin/数据库" "$prog/"
  current="$(ls "$prog/数据库" | grep -- '-配方表' | head -1)"
  db="$prog/数据库/$current"
  case "$fault" in
    empty) : > "$db" ;;
    missing) rm "$db" ;;
    directory) rm "$db"; mkdir "$db" ;;
    garbage) head -c 8192 /dev/urandom > "$db" ;;
    locked)
      python3 -c 'import sqlite3,sys,time; c=sqlite3.connect(sys.argv[1], isolation_level=None); c.execute("BEGIN EXCLUSIVE"); print("locked", flush=True); time.sleep(120)' "$db" > "$work/lock.out" &
      lock_pid=$!
      for _ in $(seq 50); do grep -q locked "$work/lock.out" 2>/dev/null && break; sleep 0.1; done ;;
  esac
  QT_QPA_PLATFORM=xcb "$prog/Talvenor" > "$work/$fault.out" 2>&1 &
  prog_pid=$!
  verdict="ok"
  if box=$(wait_window '^Talvenor$' 200); then
    xdotool key --window "$box" Return 2>/dev/null || true
  else
    verdict="no message box"
  fi
  if [ "$verdict" = ok ] && ! wait_window '^Talvenor[0-9]' 100 > /dev/null; then
    verdict="no main window"
  fi
  kill -0 "$prog_pid" 2>/dev/null || verdict="the program ended"
  echo "$fault: $verdict"
  [ "$verdict" = ok ] || failed=1
  kill "$prog_pid" 2>/dev/null || true
  wait "$prog_pid" 2>/dev/null || true
  prog_pid=""
  if [ -n "$lock_pid" ]; then kill "$lock_pid" 2>/dev/null || true; wait "$lock_pid" 2>/dev/null || true; lock_pid=""; fi
done
exit $failed
