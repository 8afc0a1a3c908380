#!/usr/bin/env bash
# The players' archive: one folder wMorvane-<version> holding the .exe, the readme and the licence,
# nothing else; texts Notepad reads (BOM, CR LF); the readme names the version and where Qt's
# source is; the same files give the same archive.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
: "${WM_EXE:?}" "${WM_SOURCE:?}" "${WM_VERSION:?}"
[ -f "$WM_EXE" ] || fail "no Windows program at $WM_EXE: build it with scripts/windows (scripts/test does)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
qt=6.4.2+dfsg-10
zip1=$("$WM_SOURCE/packaging/windows/zip.sh" "$WM_EXE" "$WM_VERSION" "$qt" "$tmp/a")
zip2=$("$WM_SOURCE/packaging/windows/zip.sh" "$WM_EXE" "$WM_VERSION" "$qt" "$tmp/b")
[ "$(basename "$zip1")" = "wMorvane-$WM_VERSION-win64.zip" ] || fail "the archive is named $(basename "$zip1")"
cmp -s "$zip1" "$zip2" || fail "two archives of the same files differ"
dir=wMorvane-$WM_VERSION
want=$(printf '%s\n' "$dir/" "$dir/COPYING.txt" "$dir/README.txt" "$dir/wMorvane.exe")
got=$(unzip -Z1 "$zip1" | LC_ALL=C sort)
[ "$got" = "$want" ] || fail "the archive holds: $got"
(cd "$tmp" && unzip -q "$zip1")
cmp -s "$WM_EXE" "$tmp/$dir/wMorvane.exe" || fail "the .exe in the archive is not the built one"
for f in README.txt COPYING.txt; do
    [ "$(head -c3 "$tmp/$dir/$f" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$f has no byte order mark"
    ! grep -q $'[^\r]$' <(tail -c +4 "$tmp/$dir/$f" | grep -v '^$' | head -50) || fail "$f has lines without CR LF"
done
grep -q "wMorvane $WM_VERSION для Windows" "$tmp/$dir/README.txt" || fail "the readme does not name the version"
grep -q "qt6-base $qt" "$tmp/$dir/README.txt" || fail "the readme does not say where Qt's source is"
grep -q "GNU GENERAL PUBLIC LICENSE" "$tmp/$dir/COPYING.txt" || fail "COPYING.txt is not the GPL"
grep -q '@' <(grep -v '@tavrena\|@gnu\|@fsf' "$tmp/$dir/README.txt") && fail "a placeholder is left in the readme"
echo "zip: $(stat -c %s "$zip1") bytes, .exe $(stat -c %s "$WM_EXE") bytes"
