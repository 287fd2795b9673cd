#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Every kivo-render command of the README runs as written and exits with status 0, and
# writes the pictures and movies it names.
# Usage: check_readme.sh SOURCE-DIR KIVO-RENDER
set -eu
source=$1 render=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$source/examples" "$work/examples"
cd "$work"
count=0
grep '^\./build/tools/kivo-render ' "$source/README.md" > commands
while IFS= read -r line; do
    eval "set -- ${line#./build/tools/kivo-render }"
    "$render" "$@" > /dev/null 2> errors || fail "'$line' exited with $?: $(cat errors)"
    while [ $# -gt 1 ]; do
        case "$1" in
            -o | --movie | --csv) [ -s "$2" ] || fail "'$line' wrote no $2" ;;
        esac
        shift
    done
    count=$((count + 1))
done < commands
[ "$count" -ge 14 ] || fail "the README has only $count kivo-render commands"
echo "ok: $count commands"
