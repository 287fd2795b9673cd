#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/run without a display says so, and how to go on, before it installs or builds
# anything; it once ran the build and then aborted in Qt with status 134.
# Usage: check_run_script.sh SOURCE-DIR
set -eu
rc=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH=/usr/bin:/bin "$1/scripts/run" 2>&1) || rc=$?
[ $rc -eq 1 ] || { echo "FAIL: scripts/run without a display exited with $rc, not 1: $err" >&2; exit 1; }
case "$err" in
    "scripts/run: no display"*"xvfb-run"*"kivo-render --help"*) ;;
    *) echo "FAIL: scripts/run without a display said '$err'" >&2; exit 1 ;;
esac
