#!/usr/bin/env bash
# The players' archive: one folder wMorvane-<version> holding the .exe, the readme and the licence,
# nothing else; texts Notepad reads (BOM, CR LF); the readme names the version and where Qt's
# source is; the same files give the same archive. The .exe carries its icon at Explorer's sizes,
# its version details and one manifest (read back with icoutils' wrestool).
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
: "${WM_EXE:?}" "${WM_SOURCE:?}" "${WM_VERSION:?}"
[ -f "$WM_EXE" ] || fail "no Windows program at $WM_EXE: build it with scripts/windows (scripts/test does)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
qt=6.4.2+dfsg-10
zip1=$("$WM_SOURCE/packaging/windows/zip.sh" "$WM_EXE" "$WM_VERSION" "$qt" "$tmp/a")
# Made again by someone whose umask and time zone differ.
zip2=$(umask 077 && TZ=Pacific/Kiritimati "$WM_SOURCE/packaging/windows/zip.sh" "$WM_EXE" "$WM_VERSION" "$qt" "$tmp/b")
[ "$(basename "$zip1")" = "wMorvane-$WM_VERSION-win64.zip" ] || fail "the archive is named $(basename "$zip1")"
cmp -s "$zip1" "$zip2" || fail "two archives of the same files differ: $(cmp "$zip1" "$zip2" 2>&1)"
dir=wMorvane-$WM_VERSION
want=$(printf '%s\n' "$dir/" "$dir/COPYING.txt" "$dir/README.txt" "$dir/wMorvane.exe")
got=$(unzip -Z1 "$zip1" | LC_ALL=C sort)
[ "$got" = "$want" ] || fail "the archive holds: $got"
(cd "$tmp" && unzip -q "$zip1")
cmp -s "$WM_EXE" "$tmp/$dir/wMorvane.exe" || fail "the .exe in the archive is not the built one"
for f in README.txt COPYING.txt; do
    [ "$(head -c3 "$tmp/$dir/$f" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$f has no byte order mark"
    ! grep -q $'[^\r]$' <(tail -c +4 "$tmp/$dir/$f" | grep -v '^$' | sed -n 1,50p) || fail "$f has lines without CR LF"
done
grep -q "wMorvane $WM_VERSION для Windows" "$tmp/$dir/README.txt" || fail "the readme does not name the version"
grep -q "qt6-base $qt" "$tmp/$dir/README.txt" || fail "the readme does not say where Qt's source is"
grep -q "GNU GENERAL PUBLIC LICENSE" "$tmp/$dir/COPYING.txt" || fail "COPYING.txt is not the GPL"
grep -q '@' <(grep -v '@tavrena\|@gnu\|@fsf' "$tmp/$dir/README.txt") && fail "a placeholder is left in the readme"
# What a player needs before the first start, in both languages: extract first, SmartScreen,
# where the table is, what the watch does to every copy, the keys, how to check the download.
for want in 'Извлечь все' 'Extract All' 'Выполнить в любом случае' 'Run anyway' 'Win+R' '%APPDATA%\\wMorvane' \
            'C:\\Games\\wMorvane' 'в ЛЮБОЙ программе' 'in ANY program' 'Ctrl+F8' 'Shift+F5' 'SHA256SUMS' \
            "certutil -hashfile wMorvane-$WM_VERSION-win64.zip SHA256" \
            "Get-FileHash wMorvane-$WM_VERSION-win64.zip -Algorithm SHA256"; do
    grep -q -- "$want" "$tmp/$dir/README.txt" || fail "the readme does not say: $want"
done

exe=$tmp/$dir/wMorvane.exe
command -v wrestool >/dev/null || fail "wrestool is missing: install icoutils (scripts/deps test does)"
resources=$(wrestool -l "$exe")
count() { grep -c -- "--type=$1 " <<<"$resources" || true; }
[ "$(count 14)" = 1 ] || fail "the .exe has $(count 14) icon groups: $resources"
[ "$(count 16)" = 1 ] || fail "the .exe has $(count 16) version resources: $resources"
[ "$(count 24)" = 1 ] || fail "the .exe has $(count 24) manifests (exactly one wanted): $resources"
wrestool -x --type=14 "$exe" >"$tmp/icon.ico"
sizes=$(icotool -l "$tmp/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | sort -n | uniq | xargs)
[ "$sizes" = "16x16 24x24 32x32 48x48 64x64 256x256" ] || fail "the icon's sizes are: $sizes"
wrestool -x --raw --type=16 "$exe" >"$tmp/version.bin"
# The version strings are UTF-16, each value after its key and the padding to 4 bytes.
# The authors as the about box shows them.
copyright=$(sed -n 's/.*kCopyright\[\] = "\(.*\)";.*/\1/p' "$WM_SOURCE/text/product.h")
python3 - "$tmp/version.bin" "$WM_VERSION" "$copyright" <<'PY' || fail "the version details are not the program's"
import re, sys
text = open(sys.argv[1], "rb").read().decode("utf-16-le", "replace")
copyright = sys.argv[3]
want = {"ProductName": "wMorvane", "ProductVersion": sys.argv[2], "FileVersion": sys.argv[2],
        "OriginalFilename": "wMorvane.exe", "CompanyName": re.sub(r"^\(c\) \d+ ", "", copyright),
        "LegalCopyright": copyright, "Comments": "Лицензия: GPL-3.0-or-later"}
for key, value in want.items():
    got = re.search(key + "\0+([^\0]*)\0", text)
    if not got or got.group(1) != value:
        sys.exit(f"{key}: {got.group(1) if got else None!r}, not {value!r}")
if not re.search("FileDescription\0+[^\0]+\0", text):
    sys.exit("no FileDescription")
PY
wrestool -x --raw --type=24 "$exe" >"$tmp/manifest.xml"
xmllint --noout "$tmp/manifest.xml" || fail "the manifest is no well-formed XML"
for want in '<longPathAware[^>]*>true<' '<dpiAwareness[^>]*>PerMonitorV2<' '<dpiAware[^>]*>true/pm<' \
            'level="asInvoker"' 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'; do
    grep -q "$want" "$tmp/manifest.xml" || fail "the manifest lacks $want"
done
echo "zip: $(stat -c %s "$zip1") bytes, .exe $(stat -c %s "$WM_EXE") bytes; icon $sizes"
