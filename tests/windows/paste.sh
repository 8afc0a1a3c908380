#!/usr/bin/env bash
# The Windows program takes copies from the Windows clipboard: a Windows copier in the same Wine
# prefix offers the viewer's rows as CF_UNICODETEXT only, as CF_TEXT in code page 1251 only, or
# both; and an X11 program (xclip) copies through Wine's clipboard bridge. Shift+F5 pastes each;
# with the watch on, every copy gives one row and a second copy of the same rows gives a second
# row. After each paste the Windows clipboard is empty.
source "$(dirname "$0")/../e2e/lib.sh"

start_display
start_app
wait_first_tick

windows_clipboard_empty() { [ "$(wine "$COPIER" peek 2>/dev/null | tr -d '\r')" = "formats 0" ]; }

ROWS=()

grp=10
note "Shift+F5 on a Windows copy"
for mode in unicode text both; do
    grp=$((grp + 1))
    copy "$mode" "$(cruiser_copy $grp)"
    key shift+F5
    wait_until 10 windows_clipboard_empty || fail "Shift+F5 ($mode): the Windows clipboard was not emptied"
    no_other_window || fail "Shift+F5 ($mode): a message box came up"
    ROWS+=("$grp")
done

note "Shift+F5 on an X11 program's copy, through Wine's bridge"
grp=$((grp + 1))
offer_clipboard_file "$(cruiser_copy $grp)" UTF8_STRING
key shift+F5
wait_clipboard_taken 10
no_other_window || fail "Shift+F5 (X11 copy): a message box came up"
ROWS+=("$grp")

note "the watch: two copies of each, 3 s apart"
watch_on_at 100
for mode in unicode text both x11; do
    grp=$((grp + 1))
    file=$(cruiser_copy $grp)
    for k in 1 2; do
        if [ $mode = x11 ]; then
            offer_clipboard_file "$file" UTF8_STRING
            wait_clipboard_taken 10
        else
            copy "$mode" "$file"
            wait_until 10 windows_clipboard_empty || fail "copy $k ($mode) was not taken by the watch"
        fi
        no_other_window || fail "copy $k ($mode): a message box came up"
        ROWS+=("$grp")
        sleep 3
    done
done
click_watch
sleep 0.5

close_app
expect_copied_rows 12 "${ROWS[@]}"
note "12 copies (Shift+F5: 3 Windows forms + X11; watch: 2 x each): 12 rows, names right"
