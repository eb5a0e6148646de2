#!/bin/bash
# collect.exe under Wine on the server collectors' fixtures, read from the
# registry: the standard equipment output of each dialect equals its golden
# file (after CR LF -> LF) with the runner's markers, and a numbered-file run
# of the server categories leaves exactly the files of the categories with
# data. Stages the agent tables with agentfix and clears them again.
set -eu
src=${HVX_SRC:?} bin=${HVX_BIN:?} dist=${HVX_DIST:?}
run=${HVX_WINE_RUN:?}
collect=$dist/collect.exe
[ -f "$collect" ] || collect=$bin/collect.exe
work=$(mktemp -d)
trap '"$run" "$bin/agentfix.exe" --clear >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# shellcheck source=../../../tools/testlib.sh
. "$src/tools/testlib.sh"

fx=$src/collect/tests/fixtures
golden=$src/collect/tests/golden
"$run" "$bin/agentfix.exe" "$(win "$fx/equipment/server.fix")" >/dev/null

for d in plain tpem tpem2; do
    case $d in
    plain) sw=() ;;
    tpem) sw=(/TPEM) ;;
    tpem2) sw=(/TPEM2) ;;
    esac
    rc=0
    "$run" --era "$collect" /SE "${sw[@]}" /F "$(win "$work/se-$d.mif")" >/dev/null 2>"$work/console" || rc=$?
    [ $rc -eq 0 ] || { echo "FAIL: collect /SE ${sw[*]} exit $rc"; fail=1; }
    tr -d '\r' <"$work/se-$d.mif" >"$work/se-$d.lf"
    { cat "$golden/equipment/server.$d.mif"; printf '// Done! //\n'
      [ $d = plain ] || printf 'End Component\n'; } >"$work/want-$d"
    check "collect /SE ${sw[*]} from the registry" "$work/want-$d" "$work/se-$d.lf"
done

# Numbered files: standard equipment, health, remote board and cluster have
# data; every other step's file is deleted again, and so is HALVEX10.MIF.
cat "$fx/equipment/server.fix" "$fx/health/server.fix" "$fx/remoteboard/server.fix" \
    "$fx/cluster/server.fix" >"$work/all.fix"
"$run" "$bin/agentfix.exe" "$(win "$work/all.fix")" >/dev/null
for d in plain tpem; do
    mkdir -p "$work/m-$d"
    sw=()
    [ $d = tpem ] && sw=(/TPEM)
    rc=0
    (cd "$work/m-$d" && "$run" --era "$collect" /M "${sw[@]}" >/dev/null 2>&1) || rc=$?
    [ $rc -eq 0 ] || { echo "FAIL: collect /M ${sw[*]} exit $rc"; fail=1; }
    left=$(cd "$work/m-$d" && ls | sort | tr '\n' ' ')
    want="HALVEX0.MIF HALVEX3.MIF HALVEX8.MIF HALVEX9.MIF "
    if [ "$left" != "$want" ]; then
        echo "FAIL: collect /M ${sw[*]} left: $left (want $want)"
        fail=1
    else
        echo "ok: collect /M ${sw[*]} left $left"
    fi
    if [ $d = plain ] && [ -f "$work/m-$d/HALVEX0.MIF" ]; then
        tr -d '\r' <"$work/m-$d/HALVEX0.MIF" >"$work/m0.lf"
        { cat "$golden/equipment/server.plain.mif"; printf '// Done! //\n'; } >"$work/want-m0"
        check "collect /M: HALVEX0.MIF" "$work/want-m0" "$work/m0.lf"
    fi
done
exit $fail
