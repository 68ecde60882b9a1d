#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine in a prefix of its own: the emulator CTest runs the
# cross-built tests with (and lists their cases with).
#   wine-run.sh <prefix folder> <program.exe> [arguments...]
# The first call starts a persistent wineserver and boots the prefix with its standard
# streams on /dev/null: Wine's own long-lived processes would otherwise inherit the
# caller's pipes, and CTest would wait for them to close. `WINEPREFIX=<prefix> wineserver -k`
# ends it all.
#
# Wine's COM1 to COM16 lead to <prefix>/ports/COMn, links that do not exist until a test
# points one at its simulator's pseudo-terminal: no test ever reaches a real serial line
# (Wine's own default maps COM1 to /dev/ttyS0). Wine reads this mapping only when it
# boots, hence the links.
set -e
[ $# -ge 2 ] || { echo "usage: $0 <prefix folder> <program.exe> [arguments...]" >&2; exit 2; }
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompts: the tests need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX/ports"
(
    flock 9
    # Exit status 2: a server for this prefix is running already. What starts here must
    # not hold the lock.
    if wineserver -p </dev/null >/dev/null 2>&1 9>&-; then
        if [ ! -e "$WINEPREFIX/ports/mapped" ]; then
            {
                printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n'
                for n in $(seq 1 16); do printf '"COM%s"="%s/ports/COM%s"\r\n' "$n" "$WINEPREFIX" "$n"; done
            } >"$WINEPREFIX/ports/ports.reg"
            wine regedit /S "$WINEPREFIX/ports/ports.reg" </dev/null >/dev/null 2>&1 9>&-
            wineserver -k 9>&- || true
            wineserver -w 9>&- || true
            touch "$WINEPREFIX/ports/mapped"
            wineserver -p </dev/null >/dev/null 2>&1 9>&-
        fi
        wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$WINEPREFIX/.lock"
exec wine "$@"
