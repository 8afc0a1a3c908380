#!/usr/bin/env bash
# Undo with real keys: rows pasted by the watch from a real X copier, the whole table cleared by
# Ctrl+F8 and Enter (OK is the box's default), then Ctrl+Z: every row is back, and the close writes
# the same bytes as a close before the clear. The same without Ctrl+Z leaves one empty row, so the
# clear did happen.
source "$(dirname "$0")/lib.sh"

start_display

START=("$CAPTIONS" '1|Corvette|2|10|5|2|20.000|-' '2|Фрегат|1|20|4|1.5|6.000|-' 'RES|-|3|40.000|14.000|-|13.000|-')
COPY=$(crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx' '4 2 Scout 10 1 0 20 in_space Rx' \
    '7 3 Крейсер-М 50 2 10 8 Флот1 LAUNCHED Таврена')

# run NAME KEYS...: the saved table, a paste by the watch, then the keys; the files after the close
# are kept in $E2E_TMP/NAME (the ini with its close time masked).
run() {
    local name=$1
    shift
    rm -f "$APPDIR"/*.col "$APPDIR/wMorvane.ini"
    put_table "$APPDIR" "${START[@]}"
    put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=4' 'SpeedFleet=13.000' 'MetaTow=1' 'YesMetaTow=0'
    start_app
    wait_first_tick
    click_watch
    offer_clipboard "$COPY"
    wait_clipboard_taken 3
    sleep 0.3
    local k
    for k in "$@"; do
        case $k in
        ctrl+F8)
            key ctrl+F8
            wait_dialog 3 >/dev/null
            key Return
            wait_no_dialog
            ;;
        *) key "$k" ;;
        esac
        sleep 0.2
    done
    close_app
    mkdir -p "$E2E_TMP/$name"
    cp "$APPDIR"/*.col "$E2E_TMP/$name/"
    sed 's/^DateClosePrg=[^\r]*/DateClosePrg=*/' "$APPDIR/wMorvane.ini" >"$E2E_TMP/$name/wMorvane.ini"
}

same_files() {
    local f bad=0
    for f in "${COLUMN_FILES[@]}" wMorvane.ini; do
        if ! cmp -s "$E2E_TMP/$1/$f" "$E2E_TMP/$2/$f"; then
            echo "-- $f differs ($1, then $2; CR as ^M):" >&2
            diff <(iconv -f CP1251 -t UTF-8 "$E2E_TMP/$1/$f" | show_eol) \
                <(iconv -f CP1251 -t UTF-8 "$E2E_TMP/$2/$f" | show_eol) >&2 || true
            bad=1
        fi
    done
    return $bad
}

note "a close before the clear"
run before
note "the clear, then Ctrl+Z"
run undone ctrl+F8 ctrl+z
note "the clear alone"
run cleared ctrl+F8

same_files before undone || fail "after Ctrl+Z the close did not write what a close before the clear writes"
[ "$(tr -d '\r' <"$E2E_TMP/before/~0.col" | wc -l)" -eq 7 ] || fail "the watch did not paste the three rows"
[ "$(tr -d '\r' <"$E2E_TMP/cleared/~0.col" | wc -l)" -eq 2 ] || fail "Ctrl+F8 and Enter did not clear the table"
note "Ctrl+Z brings back every row of the cleared table, the pasted ones included"
