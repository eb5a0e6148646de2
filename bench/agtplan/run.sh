#!/bin/bash
# Runs the removal planner benchmark: the alert subkey step planned at 1x,
# 10x and 100x of 655 subkeys (100x: 65,536) against a bare walk that reads
# the same keys and builds the same actions without the planner. The
# timings are of plain optimised native code: by default the benchmark is
# built in build/bench-native (configured here, without the sanitizers of
# build/native); a build directory given as the argument is used instead.
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-}
if [ -z "$build" ]; then
    build=$top/build/bench-native
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
log=$build/agtplan-build.log
cmake --build "$build" --target agtplan_bench -j4 >"$log" 2>&1 || { cat "$log"; exit 1; }
"$build/bin/agtplan_bench"
