#!/usr/bin/env bash
# A clipboard owner that never hands over its text (wm_xtool mute-owner): the program waits for
# it no longer than Qt's clipboard timeout (5 s, once per question), tells the player that there
# is nothing to paste, leaves the clipboard as it is and keeps working. Shift+F5 and the watch,
# with an owner that answers nothing, with one that offers text (TARGETS with UTF8_STRING) but
# never sends it, and with slow owners that send it after 6 s (too late) and after 2 s (in time).
# Usage: mute_clipboard.sh nothing|targets|slow   (which owner; each costs several waits of 5 s)
source "$(dirname "$0")/common.sh"
MODE=${1:?nothing, targets or slow}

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

if [ "$MODE" = targets ]; then
    note "an owner that offers text but never sends it, Shift+F5: the clipboard is left as it is"
    start_mute_owner --answer-targets
    start_probe 1.5
    key shift+F5
    expect_message 'Пусто в Clipboard ...' 15
    check_freeze "owner offers text but never sends it, Shift+F5"
    owner_lost && fail "the clipboard was emptied although no text was read from it: $(cat "$OWNER_LOG")"
    figure "owner offers text but never sends it, Shift+F5: message \"Пусто в Clipboard ...\", clipboard kept, $(owner_requests) requests"

    note "the same with the watch on: one try, one message, no second try of the same copy"
    kill "$OWNER_PID"
    click_watch
    sleep 0.5
    start_mute_owner --answer-targets
    start_probe 1.5
    expect_message 'Пусто в Clipboard ...' 15
    check_freeze "owner offers text but never sends it, watch on"
    asked=$(owner_requests)
    sleep 3
    [ "$(owner_requests)" -eq "$asked" ] || fail "the watch asked the same owner again: $(cat "$OWNER_LOG")"
    no_other_window || fail "a second message came for the same copy"
    owner_lost && fail "the watch emptied the clipboard although no text was read from it"
    figure "owner offers text but never sends it, watch on: one message, clipboard kept, $asked requests"
    click_watch
    kill "$OWNER_PID"
fi

if [ "$MODE" = slow ]; then
    rows=$E2E_TMP/rows.txt
    crlf "$VIEWER_HEADER" '7 2 Slow 10 1 0 5 F1 IN_ORBIT Rx' >"$rows"

    note "an owner that sends its text after 6 s, past Qt's clipboard timeout: no row, a word, the clipboard kept"
    start_mute_owner --text-after 6000 "$rows"
    key shift+F5
    expect_message 'Пусто в Clipboard ...' 15
    wait_until 5 grep -q '^sent' "$OWNER_LOG" || fail "the slow owner never sent its text: $(cat "$OWNER_LOG")"
    sleep 0.5
    owner_lost && fail "the clipboard was emptied although the text came too late"
    no_other_window || fail "more than one message for one paste"
    figure "owner sends its text after 6 s, Shift+F5: message \"Пусто в Clipboard ...\", no row, clipboard kept"
    kill "$OWNER_PID"

    note "an owner that sends its text after 2 s: pasted, then emptied"
    start_mute_owner --text-after 2000 "$rows"
    key shift+F5
    wait_until 10 owner_lost || fail "the copy of a slow owner in time was not taken: $(cat "$OWNER_LOG")"
    sleep 0.3
    no_other_window || fail "a message came for a copy that was pasted"
    figure "owner sends its text after 2 s, Shift+F5: one row, clipboard emptied"

    note "the same owners with the watch on"
    click_watch
    sleep 0.5
    start_mute_owner --text-after 6000 "$rows"
    expect_message 'Пусто в Clipboard ...' 15
    sleep 2
    [ "$(grep -c '^request UTF8_STRING' "$OWNER_LOG")" -eq 1 ] || fail "the watch asked for the text again: $(cat "$OWNER_LOG")"
    owner_lost && fail "the watch emptied the clipboard although the text came too late"
    kill "$OWNER_PID"
    start_mute_owner --text-after 2000 "$rows"
    wait_until 10 owner_lost || fail "the watch did not take the copy of a slow owner in time: $(cat "$OWNER_LOG")"
    sleep 0.3
    no_other_window || fail "a message came for a copy that the watch pasted"
    figure "owner sends its text after 6 s / 2 s, watch on: one message and the clipboard kept / one row"
    click_watch
fi

note "a real copy afterwards is pasted as usual"
offer_clipboard "$(crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx')"
key shift+F5
wait_clipboard_taken 5

close_app
if [ "$MODE" = slow ]; then
    slow='|Slow|2|10.000|2.500|1|5|Rx Grp=7  [IN_ORBIT]  Fleet=F1'
    expect_table "$CAPTIONS" "$(filled_row 1)" "2$slow" "3$slow" '4|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1'
else
    expect_table "$CAPTIONS" "$(filled_row 1)" '2|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1'
fi
note "owners that never answer cost one wait each and lose nothing"
