#!/usr/bin/env bash
# What the archive holds, checked without running it: the program with its RPATH, qt.conf, the
# plugins and Qt's Russian texts; every library a file of the folder asks for is in the folder or
# on the system list (packaging/portable/system-libs.txt, the list the README gives), and no
# library in the folder goes unused; nothing needs a C library newer than Debian 12's.
set -euo pipefail
export LC_ALL=C.UTF-8
: "${WM_PORTABLE_TAR:?WM_PORTABLE_TAR must name the archive of the folder}"
SRC_DIR=$(cd "$(dirname "$0")/../.." && pwd)
TMP=$(mktemp -d "${TMPDIR:-/tmp}/wm-portable-folder.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
GLIBC_MAX=2.36   # Debian 12's

tar -xzf "$WM_PORTABLE_TAR" -C "$TMP"
NAME=$(basename "$WM_PORTABLE_TAR" .tar.gz)
[[ $NAME =~ ^wMorvane-[0-9.]+-linux-x86_64$ ]] || fail "the archive is named $NAME"
[ "$(ls "$TMP")" = "$NAME" ] || fail "the archive holds $(ls "$TMP"), not the one folder $NAME"
D=$TMP/$NAME

for f in wMorvane qt.conf menu-entry translations/qtbase_ru.qm plugins/platforms/libqxcb.so \
    plugins/platforms/libqwayland-generic.so plugins/wayland-shell-integration/libxdg-shell.so \
    share/icons/hicolor/scalable/apps/wmorvane.svg share/doc/wmorvane/copyright COPYING; do
    [ -f "$D/$f" ] || fail "the folder has no $f"
done
[ -x "$D/wMorvane" ] && [ -x "$D/menu-entry" ] || fail "the program or menu-entry is not executable"
expected_conf=$'[Paths]\nPrefix=.\nLibraries=lib\nPlugins=plugins\nTranslations=translations'
[ "$(cat "$D/qt.conf")" = "$expected_conf" ] || fail "qt.conf reads: $(cat "$D/qt.conf")"

dyn() { readelf -d "$1" 2>/dev/null; }
[ "$(dyn "$D/wMorvane" | sed -n 's/.*(RPATH).*\[\(.*\)\]/\1/p')" = '$ORIGIN/lib' ] ||
    fail "the program's RPATH is not \$ORIGIN/lib: $(dyn "$D/wMorvane" | grep -E 'R(UN)?PATH')"
! dyn "$D/wMorvane" | grep '(RUNPATH)' >/dev/null || fail "the program has a RUNPATH, which its libraries would not use"

mapfile -t SYSTEM < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$SRC_DIR/packaging/portable/system-libs.txt")
[ ${#SYSTEM[@]} -gt 0 ] || fail "the system list is empty"
# The README gives the same list: each soname in backquotes in the section on the folder.
readme=$TMP/readme-section
awk '/^## One folder for any Linux/ { on = 1; next } /^## / { on = 0 } on' "$SRC_DIR/README.md" >"$readme"
[ -s "$readme" ] || fail "README.md has no section \"One folder for any Linux\""
from_readme=$(grep -o '`lib[^`]*\.so[^`]*`\|`ld-linux[^`]*`' "$readme" | tr -d '`' | sort -u)
[ "$from_readme" = "$(printf '%s\n' "${SYSTEM[@]}" | sort -u)" ] || {
    diff <(printf '%s\n' "${SYSTEM[@]}" | sort -u) <(echo "$from_readme") >&2 || true
    fail "the README section's list of system libraries is not system-libs.txt's (- list, + README)"
}

mapfile -t ELF < <(cd "$D" && find . -type f \( -name '*.so*' -o -name wMorvane \) -printf '%P\n' | sort)
[ ${#ELF[@]} -gt 10 ] || fail "the folder holds only ${#ELF[@]} libraries and programs"
declare -A used=()
bad=()
for f in "${ELF[@]}"; do
    if [[ $f == lib/* ]] && dyn "$D/$f" | grep -E '\((RPATH|RUNPATH)\)' >/dev/null; then
        bad+=("$f has a search path of its own: $(dyn "$D/$f" | grep -E 'R(UN)?PATH')")
    fi
    for so in $(dyn "$D/$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        if [ -f "$D/lib/$so" ]; then
            used[$so]=1
        elif ! grep -qxF "$so" < <(printf '%s\n' "${SYSTEM[@]}"); then
            bad+=("$f needs $so, which is neither in the folder nor on the system list")
        fi
    done
done
for f in "$D"/lib/*; do
    [ -n "${used[$(basename "$f")]:-}" ] || bad+=("lib/$(basename "$f") is needed by nothing in the folder")
    [ "$(readelf -d "$f" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')" = "$(basename "$f")" ] ||
        bad+=("lib/$(basename "$f") is not named after its soname")
done
# The newest C library version any file asks for.
newest=$(for f in "${ELF[@]}"; do readelf -V --wide "$D/$f"; done | grep -o 'Name: GLIBC_[0-9.]*' |
    sed 's/Name: GLIBC_//' | sort -V | tail -1)
[ "$(printf '%s\n%s\n' "$newest" "$GLIBC_MAX" | sort -V | tail -1)" = "$GLIBC_MAX" ] ||
    bad+=("a file of the folder needs GLIBC_$newest, newer than Debian 12's $GLIBC_MAX")
[ ${#bad[@]} -eq 0 ] || fail "$(printf '\n  %s' "${bad[@]}")"
echo "-- ${#ELF[@]} programs and libraries; from the system only the ${#SYSTEM[@]} listed; newest C library GLIBC_$newest"
