#!/usr/bin/env bash
# Makes (once) and prints the path of a Debian root file system for the folder's tests.
# Usage: roots.sh bookworm|trixie|trixie-sway
#
# Each root holds a minimal Debian (debootstrap's minbase) and the system libraries the folder
# may take from a desktop (packaging/portable/system-libs.txt), plus xclip, and no Qt;
# trixie-sway adds headless sway and wl-clipboard. A user "player" (uid 1000) runs the program
# there. The roots are kept under $WM_CACHE (default /root/.cache/wmorvane)/portable-roots, named
# after a hash of their recipe (suite, packages, finishing steps), so a changed recipe makes a
# new one. The first build takes a few minutes.
set -euo pipefail

main() {
    NAME=${1:?name a root: bookworm, trixie or trixie-sway}
    CACHE=${WM_CACHE:-/root/.cache/wmorvane}/portable-roots

    # The Debian packages of the system libraries (same names in 12 and 13), a font, fontconfig's
    # system-wide font cache as every desktop has it (without it the library writes one into each
    # user's ~/.cache), and xclip, which the tests copy with.
    BASE_PKGS=(libc6 zlib1g libx11-6 libx11-xcb1 libxcb1 libwayland-client0 libwayland-cursor0 libxkbcommon0
               libxkbcommon-x11-0 libfontconfig1 fontconfig libfreetype6 fonts-dejavu-core libdbus-1-3 xclip)
    case $NAME in
      bookworm) SUITE=bookworm PKGS=("${BASE_PKGS[@]}") ;;
      trixie) SUITE=trixie PKGS=("${BASE_PKGS[@]}") ;;
      trixie-sway) SUITE=trixie PKGS=("${BASE_PKGS[@]}" sway wl-clipboard) ;;
      *) echo "unknown root $NAME" >&2; exit 2 ;;
    esac

    # finish ROOT: what is done to the root after debootstrap.
    finish() {
        # No package lists or downloaded packages kept: the root only runs programs.
        rm -rf "$1/var/cache/apt/archives/"*.deb "$1/var/lib/apt/lists/"*
        echo 'player:x:1000:1000:Player:/home/player:/bin/sh' >>"$1/etc/passwd"
        echo 'player:x:1000:' >>"$1/etc/group"
        echo 'player:*:19000:0:99999:7:::' >>"$1/etc/shadow"
        install -d -o 1000 -g 1000 -m 755 "$1/home/player"
    }

    KEY=$({ echo "$SUITE ${PKGS[*]}"; declare -f finish; } | sha256sum | cut -c1-12)
    ROOT=$CACHE/$NAME-$KEY
    if [ -f "$ROOT/.complete" ]; then
        echo "$ROOT"
        exit 0
    fi

    [ "$(id -u)" -eq 0 ] || { echo "making a Debian root needs root (debootstrap)" >&2; exit 1; }
    command -v debootstrap >/dev/null || { echo "debootstrap is not installed (scripts/deps test installs it)" >&2; exit 1; }
    # One debootstrap per suite at a time (they share its downloaded packages); the others wait and
    # take the result when it is theirs.
    mkdir -p "$CACHE/debs-$SUITE"
    exec 9>"$CACHE/$SUITE.lock"
    flock 9
    if [ -f "$ROOT/.complete" ]; then
        echo "$ROOT"
        exit 0
    fi
    rm -rf "$ROOT.tmp"
    # From the archive this machine's apt uses (its mirror, its proxy). Not part of the key: the
    # same recipe from another mirror makes the same root.
    source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/debian-sources.sh"
    if ! MIRROR=$(debian_archive); then
        MIRROR=http://deb.debian.org/debian
        echo "no Debian archive in this machine's apt sources; debootstrap takes $MIRROR" >&2
    fi
    # debootstrap fetches with wget, which knows the environment's proxy only, not apt's.
    local http_p="" https_p=""
    eval "$(apt-config shell http_p Acquire::http::Proxy https_p Acquire::https::Proxy 2>/dev/null || true)"
    case $http_p in http*) export http_proxy=${http_proxy:-$http_p} ;; esac
    case $https_p in http*) export https_proxy=${https_proxy:-$https_p} ;; esac
    echo "making the $NAME root in $ROOT from $MIRROR (a few minutes, once)" >&2
    include=$(IFS=,; echo "${PKGS[*]}")
    if ! debootstrap --variant=minbase --include="$include" --cache-dir="$CACHE/debs-$SUITE" \
        "$SUITE" "$ROOT.tmp" "$MIRROR" >"$CACHE/$NAME.log" 2>&1; then
        tail -20 "$CACHE/$NAME.log" >&2
        echo "debootstrap of $SUITE failed (log: $CACHE/$NAME.log)" >&2
        exit 1
    fi
    finish "$ROOT.tmp"
    # No Qt may be there: the folder must bring its own.
    if find "$ROOT.tmp" -name 'libQt6*' -print -quit | grep . >/dev/null; then
        echo "the $NAME root holds Qt libraries" >&2
        exit 1
    fi
    touch "$ROOT.tmp/.complete"
    mv "$ROOT.tmp" "$ROOT"
    # Roots of an older recipe go.
    for old in "$CACHE/$NAME"-*; do
        [[ $(basename "$old") =~ ^$NAME-[0-9a-f]{12}(\.tmp)?$ ]] || continue
        [ "$old" = "$ROOT" ] || rm -rf "$old"
    done
    echo "$ROOT"
}
main "$@"
