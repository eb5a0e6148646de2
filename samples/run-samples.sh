#!/bin/bash
# Runs collect under Wine on the sample server and the sample desktop.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
prefix=$top/build/samples/wineprefix
export HVX_WINEPREFIX=$prefix
"$top/tools/wine-prefix" boot "$prefix"
trap '"$top/tools/wine-prefix" stop "$prefix"' EXIT
echo "== sample server: collect"
"$top/tools/wine-run" "$top/dist/collect.exe" || true
