#!/usr/bin/env bash
# The installed program started from a bin folder it cannot write, as in /usr/games: it makes its
# per-user data folder ($XDG_DATA_HOME/wMorvane) on first use, saves its settings and column
# files there when its window is closed, loads them from there at the next start, and writes
# nothing beside itself.
#
# The bin folder is made read-only by a read-only bind mount in a private mount namespace, since
# permission bits do not stop root; where no such mount can be made the test is skipped (exit 77).
set -euo pipefail

if [ "${WM_INSTALL_NS:-}" != 1 ]; then
    ns=(-m)
    [ "$(id -u)" -eq 0 ] || ns=(-r -m)
    if ! unshare "${ns[@]}" true 2>/dev/null; then
        echo "SKIP: no private mount namespace here (unshare ${ns[*]} failed), so the installed bin folder cannot be made read-only" >&2
        exit 77
    fi
    WM_INSTALL_NS=1 exec unshare "${ns[@]}" bash "$0" "$@"
fi

: "${WM_BUILD:?WM_BUILD must name the build folder}"
source "$(dirname "$0")/../e2e/lib.sh"

PREFIX=$E2E_TMP/prefix
BIN=$PREFIX/games
DATA=$XDG_DATA_HOME/wMorvane
cmake --install "$WM_BUILD" --prefix "$PREFIX" >"$E2E_TMP/install.log" 2>&1 || {
    cat "$E2E_TMP/install.log" >&2
    fail "cmake --install failed"
}

if ! { mount --bind "$BIN" "$BIN" && mount -o remount,bind,ro "$BIN"; } 2>"$E2E_TMP/mount.log"; then
    echo "SKIP: a read-only bind mount of the installed bin folder cannot be made here: $(cat "$E2E_TMP/mount.log")" >&2
    trap - EXIT
    rm -rf "$E2E_TMP"
    exit 77
fi
# Unmounted once the program has stopped, before the harness removes the temporary folder.
on_cleanup 'umount "$BIN" 2>/dev/null'

if touch "$BIN/probe" 2>/dev/null; then fail "the read-only bin folder took a new file"; fi

APPDIR=$BIN   # the harness starts "$APPDIR/wMorvane"
[ ! -e "$XDG_DATA_HOME" ] || fail "the per-user data home exists before the first start"

# expect_ini_section SECTION KEY=VALUE...: the settings file holds these values in that section.
expect_ini_section() {
    local section=$1 kv
    shift
    for kv in "$@"; do
        [ "$(ini_value "$section" "${kv%%=*}")" = "${kv#*=}" ] ||
            fail "[$section] ${kv%%=*} reads \"$(ini_value "$section" "${kv%%=*}")\", expected \"${kv#*=}\""
    done
}

# in_data COMMAND...: runs a harness check on the per-user folder instead of the program's.
in_data() {
    local APPDIR=$DATA
    "$@"
}

# close_installed: closes the window; a save that failed shows its error box and keeps it open.
close_installed() {
    app_running || fail "the program is no longer running before it was closed"
    wmctrl -i -c "$WID"
    if ! wait_until 20 app_not_running; then
        if has_dialog; then
            fail "the window stayed open with a message box after the close: \"$(dialog_text "$(dialog_windows | tail -1)")\"" \
                "(the save at close did not go to the per-user folder $DATA)"
        fi
        fail "the program did not end after its window was closed"
    fi
    APP_RC=0
    wait "$APP_PID" || APP_RC=$?
    [ "$APP_RC" -eq 0 ] || fail "the program ended with exit status $APP_RC"
}

expect_nothing_beside_program() {
    [ "$(ls -A "$BIN")" = wMorvane ] || fail "files appeared in the bin folder: $(ls -A "$BIN")"
    [ -z "$(ls -A "$RUNDIR")" ] || fail "the program wrote into its working folder: $(ls -A "$RUNDIR")"
}

note "first start: no per-user folder yet"
start_display
start_app
wait_first_tick
close_installed
[ -d "$DATA" ] || fail "the per-user folder $DATA was not made; the data home holds: $(find "$XDG_DATA_HOME" 2>/dev/null)"
in_data expect_files_exactly wMorvane.ini "${COLUMN_FILES[@]}"
in_data expect_table "$CAPTIONS" "$(filled_row 1)"
mapfile -t common < <(common_lines)
in_data expect_ini_bytes '[RESULT]' 'RowCount=2' 'SpeedFleet=0.00' '' "${common[@]}"
expect_nothing_beside_program

note "second start: the table comes from the per-user folder"
put_table "$DATA" "$CAPTIONS" '1|Буксир|2|10.000|5.000|3.000|1.500|быстрый' '2|Баржа|1|40.000|0.000|0.000|0.000|-'
put_lines "$DATA/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=7.250'
start_app
wait_first_tick
close_installed
in_data expect_files_exactly wMorvane.ini "${COLUMN_FILES[@]}"
in_data expect_table "$CAPTIONS" '1|Буксир|2|10.000|5.000|3.000|1.500|быстрый' '2|Баржа|1|40.000|0.000|0.000|0.000|-'
in_data expect_ini_section RESULT 'RowCount=3' 'SpeedFleet=7.250'
expect_nothing_beside_program
note "the installed program keeps its files in $DATA"
