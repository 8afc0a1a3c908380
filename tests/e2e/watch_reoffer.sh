#!/usr/bin/env bash
# The watch against a plain owner that offers the same text again each time it loses the
# clipboard, after a set pause: at once and after 0.4 s it acts as a clipboard manager does, and
# one copy gives one row (the text offered again is left on the clipboard); after 1.5 s it is a
# player copying the same rows again, and each offer gives a row.
source "$(dirname "$0")/lib.sh"

LOOP_PID=""
LOOP_N=0

# reoffer TEXT PAUSE TIMES: one owner after another offers TEXT, each started PAUSE seconds after
# the one before lost the clipboard, TIMES offers in all. $E2E_TMP/offers.N counts them.
reoffer() {
    LOOP_N=$((LOOP_N + 1))
    local log=$E2E_TMP/offers.$LOOP_N pids=$E2E_TMP/owners.$LOOP_N
    : >"$log"
    (
        for ((i = 0; i < $3; i++)); do
            [ "$i" -eq 0 ] || sleep "$2"
            printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
            echo $! >>"$pids"
            echo offered >>"$log"
            wait $!
        done
    ) &
    LOOP_PID=$!
    track "$LOOP_PID"
    on_cleanup "kill \$(cat '$pids' 2>/dev/null) 2>/dev/null"
}

offers() { wc -l <"$E2E_TMP/offers.$LOOP_N"; }
owner_pid() { tail -1 "$E2E_TMP/owners.$LOOP_N"; }
owner_running() { kill -0 "$(owner_pid)" 2>/dev/null; }
owner_gone() { ! owner_running; }
three_offers() { [ "$(offers)" -eq 3 ]; }

# stop_reoffer: the loop ends, then the owner it started last.
stop_reoffer() {
    kill "$LOOP_PID" 2>/dev/null || true
    wait "$LOOP_PID" 2>/dev/null || true
    kill "$(owner_pid)" 2>/dev/null || true
}

start_display
start_app
wait_first_tick
click_watch
sleep 0.5

row() { printf '%s|Ship%s|1|10.000|10.000|1|20|Rx Grp=%s  [IN_ORBIT]  Fleet=F%s' "$1" "$2" "$2" "$2"; }
copy_of() { crlf "$VIEWER_HEADER" "$1 1 Ship$1 10 1 0 20 F$1 IN_ORBIT Rx"; }

note "offered again at once after each emptying"
reoffer "$(copy_of 1)" 0 10
sleep 3
[ "$(offers)" -eq 2 ] || fail "$(offers) offers were made: the text offered again was emptied again"
owner_running || fail "the text offered again did not stay on the clipboard"
stop_reoffer

note "offered again 0.4 s after each emptying"
reoffer "$(copy_of 2)" 0.4 10
sleep 3
[ "$(offers)" -eq 2 ] || fail "$(offers) offers were made: the text offered again was emptied again"
owner_running || fail "the text offered again did not stay on the clipboard"
stop_reoffer

note "offered again 1.5 s after each emptying: a new copy each time"
reoffer "$(copy_of 3)" 1.5 3
wait_until 10 three_offers || fail "only $(offers) of 3 offers were made: one was not taken"
wait_until 3 owner_gone || fail "the third offer was not taken"
stop_reoffer
no_other_window || fail "a message box came up"

close_app
expect_table "$CAPTIONS" "$(filled_row 1)" "$(row 2 1)" "$(row 3 2)" "$(row 4 3)" "$(row 5 3)" "$(row 6 3)"
note "a text offered again within a second of the paste is left alone; later it is a new copy"
