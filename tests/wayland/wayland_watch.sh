#!/usr/bin/env bash
# The clipboard watch on a real Wayland desktop: the compositor named by the argument (sway,
# kwin, mutter or weston) with its Xwayland, the session environment it gives, no Qt platform
# chosen.
# With the watch on and another window holding the focus, group lines copied by a native
# Wayland client and by an X11 client each give exactly one row within one polling delay plus
# a little, and leave the clipboard empty; the paste command (Shift+F5) works too.
#
# Usage: wayland_watch.sh sway|kwin|mutter|weston
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"

COMPOSITOR=${1:?name the compositor: sway, kwin, mutter or weston}
E2E_NAME=wayland-$COMPOSITOR
POLL_MS=100                   # the watch's polling delay at start
LIMIT_MS=$((POLL_MS + 1000))  # one delay plus a little
WAIT_S=6                      # how long a copy is given before it counts as not taken
SETTLE_MS=300                 # an empty clipboard must stay empty this long

# copy_text NAME: the viewer's header and one group line of ship type NAME, as the next copy.
copy_text() { crlf "$VIEWER_HEADER" "3 5 $1 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx" >"$E2E_TMP/copy.txt"; }
row_of() { printf '%s|%s|5|100.000|25.000|2.5|12.5|Rx Grp=3  [IN_ORBIT]  Fleet=F1' "$1" "$2"; }

# expect_taken CASE START: after a copy the program takes it off the clipboard within the
# limit, and Wayland and X11 clients alike find the clipboard empty afterwards. START is "copied"
# (the viewer's own copy) or the time another copier was started. The delay runs from START to
# the first look that finds the clipboard empty for good: the focused viewer's look, or, for an
# X11 copier where the compositor offers an unfocused reader of the Wayland clipboard (sway,
# KWin), that reader's: it sees when the copy handed over to the Wayland side is emptied.
# Call mark_logs before the copy.
DELAYS=()
mark_logs() {
    from=$(viewer_mark)
    rfrom=0
    [ -z "$READER_LOG" ] || rfrom=$(log_mark "$READER_LOG")
}
expect_taken() {
    local case=$1 t0=$2 t1 ms log=$VIEWER_LOG mark=$from
    if [ "$t0" = copied ]; then
        wait_until 5 has_viewer_event "$from" copied || {
            soft_fail "$case: the viewer did not copy"
            DELAYS+=("$case=no copy")
            return 0
        }
        t0=$(viewer_event "$from" copied)
    fi
    [ -z "$READER_LOG" ] || [ "$VIEWER_KIND" != x11 ] || { log=$READER_LOG; mark=$rfrom; }
    if ! wait_until "$WAIT_S" log_gone_for "$log" "$mark" "$SETTLE_MS"; then
        soft_fail "$case: the copy was not taken off the clipboard within $WAIT_S s"
        DELAYS+=("$case=not taken in ${WAIT_S}s")
        return 0
    fi
    t1=$(log_gone_for "$log" "$mark" "$SETTLE_MS")
    ms=$(ms_between "$t0" "$t1")
    note "$case: taken off the clipboard $ms ms after the copy"
    [ "$ms" -le "$LIMIT_MS" ] || soft_fail "$case: taken after $ms ms, more than $LIMIT_MS ms"
    DELAYS+=("$case=$ms ms")
    # Both sides of the desktop's clipboard are empty afterwards.
    if [ -n "$READER_LOG" ] && ! wait_until 2 log_gone_for "$READER_LOG" "$rfrom" "$SETTLE_MS"; then
        soft_fail "$case: Wayland clients still find text on the clipboard after the paste"
    fi
    wait_until 2 clipboard_empty || soft_fail "$case: X11 clients still find text on the clipboard after the paste"
}
delay_of() {
    local d
    for d in "${DELAYS[@]}"; do [ "${d%%=*}" = "$1" ] && { echo "${d#*=}"; return; }; done
    echo "-"
}

start_compositor "$COMPOSITOR"
start_app_focused
wait_first_tick

note "Shift+F5 pastes a copy made by a native Wayland client (wl-copy) while the program has the focus"
COPIER_PIDS=()
copy_text PasteKey
mark_logs
wl-copy --foreground <"$E2E_TMP/copy.txt" >/dev/null 2>"$E2E_TMP/wl-copy-1.log" &
COPIER_PIDS+=($!)
track $!
sleep 1
kill -0 "${COPIER_PIDS[0]}" 2>/dev/null || fail "wl-copy lost the clipboard although the watch is off"
t0=$(date +%s.%N)
send_keys shift+F5
if [ -n "$READER_LOG" ]; then
    wait_until 5 log_gone_for "$READER_LOG" "$rfrom" "$SETTLE_MS" && t1=$(log_gone_for "$READER_LOG" "$rfrom" "$SETTLE_MS")
else
    # Without an unfocused reader: Mutter hands the Wayland clipboard to its X side at once.
    wait_until 5 clipboard_empty && t1=$(date +%s.%N)
fi || t1=""
if [ -n "$t1" ]; then
    DELAYS+=("Shift+F5 (wl-copy)=$(ms_between "$t0" "$t1") ms from the key")
else
    soft_fail "Shift+F5: the copy stayed on the clipboard"
    DELAYS+=("Shift+F5 (wl-copy)=not taken")
fi

compositor_running || fail "$WL_NAME ended after Shift+F5"

note "the watch is switched on from the keyboard (Shift+Tab twice reaches the check box, Space ticks it)"
send_keys shift+Tab shift+Tab space
sleep 0.5

note "an X11 window holds the focus; it copies, then xclip copies"
start_viewer x11
copy_text CopyX11
mark_logs
send_keys ctrl+c
expect_taken "X11 (viewer)" copied
copy_text CopyXclip
mark_logs
t0=$(date +%s.%N)
xclip -quiet -selection clipboard -i "$E2E_TMP/copy.txt" >/dev/null 2>"$E2E_TMP/xclip.log" &
COPIER_PIDS+=($!)
track $!
expect_taken "X11 (xclip)" "$t0"

note "a native Wayland window holds the focus; it copies, then wl-copy copies"
start_viewer wayland
grep -q '^start-empty ' "$VIEWER_LOG" ||
    soft_fail "after the X11 copies a Wayland client still finds text on the clipboard"
copy_text CopyWayland
mark_logs
send_keys ctrl+c
expect_taken "Wayland (viewer)" copied
copy_text CopyWlcopy
mark_logs
t0=$(date +%s.%N)
wl-copy --foreground <"$E2E_TMP/copy.txt" >/dev/null 2>"$E2E_TMP/wl-copy-2.log" &
COPIER_PIDS+=($!)
track $!
expect_taken "Wayland (wl-copy)" "$t0"

note "the copiers end; nothing is offered again (a compositor may keep an exiting owner's text)"
for p in "${VIEWER_PIDS[@]}" "${COPIER_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
sleep 4
start_viewer wayland
grep -q '^start-empty ' "$VIEWER_LOG" || soft_fail "after the copiers ended a Wayland client finds text on the clipboard"
clipboard_empty || soft_fail "after the copiers ended an X11 client finds text on the clipboard"

compositor_running || fail "$WL_NAME ended during the test"
close_app_normally

echo "== $WL_NAME | Qt platform chosen: $APP_PLATFORM"
echo "   compositor   | platform | copier                       | rows | delay from copy to empty clipboard"
for c in "PasteKey:Shift+F5 (wl-copy)" "CopyX11:X11 (viewer)" "CopyXclip:X11 (xclip)" \
         "CopyWayland:Wayland (viewer)" "CopyWlcopy:Wayland (wl-copy)"; do
    name=${c%%:*} label=${c#*:}
    rows=$(rows_named "$name")
    [ "$rows" -eq 1 ] || soft_fail "$label: $rows rows of $name, expected exactly one"
    result "$label" "$rows" "$(delay_of "$label")"
done
printf '   %s\n' "${WL_RESULTS[@]}"

if [ ${#WL_FAILED[@]} -eq 0 ]; then
    expect_table "$CAPTIONS" "$(filled_row 1)" "$(row_of 2 PasteKey)" "$(row_of 3 CopyX11)" \
        "$(row_of 4 CopyXclip)" "$(row_of 5 CopyWayland)" "$(row_of 6 CopyWlcopy)"
    note "every copy gave one row on $WL_NAME"
else
    fail "${#WL_FAILED[@]} check(s) failed on $WL_NAME"
fi
