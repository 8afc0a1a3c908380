#!/usr/bin/env bash
# cmake --install into a temporary prefix: the program, a valid desktop entry that names it and
# its icon, and the icon as SVG and at every bitmap size, in the standard places; nothing else.
source "$(dirname "$0")/common.sh"

P=$TMP/prefix
install_to "$P"

expect_same_lists "the installed files" "$(installed_files | LC_ALL=C sort)" \
    "$(cd "$P" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)"

# The program: an executable ELF file whose libraries are all found.
bin=$P/bin/wMorvane
[ -x "$bin" ] || fail "bin/wMorvane is not executable"
[ "$(head -c 4 "$bin" | od -An -c | tr -d ' ')" = '177ELF' ] || fail "bin/wMorvane is no ELF program"
if ldd "$bin" | grep -q 'not found'; then
    ldd "$bin" >&2
    fail "bin/wMorvane needs libraries that are not found"
fi

# The desktop entry: valid without a single remark, and with the keys a menu needs.
desktop=$P/share/applications/wmorvane.desktop
remarks=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects the entry: $remarks"
[ -z "$remarks" ] || fail "desktop-file-validate remarks: $remarks"
entry() { sed -n "s/^$1=//p" "$desktop" | head -1; }
for want in 'Type=Application' 'Name=wMorvane' 'Icon=wmorvane' 'Terminal=false'; do
    [ "$(entry "${want%%=*}")" = "${want#*=}" ] || fail "the entry lacks $want (has \"$(entry "${want%%=*}")\")"
done
[ -n "$(entry Comment)" ] || fail "the entry has no Comment"
entry 'Comment\[ru\]' | grep -qP '[\x{0410}-\x{044F}]' || fail "the entry has no Russian Comment[ru]"
[[ ";$(entry Categories)" == *";Game;"* ]] || fail "the entry is not in the Game category: $(entry Categories)"
# Exec names the installed program, as the menu finds it in the prefix's bin folder.
exec_prog=$(entry Exec | awk '{print $1}')
[ -n "$exec_prog" ] || fail "the entry has no Exec"
[ -x "$P/bin/$exec_prog" ] || fail "Exec=$exec_prog does not name the installed program bin/wMorvane"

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
