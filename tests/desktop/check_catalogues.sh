#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The message catalogues: po/kivo.pot holds exactly the texts the sources mark, and every
# language translates all of them, none fuzzy.
# usage: check_catalogues.sh SOURCE_DIR
src=$1
fail() {
    echo "FAIL: $*"
    exit 1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
KIVO_POT="$tmp/kivo.pot" sh "$src/po/update.sh" || fail "po/update.sh could not extract the texts"
msgcmp --use-untranslated "$src/po/kivo.pot" "$tmp/kivo.pot" 2>"$tmp/new" ||
    fail "texts marked in the sources are missing from po/kivo.pot (run ninja kivo-pot):
$(cat "$tmp/new")"
msgcmp --use-untranslated "$tmp/kivo.pot" "$src/po/kivo.pot" 2>"$tmp/old" ||
    fail "po/kivo.pot holds texts the sources no longer mark (run ninja kivo-pot):
$(cat "$tmp/old")"
for lang in $(cat "$src/po/LINGUAS"); do
    po="$src/po/$lang.po"
    stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1) || fail "$lang.po does not compile: $stats"
    case "$stats" in
        *untranslated* | *fuzzy*) fail "$lang.po is not complete: $stats" ;;
    esac
    msgcmp "$po" "$tmp/kivo.pot" 2>"$tmp/missing" || fail "$lang.po lacks texts of the sources:
$(cat "$tmp/missing")"
    echo "$lang: $stats"
done
