#!/bin/bash
# sweep_prefixes.sh boot|stop <prefix>...: the Wine prefixes of the sweeps
# that run side by side, each with a machine of its own. boot makes them
# fresh (in parallel), stop ends their servers.
set -u
cmd=${1:?usage: sweep_prefixes.sh boot|stop prefix...}
shift
tool=${HVX_SRC:?}/tools/wine-prefix
status=0
for p in "$@"; do
    if [ "$cmd" = boot ]; then
        "$tool" stop "$p" >/dev/null 2>&1 || true
        rm -rf "$p" "$p.lock"
        "$tool" boot "$p" </dev/null >/dev/null 2>&1 &
    else
        "$tool" stop "$p" >/dev/null 2>&1 || true
    fi
done
[ "$cmd" = boot ] || exit 0
for job in $(jobs -p); do wait "$job" || status=1; done
for p in "$@"; do [ -f "$p/.hvx-booted" ] || { echo "FAIL: no prefix $p"; status=1; }; done
exit $status
