# Clipboard managers for the end-to-end tests, sourced after lib.sh: a private D-Bus session and
# the managers of Debian that put text back on an emptied clipboard, each with its settings
# written here. A manager that does not start, or does not put an emptied text back, fails the
# test: without it the test would prove nothing.

BUS_PID=""
MANAGER_PID=""

# start_bus: a session bus of our own (Diodon needs one, and the history service it starts).
start_bus() {
    local addr=unix:path=$XDG_RUNTIME_DIR/bus
    dbus-daemon --session --nofork --nopidfile --address="$addr" >"$E2E_TMP/dbus.log" 2>&1 &
    BUS_PID=$!
    track "$BUS_PID"
    export DBUS_SESSION_BUS_ADDRESS=$addr
    wait_until 10 dbus-send --session --dest=org.freedesktop.DBus --type=method_call --print-reply \
        /org/freedesktop/DBus org.freedesktop.DBus.ListNames || fail "the session bus did not start"
}

# start_manager NAME: writes the manager's settings and starts it (diodon, clipit, parcellite).
start_manager() {
    local cfg=$XDG_CONFIG_HOME
    case $1 in
        diodon)
            # Diodon keeps its settings in GSettings: the key file back end reads them from here.
            export GSETTINGS_BACKEND=keyfile
            mkdir -p "$cfg/glib-2.0/settings"
            cat >"$cfg/glib-2.0/settings/keyfile" <<'EOF'
[net/launchpad/diodon/clipboard]
use-clipboard=true
use-primary=false
synchronize-clipboards=false
keep-clipboard-content=true
add-images=false

[net/launchpad/diodon/plugins]
active-plugins=@as []
EOF
            diodon >"$E2E_TMP/manager.log" 2>&1 &
            ;;
        clipit)
            # Debian's /usr/bin/clipit only announces that ClipIt is deprecated; clipit.real is it.
            mkdir -p "$cfg/clipit"
            printf '%s\n' '[rc]' 'use_copy=true' 'use_primary=false' 'synchronize=false' \
                'save_history=false' 'statics_show=false' >"$cfg/clipit/clipitrc"
            clipit.real >"$E2E_TMP/manager.log" 2>&1 &
            ;;
        parcellite)
            mkdir -p "$cfg/parcellite"
            printf '%s\n' '[rc]' 'use_copy=true' 'use_primary=false' 'synchronize=false' \
                'save_history=false' 'restore_empty=true' >"$cfg/parcellite/parcelliterc"
            parcellite -n >"$E2E_TMP/manager.log" 2>&1 &
            ;;
        *) fail "unknown clipboard manager $1" ;;
    esac
    MANAGER_PID=$!
    track "$MANAGER_PID"
    expect_manager_restores "$1"
}

# expect_manager_restores NAME: a text offered for a second and then dropped by its owner comes
# back on the clipboard, put there by the manager. The clipboard then holds that text.
expect_manager_restores() {
    local n
    for n in 1 2 3 4 5 6 7 8 9 10; do
        kill -0 "$MANAGER_PID" 2>/dev/null || { cat "$E2E_TMP/manager.log" >&2; fail "$1 ended at its start"; }
        offer_clipboard "manager probe $n"
        sleep 1
        kill "$CLIP_PID"
        wait "$CLIP_PID" 2>/dev/null || true
        if wait_until 2 clipboard_is "manager probe $n"; then
            note "$1 puts an emptied text back"
            return 0
        fi
    done
    cat "$E2E_TMP/manager.log" >&2
    fail "$1 does not put an emptied text back on the clipboard"
}

# clipboard_is TEXT: the clipboard offers TEXT (line ends not counted: managers change them).
clipboard_is() {
    local t
    t=$(xclip -o -selection clipboard 2>/dev/null) || return 1
    [ "$(printf '%s' "$t" | tr -d '\r')" = "$(printf '%s' "$1" | tr -d '\r')" ]
}

clipboard_has_text() { ! clipboard_empty; }
