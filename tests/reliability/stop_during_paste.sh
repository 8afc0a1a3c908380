#!/usr/bin/env bash
# A close or SIGTERM (log-off, shutdown) while a long paste runs: the paste stops where it is, the
# rows pasted so far are saved, in the copy's order, and the program ends. The program is the one
# with the measurement hooks: its paste turns to the window after every line, so that it is
# sure to run for many seconds, and it writes how many rows its paste ended with.
source "$(dirname "$0")/common.sh"

export WM_PERF_PASTE_EVERY_LINE=1 WM_PERF_LOG=1
LINES=10000   # about a minute in this mode
start_display

for how in close TERM; do
    note "the paste is stopped by: $how"
    clear_app_folder
    start_app
    wait_first_tick
    text=$E2E_TMP/paste.txt
    {
        printf '%s\r\n' "$VIEWER_HEADER"
        seq 1 $LINES | awk '{ printf "%d 1 A%d 10 1 0 20 F1 IN_ORBIT Rx\r\n", $1, $1 }'
    } >"$text"
    offer_clipboard_file "$text"
    key shift+F5
    wait_clipboard_taken 30
    sleep 1   # some rows in
    if [ "$how" = close ]; then wmctrl -i -c "$WID"; else kill -s TERM "$APP_PID"; fi
    wait_until 30 app_not_running || fail "$how: the program did not end during its paste"
    APP_RC=0
    wait "$APP_PID" || APP_RC=$?
    [ "$APP_RC" -eq 0 ] || fail "$how: the program ended with status $APP_RC"

    ended=$(sed -n 's/^wm-perf paste: rows=\([0-9]*\) .*/\1/p' "$E2E_TMP/app.log" | tail -1)
    [ -n "$ended" ] || fail "$how: the paste wrote no end into the log"
    pasted=$((ended - 1))   # the empty row 1 was there before
    saved=$(($(lines_of "$APPDIR/~0.col") - 2))   # less the caption row and row 1
    [ "$saved" -eq "$pasted" ] ||
        fail "$how: the paste went on after the $how had saved: $saved rows saved, $pasted at the paste's end"
    [ "$pasted" -ge 1 ] && [ "$pasted" -lt $LINES ] ||
        fail "$how: the paste ended with $pasted of $LINES rows: it did not run when the $how came"
    # The window takes its events after adding a row and after filling it: a close between the
    # two saves the last row numbered and empty (blank cells filled, as at every save).
    filled=$pasted
    [ "$(tail -1 "$APPDIR/~1.col" | tr -d '\r')" = "A$pasted" ] || filled=$((pasted - 1))
    want=("$CAPTIONS" "$(filled_row 1)")
    for ((n = 1; n <= filled; n++)); do
        want+=("$((n + 1))|A$n|1|10.000|10.000|1|20|Rx Grp=$n  [IN_ORBIT]  Fleet=F1")
    done
    [ "$filled" -eq "$pasted" ] || want+=("$(filled_row $((pasted + 1)))")
    # What the paste had when the close saved is what it ended with: nothing was added after.
    expect_table "${want[@]}"
    [ "$(ini_value RESULT RowCount)" = $((pasted + 2)) ] || fail "$how: RowCount $(ini_value RESULT RowCount) saved"
    figure "$how during a paste of $LINES lines: stopped after $pasted rows ($filled filled), those saved"
done
note "a close or SIGTERM during a paste saves the rows pasted so far and stops the paste"
