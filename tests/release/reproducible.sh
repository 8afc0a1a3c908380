#!/usr/bin/env bash
# The release files are the same bytes when someone else makes them again, elsewhere and later,
# under another umask, time zone and language:
#   linux:   the folder for any Linux rebuilt from a copy of the source in another folder, and the
#            Debian package packed twice from the build, a minute or more apart;
#   windows: wMorvane.exe rebuilt from a copy of the source in another folder with the same cached
#            static Qt, and its zip.
# A difference names the file and the offset of its first differing byte.
# Usage: reproducible.sh linux|windows
set -euo pipefail
: "${WM_SOURCE:?}" "${WM_VERSION:?}" "${E2E_OUT:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
what=${1:?linux or windows}

# Under the build folder, not /tmp: it holds a whole second build.
work=$E2E_OUT/reproducible-$what
rm -rf "$work"
mkdir -p "$work/first" "$work/second"
SOURCE_DATE_EPOCH=$(git -C "$WM_SOURCE" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
started=$(date +%s)

# The working tree as it is, tracked files and new ones, without its history or build folders,
# and with the file times of a fresh clone: now.
copy=$work/second/source-of-another-name
mkdir -p "$copy"
git -C "$WM_SOURCE" ls-files -z --cached --others --exclude-standard |
    (cd "$WM_SOURCE" && tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -C "$copy" -m -xf -
# Whoever builds the second time has other habits.
elsewhere() { (umask 027 && TZ=Pacific/Kiritimati LANG=ru_RU.UTF-8 WM_JOBS=${WM_JOBS:-$(nproc)} "$@"); }

differ=0
# cmp counts bytes from 1; the offset is counted from 0, as a hex editor shows it.
compare() {
    local name=$1 a=$2 b=$3 out at
    [ -f "$a" ] && [ -f "$b" ] || { echo "FAIL: $name: missing ($a, $b)" >&2; differ=1; return; }
    if out=$(cmp -- "$a" "$b" 2>&1); then
        echo "$name: the same $(stat -c %s "$a") bytes, SHA-256 $(sha256sum "$a" | cut -c1-16)…"
        return
    fi
    differ=1
    at=$(sed -n 's/.* differ: \(byte\|char\) \([0-9]*\),.*/\2/p' <<<"$out")
    if [ -n "$at" ]; then
        echo "FAIL: $name differs between the two builds from offset $((at - 1)) on ($a, $b)" >&2
    else
        echo "FAIL: $name: $out (sizes $(stat -c %s "$a") and $(stat -c %s "$b"))" >&2
    fi
}
# With the umask scripts/package packs under: CPack gives the .deb's members the modes of its files.
cpack_into() {
    (cd "$1" && umask 022 && cpack --config "$WM_BUILD/CPackConfig.cmake" -B "$1/deb" >cpack.log 2>&1) ||
        { cat "$1/cpack.log" >&2; fail "cpack failed in $1"; }
}

case $what in
linux)
    : "${WM_BUILD:?}" "${WM_PORTABLE_TAR:?}"
    [ -f "$WM_PORTABLE_TAR" ] || fail "no folder for any Linux at $WM_PORTABLE_TAR (the test portable_build makes it)"
    cpack_into "$work/first"
    # Its build folder where the first one has it in the source, as in a second clone: moc's
    # includes name the sources relative to it.
    rel=$(realpath -m --relative-to="$WM_SOURCE" "$(dirname "$WM_PORTABLE_TAR")")
    [[ $rel != ..* ]] || rel=build-portable
    elsewhere "$copy/scripts/portable" "$copy/$rel" >"$work/second/portable.log" 2>&1 ||
        { tail -30 "$work/second/portable.log" >&2; fail "the second folder for any Linux failed"; }
    export -f cpack_into fail
    elsewhere bash -c 'cpack_into "$1"' - "$work/second"
    tar=$(basename "$WM_PORTABLE_TAR")
    compare "$tar" "$WM_PORTABLE_TAR" "$copy/$rel/$tar"
    deb=wmorvane_${WM_VERSION}_$(dpkg --print-architecture).deb
    compare "$deb" "$work/first/deb/$deb" "$work/second/deb/$deb"
    ;;
windows)
    : "${WM_EXE:?}"
    [ -f "$WM_EXE" ] || fail "no Windows program at $WM_EXE: build it with scripts/windows (scripts/test does)"
    # The second build must not start a static Qt of its own: it takes the one the first build used.
    qt_toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$(dirname "$WM_EXE")/CMakeCache.txt")
    [ -f "$qt_toolchain" ] || fail "the first Windows build names no static Qt ($qt_toolchain)"
    qt_deb=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    "$WM_SOURCE/packaging/windows/zip.sh" "$WM_EXE" "$WM_VERSION" "$qt_deb" "$work/first" >/dev/null
    elsewhere env WM_WIN_BUILD="$copy/build-win64" "$copy/scripts/windows" >"$work/second/windows.log" 2>&1 ||
        { tail -30 "$work/second/windows.log" >&2; fail "the second Windows build failed"; }
    grep -qF "$qt_toolchain" "$copy/build-win64/CMakeCache.txt" || fail "the second Windows build took another Qt"
    elsewhere "$copy/packaging/windows/zip.sh" "$copy/build-win64/wMorvane.exe" "$WM_VERSION" "$qt_deb" \
        "$work/second" >/dev/null
    compare wMorvane.exe "$WM_EXE" "$copy/build-win64/wMorvane.exe"
    zip=wMorvane-$WM_VERSION-win64.zip
    compare "$zip" "$work/first/$zip" "$work/second/$zip"
    ;;
*) fail "usage: reproducible.sh linux|windows" ;;
esac
echo "rebuilt and compared in $(($(date +%s) - started)) s"
[ $differ -eq 0 ] || exit 1
# The space a second build takes goes again when all is well; a failure leaves it to look at.
rm -rf "$work"
