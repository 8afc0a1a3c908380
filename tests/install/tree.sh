#!/usr/bin/env bash
# cmake --install into a temporary prefix: the program in games/, a valid desktop entry that names
# it and its icon, valid software-centre metadata for that entry, the manual pages in English and
# Russian, the copyright file and the changelog, and the icon as SVG and at every bitmap size, in
# the standard places; nothing else.
source "$(dirname "$0")/common.sh"
: "${WM_VERSION:?WM_VERSION must give the project version}"

P=$TMP/prefix
install_to "$P"

expect_same_lists "the installed files" "$(installed_files | LC_ALL=C sort)" \
    "$(cd "$P" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)"

# The program: an executable ELF file whose libraries are all found.
bin=$P/games/wMorvane
[ -x "$bin" ] || fail "games/wMorvane is not executable"
[ "$(head -c 4 "$bin" | od -An -c | tr -d ' ')" = '177ELF' ] || fail "games/wMorvane is no ELF program"
if ldd "$bin" | grep 'not found' >/dev/null; then
    ldd "$bin" >&2
    fail "games/wMorvane needs libraries that are not found"
fi

# The desktop entry: valid without a single remark, and with the keys a menu needs.
desktop=$P/share/applications/$APP_ID.desktop
remarks=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects the entry: $remarks"
[ -z "$remarks" ] || fail "desktop-file-validate remarks: $remarks"
entry() { sed -n "s/^$1=//p" "$desktop" | sed -n 1p; }
for want in 'Type=Application' 'Name=wMorvane' 'Icon=wmorvane' 'Terminal=false'; do
    [ "$(entry "${want%%=*}")" = "${want#*=}" ] || fail "the entry lacks $want (has \"$(entry "${want%%=*}")\")"
done
[ -n "$(entry Comment)" ] || fail "the entry has no Comment"
entry 'Comment\[ru\]' | grep -P '[\x{0410}-\x{044F}]' >/dev/null || fail "the entry has no Russian Comment[ru]"
[[ ";$(entry Categories)" == *";Game;"* ]] || fail "the entry is not in the Game category: $(entry Categories)"
# Exec names the installed program by its full path: games/ is not on every user's PATH.
[ "$(entry Exec)" = "$P/games/wMorvane" ] || fail "Exec=$(entry Exec) does not name the installed program $P/games/wMorvane"

# The software-centre metadata: valid, alone and with the installed tree (the entry it launches),
# in English and Russian, and telling the same version and date as the program.
for t in appstreamcli xmllint man; do
    command -v "$t" >/dev/null || fail "$t is not installed (scripts/deps test installs it)"
done
metainfo=$P/share/metainfo/$APP_ID.metainfo.xml
remarks=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || fail "appstreamcli rejects the metadata: $remarks"
remarks=$(appstreamcli validate-tree --no-net --strict "$P" 2>&1) || fail "appstreamcli rejects the installed tree: $remarks"
xp() { xmllint --xpath "$1" "$metainfo" 2>/dev/null; }
[ "$(xp 'string(/component/id)')" = "$APP_ID" ] || fail "the metadata's id is \"$(xp 'string(/component/id)')\""
[ "$(xp 'string(/component/launchable[@type="desktop-id"])')" = "$APP_ID.desktop" ] ||
    fail "the metadata launches \"$(xp 'string(/component/launchable)')\", not the entry $APP_ID.desktop"
for tag in name summary description/p; do
    [ -n "$(xp "string(/component/$tag[not(@xml:lang)])")" ] || fail "the metadata has no English $tag"
    [ -n "$(xp "string(/component/$tag[@xml:lang='ru'])")" ] || fail "the metadata has no Russian $tag"
done
# The name is the same in both; the texts are Russian.
for tag in summary description/p; do
    xp "string(/component/$tag[@xml:lang='ru'])" | grep -P '[\x{0410}-\x{044F}]' >/dev/null || fail "the Russian $tag is not in Russian"
done
[ "$(xp 'string(/component/content_rating/@type)')" = oars-1.1 ] || fail "the metadata has no OARS content rating"
shot=$(xp 'string(/component/screenshots/screenshot[@type="default"]/image)')
[[ $shot == https://*/screenshot.png ]] || fail "the screenshot is at \"$shot\", not an https address of screenshot.png"
# The release: the program's own version text, "1.3  (03.11.2002)", as version and ISO date.
version_text=$(sed -n 's/.*kVersion\[\] = "\(.*\)";.*/\1/p' "$WM_SOURCE/text/product.h")
[[ $version_text =~ ^([0-9.]+)\ +\(([0-9]{2})\.([0-9]{2})\.([0-9]{4})\)$ ]] ||
    fail "cannot read the version text \"$version_text\" in text/product.h"
release=${BASH_REMATCH[1]}@${BASH_REMATCH[4]}-${BASH_REMATCH[3]}-${BASH_REMATCH[2]}
[ "$(xp 'string(/component/releases/release[1]/@version)')@$(xp 'string(/component/releases/release[1]/@date)')" = "$release" ] ||
    fail "the metadata's latest release is not version@date $release"

# The manual pages: compressed by gzip -9n (no name, no time), and read by man without a warning,
# each in its language, naming the keys.
for page in share/man/man6/wMorvane.6.gz share/man/ru/man6/wMorvane.6.gz share/doc/wmorvane/changelog.gz; do
    gzip -t "$P/$page" || fail "$page is no gzip file"
    read -r flags m1 m2 m3 m4 < <(od -An -tu1 -j3 -N5 "$P/$page")
    [ $((flags & 8)) -eq 0 ] && [ "$m1$m2$m3$m4" = 0000 ] || fail "$page keeps a file name or a time (use gzip -n)"
done
for page in share/man/man6/wMorvane.6.gz share/man/ru/man6/wMorvane.6.gz; do
    text=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$P/$page" 2>"$TMP/man.err") || fail "man cannot show $page"
    [ ! -s "$TMP/man.err" ] || fail "man warns about $page: $(cat "$TMP/man.err")"
    for k in F5 Shift+F5 F3 F8 Ctrl+F8 wMorvane.ini XDG_DATA_HOME; do
        grep -qF "$k" <<<"$text" || fail "$page does not mention $k"
    done
done
# grep reads the whole page: with -q, man cut off mid-page would fail the pipe (pipefail).
MANWIDTH=80 man -E UTF-8 -l "$P/share/man/ru/man6/wMorvane.6.gz" 2>/dev/null | grep 'КЛАВИШИ' >/dev/null ||
    fail "the Russian manual page is not in Russian"

# The copyright file in Debian's machine-readable format; the changelog of this version.
head -1 "$P/share/doc/wmorvane/copyright" | grep -x 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' >/dev/null ||
    fail "share/doc/wmorvane/copyright is not machine-readable"
gzip -dc "$P/share/doc/wmorvane/changelog.gz" | sed -n 1p | grep "^wmorvane ($WM_VERSION) " >/dev/null ||
    fail "the changelog does not begin with version $WM_VERSION"

# The icon named by Icon=: the SVG as drawn, and each bitmap at its size and not blank.
cmp -s "$P/share/icons/hicolor/scalable/apps/wmorvane.svg" "$WM_SOURCE/app/icons/wmorvane.svg" ||
    fail "the installed SVG icon differs from app/icons/wmorvane.svg"
for s in "${ICON_SIZES[@]}"; do
    png=$P/share/icons/hicolor/${s}x$s/apps/wmorvane.png
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "${s}x$s icon is no PNG"
    # Width and height are the big-endian words at bytes 16 and 20 of the header.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [ "$dims" = "${s}x$s" ] || fail "the ${s}x$s icon is $dims"
    # The drawing fills the middle of the square: a blank or failed rendering shows here.
    middle=$(identify -format "%[pixel:p{$((s / 2)),$((s / 2))}]" "$png")
    [[ $middle == srgb\(* || $middle == *,1\) ]] || fail "the ${s}x$s icon is not opaque in its middle ($middle)"
done
echo "-- installed tree is complete"
