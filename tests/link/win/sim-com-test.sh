#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Windows serial control's test against the Linux simulator: Wine's COM<port>
# (mapped to <prefix>/ports/COM<port> by wine-run.sh) is pointed at the simulator's
# pseudo-terminal for the test's run only, and the simulator is killed when the test asks.
#   sim-com-test.sh <Linux vqr30-sim> <Wine runner> <prefix> <test.exe> <port>
# Exit status 77: skipped (no simulator).
sim=$1 runner=$2 prefix=$3 exe=$4 port=$5
if [ -z "$sim" ] || [ ! -x "$sim" ]; then
    echo "skipped: no Linux simulator; configure with -DVQ_HOST_SIM=<Linux build>/bin/vqr30-sim"
    exit 77
fi
dir=$(mktemp -d)
simpid=""
line="$prefix/ports/COM$port"
cleanup() {
    [ -n "$simpid" ] && kill -9 "$simpid" 2>/dev/null
    # The pty's number goes back to the kernel: COM<port> must not lead to its next owner.
    rm -f "$line"
    rm -rf "$dir"
}
trap cleanup EXIT

"$sim" --dir "$dir" --port "$port" --quiet </dev/null &
simpid=$!
i=0
while [ ! -L "$dir/COM$port" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
pty=$(readlink "$dir/COM$port")
case "$pty" in
    /dev/pts/[0-9]*) ;;
    *) echo "the simulator gave no pseudo-terminal (link: '$pty')"; exit 1 ;;
esac
# Only a pty our own simulator holds is ever mapped: never a serial line, never another's.
if ! ls -l "/proc/$simpid/fd" 2>/dev/null | grep -q " -> $pty\$"; then
    echo "$pty is not the simulator's (pid $simpid)"
    exit 1
fi
# Boots the prefix (and maps its ports) unless that is done.
"$runner" cmd /c exit </dev/null >/dev/null 2>&1
ln -sfn "$pty" "$line"

VQ_TEST_COM=$port VQ_TEST_KILL_REQUEST="Z:$dir/kill" "$runner" "$exe" </dev/null &
testpid=$!
while kill -0 "$testpid" 2>/dev/null; do
    if [ -n "$simpid" ] && [ -e "$dir/kill" ]; then
        kill -9 "$simpid"
        wait "$simpid" 2>/dev/null
        simpid=""
    fi
    sleep 0.1
done
wait "$testpid"
exit $?
