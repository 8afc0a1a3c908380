#!/usr/bin/env bash
# The clipboard watch at its shortest delay (55 ms) against the bare polling floor (perf_clip_poll:
# a 55 ms timer asking the clipboard for text on every tick). CPU time of each over SECONDS, first
# with nobody owning the clipboard, then with another program offering a picture (xclip, image/png).
# Then the watch must still take a text copy at its next tick, and a second copy made by the
# program that offered a picture, over the same X connection (perf_clip_offer); the pasted rows
# are checked in the column files at the close.
# Environment: WM_BIN, PERF_BIN (folder of perf_clip_poll and perf_clip_offer), SECONDS_EACH (10).
# Prints "watch <who> <clipboard> cpu_ms=C over_s=S share=P%" lines and the checks' results.
source "$(dirname "$0")/../tests/e2e/lib.sh"

SECS=${SECONDS_EACH:-10}
HZ=$(getconf CLK_TCK)

# CPU time of a process so far, in ms: all its threads' run time from the scheduler (ns), which
# is finer than the clock ticks of /proc/PID/stat.
cpu_ms() {
    local ns=0 f v
    for f in /proc/"$1"/task/*/schedstat; do
        read -r v _ <"$f" || continue
        ns=$((ns + v))
    done
    echo $((ns / 1000000))
}
ticks_ms() { awk -v hz="$HZ" '{ print int(($14 + $15) * 1000 / hz) }' /proc/"$1"/stat; }

# measure WHO CLIPBOARD PID: CPU over SECS seconds.
measure() {
    local a b ta tb
    a=$(cpu_ms "$3"); ta=$(ticks_ms "$3")
    sleep "$SECS"
    b=$(cpu_ms "$3"); tb=$(ticks_ms "$3")
    awk -v w="$1" -v c="$2" -v ms=$((b - a)) -v t=$((tb - ta)) -v s="$SECS" \
        'BEGIN { printf "watch %s %s cpu_ms=%d stat_ms=%d over_s=%d share=%.2f%%\n", w, c, ms, t, s, ms / (s * 10) }'
}

start_display

# The floor.
"$PERF_BIN/perf_clip_poll" >"$E2E_TMP/poll.log" 2>&1 &
POLL=$!
track "$POLL"
sleep 1
measure floor none "$POLL"
picture_owner
sleep 0.5
measure floor picture "$POLL"
kill "$PICTURE_PID" "$POLL" 2>/dev/null || true
wait "$POLL" 2>/dev/null || true
sleep 0.3

# The program: delay 55 typed into the field, then the watch switched on (which empties the clipboard).
start_app
wait_first_tick
watch_on_at 55
expect_clipboard_empty
measure program none "$APP_PID"
picture_owner
sleep 0.5
measure program picture "$APP_PID"
clip_running() { kill -0 "$PICTURE_PID" 2>/dev/null; }
clip_running || fail "the watch took the picture off the clipboard"

# A text copy is pasted at the next tick.
offer_clipboard "$(crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx')"
t0=$(date +%s%N)
wait_until 2 clip_gone || fail "a text copy was not taken by the watch"
echo "watch check: a text copy was taken after $((($(date +%s%N) - t0) / 1000000)) ms"

# One program copies a picture, then text: the second copy comes over the same connection.
crlf "$VIEWER_HEADER" '7 3 Scout 10 1 0 20 F7 IN_SPACE Rx' >"$E2E_TMP/second.txt"
"$PERF_BIN/perf_clip_offer" "$E2E_TMP/picture.png" "$E2E_TMP/second.txt" 1000 1 5000 >"$E2E_TMP/offer.log" 2>&1 &
OFFER=$!
track "$OFFER"
wait_until 5 grep -q 'text offered' "$E2E_TMP/offer.log" || fail "perf_clip_offer did not offer its text"
t0=$(date +%s%N)
wait_until 2 clipboard_empty || fail "a second copy by the same program was not taken"
echo "watch check: a second copy by the same program was taken after $((($(date +%s%N) - t0) / 1000000)) ms"
kill "$OFFER" 2>/dev/null || true

close_app
expect_table "$CAPTIONS" "$(filled_row 1)" \
    '2|Cruiser|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1' \
    '3|Scout|3|10.000|10.000|1|20|Rx Grp=7  [IN_SPACE]  Fleet=F7'
