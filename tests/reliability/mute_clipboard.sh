#!/usr/bin/env bash
# A clipboard owner that never hands over its text (wm_xtool mute-owner): the program waits for
# it no longer than Qt's clipboard timeout (5 s, once per question), tells the player that there
# is nothing to paste, and keeps working. Shift+F5 and the watch, with an owner that answers
# nothing and with one that offers text (TARGETS with UTF8_STRING) but never sends it.
# Usage: mute_clipboard.sh nothing|targets   (which owner; each costs several waits of 5 s)
source "$(dirname "$0")/common.sh"
MODE=${1:?nothing or targets}

# Qt waits 5000 ms for an answer; more than this means a question was asked twice.
FREEZE_LIMIT_MS=7500
IDLE_LIMIT_MS=1000

# check_freeze WHAT: waits for the probe and checks the longest freeze it saw.
check_freeze() {
    probe_wait
    local what=$1 ms=$PROBE_MS
    figure "$what: longest freeze $ms ms"
    [ "$ms" -le "$FREEZE_LIMIT_MS" ] || fail "$what: the window froze for $ms ms (limit $FREEZE_LIMIT_MS)"
}

start_display
start_app
wait_first_tick

if [ "$MODE" = nothing ]; then
    note "an owner that answers nothing, Shift+F5"
    start_mute_owner
    start_probe 1.5
    key shift+F5
    expect_message 'Пусто в Clipboard ...' 15
    check_freeze "owner answers nothing, Shift+F5"
    owner_lost && fail "the clipboard was emptied although no text was read from it"
    [ "$(owner_requests)" -eq 1 ] || fail "the owner was asked $(owner_requests) times: $(cat "$OWNER_LOG")"

    note "with the watch on (switching it on empties the clipboard), a new owner that answers nothing"
    kill "$OWNER_PID"
    click_watch
    sleep 0.5
    start_mute_owner
    start_probe 1.5
    wait_until 8 test "$(owner_requests)" -ge 1 || fail "the watch never asked the new owner"
    check_freeze "owner answers nothing, watch on"
    start_probe 3
    probe_wait
    figure "owner answers nothing, watch on, the polls afterwards: longest freeze $PROBE_MS ms"
    [ "$PROBE_MS" -le "$IDLE_LIMIT_MS" ] || fail "the watch keeps freezing the window ($PROBE_MS ms)"
    [ "$(owner_requests)" -eq 1 ] || fail "the watch asked the owner $(owner_requests) times: $(cat "$OWNER_LOG")"
    no_other_window || fail "the watch reported something for an owner that gave no text"
    owner_lost && fail "the watch emptied the clipboard although no text was read from it"
    click_watch
    kill "$OWNER_PID"
fi

# report_message WHAT: notes the message box that came, if any, and closes it.
report_message() {
    if has_dialog; then
        local d
        d=$(wait_dialog)
        figure "$1: message \"$(dialog_text "$d")\""
        key Return
        wait_no_dialog
    else
        figure "$1: no message"
    fi
}

if [ "$MODE" = targets ]; then
    note "an owner that offers text but never sends it, Shift+F5"
    start_mute_owner --answer-targets
    start_probe 1.5
    key shift+F5
    wait_until 15 owner_lost || fail "the clipboard was not emptied: $(cat "$OWNER_LOG")"
    sleep 0.5
    check_freeze "owner offers text but never sends it, Shift+F5"
    report_message "owner offers text but never sends it, Shift+F5"

    note "the same with the watch on"
    click_watch
    sleep 0.5
    start_mute_owner --answer-targets
    start_probe 1.5
    wait_until 15 owner_lost || fail "the watch did not empty the clipboard: $(cat "$OWNER_LOG")"
    sleep 0.5
    check_freeze "owner offers text but never sends it, watch on"
    report_message "owner offers text but never sends it, watch on"
    click_watch
fi

note "a real copy afterwards is pasted as usual"
offer_clipboard "$(crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx')"
key shift+F5
wait_clipboard_taken 5

close_app
expect_table "$CAPTIONS" "$(filled_row 1)" '2|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1'
note "owners that never answer cost one wait each and lose nothing"
