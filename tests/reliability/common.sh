# Helpers of the reliability tests against the window, on top of the end-to-end harness.
# Environment: as lib.sh, and WM_XTOOL, the built wm_xtool.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

XTOOL=${WM_XTOOL:?WM_XTOOL must name the built wm_xtool}
[ -x "$XTOOL" ] || fail "$XTOOL is not an executable"
# The figures each test measured, one line each, for the closing notes.
FIGURES=$E2E_OUT/$E2E_NAME${1:+-$1}.figures
: >"$FIGURES"
figure() {
    echo "-- figure: $*"
    echo "$*" >>"$FIGURES"
}

main_window_visible() { xdotool search --onlyvisible --name "$CAPTION_RE" 2>/dev/null | grep -q .; }

# timed_start: starts the program and waits for its window; START_MS is the time from the
# launch until the window was visible (polled every 50 ms or so).
timed_start() {
    local t0
    t0=$(date +%s%N)
    launch_app
    wait_until 60 main_window_visible || fail "no main window within 60 s"
    START_MS=$((($(date +%s%N) - t0) / 1000000))
    find_main_window
}

# start_probe SECONDS: measures in the background, for that long, how long the window leaves
# its events unattended (wm_xtool ping); probe_wait then sets PROBE_MS to the longest time in ms.
PROBE_N=0
start_probe() {
    PROBE_N=$((PROBE_N + 1))
    PROBE_LOG=$E2E_TMP/probe.$PROBE_N.log
    "$XTOOL" ping "$WID" "$1" >"$PROBE_LOG" 2>&1 &
    PROBE_PID=$!
    track "$PROBE_PID"
    sleep 0.2
}
probe_wait() {
    wait "$PROBE_PID" || true
    PROBE_MS=$(sed -n 's/.* max_ms \([0-9]*\) .*/\1/p' "$PROBE_LOG")
    [ -n "$PROBE_MS" ] || fail "the probe gave no result: $(cat "$PROBE_LOG")"
    grep -q 'unanswered 0' "$PROBE_LOG" || fail "the window stopped answering: $(cat "$PROBE_LOG")"
}

# offer_clipboard_file FILE [TARGET]: offer_clipboard for text held in a file (large texts).
offer_clipboard_file() {
    local file=$1 target=${2:-UTF8_STRING}
    CLIP_N=$((CLIP_N + 1))
    local log=$E2E_TMP/xclip.$CLIP_N.log
    xclip -quiet -selection clipboard -t "$target" -i "$file" >/dev/null 2>"$log" &
    CLIP_PID=$!
    track "$CLIP_PID"
    wait_until 30 grep -q 'Waiting for selection requests' "$log" || fail "xclip did not take the clipboard"
}

# start_mute_owner [--answer-targets]: a clipboard owner that never hands over its text.
start_mute_owner() {
    OWNER_LOG=$E2E_TMP/owner.$((++CLIP_N)).log
    "$XTOOL" mute-owner "$@" >"$OWNER_LOG" 2>&1 &
    OWNER_PID=$!
    track "$OWNER_PID"
    wait_until 10 grep -q 'owner ready' "$OWNER_LOG" || fail "the mute owner did not take the clipboard: $(cat "$OWNER_LOG")"
}
owner_lost() { grep -q '^lost' "$OWNER_LOG"; }
owner_requests() { grep -c '^request' "$OWNER_LOG" || true; }

# expect_message TEXT: a message box with TEXT is open; Enter closes it.
expect_message() {
    local d text
    d=$(wait_dialog "${2:-10}")
    text=$(dialog_text "$d")
    [ "$text" = "$1" ] || fail "the message box says \"$text\", expected \"$1\""
    key Return
    wait_no_dialog
}

# expect_error_naming FILE: an error box whose message names FILE; Enter closes it.
expect_error_naming() {
    local d text
    d=$(wait_dialog)
    text=$(dialog_text "$d")
    [[ $text == *"$1"* ]] || fail "the error box says \"$text\", which does not name $1"
    key Return
    wait_until 10 window_gone "$d" || fail "the error box stayed open"
}
