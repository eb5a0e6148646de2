#!/bin/bash
# Runs the AUTOEXEC.BAT rewrite benchmark from a native build directory
# (default build/native): prints microseconds per file and the ratio to a
# plain line copy of the same file.
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build/native}
cmake --build "$build" --target agtclean_bench -j4 >/dev/null
"$build/bin/agtclean_bench"
