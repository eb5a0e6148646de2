#!/bin/bash
# The NT scans of the BIOS segment (KRV record, SMBIOS anchor): block reads
# against one setup driver request per position, on the same images, under
# Wine with the HVXSETUP.SYS stand-in. Uses the win32 build ($HVX_BUILD,
# default build/win32); takes the machine-wide driver service, so do not run
# it beside the agtsetup tests.
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${HVX_BUILD:-$top/build/win32}
bin=$build/bin
[ -x "$bin/agtsetup_krv_bench.exe" ] || cmake --build "$build" --target agtsetup_krv_bench >/dev/null
export HVX_WINEPREFIX=${HVX_WINEPREFIX:-$build/wineprefix}
"$top/tools/wine-run" --os nt40 "$bin/agtsetup_krv_bench.exe" "$@"
