#!/usr/bin/env bash
# The watch under load: while every processor is busy, twenty different copies arrive one after
# another; each must be pasted exactly once. A clipboard that is not really emptied after a paste
# (on X11 an emptying request with an old timestamp is silently ignored) shows as a copy that is
# never taken off the clipboard or as a row pasted twice.
source "$(dirname "$0")/lib.sh"

start_display
start_app
wait_first_tick
click_watch
sleep 0.3

HOGS=()
for ((i = 0; i < $(nproc); i++)); do
    yes >/dev/null &
    HOGS+=($!)
    track $!
done

want=("$CAPTIONS" "$(filled_row 1)")
for n in $(seq 1 20); do
    offer_clipboard "$(crlf "$VIEWER_HEADER" "$n 1 Ship$n 10 1 0 20 F$n IN_ORBIT Rx")"
    wait_clipboard_taken 10
    want+=("$((n + 1))|Ship$n|1|10.000|10.000|1|20|Rx Grp=$n  [IN_ORBIT]  Fleet=F$n")
done
sleep 1     # polls on an empty clipboard under load paste nothing
expect_clipboard_empty
no_other_window || fail "a message box came up during the copies"
note "${#HOGS[@]} busy processes; stopping them"
kill "${HOGS[@]}" 2>/dev/null || true

close_app
expect_table "${want[@]}"
note "twenty copies under load, each pasted once"
