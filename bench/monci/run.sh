#!/bin/bash
# bench/monci/run.sh [win32 build dir] [iterations]
# Prints the window round trip of a get command, the direct call and their
# ratio, against the shipped monci.dll (HVX_DIST, default <build>/dist).
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build/win32}" && pwd)
export HVX_DIST=${HVX_DIST:-$build/dist}
export HVX_WINEPREFIX=${HVX_WINEPREFIX:-$build/wineprefix}
export HVXHCI_FIXTURE=$top/monci/tests/fixtures/monitor-hvx.fix
out=$("$top/tools/wine-run" "$build/bin/monci_bench.exe" "${2:-20000}" 2>&1 | tr -d '\r')
echo "$out"
ratio=$(awk '/^ratio window/ {print $NF}' <<<"$out")
echo "RESULT monci_window_vs_direct ${ratio:-?} get through the command window thread / direct CiGetAttribute1x (time per call, Wine)"
