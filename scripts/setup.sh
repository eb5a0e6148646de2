#!/bin/bash
# First command of the README: install, build, and run collect under Wine on
# the bundled sample server and sample desktop, printing their MIF.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ "${HVX_SKIP_INSTALL:-}" = 1 ] || "$top/scripts/install-deps.sh"
"$top/scripts/build.sh" ship win32
exec "$top/samples/run-samples.sh"
