#!/usr/bin/env bash
# What a blind player hears: Debian's Orca reading the program over the real AT-SPI bus, its speech
# (speech-dispatcher with a module that writes each utterance to a file) checked after each step.
# Tab and Shift+Tab through the fields, a move along a row, every table command told in Russian,
# undo and redo, the calculation's speed, the menu with its items and keys, the about box. A test
# that cannot start Orca fails. The report is left to the widget tests: while Qt's file dialog is
# open, Orca 43 stops answering the program's key events and says nothing for the rest of the run.
source "$(dirname "$0")/lib.sh"

start_display
start_accessibility_bus
start_orca
put_table "$APPDIR" "$CAPTIONS" \
    '1|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3' \
    '2|Scout|2|10.000|10.000|1|20|Rx Grp=4' \
    '3|||||||'
put_lines "$APPDIR/wMorvane.ini" '[RESULT]' 'RowCount=4' 'MetaTow=1.5'
start_app
wait_first_tick

# say KEYS... then EXPECTED...: the keys, then each expected text heard (separated by --).
say() {
    local keys=() n
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        keys+=("$1")
        shift
    done
    shift
    n=$(spoken_lines)
    key "${keys[@]}"
    expect_heard 10 "$n" "$@"
    note "${keys[*]}: $(heard_from "$n" | tr '\n' ' ' | cut -c1-200)"
}

note "the window and its current cell when the program starts"
expect_heard 20 0 'Гипотетический флот' 'Cruiser'
note "coming back to the window: no bar or box named on the way to the table"
grep -qE 'панель|рамка' "$SPOKEN" && fail "a container was read: $(grep -E 'панель|рамка' "$SPOKEN")"

note "Shift+Tab and Tab through the fields: name, role, state or value"
say shift+Tab -- 'Таймер (задержка), мс' '100'
say shift+Tab -- 'АвтоОбработка (Clipboard)' 'не отмечено'
say shift+Tab -- 'Есть МетаТехнлогия' 'не отмечено'
say shift+Tab -- 'Значение Метатехнологии (буксировка)' '1.5'
say Tab -- 'Есть МетаТехнлогия'
say Tab -- 'АвтоОбработка (Clipboard)'
say Tab -- 'Таймер (задержка), мс'
say Tab -- 'Cruiser'

note "along a row: the column's meaning first, then the value; an empty cell is empty"
n=$(spoken_lines)
key Right
expect_heard 10 "$n" 'Количество кораблей'
line=$(heard_from "$n" | grep -F 'Количество кораблей' | sed -n 1p)
[[ $line == 'Количество кораблей'* ]] || fail "the column's meaning is not said first: $line"
grep -qF 'Count' <<<"$line" && fail "the visible caption is read: $line"
say Down Down -- 'пусто'
heard_from "$n" | grep -i 'пробел' >/dev/null && fail "an empty cell is read as a space"

note "the table's commands tell what they did"
say F5 -- 'Добавлена строка 4'
say F3 -- 'Строка 3 очищена'
say F8 -- 'Удалена строка 4'
say ctrl+z -- 'Отменено: удаление последней строки'
say ctrl+y -- 'Повторено: удаление последней строки'

note "F9: the fleet speed, told again after undo and redo"
say F9 -- 'скорость флота'
speed=$(heard_from 0 | grep -oE 'Расчет: скорость флота [0-9.]+' | tail -1 | awk '{ print $NF }')
[ -n "$speed" ] && [ "$speed" != 0.000 ] || fail "no fleet speed was told"
say ctrl+z -- 'Отменено: расчет'
say ctrl+y -- 'Повторено: расчет'

note "Shift+F10: the menu with its items and their keys"
say shift+F10 -- 'Меню таблицы' 'Добавить строку, F5' 'Удалить ПОСЛЕДНЮЮ строку, F8'
say Down -- 'Добавить строку' 'F5'
say Down -- 'Вставить информацию из Clipboard (из Vexar)' 'Shift+F5'
key Escape
wait_until 5 no_other_window || fail "the menu stayed open"

note "Ctrl+F8 after OK: the table is cleared"
n=$(spoken_lines)
key ctrl+F8
wait_dialog >/dev/null
key Return
wait_no_dialog
expect_heard 10 "$n" 'Таблица очищена'

note "a paste by Shift+F5 and by the watch: how many rows came"
offer_clipboard_file "$(cruiser_copy 7)"
say shift+F5 -- 'Вставлено: 1 строка'
wait_clipboard_taken
n=$(spoken_lines)
watch_on_at 100
offer_clipboard "$(crlf "$VIEWER_HEADER" '8 5 Крейсер 99.5 2.5 0.5 12.5 Флот IN_ORBIT Таврена' \
    '9 2 Разведчик 10 1 0.5 20 Флот IN_ORBIT Таврена')"
wait_clipboard_taken 10
expect_heard 10 "$n" 'Вставлено: 2 строки'
click_watch
find_main_window >/dev/null

note "F1: the about box reads its name, version and text; its name is Russian"
n=$(spoken_lines)
key F1
wait_dialog >/dev/null
expect_heard 10 "$n" 'О программе' 'wMorvane.exe, версия 1.3 (03.11.2002)' 'Расчет скорости флота при буксировке'
heard_from "$n" | grep '^About' >/dev/null && fail "the about box is named in English"
key Return
wait_no_dialog

close_app
note "Orca speaks every control and every command"
