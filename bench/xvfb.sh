# shellcheck shell=bash
# Shared by the whole-program scripts in bench/ (sourced, not run): a private Xvfb on a
# display nobody holds, and stopping a process politely first.
#
#   start_xvfb NAME LOG   starts Xvfb (1600x1200x24), sets XVFB_PID and exports DISPLAY;
#                         exits 2 with "NAME: no free display" when none answers
#   stop_pid PID          SIGTERM, up to 5 s for it to end, then SIGKILL; an empty PID
#                         is no process

stop_pid() {
    local pid=$1
    [ -z "$pid" ] && return
    kill "$pid" 2>/dev/null
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# The lock file is Xvfb's own claim on a display number.
start_xvfb() {
    local name=$1 log=$2 n
    for n in $(seq 140 199); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >"$log" 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 50); do
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        stop_pid "$XVFB_PID"
        XVFB_PID=
    done
    echo "$name: no free display for Xvfb" >&2
    exit 2
}
