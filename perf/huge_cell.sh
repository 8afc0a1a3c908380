#!/usr/bin/env bash
# Cells of 100 kB to 1 MB, as a damaged column file can bring them: the time from the launch to
# the first paint on the X display (WM_EXIT_AFTER_FIRST_PAINT), and the longest wait for an
# answer to the window manager's ping (perf_ping_probe) at start and while the table is scrolled
# with the keyboard and the mouse wheel over the long cells; and, for the record, while the cell
# editor opens on the cell of 1 MB and closes again (a line edit lays out all of its text).
# Environment: WM_BIN, PERF_BIN (folder of perf_ping_probe), RUNS (first paints timed, 3).
# Prints "hugecell first_paint_ms=A..B start_ping_ms=S scroll_ping_ms=M pings=K edit_ping_ms=E".
source "$(dirname "$0")/../tests/e2e/lib.sh"

RUNS=${RUNS:-3}
start_display

# Five rows; rows 1, 3 and 5 hold long names and descriptions (100 kB, 300 kB, 1 MB). The files
# are what the program itself writes: cp1251, CR LF.
long() { head -c "$1" /dev/zero | tr '\0' "$2"; }
{
    printf 'N\r\n1\r\n2\r\n3\r\n4\r\n5\r\n'
} >"$APPDIR/~0.col"
{
    printf 'NameShip\r\n'
    long 100000 a; printf '\r\nShort\r\n'
    long 300000 b; printf '\r\nShort\r\n'
    long 1000000 c; printf '\r\n'
} >"$APPDIR/~1.col"
for c in 2 3 4 5 6; do
    caps=(N NameShip Count MassShip MassDrive TechDrive Speed Text)
    printf '%s\r\n1\r\n2\r\n3\r\n4\r\n5\r\n' "${caps[c]}" >"$APPDIR/~$c.col"
done
{
    printf 'Text\r\n'
    long 1000000 x; printf '\r\nshort\r\n'
    long 300000 y; printf '\r\nshort\r\n'
    long 100000 z; printf '\r\n'
} >"$APPDIR/~7.col"
printf '[RESULT]\r\nRowCount=6\r\n' >"$APPDIR/wMorvane.ini"
saved=$(cd "$APPDIR" && md5sum ./*.col wMorvane.ini)

# Launch to first paint, the program ending itself from its first paint.
paints=()
for ((i = 0; i < RUNS; i++)); do
    t0=$(date +%s%N)
    (cd "$RUNDIR" && WM_EXIT_AFTER_FIRST_PAINT=1 timeout 120 "$APPDIR/wMorvane") >"$E2E_TMP/paint.log" 2>&1 ||
        fail "the first-paint run failed: $(cat "$E2E_TMP/paint.log")"
    paints+=($((($(date +%s%N) - t0) / 1000000)))
done
[ "$(cd "$APPDIR" && md5sum ./*.col wMorvane.ini)" = "$saved" ] || fail "the program's files changed"
read -r pmin pmax < <(printf '%s\n' "${paints[@]}" | sort -n | sed -n '1p;$p' | paste -sd' ')

# The start: the probe begins as soon as the window is there, before the first tick.
launch_app
WID=$(timeout 60 xdotool search --sync --onlyvisible --name "$CAPTION_RE" | sed -n 1p) || true
[ -n "$WID" ] || fail "no window appeared"
"$PERF_BIN/perf_ping_probe" "$WID" 3 >"$E2E_TMP/start.pings" 2>/dev/null || true
start_ping=$(awk '$2 > m { m = $2 } END { printf "%.1f", m }' "$E2E_TMP/start.pings")
timeout 5 xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
wait_until 10 window_is_active "$WID" || fail "the main window did not get the input focus"

# Scrolling: along the long rows and columns with the keyboard, then with the wheel.
"$PERF_BIN/perf_ping_probe" "$WID" 60 >"$E2E_TMP/scroll.pings" 2>/dev/null &
PROBE=$!
track "$PROBE"
sleep 0.3
t0=$(date +%s%3N)
for pass in 1 2; do
    key ctrl+Home End ctrl+End Home Down Down Right Right Right Right Right Right Up Up Up Up End Home
    client_size
    xdotool mousemove --window "$WID" $((WIDTH / 2)) $((HEIGHT / 2)) click --repeat 6 --delay 60 5 click --repeat 6 --delay 60 4
    xdotool click --repeat 6 --delay 60 7 click --repeat 6 --delay 60 6
done
sleep 0.5
t1=$(date +%s%3N)
kill "$PROBE" 2>/dev/null || true
wait "$PROBE" 2>/dev/null || true
read -r scroll_ping pings < <(awk -v a="$t0" -v b="$t1" '$1 >= a && $1 <= b { n++; if ($2 > m) m = $2 } END { printf "%.1f %d\n", m, n }' "$E2E_TMP/scroll.pings")

# The editor on row 5's name of 1 MB: F2 opens it with the whole text, Escape closes it.
key ctrl+Home Down Down Down Down
"$PERF_BIN/perf_ping_probe" "$WID" 60 >"$E2E_TMP/edit.pings" 2>/dev/null &
PROBE=$!
track "$PROBE"
sleep 0.3
t0=$(date +%s%3N)
key F2
sleep 1
key Escape
sleep 1
t1=$(date +%s%3N)
kill "$PROBE" 2>/dev/null || true
wait "$PROBE" 2>/dev/null || true
edit_ping=$(awk -v a="$t0" -v b="$t1" '$1 >= a && $1 <= b && $2 > m { m = $2 } END { printf "%.1f", m }' "$E2E_TMP/edit.pings")
echo "hugecell first_paint_ms=$pmin..$pmax start_ping_ms=$start_ping scroll_ping_ms=$scroll_ping pings=$pings edit_ping_ms=$edit_ping"

# The long cells go back to the files as they were.
close_app
for c in 1 7; do
    size=$(stat -c %s "$APPDIR/~$c.col")
    [ "$size" -gt 1400000 ] || fail "~$c.col lost its long lines ($size bytes)"
done
