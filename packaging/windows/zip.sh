#!/usr/bin/env bash
# Makes the players' archive of the Windows program: wMorvane-<version>-win64.zip holding one
# folder wMorvane-<version> with wMorvane.exe, README.txt (Russian and English) and COPYING.txt.
# Texts are UTF-8 with a byte order mark and CR LF, as Notepad reads them.
# Usage: zip.sh EXE VERSION QT_DEBIAN_VERSION OUTDIR   (prints the archive's path)
set -euo pipefail
exe=$1 version=$2 qt_deb=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
source "$src/packaging/source-date-epoch.sh"
[ -f "$exe" ] || { echo "no $exe" >&2; exit 1; }
name=wMorvane-$version
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/$name"
cp "$exe" "$tmp/$name/wMorvane.exe"
windows_text() { { printf '\xEF\xBB\xBF'; sed 's/\r*$/\r/' "$1"; } >"$2"; }
sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/${qt_deb%%+*}/g" -e "s/@QT_DEBIAN_VERSION@/$qt_deb/g" \
    "$here/README.txt" >"$tmp/readme"
windows_text "$tmp/readme" "$tmp/$name/README.txt"
windows_text "$src/COPYING" "$tmp/$name/COPYING.txt"
# The same archive for the same files, whoever makes it where and when: fixed order, no extra
# fields, modes that do not follow the umask, and times in UTC (a zip keeps local times).
chmod 755 "$tmp/$name" "$tmp/$name/wMorvane.exe"
chmod 644 "$tmp/$name/README.txt" "$tmp/$name/COPYING.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$tmp/$name" "$tmp/$name"/*
mkdir -p "$out"
zip_path=$(cd "$out" && pwd)/$name-win64.zip
rm -f "$zip_path"
(cd "$tmp" && TZ=UTC0 zip -X -q -9 "$zip_path" "$name" "$name/wMorvane.exe" "$name/README.txt" "$name/COPYING.txt")
echo "$zip_path"
