#!/usr/bin/env bash
# Requests to end from outside (SIGTERM at logout or shutdown, SIGHUP when the terminal goes,
# SIGINT for Ctrl+C) close the window the usual way: the table is saved. A save that fails ends
# the program all the same, with what it could save saved: nobody may be there to answer a box.
# SIGKILL leaves the files as they were.
source "$(dirname "$0")/common.sh"

start_display
ROWS=("$CAPTIONS" '1|Alpha|2|10|5|2||')
PASTED='2|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1'

prepare() {
    clear_app_folder
    put_table "$APPDIR" "${ROWS[@]}"
    put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=2'
    start_app
    wait_first_tick
    offer_clipboard "$(crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx')"
    key shift+F5
    wait_clipboard_taken
}

# ended_by SIGNAL: the program ended by itself with status 0 after the signal.
ended_by() {
    kill -s "$1" "$APP_PID"
    wait_until 20 app_not_running || fail "$1: the program did not end"
    APP_RC=0
    wait "$APP_PID" || APP_RC=$?
    [ "$APP_RC" -eq 0 ] || fail "$1: the program ended with status $APP_RC"
}

for sig in TERM HUP INT; do
    note "SIG$sig saves the pasted row"
    prepare
    ended_by "$sig"
    expect_table "$CAPTIONS" '1|Alpha|2|10|5|2|0|-' "$PASTED"
done

note "SIGTERM while the settings cannot be written: the columns are saved, and the program ends"
prepare
rm "$APPDIR/wMorvane.ini"
mkdir "$APPDIR/wMorvane.ini"
ended_by TERM
grep -q 'wMorvane.ini' "$E2E_TMP/app.log" || fail "the failed save was not told on stderr"
expect_table "$CAPTIONS" '1|Alpha|2|10|5|2|0|-' "$PASTED"
rmdir "$APPDIR/wMorvane.ini"

note "SIGKILL: nothing is written, the old files stay whole"
prepare
mkdir -p "$EXPECT/old"
cp "$APPDIR"/*.col "$APPDIR/wMorvane.ini" "$EXPECT/old/"
kill -s KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
for f in "$EXPECT/old"/*; do
    cmp -s "$f" "$APPDIR/$(basename "$f")" || fail "$(basename "$f") changed although the program was killed"
done
expect_files_exactly wMorvane wMorvane.ini "${COLUMN_FILES[@]}"
note "stop requests save like a close; a kill loses only what was never saved"
