# The X session of the real-window tests, sourced by the scripts that run a program in a
# real window: a private Xvfb on a display the server picks itself (-displayfd), reached
# only through its local socket (-nolisten tcp), and, when asked for, openbox on it.
#
# The server never resets (-noreset): by default Xvfb resets whenever its last client
# disconnects, and a client that connects during the reset has its connection dropped
# before the server's first answer (Qt then says "could not connect to display"). Every
# short xdotool or xprop call, and every end of the program under test, is such a last
# client. On top of that a client of the session's own connects first, proves that the
# server answers, and stays connected until the session ends.
#
# A verdict keeps two kinds of failure apart. The program's faults are the test's own
# (exit status 1 from the scripts). When the X server or the window manager cannot be had,
# or ends while the test runs, the lines say "test harness:" and the exit status is
# x_harness_status: nothing was learnt about the program. It is a failure all the same,
# never a skip, so that a machine that cannot run these tests does not pass them.
#
# The caller gives a work folder of its own (x_work), calls x_own_home, and calls
# x_stop_session on its exit.

x_harness_status=69    # sysexits' EX_UNAVAILABLE: a service the test needs is not there
x_server_pid=""
x_holder_pid=""
x_wm_pid=""

# The last lines of a log, indented, or a note that it is empty.
x_tail() {
  if [ -s "$1" ]; then tail -n "${2:-20}" "$1" | sed 's/^/    /'; else echo "    (nothing)"; fi
}

# Reports that the session cannot be had, with what its programs said, and ends the script.
x_harness_failed() {
  echo "test harness: $1" >&2
  local log
  for log in xvfb.log holder.out openbox.log; do
    [ -e "$x_work/$log" ] || continue
    echo "  $log:" >&2
    x_tail "$x_work/$log" >&2
  done
  exit "$x_harness_status"
}

# Gives everything the session starts (the server, the window manager, the program) a home
# folder of its own inside the work folder, so that nothing they keep for a user reaches
# the user's own folders.
x_own_home() {
  export HOME="$x_work/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" \
    XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state"
  mkdir -p "$HOME"
}

# True when a process this shell started has ended; its exit status is then in x_status.
x_status=""
x_ended() {
  kill -0 "$1" 2>/dev/null && return 1
  x_status=0
  wait "$1" 2>/dev/null || x_status=$?
  return 0
}

# Starts the server and the session's own client; sets DISPLAY. Extra arguments go to Xvfb.
x_start_server() {
  : >"$x_work/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset "$@" \
    3>"$x_work/display" >"$x_work/xvfb.log" 2>&1 &
  x_server_pid=$!
  local deadline=$((SECONDS + 60))
  # Xvfb writes its display's number once it accepts connections.
  until [ -s "$x_work/display" ]; do
    ! x_ended "$x_server_pid" || x_harness_failed "Xvfb ended with status $x_status before it had a display"
    [ $SECONDS -lt $deadline ] || x_harness_failed "Xvfb had no display after 60 s"
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$x_work/display")"
  # The session's own client prints the root window's keyboard rules once the server has
  # answered it, then stays connected, watching them, until it is ended.
  xprop -root -spy -len 0 _XKB_RULES_NAMES >"$x_work/holder.out" 2>&1 &
  x_holder_pid=$!
  until grep -q '^_XKB_RULES_NAMES' "$x_work/holder.out"; do
    ! x_ended "$x_holder_pid" ||
      x_harness_failed "no answer from the X server at $DISPLAY (xprop ended with status $x_status)"
    [ $SECONDS -lt $deadline ] || x_harness_failed "no answer from the X server at $DISPLAY after 60 s"
    sleep 0.1
  done
}

# Starts openbox and waits until it manages the display: it has announced itself on the
# root window.
x_start_window_manager() {
  openbox --sm-disable >"$x_work/openbox.log" 2>&1 &
  x_wm_pid=$!
  local deadline=$((SECONDS + 60))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    ! x_ended "$x_wm_pid" || x_harness_failed "openbox ended with status $x_status before it managed $DISPLAY"
    [ $SECONDS -lt $deadline ] || x_harness_failed "openbox did not manage $DISPLAY after 60 s"
    sleep 0.1
  done
}

# True while everything the session started still runs; otherwise says which part ended.
x_session_intact() {
  local part pid intact=0
  for part in "Xvfb:$x_server_pid" "the session's own X client:$x_holder_pid" "openbox:$x_wm_pid"; do
    pid=${part##*:}
    [ -n "$pid" ] && x_ended "$pid" || continue
    echo "test harness: ${part%:*} ended with status $x_status while the test ran" >&2
    intact=1
  done
  return $intact
}

# Ends what the session started, the window manager first, the server last.
x_stop_session() {
  local pid
  for pid in "$x_wm_pid" "$x_holder_pid" "$x_server_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  x_wm_pid=""
  x_holder_pid=""
  x_server_pid=""
}
