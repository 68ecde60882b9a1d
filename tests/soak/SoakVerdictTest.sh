#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The soak's verdict on made-up VmRSS series (one sample a minute, 61 minutes, a little
# noise): a step that then stays flat reads flat and tells the step, steady or slow growth
# after a step still reads growing.
#   tests/soak/SoakVerdictTest.sh SOAK_SCRIPT
set -u
SOAK=$1
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

# name | VmRSS in MB as an awk expression of the minute m | exit status | verdict (a glob)
CASES=(
    "flat|44.5|0|VERDICT flat (the last third"
    "step_at_first_pull_then_creep_then_flat|m < 4 ? 44.6 : 48.9 + 1.5 * (m < 28 ? m - 4 : 24) / 24|0|VERDICT flat after a step of 4.? MB at minute 4 ("
    "one_step_late_in_the_middle_third|m < 25 ? 44.6 : 47.6|0|VERDICT flat after a step of ?.? MB at minute 25 ("
    "steady_growth_100_kb_a_minute|44 + 0.1 * m|1|VERDICT growing"
    "slow_growth_40_kb_a_minute|44 + 0.04 * m|1|VERDICT growing"
    "step_then_growth_60_kb_a_minute|m < 4 ? 44.6 : 48.9 + 0.06 * (m - 4)|1|VERDICT growing"
    "growth_only_in_the_last_third|m < 41 ? 44.5 : 44.5 + 0.15 * (m - 40)|1|VERDICT growing"
)

failed=0
for c in "${CASES[@]}"; do
    IFS='|' read -r name expr status text <<<"$c"
    csv=$DIR/$name.csv
    awk -v seed=7 "BEGIN {
        srand(seed)
        print \"minute,seconds,window,vmrss_kb,actions,switches,dialogs_closed,commands_received,pulls,net_requests\"
        for (m = 0; m <= 60; m++) printf \"%d,%d,front,%d,0,0,0,0,0,0\n\", m, 60 * m, ($expr) * 1024 + (rand() - 0.5) * 300
    }" >"$csv"
    out=$(SOAK_WARMUP=3 bash "$SOAK" --judge "$csv")
    got=$?
    if [ "$got" != "$status" ] || [[ $out != *$text* ]]; then
        echo "FAIL $name: exit $got (want $status), wanted \"$text\" in:"
        echo "$out"
        failed=1
    else
        echo "ok   $name: ${out##*VERDICT }"
    fi
done
exit $failed
