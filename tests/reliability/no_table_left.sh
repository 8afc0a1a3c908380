#!/usr/bin/env bash
# Where the system says no to the table's folders, run as the real user "nobody": a table that
# cannot be taken into the per-user folder stays where it is and is taken at the next start; no
# folder at all for the table is said once and never traps the window; a temporary folder holds
# the table only with a warning; a stray file in the per-user folder never wins over a table; a
# close whose save fails may close without saving, and SIGTERM always ends the program.
source "$(dirname "$0")/common.sh"

nobody_session

ROWS=("$CAPTIONS" '1|Alpha|2|10|5|2||' '2|Beta|1|20|4|1.5||')
FILLED=('1|Alpha|2|10|5|2|0|-' '2|Beta|1|20|4|1.5|0|-')
ALL_FILES=(wMorvane.ini "${COLUMN_FILES[@]}")
PROGRAM=$E2E_TMP/program
mv "$APPDIR/$PROGRAM_FILE" "$PROGRAM"

# program_in DIR OWNER MODE: the program and its table in DIR, DIR of OWNER with MODE.
program_in() {
    rm -rf "$1"
    mkdir -p "$1"
    cp "$PROGRAM" "$1/$PROGRAM_FILE"
    APPDIR=$1
    put_table "$APPDIR" "${ROWS[@]}"
    put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3' 'SpeedFleet=7.250'
    chmod 644 "$APPDIR"/wMorvane.ini "$APPDIR"/*.col
    chown -R "$2" "$APPDIR"
    chmod "$3" "$APPDIR"
}
fresh_home() {
    rm -rf "$NHOME/.local"
    mkdir -p "$NHOME/.local/share"
    chown -R "$NOBODY_UID:$NOBODY_GID" "$NHOME/.local"
}
# no_user_folder: the per-user folder cannot be made (~/.local is a file).
no_user_folder() {
    rm -rf "$NHOME/.local"
    echo x >"$NHOME/.local"
    chown "$NOBODY_UID:$NOBODY_GID" "$NHOME/.local"
}
snapshot() {
    rm -rf "$E2E_TMP/snap"
    mkdir -p "$E2E_TMP/snap"
    cp -a "$APPDIR"/wMorvane.ini "$APPDIR"/*.col "$E2E_TMP/snap/"
}
expect_unchanged() {
    local f
    for f in "${ALL_FILES[@]}"; do
        cmp -s "$E2E_TMP/snap/$f" "$APPDIR/$f" || fail "$1: $f beside the program changed"
    done
}
# start_boxes: starts the program and answers each box of the start with Enter until the main
# window is there; BOXES holds the first line of each, in order.
start_boxes() {
    BOXES=()
    launch_app
    local d t0=$SECONDS
    while :; do
        if has_dialog; then
            d=$(wait_dialog)
            BOXES+=("$(dialog_text "$d")")
            key Return
            wait_until 10 window_gone "$d" || fail "a box of the start stayed open"
        elif main_window_shown && ! has_dialog; then
            sleep 1
            has_dialog || break
        fi
        [ $((SECONDS - t0)) -lt 60 ] || fail "the start did not end in the main window"
        sleep 0.2
    done
    find_main_window
    note "boxes at the start: ${#BOXES[@]}$(printf ' [%s]' "${BOXES[@]}")"
}
box_said() {
    local b
    for b in "${BOXES[@]}"; do [[ $b == *"$1"* ]] && return 0; done
    return 1
}
in_data() {
    local APPDIR=$DATA
    "$@"
}

start_display

note "1. the copy into the per-user folder fails (~3.col unreadable): nothing saved, taken next time"
fresh_home
program_in "$E2E_TMP/ro" root 555
chmod 000 "$APPDIR/~3.col"
snapshot
start_boxes
box_said '~3.col' || fail "no box named ~3.col"
box_said 'не удалось перенести' || fail "no box said that the table was not taken into the per-user folder"
chmod 644 "$APPDIR/~3.col"
click_calc
sleep 0.5
no_other_window || fail "the calculation showed a box: $(dialog_text "$(dialog_windows | sed -n 1p)")"
wmctrl -i -c "$WID"
d=$(wait_dialog)
text=$(dialog_text "$d")
[[ $text == *"Таблица не сохранена"* ]] || fail "the close does not say the table was not saved: \"$text\""
key Return
wait_until 20 app_not_running || fail "the program did not end"
wait "$APP_PID" || fail "the program ended with status $?"
expect_unchanged "after the failed copy"
for f in "${ALL_FILES[@]}"; do
    [ ! -e "$DATA/$f" ] || fail "$f was saved into the per-user folder although the table was not taken"
done
note "... the next start takes the table"
start_boxes
[ "${#BOXES[@]}" -eq 0 ] || fail "boxes at the second start: ${BOXES[*]}"
close_app
in_data expect_table "$CAPTIONS" "${FILLED[@]}"
expect_unchanged "after the table was taken"

note "2. no folder can hold the table: said once, the window closes, SIGTERM ends it"
no_user_folder
program_in "$E2E_TMP/ro" root 555
snapshot
start_boxes
[ "${#BOXES[@]}" -eq 1 ] || fail "not one box at the start: ${#BOXES[@]}"
box_said 'негде хранить' || fail "the start does not say that no folder can hold the table"
close_app
no_user_folder
start_boxes
kill -s TERM "$APP_PID"
wait_until 20 app_not_running || fail "SIGTERM did not end the program"
expect_unchanged "with no folder"

note "2. a close whose save fails offers to close without saving; Enter keeps the window"
fresh_home
program_in "$E2E_TMP/rw" "$NOBODY_UID:$NOBODY_GID" 755
start_boxes
rm "$APPDIR/wMorvane.ini"
mkdir "$APPDIR/wMorvane.ini"
wmctrl -i -c "$WID"
expect_error_naming wMorvane.ini
sleep 0.5
app_running || fail "Enter on the close's box closed the window"
wmctrl -i -c "$WID"
d=$(wait_dialog)
text=$(dialog_text "$d")
[[ $text == *wMorvane.ini* ]] || fail "the close's box does not name the file: \"$text\""
key Tab space
wait_until 20 app_not_running || fail "closing without saving did not end the program"
wait "$APP_PID" || fail "the program ended with status $?"
note "... and SIGTERM while the save fails, its box open, ends the program, saving the column files"
put_table "$APPDIR" "${ROWS[@]}"
chown "$NOBODY_UID:$NOBODY_GID" "$APPDIR"/*.col
rmdir "$APPDIR/wMorvane.ini"
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
chown "$NOBODY_UID:$NOBODY_GID" "$APPDIR/wMorvane.ini"
start_boxes
rm "$APPDIR/wMorvane.ini"
mkdir "$APPDIR/wMorvane.ini"
wmctrl -i -c "$WID"
d=$(wait_dialog)
kill -s TERM "$APP_PID"
wait_until 20 app_not_running || fail "SIGTERM did not end the program while its save failed and its box was open"
expect_table "$CAPTIONS" "${FILLED[@]}"

note "3. run from a temporary folder with no per-user folder: kept there, with a warning"
no_user_folder
program_in "$NHOME/tmp/Temp1_wMorvane.zip" "$NOBODY_UID:$NOBODY_GID" 755
start_boxes
box_said 'будет потеряна' || fail "the start does not warn that the temporary folder loses the table"
close_app
expect_table "$CAPTIONS" "${FILLED[@]}"

note "5. a stray ~7.col, a day newer, in the per-user folder: the table beside the program wins"
fresh_home
program_in "$E2E_TMP/rw" "$NOBODY_UID:$NOBODY_GID" 755
touch -d '-1 day' "$APPDIR"/wMorvane.ini "$APPDIR"/*.col
mkdir -p "$DATA"
printf 'Stray\r\n' >"$DATA/~7.col"
chown -R "$NOBODY_UID:$NOBODY_GID" "$NHOME/.local"
start_boxes
[ "${#BOXES[@]}" -eq 0 ] || fail "boxes at the start: ${BOXES[*]}"
close_app
expect_table "$CAPTIONS" "${FILLED[@]}"
[ "$(cat "$DATA/~7.col")" = $'Stray\r' ] || fail "the stray file was changed"
[ "$(ls -A "$DATA")" = '~7.col' ] || fail "the per-user folder now holds $(ls -A "$DATA")"
figure "copy refused, no folder, temporary folder only, stray file, failed close and SIGTERM: nothing lost, no trap"
