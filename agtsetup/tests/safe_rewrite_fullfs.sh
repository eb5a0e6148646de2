#!/bin/bash
# safe_rewrite_fullfs.sh <test.exe>: runs the test under Wine with
# HVX_FULLFS naming a freshly mounted 256 KiB tmpfs, unmounted afterwards.
# Exit 77 (skipped) where no tmpfs can be mounted.
set -u
exe=${1:?usage: safe_rewrite_fullfs.sh test.exe}
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: the full file system test mounts a tmpfs and needs root"
    exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/hvx-fullfs.XXXXXX")
if ! mount -t tmpfs -o size=256k,mode=0777 hvx-fullfs "$dir" 2>/dev/null; then
    echo "SKIP: cannot mount a tmpfs on $dir (no permission to mount here)"
    rmdir "$dir"
    exit 77
fi
trap 'umount "$dir"; rmdir "$dir"' EXIT
HVX_FULLFS=$dir "$HVX_WINE_RUN" "$exe"
