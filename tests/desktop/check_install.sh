#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a fresh prefix puts the programs, the desktop entry, the icons,
# the MIME types, the metainfo, the manual pages, the catalogues and the package's copyright where a desktop looks for them, and
# kivo-render runs from there.
# Usage: check_install.sh CMAKE BUILD-DIR APP-ID VERSION BINDIR DATADIR MANDIR
set -eu
cmake=$1 build=$2 id=$3 version=$4 bindir=$5 datadir=$6 mandir=$7
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install exited with $?"

for program in kivo kivo-render; do
    [ -x "$prefix/$bindir/$program" ] || fail "no $bindir/$program"
done
for file in applications/$id.desktop metainfo/$id.metainfo.xml mime/packages/$id.xml \
            icons/hicolor/scalable/apps/$id.svg doc/kivo/copyright doc/kivo/changelog.gz; do
    [ -s "$prefix/$datadir/$file" ] || fail "no $datadir/$file"
done
for page in kivo.1.gz kivo-render.1.gz; do
    gzip -dc "$prefix/$mandir/man1/$page" | grep -qF "Kivo $version" || fail "no $mandir/man1/$page of version $version"
done
# The translated pages, each with the NAME section under its language's heading.
for lang_name in de:BEZEICHNUNG es:NOMBRE; do
    lang=${lang_name%%:*} name=${lang_name#*:}
    for page in kivo.1.gz kivo-render.1.gz; do
        text=$(gzip -dc "$prefix/$mandir/$lang/man1/$page") || fail "no $mandir/$lang/man1/$page"
        printf '%s\n' "$text" | grep -qF "Kivo $version" || fail "$mandir/$lang/man1/$page is not of version $version"
        printf '%s\n' "$text" | grep -qxF ".SH $name" || fail "$mandir/$lang/man1/$page has no .SH $name"
    done
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}
for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/$datadir/icons/hicolor/${size}x${size}/apps/$id.png
    [ -s "$png" ] || fail "no icon of ${size}x${size}"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$png")"
done

out=$("$prefix/$bindir/kivo-render" --version) || fail "the installed kivo-render --version exited with $?"
[ "$out" = "kivo-render $version" ] || fail "the installed kivo-render --version printed '$out'"
"$prefix/$bindir/kivo-render" alpha --time 1000 -o "$prefix/alpha.png" || fail "the installed kivo-render exited with $?"
[ "$(png_size "$prefix/alpha.png")" = "1024x700" ] || fail "the installed kivo-render wrote $(png_size "$prefix/alpha.png")"

# The catalogues go under share/locale, where the installed programs find them beside themselves.
for lang in de es; do
    [ -s "$prefix/$datadir/locale/$lang/LC_MESSAGES/kivo.mo" ] || fail "no $datadir/locale/$lang/LC_MESSAGES/kivo.mo"
done
"$prefix/$bindir/kivo-render" alpha --time 1000 --lang de -o "$prefix/alpha-de.png" --texts "$prefix/alpha-de.tsv" ||
    fail "the installed kivo-render --lang de exited with $?"
grep -q "Normalverteilung" "$prefix/alpha-de.tsv" || fail "the installed kivo-render --lang de drew no German"

# The shared MIME database takes the types, when its tool is there to build it.
if command -v update-mime-database >/dev/null 2>&1; then
    update-mime-database "$prefix/$datadir/mime" || fail "update-mime-database exited with $?"
    grep -qxF "50:application/x-kivo-cnt:*.cnt" "$prefix/$datadir/mime/globs2" || fail "no *.cnt in the MIME globs"
fi
echo "ok"
