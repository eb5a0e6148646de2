#!/bin/bash
# collect.exe under Wine in desktop mode: the stand-in HVXHCI library beside
# it serves the desktop test fixtures. `collect /SE /IDE /MON` in each dialect
# writes the same MIF as the run driver over the same fixture natively
# (golden/desktop/run.<dialect>.mif, after CR LF -> LF), and the library is
# asked exactly as often as the collectors' request order implies.
set -eu
src=${HVX_SRC:?} bin=${HVX_BIN:?} dist=${HVX_DIST:?}
run=${HVX_WINE_RUN:?}
collect=$dist/collect.exe
[ -f "$collect" ] || collect=$bin/collect.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../../../tools/testlib.sh
. "$src/tools/testlib.sh"

# collect finds HVXHCI beside itself.
cp "$collect" "$work/collect.exe"
cp "$bin/hvxhci.dll" "$work/hvxhci.dll"
fx=$src/collect/tests/fixtures
golden=$src/collect/tests/golden/desktop
# The same order as the native run test: the monitor fixture's version last.
for f in scsi/desktop.hci desktop/desktop.hci ide/ide.hci monitor/monitor.hci; do
    cat "$fx/$f"
    echo
done >"$work/library.hci"
export HVXHCI_FIXTURE=$work/library.hci
export HVXHCI_COUNT_FILE=$work/count

for d in plain tpem tpem2; do
    case $d in
    plain) sw=() ;;
    tpem) sw=(/TPEM) ;;
    tpem2) sw=(/TPEM2) ;;
    esac
    rc=0
    (cd "$work" && "$run" --era "$work/collect.exe" /SE /IDE /MON "${sw[@]}" >"$work/out-$d" 2>"$work/console-$d") || rc=$?
    [ $rc -eq 0 ] || { echo "FAIL: collect /SE /IDE /MON ${sw[*]}: exit $rc"; fail=1; }
    tr -d '\r' <"$work/out-$d" >"$work/out-$d.lf"
    if cmp -s "$golden/run.$d.mif" "$work/out-$d.lf"; then
        echo "ok: collect /SE /IDE /MON ${sw[*]} under Wine"
    else
        echo "FAIL: collect /SE /IDE /MON ${sw[*]} differs from golden/desktop/run.$d.mif"
        diff "$golden/run.$d.mif" "$work/out-$d.lf" | head -20
        fail=1
    fi
    if ! grep -q 'Halvex Hardware Component Interface activated.' "$work/console-$d"; then
        echo "FAIL: collect ${sw[*]} did not bind the library"
        fail=1
    fi
    # Standard equipment 530 (see desktop_test.cpp); IDE: 8 presence probes
    # + 8 fields per device (six) = 56; monitors: 8 presence probes + 6 per
    # monitor (three) + 8 for each of the two that pass the detail gate = 42.
    want="requests 628"
    got=$(tr -d '\r' <"$work/count" | head -1)
    if [ "$got" = "$want" ]; then
        echo "ok: $got"
    else
        echo "FAIL: HHCIRequest calls: $got, want $want"
        fail=1
    fi
done
exit $fail
