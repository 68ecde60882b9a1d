#!/bin/sh
# Runs a Windows program under Wine in a prefix of its own: the emulator CTest runs the
# cross-built tests with (and lists their cases with).
#   wine-run.sh <prefix folder> <program.exe> [arguments...]
# The first call starts a persistent wineserver and boots the prefix with its standard
# streams on /dev/null: Wine's own long-lived processes would otherwise inherit the
# caller's pipes, and CTest would wait for them to close. `WINEPREFIX=<prefix> wineserver -k`
# ends it all.
set -e
[ $# -ge 2 ] || { echo "usage: $0 <prefix folder> <program.exe> [arguments...]" >&2; exit 2; }
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompts: the tests need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX"
(
    flock 9
    # Exit status 2: a server for this prefix is running already. What starts here must
    # not hold the lock.
    if wineserver -p </dev/null >/dev/null 2>&1 9>&-; then
        wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$WINEPREFIX/.lock"
exec wine "$@"
