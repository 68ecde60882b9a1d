#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a settings file with the default presets, CR LF as the program writes it.
#   scripts/write-settings.sh FILE COMPORT WINMODE
set -eu
{
    printf 'ComPort=%s\r\nFrqPoling=1\r\nWinMode=%s\r\n' "$2" "$3"
    for side in pm ps; do
        i=0
        while [ $i -lt 10 ]; do
            printf '%s_%d=P%d|145.0\r\n' "$side" $i $((i + 1))
            i=$((i + 1))
        done
    done
} >"$1"
