#!/usr/bin/env bash
# A table file that cannot be read while the program starts (mode 000 for the real user
# "nobody", whom mode bits stop, unlike root) and that can be read again before the window closes:
# the load names it in an error box, a second box says the table's files stay as they are, and
# neither the calculation nor the close writes any of the nine files, which stay byte for byte as
# they were. The next start reads the whole table. Once for ~3.col, once for the settings file.
source "$(dirname "$0")/common.sh"

nobody_session

ROWS=("$CAPTIONS" '1|Alpha|2|10|5|2||' '2|Beta|1|20|4|1.5||' '3|Gamma|4|30|6|1||')
SNAP=$E2E_TMP/before
ALL_FILES=(wMorvane.ini "${COLUMN_FILES[@]}")

prepare() {
    clear_app_folder
    put_table "$APPDIR" "${ROWS[@]}"
    put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=4' 'SpeedFleet=7.250' 'MetaTow=2' 'YesMetaTow=1' \
        '[COMMON]' 'NamePrg=wMorvane'
    chown -R "$NOBODY_UID:$NOBODY_GID" "$APPDIR"
    chmod 755 "$APPDIR"
    chmod 644 "$APPDIR"/wMorvane.ini "$APPDIR"/*.col
    rm -rf "$SNAP"
    mkdir -p "$SNAP"
    cp -a "$APPDIR"/wMorvane.ini "$APPDIR"/*.col "$SNAP/"
}
expect_unchanged() {
    local f
    for f in "${ALL_FILES[@]}"; do
        cmp -s "$SNAP/$f" "$APPDIR/$f" || fail "$1: $f was replaced although the load had not read the table whole"
    done
    expect_files_exactly wMorvane "${ALL_FILES[@]}"
}

start_display
for unreadable in '~3.col' wMorvane.ini; do
    note "$unreadable cannot be read while the program starts"
    prepare
    chmod 000 "$APPDIR/$unreadable"
    if as_nobody cat "$APPDIR/$unreadable" >/dev/null 2>&1; then fail "nobody can read a file of mode 000"; fi
    as_nobody test -w "$APPDIR/~0.col" || fail "nobody cannot write the table: the test would prove nothing"
    launch_app
    expect_error_naming "$unreadable"
    d=$(wait_dialog)
    text=$(dialog_text "$d")
    # (A triple click gives the box's first line.)
    [[ $text == *"прочитана не полностью"* && $text == *"$unreadable"* ]] ||
        fail "the second box does not say that the table was not read whole: \"$text\""
    key Return
    wait_until 10 window_gone "$d" || fail "the message box stayed open"
    find_main_window
    no_other_window || fail "another box came up: $(dialog_text "$(dialog_windows | sed -n 1p)")"
    chmod 644 "$APPDIR/$unreadable"
    as_nobody cat "$APPDIR/$unreadable" >/dev/null || fail "$unreadable is still unreadable"

    # The calculation computes but does not save.
    click_calc
    sleep 0.5
    no_other_window || fail "the calculation showed a box: $(dialog_text "$(dialog_windows | sed -n 1p)")"
    expect_unchanged "the calculation"

    # The close says so once and ends the program.
    wmctrl -i -c "$WID"
    d=$(wait_dialog)
    text=$(dialog_text "$d")
    [[ $text == *"не сохранена"* && $text == *"$unreadable"* ]] ||
        fail "the close does not say that the table was left as it was: \"$text\""
    key Return
    wait_until 20 app_not_running || fail "the program did not end after its close"
    wait "$APP_PID" || fail "the program ended with exit status $?"
    expect_unchanged "the close"

    note "the next start reads the whole table and saves it"
    start_app
    wait_first_tick
    no_other_window || fail "a box came up at the next start: $(dialog_text "$(dialog_windows | sed -n 1p)")"
    close_app
    expect_table "$CAPTIONS" '1|Alpha|2|10|5|2|0|-' '2|Beta|1|20|4|1.5|0|-' '3|Gamma|4|30|6|1|0|-'
    [ "$(ini_value RESULT SpeedFleet)" = 7.250 ] || fail "SpeedFleet reads $(ini_value RESULT SpeedFleet)"
done
figure "a file of mode 000 at start (~3.col; wMorvane.ini), run as nobody: all nine files byte-identical after the calculation and the close"
note "a table the load could not read whole is never overwritten"
