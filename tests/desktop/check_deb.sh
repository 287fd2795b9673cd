#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` makes kivo_VERSION_ARCH.deb: its control fields, with Depends worked out from
# the libraries the programs link, its files under /usr (the stripped programs, the desktop
# entry, icon, MIME types, metainfo, compressed manual pages in each language, the message
# catalogues, copyright and a changelog of the same version), the help topics compiled into
# kivo, and lintian finding no error or warning when it is there.
# Usage: check_deb.sh CPACK BUILD-DIR APP-ID VERSION HELP-DIR [LINTIAN]
set -eu
cpack=$1 build=$2 id=$3 version=$4 help=$5 lintian=${6:-}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && "$cpack" -G DEB -B "$out" >"$out/cpack.log" 2>&1) ||
    { cat "$out/cpack.log" >&2; fail "cpack -G DEB failed"; }
arch=$(dpkg --print-architecture)
deb=$out/kivo_${version}_$arch.deb
[ -s "$deb" ] || fail "no kivo_${version}_$arch.deb among: $(ls "$out")"

field() { dpkg-deb -f "$deb" "$1"; }
for expect in "Package=kivo" "Version=$version" "Architecture=$arch" "Section=education" \
              "Priority=optional"; do
    name=${expect%%=*} value=${expect#*=}
    [ "$(field "$name")" = "$value" ] || fail "$name is '$(field "$name")', not '$value'"
done
case "$(field Maintainer)" in
    *?" <"?*@?*">") ;;
    *) fail "Maintainer '$(field Maintainer)' is not 'Name <address>'" ;;
esac
[ -n "$(field Description)" ] || fail "no Description"

mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
root=$out/root
# Every library a program needs must come with a dependency, with the least version the
# symbols need: the mark of dpkg-shlibdeps, not of a hand-written list.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//')
for program in kivo kivo-render; do
    [ -x "$root/usr/bin/$program" ] || fail "no usr/bin/$program"
    file -b "$root/usr/bin/$program" | grep -q ', stripped' || fail "usr/bin/$program is not stripped"
    for soname in $(objdump -p "$root/usr/bin/$program" | awk '$1 == "NEEDED" { print $2 }'); do
        owners=$(dpkg -S "*/$soname" 2>/dev/null | sed 's/: .*//' | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u)
        [ -n "$owners" ] || fail "no installed package holds $soname, needed by $program"
        found=
        for owner in $owners; do
            if printf '%s\n' "$depends" | awk -v p="$owner (>= " 'index($0, p) == 1 && /\)$/ { ok = 1 } END { exit !ok }'; then
                found=1
            fi
        done
        [ -n "$found" ] || fail "Depends has none of '$(echo $owners)' with a version, for $soname of $program"
    done
done
printf '%s\n' "$depends" | grep -qx "fonts-liberation" || fail "Depends lacks fonts-liberation"
[ "$(field Recommends)" = "qt6-translations-l10n" ] || fail "Recommends is '$(field Recommends)', not qt6-translations-l10n"

for file in applications/$id.desktop metainfo/$id.metainfo.xml mime/packages/$id.xml \
            icons/hicolor/scalable/apps/$id.svg icons/hicolor/48x48/apps/$id.png \
            icons/hicolor/256x256/apps/$id.png doc/kivo/copyright; do
    [ -s "$root/usr/share/$file" ] || fail "no usr/share/$file"
done
for page in kivo.1.gz kivo-render.1.gz; do
    gzip -dc "$root/usr/share/man/man1/$page" | grep -qF "Kivo $version" ||
        fail "no usr/share/man/man1/$page of version $version"
done
# The translations: each language's catalogue and its manual pages.
for lang in de es; do
    mo=$root/usr/share/locale/$lang/LC_MESSAGES/kivo.mo
    [ -s "$mo" ] || fail "no usr/share/locale/$lang/LC_MESSAGES/kivo.mo"
    msgunfmt "$mo" 2>/dev/null | grep -q '^msgid "Kivo: statistics demonstrations"' || fail "$mo holds no Kivo texts"
    for page in kivo.1.gz kivo-render.1.gz; do
        gzip -dc "$root/usr/share/man/$lang/man1/$page" | grep -qF "$version" ||
            fail "no usr/share/man/$lang/man1/$page of version $version"
    done
done
gzip -dc "$root/usr/share/doc/kivo/changelog.gz" >"$out/changelog" || fail "no usr/share/doc/kivo/changelog.gz"
logged=$(dpkg-parsechangelog -l "$out/changelog" -S Version) || fail "the changelog does not parse"
[ "$logged" = "$version" ] || fail "the changelog's last entry is of $logged, not $version"
stray=$(cd "$root" && find . -type f ! -path './usr/*')
[ -z "$stray" ] || fail "files outside /usr: $stray"

# Qt keeps the names of compiled-in files as UTF-16, big-endian.
names=$(strings -e b "$root/usr/bin/kivo")
for page in "$help"/*.html; do
    printf '%s\n' "$names" | grep -qF "$(basename "$page")" || fail "kivo lacks the help topic $(basename "$page")"
done

out_version=$("$root/usr/bin/kivo-render" --version) || fail "the packaged kivo-render --version exited with $?"
[ "$out_version" = "kivo-render $version" ] || fail "the packaged kivo-render --version printed '$out_version'"

if [ -n "$lintian" ]; then
    "$lintian" --fail-on error,warning "$deb" || fail "lintian found errors or warnings"
fi
echo "ok"
