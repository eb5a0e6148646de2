#!/bin/bash
# bench/agtexit/run.sh [win32 build dir] [runs]
# The end of a process with agtsetup.dll loaded and another thread running,
# against one with no library, under Wine in the NT 4.0 and Windows 98
# personalities, in a fresh prefix of its own. Prints one RESULT line per
# personality. Needs the ship and win32 builds (dist/agtsetup.dll, the
# child and the setup driver stand-in of build/win32/bin).
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build/win32}" && pwd)
export HVX_DIST=${HVX_DIST:-$top/dist}
bench=$build/bin/agtexit_bench.exe
for f in "$bench" "$build/bin/agtsetup_exit_child.exe" "$HVX_DIST/agtsetup.dll"; do
    [ -f "$f" ] || { echo "run.sh: $f is missing: build first (scripts/build.sh ship win32)" >&2; exit 1; }
done
work=$(mktemp -d)
export HVX_WINEPREFIX=$work/wineprefix
cleanup() {
    "$top/tools/wine-prefix" stop "$HVX_WINEPREFIX" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
"$top/tools/wine-prefix" boot "$HVX_WINEPREFIX" >/dev/null 2>&1 </dev/null
for os in nt40 win98; do
    "$top/tools/wine-run" --os "$os" "$bench" "${2:-15}" 2>&1 | tr -d '\r'
done
