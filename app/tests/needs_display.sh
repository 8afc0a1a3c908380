#!/bin/sh
# Without any display the program says so in one sentence on stderr, exits 1 and writes nothing.
set -u
exe="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" 2>"$work.err")
rc=$?
err=$(cat "$work.err"); rm -f "$work.err"
[ "$rc" = 1 ] || { echo "exit code $rc"; exit 1; }
[ -z "$out" ] || { echo "stdout: $out"; exit 1; }
[ "$err" = "wMorvane needs a graphical desktop, and no display was found." ] || { echo "stderr: $err"; exit 1; }
[ -z "$(ls -A "$work")" ] || { echo "files written: $(ls -A "$work")"; exit 1; }
