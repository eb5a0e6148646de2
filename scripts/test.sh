#!/bin/bash
# Second command of the README: install, build all three configurations and
# run the whole test suite (native unit tests under ASan/UBSan, the Win32
# tests under Wine, the fuzz smoke runs, the loadability check, the
# reproducibility of the ship build and of the release archive).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ "${HVX_SKIP_INSTALL:-}" = 1 ] || "$top/scripts/install-deps.sh"
# The Wine tests run the shipped binaries of dist/.
export HVX_TEST_DIST=$top/dist
"$top/scripts/build.sh" ship win32 native fuzz
jobs=${HVX_JOBS:-$(nproc)}

prefix=$top/build/win32/wineprefix
export HVX_WINEPREFIX=$prefix
"$top/tools/wine-prefix" stop "$prefix" 2>/dev/null || true
rm -rf "$prefix" "$prefix.lock"
"$top/tools/wine-prefix" boot "$prefix"
trap '"$top/tools/wine-prefix" stop "$prefix"' EXIT

status=0
for c in native win32 fuzz; do
    echo "== tests $c"
    (cd "$top/build/$c" && ctest -j "$jobs" --output-on-failure --timeout 900) || status=1
done
# What the loadability check and the allocation-failure sweeps found.
logs=("$top"/build/{native,win32}/Testing/Temporary/LastTest.log)
echo "== loadability of the shipped binaries"
grep -hE '^(collect\.exe|monci\.dll|agtsetup\.dll) +[0-9]+ bytes +OS ' "${logs[@]}" 2>/dev/null || true
echo "== allocation-failure sweeps (allocations of each call, failure points tried)"
grep -h 'failure points tried' "${logs[@]}" 2>/dev/null || true
# Two more ship builds of this tree, elsewhere and later, and two release
# archives: all the same bytes as dist/.
echo "== reproducible ship build and release archive"
"$top/scripts/check-reproducible.sh" --dist || status=1
exit $status
