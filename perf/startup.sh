#!/usr/bin/env bash
# Start-up to the first paint on the offscreen platform (WM_EXIT_AFTER_FIRST_PAINT): instructions
# (callgrind's total Ir, whole process) and peak memory (maximum resident set, median of RUNS) of
#   floor-view   a bare window with a table view and no model: no headers, no text
#   floor-table  the same view over an empty table of 8 columns and ROWS rows (the floor)
#   floor-text   the same view showing ROWS rows of the program's kind of text
#   program      wMorvane with a saved table of ROWS rows in its folder
# Environment: WM_BIN, PERF_BIN (folder of perf_floor_window), ROWS (1000), RUNS (5).
# Prints "startup <who> ir=N rss_kb=M" lines and the program's ratios to the floors.
set -euo pipefail
: "${WM_BIN:?}" "${PERF_BIN:?}"
ROWS=${ROWS:-1000}
RUNS=${RUNS:-5}
command -v valgrind >/dev/null || { echo "FAIL: valgrind is not installed" >&2; exit 1; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/wm-perf-startup.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
# The program counts a folder under $TMPDIR (else /tmp) as an archive unpacked there.
export TMPDIR=$TMP/tmp
mkdir -p "$TMPDIR"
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

saved=$(cd "$TMP/app" && md5sum wMorvane.ini ./*.col)
measure floor-view "$PERF_BIN/perf_floor_window" view
measure floor-table "$PERF_BIN/perf_floor_window" table "$ROWS"
measure floor-text "$PERF_BIN/perf_floor_window" text "$ROWS"
measure program "$TMP/app/wMorvane"
# Measured to the first paint only: the program ends there, before any save touches its files.
[ "$(cd "$TMP/app" && md5sum wMorvane.ini ./*.col)" = "$saved" ] || { echo "FAIL: the program's files changed" >&2; exit 1; }
for floor in floor_table floor_view floor_text; do
    eval "ir=\$IR_$floor rss=\$RSS_$floor"
    awk -v who="${floor//_/-}" -v a="$IR_program" -v b="$ir" -v c="$RSS_program" -v d="$rss" \
        'BEGIN { printf "startup ratio program/%s ir=%.2f rss=%.2f\n", who, a / b, c / d }'
done
