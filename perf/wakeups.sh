#!/usr/bin/env bash
# How often the program wakes up while nobody copies: the voluntary context switches of all its
# threads (/proc/PID/task/*/status) over SECONDS, once with the watch off (delay 100 ms, the
# start value) and once with the watch on at its shortest delay, 55 ms. Each time a thread goes
# back to sleep after waking up counts one. Then a copy must still be taken within one delay.
# Environment: WM_BIN, SECONDS_EACH (60).
# Prints "wakeups <watch> switches=N over_s=S per_s=R" lines and the time a copy took.
source "$(dirname "$0")/../tests/e2e/lib.sh"

SECS=${SECONDS_EACH:-60}

# measure WATCH: voluntary switches of all threads over SECS seconds. The threads are read once a
# second; a thread that ends (Qt's worker threads end after 30 s without work) keeps the count
# it had last, and one that starts counts from zero.
measure() {
    declare -A first=() last=()
    local s f tid v t0
    t0=$(date +%s%N)
    for ((s = 0; s <= SECS; s++)); do
        for f in /proc/"$APP_PID"/task/*/status; do
            tid=${f%/status}
            tid=${tid##*/}
            v=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$f" 2>/dev/null) || continue
            [ -n "$v" ] || continue
            [ -n "${first[$tid]:-}" ] || first[$tid]=$([ "$s" -eq 0 ] && echo "$v" || echo 0)
            last[$tid]=$v
        done
        [ "$s" -eq "$SECS" ] || sleep 1
    done
    local n=0 threads=""
    for tid in "${!last[@]}"; do
        n=$((n + last[$tid] - first[$tid]))
        threads+=" $tid:$((last[$tid] - first[$tid]))"
    done
    awk -v w="$1" -v n="$n" -v ns=$(($(date +%s%N) - t0)) -v t="$threads" \
        'BEGIN { s = ns / 1e9; printf "wakeups %s switches=%d over_s=%.1f per_s=%.2f threads(tid:switches)=%s\n", w, n, s, n / s, t }'
}

# taken_within MS: xclip offers a copy and loses it to the watch within MS milliseconds.
taken_within() {
    offer_clipboard "$(crlf "$VIEWER_HEADER" "$2 1 Ship$2 10 1 0 20 F$2 IN_ORBIT Rx")"
    local t0 now
    t0=$(date +%s%N)
    # Polled every 5 ms: the harness's wait polls every 50.
    while clip_running; do
        now=$(date +%s%N)
        [ $((now - t0)) -lt 3000000000 ] || fail "a copy was not taken by the watch"
        sleep 0.005
    done
    local ms=$((($(date +%s%N) - t0) / 1000000))
    echo "wakeups check: a copy was taken after $ms ms (delay $1 ms)"
    # A few milliseconds for xclip to see that it lost the clipboard and end.
    [ "$ms" -le $(($1 + 20)) ] || fail "the copy took $ms ms, more than one delay ($1 ms)"
}

start_display
start_app
wait_first_tick
sleep 1
measure off

watch_on_at 55
measure on
taken_within 55 1
sleep 2
taken_within 55 2
no_other_window || fail "a message box came up"
close_app
expect_table "$CAPTIONS" "$(filled_row 1)" \
    '2|Ship1|1|10.000|10.000|1|20|Rx Grp=1  [IN_ORBIT]  Fleet=F1' \
    '3|Ship2|1|10.000|10.000|1|20|Rx Grp=2  [IN_ORBIT]  Fleet=F2'
