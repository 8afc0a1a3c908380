# Sourced first by the folder's root tests: they need root (chroot, mounts), and run again in a
# private mount namespace so that their mounts are theirs alone and go with them.
if [ "$(id -u)" -ne 0 ]; then
    echo "FAIL: the folder's root tests need root (chroot and mounts); started as $(id -un)" >&2
    exit 1
fi
if [ "${WM_PORTABLE_NS:-}" != 1 ]; then
    unshare -m true 2>/dev/null || {
        echo "FAIL: no private mount namespace here (unshare -m failed)" >&2
        exit 1
    }
    WM_PORTABLE_NS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
