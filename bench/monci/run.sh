#!/bin/bash
# bench/monci/run.sh [win32 build dir] [iterations] [cycles]
# Prints the window round trip of a get command, the direct call and their
# ratio; then 1,000 load cycles (load, one command, unload) with the handles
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
out=$("$top/tools/wine-run" "$build/bin/monci_bench.exe" "${2:-20000}" 2>&1 | tr -d '\r')
echo "$out"
ratio=$(awk '/^ratio window/ {print $NF}' <<<"$out")
echo "RESULT monci_window_vs_direct ${ratio:-?} get through the command window thread / direct CiGetAttribute1x (time per call, Wine)"
status=0
cycles=$("$top/tools/wine-run" "$build/bin/monci_cycles_bench.exe" "${3:-1000}" 2>&1 | tr -d '\r') || status=$?
echo "$cycles"
exit $status
