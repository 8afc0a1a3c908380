#!/usr/bin/env bash
# The installed program run by root from the very folder it is installed to, which root could
# write: it keeps its files in $XDG_DATA_HOME/wMorvane and writes nothing beside itself. Both
# installs: cmake --install (into the build's own prefix) and the Debian package.
#
# The system's install folders are not touched: in a private mount namespace each one is overlaid
# with the staged install on top and a writable layer of its own, so the program sits at the
# real path, root can write there, and whatever is written there lands in that layer.
set -euo pipefail

NS_NOT_ROOT="this test runs the installed program as root; it was started as $(id -un)"
NS_NO_NAMESPACE="no private mount namespace here (unshare -m failed), so the install folders cannot be overlaid"
source "$(dirname "$0")/../portable/namespace.sh"

: "${WM_BUILD:?WM_BUILD must name the build folder}"
: "${WM_INSTALL_BINDIR:?WM_INSTALL_BINDIR must give the folder cmake --install puts the program in}"
: "${WM_PACKAGE_BINDIR:?WM_PACKAGE_BINDIR must give the folder the package puts the program in}"
source "$(dirname "$0")/../e2e/lib.sh"

DATA=$XDG_DATA_HOME/wMorvane
in_data() {
    local APPDIR=$DATA
    "$@"
}

# place_installed STAGED_BIN BIN: the staged bin folder shows at BIN, over what BIN holds.
OVERLAYS=0
place_installed() {
    local staged=$1 bin=$2 layer
    [ -d "$bin" ] || fail "$bin does not exist here, so the installed program cannot be put there"
    OVERLAYS=$((OVERLAYS + 1))
    layer=$E2E_TMP/layer.$OVERLAYS
    mkdir -p "$layer"
    # The writable layer must not itself be an overlay (the root folder may be one).
    mount -t tmpfs wm-layer "$layer"
    mkdir "$layer/upper" "$layer/work"
    mount -t overlay wm-installed -o "lowerdir=$staged:$bin,upperdir=$layer/upper,workdir=$layer/work" "$bin" ||
        fail "cannot overlay $bin"
    on_cleanup "umount '$bin'; umount '$layer'"
    UPPER=$layer/upper
    cmp -s "$staged/wMorvane" "$bin/wMorvane" || fail "$bin/wMorvane is not the installed program"
    # Root can write there; a file made and removed again leaves nothing in the layer.
    touch "$bin/.wm-probe" && rm "$bin/.wm-probe" || fail "root cannot write $bin in the overlay"
    [ -z "$(ls -A "$UPPER")" ] || fail "the writable layer of $bin is not empty: $(ls -A "$UPPER")"
}

# check_installed WHAT BIN: starts the program in BIN as root, calculates, closes, starts again.
check_installed() {
    local what=$1
    APPDIR=$2
    rm -rf "$XDG_DATA_HOME"
    note "$what: first start from $APPDIR"
    start_app
    wait_first_tick
    no_other_window || fail "$what: a box came up at start: $(dialog_text "$(dialog_windows | sed -n 1p)")"
    click_calc
    sleep 0.5
    no_other_window || fail "$what: the calculation's save failed: $(dialog_text "$(dialog_windows | sed -n 1p)")"
    close_app
    [ -z "$(ls -A "$UPPER")" ] || fail "$what: the program wrote into $APPDIR: $(ls -A "$UPPER")"
    [ -d "$DATA" ] || fail "$what: no per-user folder $DATA; the data home holds: $(find "$XDG_DATA_HOME" 2>/dev/null)"
    in_data expect_files_exactly wMorvane.ini "${COLUMN_FILES[@]}"
    in_data expect_table "$CAPTIONS" '1|-|0|0|0|0|0.000|-' 'RES|-|0|0.000|0.000|-|0.000|-'

    note "$what: second start, the table comes from $DATA"
    put_table "$DATA" "$CAPTIONS" '1|Alpha|2|10|5|2||' '2|Beta|1|20|4|1.5||'
    put_lines "$DATA/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=0.00'
    start_app
    wait_first_tick
    click_calc
    sleep 0.5
    no_other_window || fail "$what: the calculation's save failed: $(dialog_text "$(dialog_windows | sed -n 1p)")"
    close_app
    in_data expect_table "$CAPTIONS" '1|Alpha|2|10|5|2|20.000|-' '2|Beta|1|20|4|1.5|6.000|-' \
        'RES|-|3|40.000|14.000|-|13.000|-'
    [ -z "$(ls -A "$UPPER")" ] || fail "$what: the program wrote into $APPDIR: $(ls -A "$UPPER")"
    [ -z "$(ls -A "$RUNDIR")" ] || fail "$what: the program wrote into its working folder: $(ls -A "$RUNDIR")"
}

start_display

STAGE=$E2E_TMP/stage
DESTDIR=$STAGE cmake --install "$WM_BUILD" >"$E2E_TMP/install.log" 2>&1 || {
    cat "$E2E_TMP/install.log" >&2
    fail "cmake --install failed"
}
[ -x "$STAGE$WM_INSTALL_BINDIR/wMorvane" ] || fail "cmake --install put no program into $WM_INSTALL_BINDIR"
place_installed "$STAGE$WM_INSTALL_BINDIR" "$WM_INSTALL_BINDIR"
check_installed "cmake --install" "$WM_INSTALL_BINDIR"

(cd "$E2E_TMP" && cpack --config "$WM_BUILD/CPackConfig.cmake" -B "$E2E_TMP/pkg" >"$E2E_TMP/cpack.log" 2>&1) || {
    cat "$E2E_TMP/cpack.log" >&2
    fail "cpack failed"
}
debs=("$E2E_TMP"/pkg/*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no package"
dpkg-deb -x "${debs[0]}" "$E2E_TMP/deb"
[ -x "$E2E_TMP/deb$WM_PACKAGE_BINDIR/wMorvane" ] ||
    fail "the package does not put the program into $WM_PACKAGE_BINDIR: $(cd "$E2E_TMP/deb" && find . -name wMorvane)"
place_installed "$E2E_TMP/deb$WM_PACKAGE_BINDIR" "$WM_PACKAGE_BINDIR"
check_installed "the Debian package" "$WM_PACKAGE_BINDIR"
note "run by root from its install folders, the program keeps its files in $DATA"
