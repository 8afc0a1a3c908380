# Harness of the folder's tests in Debian roots, sourced after the end-to-end harness
# (../e2e/lib.sh), whose display, keys, clipboard and file checks it reuses.
#
# The test script runs in a private mount namespace (namespace.sh re-runs it there). The
# cached root (roots.sh) is mounted as the lower layer of an overlay whose upper layer is a tmpfs,
# so the root stays untouched and the upper layer shows every file anything in the root wrote.
# The player (uid 1000) unpacks the archive inside the root and runs the program there, with the
# environment a desktop session gives and nothing of Qt's. The X display is the harness's Xvfb
# outside the root, its socket bind-mounted in.
#
# Environment: WM_PORTABLE_TAR  the folder's archive (scripts/portable)

PT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${WM_PORTABLE_TAR:?WM_PORTABLE_TAR must name the archive of the folder}"
[ -f "$WM_PORTABLE_TAR" ] || fail "the folder's archive $WM_PORTABLE_TAR is missing (the portable_build test makes it)"
PT_NAME=$(basename "$WM_PORTABLE_TAR" .tar.gz)
mapfile -t SYSTEM_LIBS < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$SRC_DIR/packaging/portable/system-libs.txt")
PLAYER_HOME=/home/player
PLAYER_RUN=/run/user/1000
ROOT=""     # the mounted root, as the host sees it
LAYER=""    # the overlay's upper layer: what was written in the root

is_system_lib() {
    local s
    for s in "${SYSTEM_LIBS[@]}"; do [ "$s" = "$1" ] && return 0; done
    return 1
}

# enter_root NAME: mounts the root NAME (bookworm, trixie, trixie-sway) at ROOT.
enter_root() {
    local base
    base=$(bash "$PT_DIR/roots.sh" "$1") || fail "the $1 root could not be made"
    # Outside the temporary folder, and unmounted (lazily) before it is removed: its removal must
    # never walk into the root's mounts.
    ROOT=$(mktemp -d /tmp/wm-portable-root.XXXXXX)
    local tmp=$E2E_TMP/layer
    mkdir -p "$tmp"
    mount -t tmpfs wm-layer "$tmp"
    mkdir "$tmp/upper" "$tmp/work"
    LAYER=$tmp/upper
    on_cleanup "umount -R -l '$ROOT' 2>/dev/null; rmdir '$ROOT'; umount -l '$tmp'"
    mount -t overlay wm-root -o "lowerdir=$base,upperdir=$tmp/upper,workdir=$tmp/work" "$ROOT" ||
        fail "cannot mount the $1 root"
    mount -t proc proc "$ROOT/proc"
    mount -t tmpfs -o mode=755 wm-dev "$ROOT/dev"
    local d
    for d in null zero full random urandom tty; do
        touch "$ROOT/dev/$d"
        mount --bind "/dev/$d" "$ROOT/dev/$d"
    done
    mkdir "$ROOT/dev/shm" "$ROOT/dev/pts"
    mount -t tmpfs -o mode=1777 wm-shm "$ROOT/dev/shm"
    mkdir -p "$ROOT$PLAYER_RUN"
    mount -t tmpfs -o mode=700,uid=1000,gid=1000 wm-run "$ROOT$PLAYER_RUN"
    MOUNTPOINTS=(dev proc "${PLAYER_RUN#/}" tmp/.X11-unix)
    ROOT_NAME=$1
}

# share_display: the Xvfb's socket shows in the root.
share_display() {
    local n=${DISPLAY#:}
    mkdir -p "$ROOT/tmp/.X11-unix"
    chmod 1777 "$ROOT/tmp/.X11-unix"
    touch "$ROOT/tmp/.X11-unix/X$n"
    mount --bind "/tmp/.X11-unix/X$n" "$ROOT/tmp/.X11-unix/X$n"
}

# as_player COMMAND...: runs COMMAND in the root as the player, in the player's home, with a
# desktop session's environment; PLAYER_ENV adds to it (DISPLAY=..., WAYLAND_DISPLAY=...).
PLAYER_ENV=()
as_player() {
    player_argv "$@"
    "${PLAYER_ARGV[@]}"
}
# player_argv COMMAND...: the same command line in PLAYER_ARGV, for an exec that keeps the PID.
player_argv() {
    PLAYER_ARGV=(chroot "$ROOT" /usr/bin/setpriv --reuid=1000 --regid=1000 --clear-groups
        /usr/bin/env -i HOME=$PLAYER_HOME USER=player LOGNAME=player PATH=/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8
        XDG_RUNTIME_DIR=$PLAYER_RUN NO_AT_BRIDGE=1 QT_ACCESSIBILITY=0 "${PLAYER_ENV[@]}"
        /bin/sh -c 'cd "$HOME" && exec "$@"' sh "$@")
}

# unpack_folder PARENT [NAME]: the player unpacks the archive into PARENT (a path in the root),
# and renames the folder to NAME if given; APPDIR becomes the folder as the host sees it, FOLDER
# as the root sees it.
unpack_folder() {
    as_player mkdir -p "$1"
    cp "$WM_PORTABLE_TAR" "$ROOT/tmp/folder.tar.gz"
    chmod 644 "$ROOT/tmp/folder.tar.gz"
    as_player tar -xzf /tmp/folder.tar.gz -C "$1" || fail "the player could not unpack the archive in the root"
    rm "$ROOT/tmp/folder.tar.gz"
    FOLDER=$1/$PT_NAME
    if [ -n "${2:-}" ]; then
        as_player mv "$FOLDER" "$1/$2"
        FOLDER=$1/$2
    fi
    APPDIR=$ROOT$FOLDER
    [ -x "$APPDIR/wMorvane" ] || fail "no wMorvane in the unpacked folder"
}

# exec_bg LOG: PLAYER_ARGV in the background, its output to LOG; $! is its PID.
exec_bg() { (exec "${PLAYER_ARGV[@]}" >"$1" 2>&1) & }

# The harness starts the program through launch_app: the player runs it in the root. With
# IN_ROOT=0 it starts the normal build beside the root, as the end-to-end tests do.
IN_ROOT=1
eval "e2e_launch_app() $(declare -f launch_app | tail -n +2)"
launch_app() {
    [ "$IN_ROOT" = 1 ] || { e2e_launch_app; return; }
    player_argv "$FOLDER/wMorvane"
    exec_bg "$E2E_TMP/app.log"
    APP_PID=$!
    track "$APP_PID"
    WID=""
}

# offer_in_root FILE: the player's xclip in the root offers the file's bytes as UTF8_STRING.
offer_in_root() {
    CLIP_N=$((CLIP_N + 1))
    local log=$E2E_TMP/xclip.$CLIP_N.log
    player_argv xclip -quiet -selection clipboard -t UTF8_STRING -i
    (exec "${PLAYER_ARGV[@]}" <"$1" >/dev/null 2>"$log") &
    CLIP_PID=$!
    track "$CLIP_PID"
    wait_until 30 grep -q 'Waiting for selection requests' "$log" || fail "xclip in the root did not take the clipboard"
}

# written_in_root [EXCEPT...]: what was written in the root outside the mount points and the
# given paths (relative to the root, without a leading /), one path a line.
written_in_root() {
    local skip
    skip=$(printf '%s\n' "${MOUNTPOINTS[@]}" "$@")
    (cd "$LAYER" && find . -mindepth 1 -printf '%P\n') | SKIP=$skip awk '
        BEGIN { n = split(ENVIRON["SKIP"], s, "\n") }
        {
            for (i = 1; i <= n; i++)
                if (s[i] != "" && ($0 == s[i] || index($0, s[i] "/") == 1 || index(s[i], $0 "/") == 1)) next
            print
        }' | LC_ALL=C sort
}

# mapped_libs PID: the files the process has mapped (libraries and others), as paths in the root.
mapped_libs() {
    # The paths as this process sees them: the root's folder in front. They may hold spaces.
    sed -nE 's,^([^ ]+ +){5}(/.*)$,\2,p' "/proc/$1/maps" | sed "s,^$ROOT,," | sort -u
}

# maps_has PID PATH: the process has the file at PATH (in the root) mapped. grep reads the whole
# list: with -q it would stop at the first match, and the list's writer, cut off, would fail the
# pipe (pipefail) although the file is there.
maps_has() { mapped_libs "$1" | grep -xF "$2" >/dev/null; }

# soname FILE: a library's own name (its file name when it has none).
soname() {
    local s
    s=$(readelf -d "$1" 2>/dev/null | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    echo "${s:-$(basename "$1")}"
}

# folder_needs: every soname that a file of the folder asks for by name.
folder_needs() {
    local f
    find "$APPDIR" -type f \( -name '*.so*' -o -name wMorvane \) | while read -r f; do
        readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
    done | sort -u
}

# check_loaded PID: every library the running program loaded is the folder's own, or on the
# system list, or needed only by system libraries (their own dependencies).
check_loaded() {
    local needs lib so outside=0 bad=()
    needs=$(folder_needs)
    while read -r lib; do
        case $lib in "$FOLDER"/* | *.so) ;; *.so.*) ;; *) continue ;; esac
        case $lib in "$FOLDER"/*) continue ;; esac
        outside=$((outside + 1))
        so=$(soname "$ROOT$lib")
        is_system_lib "$so" && continue
        if grep -qxF "$so" <<<"$needs"; then bad+=("$lib (the folder asks for $so)"); fi
    done < <(mapped_libs "$1")
    [ ${#bad[@]} -eq 0 ] || fail "the program loaded from outside the folder: ${bad[*]}"
    note "$outside libraries came from the $ROOT_NAME root, each on the list or needed only by one that is"
}

# check_ldd: ldd in the root on every ELF file of the folder: nothing missing, the folder's own
# libraries taken from the folder, and what comes from outside on the list or needed only by
# system libraries. The plugins and libraries get the program's library folder, as its RPATH
# gives it to them at run time.
check_ldd() {
    local needs f rel out line so path bad=()
    needs=$(folder_needs)
    while read -r f; do
        rel=${f#"$APPDIR"/}
        if [ "$rel" = wMorvane ]; then
            out=$(as_player ldd "$FOLDER/$rel" 2>&1) || fail "ldd failed on $rel in the $ROOT_NAME root: $out"
        else
            out=$(as_player env LD_LIBRARY_PATH="$FOLDER/lib" ldd "$FOLDER/$rel" 2>&1) ||
                fail "ldd failed on $rel in the $ROOT_NAME root: $out"
        fi
        while read -r line; do
            [[ $line == *'=>'* ]] || continue
            so=${line%% =>*}
            path=${line#*=> }
            path=${path% (*}
            [[ $path != 'not found' ]] || { bad+=("$rel: $so not found"); continue; }
            case $path in "$FOLDER"/*) continue ;; esac
            [ -f "$APPDIR/lib/$so" ] && { bad+=("$rel: $so from $path, not the folder's"); continue; }
            is_system_lib "$so" && continue
            grep -qxF "$so" <<<"$needs" && bad+=("$rel: $so from $path")
        done <<<"$out"
    done < <(find "$APPDIR" -type f \( -name '*.so*' -o -name wMorvane \))
    [ ${#bad[@]} -eq 0 ] || fail "ldd in the $ROOT_NAME root: $(printf '\n  %s' "${bad[@]}")"
}
