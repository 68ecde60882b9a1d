# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh
# Sourced (not run) by every script that needs a screen of its own: the screenshots, the
# Windows end-to-end run, the soak, the install test and the whole-program benchmarks.
#
#   start_xvfb NAME LOG [GEOMETRY]  starts a private Xvfb (default 1600x1200x24), sets
#                                   XVFB_PID, exports DISPLAY and unsets WAYLAND_DISPLAY;
#                                   exits 2 with "NAME: Xvfb did not start" and its log
#   stop_pid PID                    SIGTERM, up to 5 s for it to end, then SIGKILL; an
#                                   empty PID is no process
#
# Xvfb picks a free display itself and names it once it accepts clients (-displayfd), so
# two runs side by side never race for one number and nobody polls with xdpyinfo.

stop_pid() {
    [ -z "$1" ] && return 0
    kill "$1" 2>/dev/null
    _sp_n=100
    while [ "$_sp_n" -gt 0 ] && kill -0 "$1" 2>/dev/null; do
        _sp_n=$((_sp_n - 1))
        sleep 0.05
    done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

start_xvfb() {
    _xv_name=$1
    _xv_log=$2
    _xv_display="$2.display"
    : >"$_xv_display"
    Xvfb -displayfd 9 -screen 0 "${3:-1600x1200x24}" -nolisten tcp 9>"$_xv_display" >"$_xv_log" 2>&1 &
    XVFB_PID=$!
    _xv_n=100
    while [ ! -s "$_xv_display" ]; do
        if [ "$_xv_n" -le 0 ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "$_xv_name: Xvfb did not start: $(cat "$_xv_log")" >&2
            stop_pid "$XVFB_PID"
            XVFB_PID=
            exit 2
        fi
        _xv_n=$((_xv_n - 1))
        sleep 0.1
    done
    DISPLAY=":$(tr -d '\n' <"$_xv_display")"
    export DISPLAY
    unset WAYLAND_DISPLAY
}
