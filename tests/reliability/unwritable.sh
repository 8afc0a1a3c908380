#!/usr/bin/env bash
# Saves that cannot be written, in states that stop the superuser too: the settings file is a
# folder, the program's folder is gone, a column file is a folder when the calculation saves, and
# the disk is full. Each time an error box names the file, the window stays open, every file is
# wholly old, and a later close, once the cause is gone, saves everything.
# (A column file that is a folder at close is tested by the end-to-end file_errors.)
source "$(dirname "$0")/common.sh"

start_display
ROWS=("$CAPTIONS" '1|Alpha|2|10|5|2||' '2|Beta|1|20|4|1.5||')
FILLED=('1|Alpha|2|10|5|2|0|-' '2|Beta|1|20|4|1.5|0|-')

# keep_old: remembers the files as they are now; expect_old: they are still exactly so.
keep_old() {
    rm -rf "$E2E_TMP/old"
    mkdir -p "$E2E_TMP/old"
    (cd "$APPDIR" && find . -maxdepth 1 -type f ! -name wMorvane -exec cp {} "$E2E_TMP/old/" \;)
}
expect_old() {
    local f
    for f in "$E2E_TMP/old"/*; do
        cmp -s "$f" "$APPDIR/$(basename "$f")" || fail "$1: $(basename "$f") changed although the save failed"
    done
}

# close_refused FILE WHAT: a close whose save fails on FILE keeps the window open.
close_refused() {
    wmctrl -i -c "$WID"
    expect_error_naming "$1"
    sleep 0.3
    app_running || fail "$2: the program ended although its save failed"
    [ "$(window_title "$WID")" = "$CAPTION" ] || fail "$2: the window is gone although its save failed"
}

prepare() {
    clear_app_folder
    put_table "$APPDIR" "${ROWS[@]}"
    put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=0.00'
}

# "full" runs the disk-full case alone, as a test of its own: it needs the right to mount.
if [ "${1:-}" != full ]; then
note "the settings file is a folder at close"
prepare
start_app
rm "$APPDIR/wMorvane.ini"
mkdir "$APPDIR/wMorvane.ini"
keep_old
close_refused wMorvane.ini "settings file is a folder"
# The column files come first and are new; the settings file could not be replaced.
expect_table "$CAPTIONS" "${FILLED[@]}"
rmdir "$APPDIR/wMorvane.ini"
close_app
expect_table "$CAPTIONS" "${FILLED[@]}"
[ "$(ini_value RESULT RowCount)" = 3 ] || fail "the later close did not save the settings"
expect_files_exactly wMorvane wMorvane.ini "${COLUMN_FILES[@]}"

note "the program's folder is gone at close"
prepare
start_app
mv "$APPDIR" "$APPDIR.away"
close_refused '~0.col' "folder gone"
mv "$APPDIR.away" "$APPDIR"
close_app
expect_table "$CAPTIONS" "${FILLED[@]}"
expect_files_exactly wMorvane wMorvane.ini "${COLUMN_FILES[@]}"

note "a column file is a folder when the calculation saves"
prepare
start_app
rm "$APPDIR/~0.col"
mkdir "$APPDIR/~0.col"
keep_old
click_calc
expect_error_naming '~0.col'
expect_old "calculation"
rmdir "$APPDIR/~0.col"
close_app
# The calculation's results stayed in the table and are saved by the close.
expect_table "$CAPTIONS" '1|Alpha|2|10|5|2|20.000|-' '2|Beta|1|20|4|1.5|6.000|-' 'RES|-|3|40.000|14.000|-|13.000|-'
[ "$(ini_value RESULT SpeedFleet)" = 13.000 ] || fail "the fleet speed was not saved by the close"

else
note "the disk is full at close"
# A small file system of its own in place of the program's folder: root may always mount one.
rel_cleanup() {
    local rc=$?
    if mountpoint -q "$APPDIR" 2>/dev/null; then
        [ -n "$APP_PID" ] && kill -9 "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
        umount "$APPDIR" 2>/dev/null || umount -l "$APPDIR"
    fi
    (exit $rc)
    e2e_cleanup
}
trap rel_cleanup EXIT
size=$(($(stat -c %s "$WM_BIN") / 1024 + 1024))
if ! mount -t tmpfs -o "size=${size}k" wm-full "$APPDIR" 2>"$E2E_TMP/mount.log"; then
    [ "$(id -u)" -ne 0 ] || fail "disk full: root cannot mount a file system here ($(head -1 "$E2E_TMP/mount.log"))"
    skip_test "disk full not tested, no file system can be mounted by a user ($(head -1 "$E2E_TMP/mount.log"))"
fi
cp "$WM_BIN" "$APPDIR/wMorvane"
prepare
start_app
dd if=/dev/zero of="$APPDIR/filler" bs=4k 2>/dev/null || true
keep_old
close_refused '~0.col' "disk full"
expect_old "disk full"
rm "$APPDIR/filler"
close_app
expect_table "$CAPTIONS" "${FILLED[@]}"
expect_files_exactly wMorvane wMorvane.ini "${COLUMN_FILES[@]}"
figure "disk full at close: error box naming ~0.col, old files kept, later close saved all"
umount "$APPDIR"
fi
note "failed saves are reported by name, lose nothing, and a later close saves all"
