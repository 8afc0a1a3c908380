#!/usr/bin/env bash
# The players' own set-up: the viewer is a Windows program run through Wine, and it copies group
# rows as CF_TEXT in code page 1251, as CF_UNICODETEXT, or both. A small Windows copier (built
# with mingw-w64) does the same under Debian's wine, in a Russian locale and in C.UTF-8, where
# Wine reads the cp1251 bytes in code page 1252 and offers "Êðåéñåð". The watch is on: every copy
# gives one row with the Russian names right, a second copy of the same rows a second row.
source "$(dirname "$0")/lib.sh"

COPIER=${WM_WINE_COPIER:?WM_WINE_COPIER must name the built wine_copier.exe}
[ -f "$COPIER" ] || fail "no Windows copier ($COPIER): x86_64-w64-mingw32-gcc was missing at build time"
command -v wine >/dev/null || fail "wine is not installed (scripts/deps test installs it)"
command -v wineserver >/dev/null || fail "wineserver is not installed"
locale -a | grep -ix 'ru_RU.utf8' >/dev/null || fail "the locale ru_RU.UTF-8 is not generated (scripts/deps test does it)"

# Wine in a prefix of its own, quiet, without the Mono and Gecko installers.
export WINEPREFIX=$E2E_TMP/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
on_cleanup 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null'

# A path for the Windows program: drive Z: is the root of the file system.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# copy MODE FILE: the copier puts the file's text on the Windows clipboard and ends.
copy() {
    local log=$E2E_TMP/copier.log
    local rc=0
    timeout 120 wine "$COPIER" "$1" "$(winpath "$2")" >"$log" 2>&1 </dev/null || rc=$?
    # 137: Wine's server killed the copier's process after its last thread had ended.
    [ $rc -eq 0 ] || [ $rc -eq 137 ] || fail "the copier failed ($1, LANG=$LANG, status $rc): $(cat "$log")"
    grep -q "^copied $1" "$log" || fail "the copier did not copy ($1): $(cat "$log")"
    ACP=$(sed -n 's/^copied .* acp \([0-9]*\).*/\1/p' "$log")
}

x_offers_text() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -x UTF8_STRING >/dev/null; }

# wine_up LOCALE: Wine's processes in that locale, serving the X clipboard.
wine_up() {
    export LANG=$1 LC_ALL=$1
    note "Wine under $1"
    KEEPER_LOG=$E2E_TMP/keeper.$1.log
    wine "$COPIER" stay >"$KEEPER_LOG" 2>&1 </dev/null &
    KEEPER_PID=$!
    track "$KEEPER_PID"
    wait_until 240 grep -q staying "$KEEPER_LOG" || fail "Wine did not start under $1: $(cat "$KEEPER_LOG")"
    # The desktop process takes the X clipboard over once it runs; copy until the copy shows.
    local ready=$E2E_TMP/ready.txt t0=$SECONDS
    printf 'wine ready' >"$ready"
    until x_offers_text; do
        [ $((SECONDS - t0)) -lt 120 ] || fail "a copy under Wine ($1) never reached the X clipboard"
        copy unicode "$ready"
        sleep 1
    done
    figure "Wine up under $1 after $((SECONDS - t0)) s more, ANSI code page $ACP"
}

wine_down() {
    kill "$KEEPER_PID" 2>/dev/null
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    unset LANG LC_ALL
}

FIGURES=$E2E_OUT/$E2E_NAME.figures
: >"$FIGURES"
figure() {
    echo "-- figure: $*"
    echo "$*" >>"$FIGURES"
}

start_display
t0=$SECONDS
timeout 240 wineboot -i >"$E2E_TMP/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -5 "$E2E_TMP/wineboot.log")"
figure "new Wine prefix made in $((SECONDS - t0)) s"
start_app
wait_first_tick

# paste_copies MODE GROUP: two copies of the same rows, 3 s apart, each taken by the watch.
ROWS=()
paste_copies() {
    local mode=$1 grp=$2 file k
    file=$(cruiser_copy "$grp")
    for k in 1 2; do
        copy "$mode" "$file"
        wait_until 10 clipboard_empty || fail "copy $k ($mode, $LANG) was not taken by the watch: $(xclip -o -selection clipboard 2>&1 | sed -n 1,2p)"
        no_other_window || fail "copy $k ($mode, $LANG): a message box came up"
        ROWS+=("$grp")
        sleep 3
    done
}

grp=10
for loc in ru_RU.UTF-8 C.UTF-8; do
    wine_up "$loc"
    click_watch
    sleep 0.5
    for mode in text unicode both; do
        grp=$((grp + 1))
        note "$loc: CF_TEXT cp1251 / CF_UNICODETEXT: $mode, group $grp"
        paste_copies "$mode" "$grp"
    done
    click_watch
    sleep 0.5
    wine_down
done

close_app
expect_copied_rows 12 "${ROWS[@]}"
figure "12 copies (2 locales x CF_TEXT, CF_UNICODETEXT, both x 2): 12 rows, names right"
