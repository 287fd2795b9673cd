#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A lab that upgrades Kivo keeps every user's settings and the lab's own: the package made by
# `cpack -G DEB` goes over an older release of it (the same package repacked at a lower version,
# each file a little different and one file more, as a release's would be) in a scratch root
# with `dpkg --root`, never on this machine. After the upgrade the package's files are the new
# ones, byte for byte, and the upgraded kivo reads the settings that were there; after a purge
# those settings are still there, untouched.
# Usage: check_upgrade.sh CPACK BUILD-DIR VERSION
set -eu
cpack=$1 build=$2 version=$3
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && "$cpack" -G DEB -B "$out" >"$out/cpack.log" 2>&1) ||
    { cat "$out/cpack.log" >&2; fail "cpack -G DEB failed"; }
new=$out/kivo_${version}_$(dpkg --print-architecture).deb
[ -s "$new" ] || fail "no $(basename "$new") among: $(ls "$out")"

# The older release: a release candidate of this version, which Debian orders before it.
old_version=$version~rc1
dpkg --compare-versions "$old_version" lt "$version" || fail "$old_version is not older than $version"
pack=$out/old
dpkg-deb -R "$new" "$pack"
sed -i "s/^Version: .*/Version: $old_version/" "$pack/DEBIAN/control"
find "$pack" -path "$pack/DEBIAN" -prune -o -type f -print | while read -r file; do
    printf '%s\n' "$old_version" >>"$file"
done
mkdir -p "$pack/usr/share/pixmaps"
printf '/* XPM */\n' >"$pack/usr/share/pixmaps/kivo.xpm"
(cd "$pack" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
old=$out/kivo_${old_version}.deb
dpkg-deb --root-owner-group -b "$pack" "$old" >/dev/null

# The scratch root holds only what dpkg puts there; the libraries kivo needs are this
# machine's, so its dependencies are not asked for. Its log stays here too. Maintainer
# scripts, if the package ever has some, run chrooted in the root and would need a shell there.
root=$out/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
pkg() { dpkg --root="$root" --log="$out/dpkg.log" --force-depends --force-not-root "$@" >>"$out/dpkg.out" 2>&1 ||
    { cat "$out/dpkg.out" >&2; fail "dpkg $*"; }; }
state() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${Version} ${db:Status-Abbrev}' kivo 2>/dev/null || true; }

pkg -i "$old"
[ "$(state)" = "$old_version ii " ] || fail "the older package is not installed: '$(state)'"
[ -s "$root/usr/share/pixmaps/kivo.xpm" ] || fail "the older package's own file is missing"

# Two users' settings, one with the profile and the file Kivo writes, and the lab's defaults.
mkdir -p "$root/home/pupil/.config/kivo" "$root/home/teacher/.config/kivo" "$root/etc/xdg/kivo"
printf '[Recent File List]\nFile1=/home/pupil/lesson.cnt\n[Settings]\nPreviewPages=2\n' \
    >"$root/home/pupil/.config/kivo/KIVO.INI"
printf '[View]\nLanguage=es\n' >"$root/home/pupil/.config/kivo/kivo-settings.ini"
printf '[View]\nHighContrast=0\nTeachingAids=1\n' >"$root/home/teacher/.config/kivo/kivo-settings.ini"
printf '[View]\nHighContrast=1\nLanguage=de\n' >"$root/etc/xdg/kivo/kivo-settings.ini"
kept() { (cd "$root" && find etc home -printf '%p %y %m %s %T@\n' | sort && find etc home -type f -exec sha256sum {} + | sort); }
kept >"$out/kept.before"

pkg -i "$new"
[ "$(state)" = "$version ii " ] || fail "the upgrade left '$(state)', not '$version ii '"
kept | cmp -s "$out/kept.before" - || fail "the upgrade changed the users' or the lab's settings:
$(kept | diff "$out/kept.before" -)"
# Every file of the new package, and nothing else: the older release's own file is gone.
dpkg-deb -x "$new" "$out/want"
diff -r "$out/want/usr" "$root/usr" >"$out/files.diff" ||
    fail "the upgraded files are not the new package's:
$(cat "$out/files.diff")"

# The upgraded program reads them: pupil's own language over the lab's, the lab's contrast.
report=$(env -i HOME="$root/home/pupil" XDG_CONFIG_DIRS="$root/etc/xdg" "$root/usr/bin/kivo" --show-settings 2>&1) ||
    fail "the upgraded kivo --show-settings failed: $report"
for line in "Language=es	$root/home/pupil/.config/kivo/kivo-settings.ini" \
            "HighContrast=1	$root/etc/xdg/kivo/kivo-settings.ini"; do
    printf '%s\n' "$report" | grep -qxF "$line" || fail "the upgraded kivo --show-settings lacks '$line':
$report"
done

# A purge takes the package's files and leaves the users' and the lab's.
pkg --purge kivo
[ -z "$(state)" ] || fail "dpkg still knows kivo after the purge: '$(state)'"
left=$(cd "$root" && find usr -mindepth 1 2>/dev/null | head -5)
[ -z "$left" ] || fail "the purge left files of the package: $left"
kept | cmp -s "$out/kept.before" - || fail "the purge changed the users' or the lab's settings:
$(kept | diff "$out/kept.before" -)"
echo "ok"
