#!/bin/bash
# bench/monci/run.sh [win32 build dir] [iterations] [cycles]
# Prints the round trip of a get command through the command window thread
# against a bare post-to-window-thread round trip of the same program and
# against the direct call, in one run; then 1,000 load cycles (load, one command, unload) with the handles
# and private memory of the process every 100 cycles, against a bare load and
# unload. Runs the shipped monci.dll (HVX_DIST, default dist/ of the
# repository when it is there, else <build>/dist).
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build/win32}" && pwd)
if [ -z "${HVX_DIST:-}" ]; then
    if [ -f "$top/dist/monci.dll" ]; then HVX_DIST=$top/dist; else HVX_DIST=$build/dist; fi
fi
export HVX_DIST
export HVX_WINEPREFIX=${HVX_WINEPREFIX:-$build/wineprefix}
export HVXHCI_FIXTURE=$top/monci/tests/fixtures/monitor-hvx.fix
# The prefix and its persistent server are started here, outside the output
# captures below: a server started inside one would hold its pipe open.
"$top/tools/wine-prefix" boot "$HVX_WINEPREFIX" </dev/null >/dev/null 2>&1
out=$("$top/tools/wine-run" "$build/bin/monci_bench.exe" "${2:-20000}" 2>&1 | tr -d '\r')
echo "$out"
bare=$(awk '/^ratio get\/bare/ {print $NF}' <<<"$out")
ratio=$(awk '/^ratio window/ {print $NF}' <<<"$out")
echo "RESULT monci_get_vs_bare_window ${bare:-?} get through the command window thread / bare post-to-window-thread round trip (time per call, Wine)"
echo "RESULT monci_window_vs_direct ${ratio:-?} get through the command window thread / direct CiGetAttribute1x (time per call, Wine)"
status=0
cycles=$("$top/tools/wine-run" "$build/bin/monci_cycles_bench.exe" "${3:-1000}" 2>&1 | tr -d '\r') || status=$?
echo "$cycles"
exit $status
