#!/bin/sh
# Runs a command as an unprivileged player: as the user running the suite, or as nobody when that
# is root (as CI runs it), since root passes over permission bits and may mount.
[ "$(id -u)" -ne 0 ] && exec "$@"
exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent TMPDIR=/tmp "$@"
