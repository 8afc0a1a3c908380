# Sourced first by the tests that need root and mounts of their own: the folder's root tests here
# (chroot, mounts) and tests/install/root_run.sh (overlays on the install folders). They run again
# in a private mount namespace so that their mounts are theirs alone and go with them. Without
# root or such a namespace they fail: they must never pass unrun.
#
# A caller may word both failures for its own case before it sources this file: NS_NOT_ROOT and
# NS_NO_NAMESPACE.
if [ "$(id -u)" -ne 0 ]; then
    [ -n "${NS_NOT_ROOT:-}" ] || NS_NOT_ROOT="the folder's root tests need root (chroot and mounts); started as $(id -un)"
    echo "FAIL: $NS_NOT_ROOT" >&2
    exit 1
fi
if [ "${WM_PRIVATE_NS:-}" != 1 ]; then
    unshare -m true 2>/dev/null || {
        echo "FAIL: ${NS_NO_NAMESPACE:-no private mount namespace here (unshare -m failed)}" >&2
        exit 1
    }
    WM_PRIVATE_NS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
