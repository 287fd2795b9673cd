#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The programs answer --help and --version on standard output with status 0, kivo without
# any display, and kivo-render's manual page names every option its --help lists.
# Usage: check_cli.sh VERSION KIVO-RENDER MANPAGE [KIVO]
set -eu
version=$1 render=$2 manpage=$3 kivo=${4:-}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

out=$("$render" --version) || fail "kivo-render --version exited with $?"
[ "$out" = "kivo-render $version" ] || fail "kivo-render --version printed '$out'"
options=$("$render" --help | grep -oE '^ +-[-a-z,]+' | tr ',' '\n' | tr -d ' ') ||
    fail "kivo-render --help exited with $?"
[ -n "$options" ] || fail "kivo-render --help lists no options"
for option in $options; do
    grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$manpage" ||
        fail "the manual page does not describe $option"
done

if [ -n "$kivo" ]; then
    nodisplay="env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
    out=$($nodisplay "$kivo" --version) || fail "kivo --version exited with $?"
    [ "$out" = "kivo $version" ] || fail "kivo --version printed '$out'"
    out=$($nodisplay "$kivo" --help) || fail "kivo --help exited with $?"
    case "$out" in
        "Usage: kivo "*) ;;
        *) fail "kivo --help printed '$out'" ;;
    esac
    # What cannot be written is not taken for done.
    for option in --help --version; do
        rc=0
        err=$($nodisplay "$kivo" $option 2>&1 >/dev/full) || rc=$?
        [ $rc -eq 1 ] || fail "kivo $option onto a full disk exited with $rc, not 1"
        case "$err" in *"cannot write the standard output: No space left on device"*) ;;
            *) fail "kivo $option onto a full disk said '$err'" ;; esac
    done
    # No display: a message in the program's words that points to kivo-render, not Qt's abort.
    rc=0
    err=$($nodisplay "$kivo" 2>&1) || rc=$?
    [ $rc -eq 1 ] || fail "kivo without a display exited with $rc, not 1"
    case "$err" in "kivo: no display"*"kivo-render --help"*) ;; *) fail "kivo without a display said '$err'" ;; esac
    # A language without a catalogue is refused before any window opens.
    rc=0
    $nodisplay "$kivo" --lang fr >/dev/null 2>&1 || rc=$?
    [ $rc -eq 2 ] || fail "kivo --lang fr exited with $rc, not 2"
    rc=0
    err=$($nodisplay "$kivo" --lang 2>&1) || rc=$?
    [ $rc -eq 2 ] || fail "kivo --lang without a language exited with $rc, not 2"
    case "$err" in *"en, de or es"*) ;; *) fail "kivo --lang printed '$err'" ;; esac
    # A mistyped option is refused with the usage, before any window opens, not taken for a file.
    for bad in --bogus "--pgae 40x700" -x; do
        rc=0
        # shellcheck disable=SC2086
        err=$($nodisplay "$kivo" $bad 2>&1) || rc=$?
        [ $rc -eq 2 ] || fail "kivo $bad exited with $rc, not 2"
        case "$err" in *"unknown option"*"Usage: kivo "*) ;; *) fail "kivo $bad printed '$err'" ;; esac
    done
fi
rc=0
"$render" central-limit --lang fr -o /dev/null >/dev/null 2>&1 || rc=$?
[ $rc -eq 2 ] || fail "kivo-render --lang fr exited with $rc, not 2"
echo "ok"
