#!/bin/bash
# The stand-in service provider runs one command of each kind against the
# shipped monci.dll; its output (the library's trace lines, then one line per
# command) must match the golden text. Then many load/command/unload cycles.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HVXHCI_FIXTURE=$here/fixtures/monitor-hvx.fix
"$HVX_WINE_RUN" "$HVX_BIN/dmisp.exe" run >"$work/out.txt"
tr -d '\r' <"$work/out.txt" >"$work/run.txt"
diff -u "$here/golden/dmisp-run.txt" "$work/run.txt"
"$HVX_WINE_RUN" "$HVX_BIN/dmisp.exe" cycles 200 >"$work/cycles.txt"
tail -n 1 "$work/cycles.txt" | tr -d '\r' | grep -qx "200 cycles"
