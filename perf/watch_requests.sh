#!/usr/bin/env bash
# What a tick of the watch asks of the X server: the program and the polling floor run behind
# xtrace (an X protocol tracer), the watch at 55 ms, and the requests each sends during SECONDS
# (default 2) are counted, with nobody owning the clipboard and with a picture owner.
# Environment: WM_BIN, PERF_BIN (folder of perf_clip_poll), SECONDS_EACH (2).
# Prints "requests <who> <clipboard> n=N ticks~T per_tick=R names=..." lines.
source "$(dirname "$0")/../tests/e2e/lib.sh"

SECS=${SECONDS_EACH:-2}
command -v xtrace >/dev/null || fail "xtrace is not installed (Debian package xtrace)"

# count WHO CLIPBOARD LOG: requests (client-to-server lines) written to LOG during SECS.
count() {
    local before after
    before=$(wc -l <"$3")
    sleep "$SECS"
    after=$(wc -l <"$3")
    sed -n "$((before + 1)),${after}p" "$3" | grep -E '^[0-9a-f]+:<:' >"$E2E_TMP/window" || true
    local n names
    n=$(wc -l <"$E2E_TMP/window")
    names=$(sed -n 's/.*Request([0-9]*): \([A-Za-z_-]*\).*/\1/p' "$E2E_TMP/window" | sort | uniq -c |
            awk '{ printf "%s%s*%s", sep, $2, $1; sep = "," }')
    awk -v w="$1" -v c="$2" -v n="$n" -v s="$SECS" -v names="$names" \
        'BEGIN { t = s * 1000 / 55; printf "requests %s %s n=%d ticks~%d per_tick=%.2f names=%s\n", w, c, n, t, n / t, names }'
}

# Shared memory segments are handed over as file descriptors, which the tracer cannot pass on.
export QT_XCB_NO_MITSHM=1

start_display
REAL=$DISPLAY
FAKE=":$((${DISPLAY#:} + 100))"

# The floor behind the tracer.
xtrace -n -D "$FAKE" -d "$REAL" -o "$E2E_TMP/floor.xtrace" -- "$PERF_BIN/perf_clip_poll" >/dev/null 2>&1 &
track $!
sleep 1.5
count floor none "$E2E_TMP/floor.xtrace"
picture_owner
sleep 0.5
count floor picture "$E2E_TMP/floor.xtrace"
kill "$PICTURE_PID" 2>/dev/null || true
sleep 0.3

# The program behind the tracer; it is driven on the real display.
(cd "$RUNDIR" && exec xtrace -n -D "$FAKE" -d "$REAL" -o "$E2E_TMP/program.xtrace" -- "$APPDIR/wMorvane") \
    >"$E2E_TMP/app.log" 2>&1 &
APP_PID=$!
track "$APP_PID"
find_main_window
wait_first_tick
watch_on_at 55
# A program that bypassed the tracer would count no requests for the wrong reason.
[ "$(grep -cE '^[0-9a-f]+:<:' "$E2E_TMP/program.xtrace")" -gt 100 ] || fail "the program does not talk through xtrace"
count program none "$E2E_TMP/program.xtrace"
picture_owner
sleep 0.5
count program picture "$E2E_TMP/program.xtrace"
# The watch was on all the while: a text copy is taken at once.
offer_clipboard "$(crlf "$VIEWER_HEADER" '3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx')"
wait_clipboard_taken 2
wmctrl -i -c "$WID"
wait_until 20 app_not_running || fail "the program did not end"
