#!/bin/sh
# Runs the Windows serial control's test against the Linux simulator: Wine's COM<port> is
# pointed at the simulator's pseudo-terminal for the test's run only, and the simulator is
# killed when the test asks for it.
#   sim-com-test.sh <Linux vqr30-sim> <Wine runner> <test.exe> <port>
# Exit status 77: skipped (no simulator).
sim=$1 runner=$2 exe=$3 port=$4
if [ -z "$sim" ] || [ ! -x "$sim" ]; then
    echo "skipped: no Linux simulator; configure with -DVQ_HOST_SIM=<Linux build>/bin/vqr30-sim"
    exit 77
fi
dir=$(mktemp -d)
simpid=""
mapped=""
cleanup() {
    [ -n "$simpid" ] && kill -9 "$simpid" 2>/dev/null
    # The pty's number goes back to the kernel: COM<port> must not lead to its next owner.
    [ -n "$mapped" ] && "$runner" reg delete 'HKLM\Software\Wine\Ports' /v "COM$port" /f \
        </dev/null >/dev/null 2>&1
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
mapped=1
"$runner" reg add 'HKLM\Software\Wine\Ports' /v "COM$port" /t REG_SZ /d "$pty" /f \
    </dev/null >/dev/null 2>&1 || { echo "cannot map COM$port in Wine's registry"; exit 1; }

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
