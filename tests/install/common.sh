# Shared by the install tests that need no display: a temporary folder removed at the end,
# and the install under a prefix inside it.
set -euo pipefail
export LC_ALL=C.UTF-8
: "${WM_BUILD:?WM_BUILD must name the build folder}" "${WM_SOURCE:?WM_SOURCE must name the source folder}"

TMP=$(mktemp -d "${TMPDIR:-/tmp}/wm-install-$(basename "$0" .sh).XXXXXX")
trap 'rm -rf "$TMP"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files that the install puts under the prefix, and nothing else.
ICON_SIZES=(16 32 48 64 128 256)
APP_ID=org.example.tavrena.wmorvane   # the AppStream id, and the desktop entry's name
installed_files() {
    echo games/wMorvane
    echo "share/applications/$APP_ID.desktop"
    echo "share/metainfo/$APP_ID.metainfo.xml"
    echo share/doc/wmorvane/copyright
    echo share/doc/wmorvane/changelog.gz
    echo share/man/man6/wMorvane.6.gz
    echo share/man/ru/man6/wMorvane.6.gz
    echo share/icons/hicolor/scalable/apps/wmorvane.svg
    local s
    for s in "${ICON_SIZES[@]}"; do echo "share/icons/hicolor/${s}x$s/apps/wmorvane.png"; done
}

# install_to PREFIX
install_to() {
    cmake --install "$WM_BUILD" --prefix "$1" >"$TMP/install.log" 2>&1 || {
        cat "$TMP/install.log" >&2
        fail "cmake --install into $1 failed"
    }
}

# expect_same_lists WHAT WANT GOT: two sorted lists, with a diff on failure.
expect_same_lists() {
    [ "$2" = "$3" ] || {
        diff <(echo "$2") <(echo "$3") >&2 || true
        fail "$1 differ from the expected ones (- expected, + found)"
    }
}
