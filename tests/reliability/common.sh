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

main_window_visible() { xdotool search --onlyvisible --name "$CAPTION_RE" 2>/dev/null | grep . >/dev/null; }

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

# clear_app_folder: the program's folder holds the program only.
clear_app_folder() { find "$APPDIR" -mindepth 1 ! -name wMorvane -delete; }

# The start-up limit for damaged files; a start that takes longer is no prompt start.
START_LIMIT_MS=${START_LIMIT_MS:-15000}

# start_damaged WHAT: starts on the files the test has put in place, checks that the window
# comes promptly and without an error box, and notes the time.
start_damaged() {
    timed_start
    figure "$1: window after $START_MS ms"
    [ "$START_MS" -le "$START_LIMIT_MS" ] || fail "$1: the window took $START_MS ms"
    sleep 0.3
    no_other_window || fail "$1: a box came up at start: $(dialog_text "$(dialog_windows | sed -n 1p)")"
}

# expect_reads_back WHAT: the files the last close wrote are read again and written again the
# same (but for the time of the close, and for empty cells, which come back as one space each:
# an empty line is read as " "). START_MS tells how long that start took.
expect_reads_back() {
    local keep=$E2E_TMP/first f
    rm -rf "$keep"
    mkdir -p "$keep"
    cp "$APPDIR"/*.col "$APPDIR/wMorvane.ini" "$keep/"
    timed_start
    close_app
    for f in "${COLUMN_FILES[@]}"; do
        cmp -s <(sed 's/^\r$/ \r/' "$keep/$f") "$APPDIR/$f" || fail "$1: $f changed when the written files were read and saved again"
    done
    cmp -s <(grep -av '^DateClosePrg=' "$keep/wMorvane.ini") <(grep -av '^DateClosePrg=' "$APPDIR/wMorvane.ini") ||
        fail "$1: wMorvane.ini changed when the written files were read and saved again"
}

# lines_of FILE: the number of lines (CR LF each) in a file the program wrote.
lines_of() { grep -c $'\r$' "$1" || true; }

# wait_app_idle SECONDS: waits until the program has used (almost) no processor time for half a
# second, i.e. a long paste has ended.
app_cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"; }
wait_app_idle() {
    local deadline=$(($(date +%s) + $1)) before after
    before=$(app_cpu_ticks)
    while :; do
        sleep 0.5
        after=$(app_cpu_ticks)
        [ $((after - before)) -le 2 ] && return 0
        [ "$(date +%s)" -lt "$deadline" ] || fail "the program was still busy after $1 s"
        before=$after
    done
}

# nobody_session: the rest of the test runs the program as the real user "nobody" (whom mode bits
# stop, unlike root) in nobody's own session: home NHOME (data folder DATA), runtime folder NRUN,
# none of them root's. as_nobody COMMAND... runs a command the same way.
nobody_session() {
    [ "$(id -u)" -eq 0 ] || fail "needs root, to run the program as nobody"
    id nobody >/dev/null 2>&1 || fail "there is no user nobody here"
    NOBODY_UID=$(id -u nobody)
    NOBODY_GID=$(id -g nobody)
    NHOME=$E2E_TMP/nobody
    NRUN=$E2E_TMP/nobody-run
    DATA=$NHOME/.local/share/wMorvane
    mkdir -p "$NHOME/tmp" "$NRUN"
    chown -R "$NOBODY_UID:$NOBODY_GID" "$NHOME" "$NRUN"
    chmod 700 "$NHOME" "$NRUN"
    chmod 755 "$E2E_TMP" "$RUNDIR"
    AS_NOBODY=(setpriv --reuid="$NOBODY_UID" --regid="$NOBODY_GID" --clear-groups
        env HOME="$NHOME" XDG_RUNTIME_DIR="$NRUN" XDG_DATA_HOME="$NHOME/.local/share"
        XDG_CONFIG_HOME="$NHOME/.config" XDG_CACHE_HOME="$NHOME/.cache" TMPDIR="$NHOME/tmp")
    as_nobody() { "${AS_NOBODY[@]}" "$@"; }
    # The harness starts the program through this; exec keeps APP_PID the program's own.
    launch_app() {
        (cd "$RUNDIR" && exec "${AS_NOBODY[@]}" "$APPDIR/wMorvane") >"$E2E_TMP/app.log" 2>&1 &
        APP_PID=$!
        track "$APP_PID"
        WID=""
    }
}
