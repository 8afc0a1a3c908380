#!/usr/bin/env bash
# cpack from the build folder: one Debian package named wmorvane_<version>_<arch>.deb, holding
# the installed files under /usr and nothing else, depending on the Qt 6 runtime it uses and on
# the platform plugins that Qt loads at run time, that Debian's own checker (lintian) passes
# without an error or a warning.
source "$(dirname "$0")/common.sh"
: "${WM_VERSION:?WM_VERSION must give the project version}"

(cd "$TMP" && cpack --config "$WM_BUILD/CPackConfig.cmake" -B "$TMP/pkg" >"$TMP/cpack.log" 2>&1) || {
    cat "$TMP/cpack.log" >&2
    fail "cpack failed"
}
debs=("$TMP"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "wmorvane_${WM_VERSION}_$arch.deb" ] || fail "the package is named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = wmorvane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$WM_VERSION" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
echo "-- Depends: $depends"
# The package names alone, without versions and alternatives' bars.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for p in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libwayland-client0 libc6 libstdc++6; do
    grep -qxF "$p" <<<"$names" || fail "Depends lacks $p"
done
if grep -q -- '-dev$' <<<"$names"; then fail "Depends names a development package"; fi
# Qt's Wayland plugin is wanted but not needed: without it the program runs on Xwayland.
tr ',' '\n' <<<"$(field Recommends)" | sed 's/^ *//; s/[ (].*//' | grep -xF qt6-wayland >/dev/null ||
    fail "Recommends lacks qt6-wayland: $(field Recommends)"

expect_same_lists "the packaged files" "$(installed_files | sed 's|^|usr/|' | LC_ALL=C sort)" \
    "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | LC_ALL=C sort)"
mode=$(dpkg-deb -c "$deb" | awk '$6 == "./usr/games/wMorvane" {print $1}')
[ "$mode" = -rwxr-xr-x ] || fail "usr/games/wMorvane is packaged as $mode"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
# The desktop entry starts the program where the package puts it.
dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/applications/$APP_ID.desktop" | grep -x 'Exec=/usr/games/wMorvane' >/dev/null ||
    fail "the packaged desktop entry does not start /usr/games/wMorvane"

# lintian: any E: (error) or W: (warning) line fails; I: (info) and P: (pedantic) lines are shown.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/deps test installs it)"
lintian --fail-on none --display-info --pedantic "$deb" >"$TMP/lintian.log" 2>&1 || {
    cat "$TMP/lintian.log" >&2
    fail "lintian could not check the package"
}
sed -n '/^running with root privileges/!s/^/-- lintian: /p' "$TMP/lintian.log"
if grep -qE '^[EW]: ' "$TMP/lintian.log"; then
    fail "lintian reports errors or warnings on the package: $(grep -E '^[EW]: ' "$TMP/lintian.log" | tr '\n' ';')"
fi
echo "-- $(basename "$deb") is complete"
