#!/bin/bash
# The desktop SCSI walk's HHCIRequest count on the sample desktop against the
# count of the walk's first form, and the time of the drive array and server
# SCSI collectors on the large sample server against reading their tables
# alone. Uses the native build ($HVX_NATIVE_BUILD, default build/native).
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
native=${HVX_NATIVE_BUILD:-$top/build/native}
bench=$native/bin/collect_scsi_bench
[ -x "$bench" ] || { echo "run.sh: $bench is missing: build the native configuration" >&2; exit 1; }
ASAN_OPTIONS=detect_leaks=0 "$bench" "$top/samples/desktop/scsi.hci" \
    "$top"/samples/large-server/{equipment,drivearray,scsi}.fix
