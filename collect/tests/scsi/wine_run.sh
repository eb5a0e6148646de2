#!/bin/bash
# collect.exe under Wine on the drive array, storage system, SCSI and
# software version fixtures read from the registry (agentfix), and on the
# desktop SCSI fixture served by the stand-in HVXHCI library: each plain
# category file equals its golden output (after CR LF -> LF) with the
# runner's "// Done! //" line; a category whose physical drive table is
# missing leaves no numbered file. Clears what it stages.
set -eu
src=${HVX_SRC:?} bin=${HVX_BIN:?} dist=${HVX_DIST:?}
run=${HVX_WINE_RUN:?}
collect=$dist/collect.exe
[ -f "$collect" ] || { echo "no $collect"; exit 1; }
work=$(mktemp -d)
trap '"$run" "$bin/agentfix.exe" --clear >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# shellcheck source=../../../tools/testlib.sh
. "$src/tools/testlib.sh"
fx=$src/collect/tests/fixtures
golden=$src/collect/tests/golden

# Server mode: collect.exe from dist, where no HVXHCI library lies beside it.
{ echo "service HvMgHost"; echo "service HVXMgmt"
  cat "$fx/drivearray/array.fix" "$fx/storage/boxes.fix" "$fx/scsi/server.fix" \
      "$fx/software/versions.fix"; } >"$work/server.fix"
"$run" "$bin/agentfix.exe" "$(win "$work/server.fix")" >/dev/null
for row in "/I drivearray/array" "/SS storage/boxes" "/SC scsi/server" "/SW software/versions"; do
    set -- $row
    rc=0
    "$run" --era "$collect" "$1" /F "$(win "$work/out.mif")" >/dev/null 2>&1 || rc=$?
    [ $rc -eq 0 ] || { echo "FAIL: collect $1 exit $rc"; fail=1; }
    tr -d '\r' <"$work/out.mif" >"$work/out.lf"
    { cat "$golden/$2.plain.mif"; printf '// Done! //\n'; } >"$work/want"
    check "collect $1 from the registry" "$work/want" "$work/out.lf"
done

# Numbered files: the drive array without its physical drive table is not
# available, so its file goes; storage, SCSI and software versions stay.
{ echo "service HvMgHost"; echo "service HVXMgmt"
  grep -v '^fail' "$fx/drivearray/nophysical.fix"
  cat "$fx/storage/boxes.fix" "$fx/scsi/server.fix" "$fx/software/versions.fix"; } >"$work/m.fix"
"$run" "$bin/agentfix.exe" --clear >/dev/null
"$run" "$bin/agentfix.exe" "$(win "$work/m.fix")" >/dev/null
mkdir -p "$work/m"
rc=0
(cd "$work/m" && "$run" --era "$collect" /M /I /SS /SC /SW >/dev/null 2>&1) || rc=$?
[ $rc -eq 0 ] || { echo "FAIL: collect /M exit $rc"; fail=1; }
left=$(cd "$work/m" && ls | sort | tr '\n' ' ')
want="HALVEX5.MIF HALVEX6.MIF HALVEX7.MIF "
if [ "$left" != "$want" ]; then
    echo "FAIL: collect /M /I /SS /SC /SW left: $left (want $want)"
    fail=1
else
    echo "ok: collect /M /I /SS /SC /SW left $left"
fi
"$run" "$bin/agentfix.exe" --clear >/dev/null

# Desktop mode: collect.exe beside the stand-in library.
mkdir -p "$work/desk"
cp "$collect" "$dist/standins/hvxhci.dll" "$work/desk/"
rc=0
(cd "$work/desk" && HVXHCI_FIXTURE="$(win "$fx/scsi/desktop.hci")" \
    "$run" --era "$work/desk/collect.exe" /SC /F "$(win "$work/desk.mif")" >/dev/null 2>&1) || rc=$?
[ $rc -eq 0 ] || { echo "FAIL: desktop collect /SC exit $rc"; fail=1; }
tr -d '\r' <"$work/desk.mif" >"$work/desk.lf"
{ cat "$golden/scsi/desktop.plain.mif"; printf '// Done! //\n'; } >"$work/want"
check "desktop collect /SC through HVXHCI" "$work/want" "$work/desk.lf"
exit $fail
