#!/usr/bin/env bash
# The real-window scripts' own verdicts, from programs that fail on purpose: a program that
# ends at once is reported with its exit status and its last lines, as a fault of the
# program; an X server or a window manager that cannot be had is reported as the harness's
# failure (its own exit status and "test harness:"), never as the program's.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/x_session.sh"   # for x_harness_status
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes an executable shell script $1 that prints $2 on its error output and exits with $3.
failing() {
  mkdir -p "$(dirname "$1")"
  printf '#!/bin/sh\necho "%s" >&2\nexit %s\n' "$2" "$3" >"$1"
  chmod +x "$1"
}

# A program folder whose program says why it cannot start and ends with status 7.
failing "$work/bin/Talvenor" "the stand-in program cannot start" 7
touch "$work/bin/lng_a.lng"
mkdir -p "$work/bin/数据库"
touch "$work/bin/数据库/00-配方表"
# An X server and a window manager that end at once, first on the PATH of their cases.
failing "$work/no-server/Xvfb" "the stand-in server has no screen" 1
failing "$work/no-window-manager/openbox" "the stand-in window manager cannot start" 1

failures=0
# check NAME STATUS TEXTS... -- COMMAND...: the command ends with STATUS and prints every text.
check() {
  local name=$1 want=$2 texts=() output status=0
  shift 2
  while [ "$1" != "--" ]; do
    texts+=("$1")
    shift
  done
  shift
  output=$("$@" 2>&1) || status=$?
  local wrong=""
  [ "$status" -eq "$want" ] || wrong="exit status $status, not $want"
  local text
  for text in "${texts[@]}"; do
    grep -qF -- "$text" <<<"$output" || wrong="${wrong:+$wrong; }no \"$text\""
  done
  if [ -n "$wrong" ]; then
    failures=$((failures + 1))
    echo "FAILED $name: $wrong; it printed:"
    sed 's/^/    /' <<<"$output"
  else
    echo "ok $name"
  fi
}

check "a program that ends at once, without a database" 1 \
  "empty: the program ended before its message box came up" "it ended with status 7" \
  "the stand-in program cannot start" "locked: the program ended before its message box came up" -- \
  env TALVENOR_BIN="$work/bin" bash "$root/scripts/real_window_no_database.sh"
check "a test program that fails" 5 \
  "the test program says no" "the test program ended with status 5" -- \
  bash "$here/run_under_x.sh" sh -c 'echo "the test program says no"; exit 5'
check "no X server, without a database" "$x_harness_status" \
  "test harness: Xvfb ended with status 1 before it had a display" "the stand-in server has no screen" -- \
  env PATH="$work/no-server:$PATH" TALVENOR_BIN="$work/bin" bash "$root/scripts/real_window_no_database.sh"
check "no window manager" "$x_harness_status" \
  "test harness: openbox ended with status 1 before it managed" "the stand-in window manager cannot start" -- \
  env PATH="$work/no-window-manager:$PATH" bash "$here/run_under_x.sh" sh -c 'echo "the test program ran"'
[ $failures -eq 0 ]
