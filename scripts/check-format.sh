#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ file of the tree differs from what clang-format makes of it
# (.clang-format at the top). With --fix, formats them in place instead.
set -eu
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$fmt" ]; then
    echo "check-format.sh: clang-format not found (Debian: clang-format-14)" >&2
    exit 2
fi
files=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    # shellcheck disable=SC2086
    "$fmt" -i $files
    exit 0
fi
# shellcheck disable=SC2086
if ! "$fmt" --dry-run -Werror $files; then
    echo "check-format.sh: the files above are not formatted; scripts/check-format.sh --fix formats them" >&2
    exit 1
fi
echo "check-format.sh: $(echo "$files" | wc -l) files formatted"
