#!/usr/bin/env bash
# The Windows program under Wine: Ctrl+F8 and Enter (OK is the box's default) clear the loaded
# table, Ctrl+Z brings every row back, and the close writes the same bytes as a close without
# them. The same without Ctrl+Z leaves one empty row, so the clear did happen.
source "$(dirname "$0")/../e2e/lib.sh"

start_display

ROWS=("$CAPTIONS" '1|Корвет|2|10|5|2|20.000|-' '2|Фрегат «Ёж»|1|20|4|1.5|6.000|-' 'RES|-|3|40.000|14.000|-|13.000|-')

# run NAME KEYS...: the loaded table, the keys, the close; the files kept in $E2E_TMP/NAME.
run() {
    local name=$1
    shift
    rm -f "$APPDIR"/*.col "$APPDIR/wMorvane.ini"
    put_table "$APPDIR" "${ROWS[@]}"
    put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=4' 'SpeedFleet=13.000' 'MetaTow=1' 'YesMetaTow=0'
    start_app
    wait_first_tick
    local k
    for k in "$@"; do
        case $k in
        ctrl+F8)
            key ctrl+F8
            wait_dialog 10 >/dev/null
            key Return
            wait_no_dialog
            ;;
        *) key "$k" ;;
        esac
        sleep 0.3
    done
    close_app
    mkdir -p "$E2E_TMP/$name"
    cp "$APPDIR"/*.col "$E2E_TMP/$name/"
    sed 's/^DateClosePrg=[^\r]*/DateClosePrg=*/' "$APPDIR/wMorvane.ini" >"$E2E_TMP/$name/wMorvane.ini"
}

note "a close without the clear"
run plain
note "Ctrl+F8, Enter, Ctrl+Z"
run undone ctrl+F8 ctrl+z
note "Ctrl+F8, Enter"
run cleared ctrl+F8

for f in "${COLUMN_FILES[@]}" wMorvane.ini; do
    cmp "$E2E_TMP/plain/$f" "$E2E_TMP/undone/$f" || {
        diff <(iconv -f CP1251 -t UTF-8 "$E2E_TMP/plain/$f" | show_eol) \
            <(iconv -f CP1251 -t UTF-8 "$E2E_TMP/undone/$f" | show_eol) >&2 || true
        fail "$f after Ctrl+Z differs from a close without the clear"
    }
done
[ "$(tr -d '\r' <"$E2E_TMP/plain/~0.col" | wc -l)" -eq 4 ] || fail "the table did not load"
[ "$(tr -d '\r' <"$E2E_TMP/cleared/~0.col" | wc -l)" -eq 2 ] || fail "Ctrl+F8 and Enter did not clear the table"
note "Ctrl+Z brings back every row of the cleared table"
