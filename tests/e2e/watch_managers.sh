#!/usr/bin/env bash
# The watch beside a real clipboard manager that puts the text back as soon as the clipboard is
# emptied (the manager named as the first argument: diodon, clipit or parcellite). One copy gives
# one row, although the manager offers the text again after every emptying; the same rows copied
# again three seconds later give a second row. Switching the watch on empties the clipboard, and
# what the manager puts back then is not pasted either. Shift+F5 pastes whatever is there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/managers.sh"

MANAGER=${1:?name the clipboard manager}
E2E_NAME=watch_$MANAGER

start_display
start_bus
start_manager "$MANAGER"
start_app
wait_first_tick

note "the watch switched on: the clipboard is emptied and what the manager puts back is left alone"
click_watch
sleep 2
no_other_window || fail "the watch took what the manager put back after the switch-on"

# The manager puts text back after the paste emptied the clipboard: the copy itself, or (Parcellite,
# when the paste was quicker than its look at the clipboard) the newest text it had seen.
expect_manager_put_back() {
    wait_until 3 clipboard_has_text || fail "$MANAGER put nothing back after the paste: nothing was tested"
    note "$MANAGER put back: $(xclip -o -selection clipboard | sed -n 1,2p | tr '\r\n' '  ')"
}

COPY=$(crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx')
note "one copy"
offer_clipboard "$COPY"
wait_clipboard_taken 3
expect_manager_put_back
sleep 3

note "the same rows copied again three seconds later"
offer_clipboard "$COPY"
wait_clipboard_taken 3
expect_manager_put_back
sleep 5
no_other_window || fail "a message box came up"

ROW='Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1'
want=("$CAPTIONS" "$(filled_row 1)" "2|$ROW" "3|$ROW")
note "Shift+F5 pastes what the manager put back all the same"
if clipboard_is "$COPY"; then
    key shift+F5
    want+=("4|$ROW")
else
    key shift+F5
    expect_message 'Незнакомые данные !!!'
fi
sleep 3
no_other_window || fail "a message box came up after Shift+F5"

close_app
rows=$(($(wc -l <"$APPDIR/~0.col") - 2))
note "rows in the table beside $MANAGER: $rows"
expect_table "${want[@]}"
note "beside $MANAGER each copy is pasted once"
