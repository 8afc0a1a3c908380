#!/usr/bin/env bash
# The folder on a Wayland desktop in the Debian 13 root: headless sway (its own, started by the
# player in the root, no Xwayland) and the program from the folder, with the session's environment
# and no Qt platform chosen. It takes Qt's Wayland plugin from the folder, and the clipboard
# watch, switched on from the keyboard, pastes a copy that wl-copy in the root made through the
# compositor's data-control protocol.
source "$(dirname "$0")/namespace.sh"
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
command -v wtype >/dev/null || fail "wtype is not installed (scripts/deps test installs it)"

enter_root trixie-sway
E2E_NAME=portable-sway
unpack_folder "$PLAYER_HOME/wMorvane"
unset DISPLAY

note "sway, headless, in the root"
printf 'xwayland disable\noutput HEADLESS-1 resolution 1280x800\n' >"$ROOT$PLAYER_RUN/sway.conf"
PLAYER_ENV=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
player_argv sway -c "$PLAYER_RUN/sway.conf"
exec_bg "$E2E_TMP/sway.log"
SWAY_PID=$!
track "$SWAY_PID"
RUN=$ROOT$PLAYER_RUN
wait_until 20 test -S "$RUN/wayland-1" || fail "sway did not start in the root: $(tail -5 "$E2E_TMP/sway.log")"
wait_until 10 ls "$RUN"/sway-ipc.*.sock || fail "sway offers no IPC socket"
export SWAYSOCK
SWAYSOCK=$(ls "$RUN"/sway-ipc.*.sock | sed -n 1p)
note "$(as_player sway --version)"
# Keys and IPC from the host, through the sockets in the root.
host_wl() { XDG_RUNTIME_DIR=$RUN WAYLAND_DISPLAY=wayland-1 "$@"; }
# The headless seat has no keyboard: a virtual one that stays connected gives it one.
host_wl wtype -s 86400000 >/dev/null 2>&1 &
track $!
sway_has_keyboard() { swaymsg -t get_inputs -r | jq -e 'any(.[]; .type == "keyboard")'; }
wait_until 10 sway_has_keyboard || fail "sway did not take the virtual keyboard"

# WAYLAND_DEBUG logs the program's Wayland requests, to see which clipboard it uses.
PLAYER_ENV=(WAYLAND_DISPLAY=wayland-1 XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway WAYLAND_DEBUG=client)
launch_app
# The window, focused: sway's tree names the program's process.
app_focused() {
    swaymsg -t get_tree -r | jq -e --argjson pid "$APP_PID" '.. | objects | select(.pid? == $pid and .focused == true)'
}
wait_until 30 app_focused || {
    app_running || fail "the program ended at its start: $(cat "$E2E_TMP/app.log")"
    fail "the program's window did not come up focused on sway"
}
maps_has "$APP_PID" "$FOLDER/plugins/platforms/libqwayland-generic.so" ||
    fail "the program did not load the folder's Wayland plugin"
! mapped_libs "$APP_PID" | grep 'libqxcb' >/dev/null || fail "the program loaded the xcb plugin on sway"
maps_has "$APP_PID" "$FOLDER/plugins/wayland-shell-integration/libxdg-shell.so" ||
    fail "the program did not load the folder's xdg-shell integration"
check_loaded "$APP_PID"
note "the program runs on the folder's Wayland plugin"
wait_first_tick

note "the watch is switched on from the keyboard (Shift+Tab twice reaches the check box, Space ticks it)"
host_wl wtype -M shift -k Tab -m shift -s 40 -M shift -k Tab -m shift -s 40 -k space
sleep 1

note "a copy made by wl-copy in the root reaches the watch"
crlf "$VIEWER_HEADER" '3 5 Tugboat 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx' >"$E2E_TMP/copy.txt"
player_argv wl-copy --foreground
(exec "${PLAYER_ARGV[@]}" <"$E2E_TMP/copy.txt" >"$E2E_TMP/wl-copy.log" 2>&1) &
CLIP_PID=$!
track "$CLIP_PID"
# The watch takes the copy and empties the clipboard, which ends wl-copy.
wait_clipboard_taken 5
app_running || fail "the program ended"
kill -TERM "$APP_PID"
wait_until 20 app_not_running || fail "the program did not end after SIGTERM"
APP_RC=0
wait "$APP_PID" || APP_RC=$?
[ "$APP_RC" -eq 0 ] || fail "the program ended with exit status $APP_RC"
grep -qE -- '-> zwlr_data_control_offer_v1#[0-9]+\.receive\(' "$E2E_TMP/app.log" ||
    fail "the program did not read the copy through the data-control protocol"
grep -qE -- '-> zwlr_data_control_device_v1#[0-9]+\.set_selection\(nil\)' "$E2E_TMP/app.log" ||
    fail "the program did not empty the clipboard through the data-control protocol"
n=$(iconv -f CP1251 -t UTF-8 "$APPDIR/~1.col" | tr -d '\r' | grep -cx Tugboat || true)
[ "$n" = 1 ] || fail "the copy gave $n rows, not one"
note "on sway the folder's program watched the clipboard through data-control and pasted the copy"
