#!/usr/bin/env bash
# What a screen reader gets over the real AT-SPI bus (at-spi2-core, read with pyatspi as Orca reads
# it): every control with its role and Russian name, the delay field's value, the cells' text,
# editable state and column meaning, one true focus after Tab from the table, the fleet speed told
# after F9, the popup menu opened with Shift+F10 and a command run from it, and the events of a row
# command. Without the accessibility bus the test fails.
source "$(dirname "$0")/lib.sh"

start_display
start_accessibility_bus
put_table "$APPDIR" "$CAPTIONS" \
    '1|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1' \
    '2|Scout|2|10.000|10.000|1|20|Rx Grp=4  [IN_SPACE]  Fleet=-'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=3'
start_app
wait_first_tick

# events SECONDS: starts a listener in the background; its lines land in $EVENTS.
EVENTS=""
listen() {
    EVENTS=$E2E_TMP/events.$RANDOM
    atspi events "$1" >"$EVENTS" 2>"$EVENTS.err" &
    LISTENER=$!
    track "$LISTENER"
    wait_until 10 grep -q listening "$EVENTS.err" || fail "the event listener did not start: $(cat "$EVENTS.err")"
    sleep 1  # the program hears of the new listener through the registry, and only then sends
}
# heard: waits for the listener to end; OUT holds what it heard.
heard() {
    wait "$LISTENER" || true
    OUT=$(grep -v -e dbind -e '^$' "$EVENTS")
}

note "the controls by role and name"
atspi tree >"$E2E_TMP/tree" || fail "the program cannot be read over AT-SPI"
cut -f2,3 "$E2E_TMP/tree" >"$E2E_TMP/roles"
while IFS='|' read -r role name; do
    grep -qxF "$role"$'\t'"$name" "$E2E_TMP/roles" || {
        sed 's/^/   /' "$E2E_TMP/tree" >&2
        fail "no $role named \"$name\""
    }
done <<'EOF'
push button|О программе
push button|Расчет
check box|АвтоОбработка (Clipboard)
spin button|Таймер (задержка), мс
label|Значение Метатехнологии (буксировка) = 
text|Значение Метатехнологии (буксировка)
check box|Есть МетаТехнлогия
page tab|Расчет
table|Гипотетический флот
label|Скорость = 
text|Скорость флота
EOF
nameless=$(awk -F'\t' '($2 ~ /^(push button|check box|spin button|text|table|page tab)$/) && $3 == ""' "$E2E_TMP/tree")
[ -z "$nameless" ] || fail "controls without a name: $nameless"

note "the delay field's value"
[ "$(atspi value 'Таймер (задержка), мс')" = $'100.0\t55.0\t3000.0' ] || fail "the delay field reports $(atspi value 'Таймер (задержка), мс')"

note "cells: text, editable state, what the column and the row mean"
atspi cells 2 >"$E2E_TMP/cells"
grep -qxF $'column\t1\tКоличество кораблей' "$E2E_TMP/cells" || fail "the Count column is not described"
grep -qxF $'cell\t0\t0\tCruiser\teditable\tCruiser\tНазвание корабля' "$E2E_TMP/cells" ||
    fail "cell (1, NameShip) reads: $(grep $'^cell\t0\t0' "$E2E_TMP/cells")"
grep -qxF $'cell\t1\t1\t2\teditable\t2\tКоличество кораблей' "$E2E_TMP/cells" ||
    fail "cell (2, Count) reads: $(grep $'^cell\t1\t1' "$E2E_TMP/cells")"

note "Tab from the table: the reader hears the table's cell, never the speed field"
listen 4
key Tab
sleep 0.5
key Tab
heard
out=$OUT
grep -q $'^focus:\ttext|Скорость флота' <<<"$out" && fail "the speed field was announced as focused: $out"
last=$(echo "$out" | grep $'^focus:' | tail -1)
[[ $last == $'focus:\ttable cell|'* ]] || fail "the last focus event is not a cell: $last"
# The table holds the focus and its current cell is the focused one inside it; nothing else.
focused=$(atspi focused | cut -f1 | sort | tr '\n' ' ')
[ "$focused" = 'table table cell ' ] || fail "focused objects: $focused"

note "F9: the fleet speed is told on the focused cell"
listen 5
key F9
heard
out=$OUT
speed=$(echo "$out" | awk -F'\t' '$1 == "object:text-changed:insert" && index($2, "text|Скорость флота|") == 1 { v = $4 } END { print v }')
[ -n "$speed" ] && [ "$speed" != 0.000 ] || fail "the speed field did not get a result: $out"
wait_until 5 grep -q RES "$APPDIR/~0.col" || fail "F9 did not calculate"
told=$(echo "$out" | grep -E $'^(focus:|object:property-change:accessible-description)\ttable cell\\|' |
    grep -F "Итоги флота, скорость флота $speed" | sed -n 1p)
[ -n "$told" ] || fail "the fleet speed $speed was not told on the focused cell: $out"
note "after F9 a reader hears: ${told//$'\t'/ | }"

note "a cell being edited: its editor is the table's child, named by its column"
key Up
type_text 'X'
atspi tree >"$E2E_TMP/tree-edit"
editor=$(awk -F'\t' '$2 == "table" { d = $1; inside = 1; next }
                     inside && $1 <= d { inside = 0 }
                     inside && $1 == d + 1 && $2 == "text" { print $3 }' "$E2E_TMP/tree-edit")
[ "$editor" = 'Название корабля' ] || fail "the table's editor child: \"$editor\" ($(cat "$E2E_TMP/tree-edit"))"
key Escape

note "Shift+F10 opens the menu at the cell; its first item adds a row, which a reader hears"
rows_before=$(atspi cells 0 | awk -F'\t' '$1 == "table" { print $3 }')
key shift+F10
wait_popup
listen 4
key Down Return
heard
out=$OUT
wait_until 5 no_other_window || fail "the menu stayed open"
rows_after=$(atspi cells 0 | awk -F'\t' '$1 == "table" { print $3 }')
[ "$rows_after" -eq $((rows_before + 1)) ] || fail "the menu's first item did not add a row ($rows_before -> $rows_after)"
grep -q $'^object:text-changed:insert\ttable cell|' <<<"$out" || fail "the added row was not told: $out"

note "F3 clears the current row: the emptied cell's name change (\"пусто\") is told"
key Up
listen 4
key F3
heard
grep -q $'^object:property-change:accessible-name\ttable cell|пусто|' <<<"$OUT" || fail "the cleared row was not told: $OUT"

close_app
note "a screen reader hears the window"
