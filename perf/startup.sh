#!/usr/bin/env bash
# Start-up to the first paint on the offscreen platform (WM_EXIT_AFTER_FIRST_PAINT): instructions
# (callgrind's total Ir, whole process) and peak memory (maximum resident set, median of RUNS) of
#   floor       a bare window with an empty table view (perf_floor_window)
#   floor-text  the same window whose view shows ROWS rows of the program's kind of text
#   program     wMorvane with a saved table of ROWS rows in its folder
# Environment: WM_BIN, PERF_BIN (folder of perf_floor_window), ROWS (1000), RUNS (5).
# Prints "startup <who> ir=N rss_kb=M" lines and the program's ratios to the floors.
set -euo pipefail
: "${WM_BIN:?}" "${PERF_BIN:?}"
ROWS=${ROWS:-1000}
RUNS=${RUNS:-5}
command -v valgrind >/dev/null || { echo "FAIL: valgrind is not installed" >&2; exit 1; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/wm-perf-startup.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$TMP/app" "$TMP/run" "$TMP/home"
chmod 700 "$TMP/run"
cp "$WM_BIN" "$TMP/app/wMorvane"
export HOME=$TMP/home XDG_RUNTIME_DIR=$TMP/run QT_QPA_PLATFORM=offscreen WM_EXIT_AFTER_FIRST_PAINT=1 LC_ALL=C.UTF-8
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR

# The saved table: eight column files (cp1251, CR LF), caption row first, and the row count.
captions=(N NameShip Count MassShip MassDrive TechDrive Speed Text)
for c in 0 1 2 3 4 5 6 7; do
    {
        printf '%s\r\n' "${captions[c]}"
        for ((r = 1; r <= ROWS; r++)); do
            case $c in
            0) printf '%d\r\n' "$r" ;;
            1) printf 'Крейсер%d\r\n' "$r" ;;
            2) printf '5\r\n' ;;
            3) printf '100.000\r\n' ;;
            4) printf '25.000\r\n' ;;
            5) printf '2.5\r\n' ;;
            6) printf '12.5\r\n' ;;
            7) printf 'Rx Grp=%d  [IN_ORBIT]  Fleet=F1\r\n' "$r" ;;
            esac
        done
    } | iconv -f UTF-8 -t CP1251 >"$TMP/app/~$c.col"
done
printf '[RESULT]\r\nRowCount=%d\r\nSpeedFleet=12.500\r\nMetaTow=1\r\nYesMetaTow=0\r\n' $((ROWS + 1)) >"$TMP/app/wMorvane.ini"

ir() {
    valgrind --tool=callgrind --callgrind-out-file="$TMP/cg.out" "$@" >/dev/null 2>&1
    sed -n 's/^summary: *//p' "$TMP/cg.out"
}
rss() {
    local i
    for ((i = 0; i < RUNS; i++)); do
        /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
    done | sort -n | sed -n "$(((RUNS + 1) / 2))p"
}
measure() {
    local who=$1
    shift
    local i r
    i=$(cd "$TMP" && ir "$@")
    r=$(cd "$TMP" && rss "$@")
    echo "startup $who ir=$i rss_kb=$r"
    eval "IR_${who//-/_}=$i RSS_${who//-/_}=$r"
}

measure floor "$PERF_BIN/perf_floor_window"
measure floor-text "$PERF_BIN/perf_floor_window" "$ROWS"
measure program "$TMP/app/wMorvane"
# The saved table must still be there: a first paint must not have changed the program's files.
[ "$(head -c 4 "$TMP/app/wMorvane.ini")" = "[RES" ] || { echo "FAIL: the settings file changed" >&2; exit 1; }
awk -v a="$IR_program" -v b="$IR_floor" -v c="$IR_floor_text" -v d="$RSS_program" -v e="$RSS_floor" -v f="$RSS_floor_text" \
    'BEGIN { printf "startup ratio program/floor ir=%.2f rss=%.2f; program/floor-text ir=%.2f rss=%.2f\n", a / b, d / e, a / c, d / f }'
