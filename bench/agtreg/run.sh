#!/bin/bash
# The INI defaults under Wine: one parse of the site INI against the
# private-profile calls, and registry writes with the key kept open against
# one open per value. Uses the win32 build ($HVX_BUILD, default build/win32).
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${HVX_BUILD:-$top/build/win32}
bin=$build/bin
[ -x "$bin/agtreg_bench.exe" ] || cmake --build "$build" --target agtreg_bench >/dev/null
export HVX_WINEPREFIX=${HVX_WINEPREFIX:-$build/wineprefix}
"$top/tools/wine-run" --os nt40 "$bin/agtreg_bench.exe" "$@"
