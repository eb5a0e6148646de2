#!/bin/bash
# collect.exe end to end under Wine: usage screens of both modes, "No Agents
# Loaded!", a named file, numbered files, the SMS directories (SMS.INI
# present, missing, without its key; SMS 2.0), exit codes, an over-long file
# name, the resource module of a renamed copy and of a program started by a
# launcher with a command line of arguments only. Stages agent tables with agentfix, the
# HVXHCI stand-in through the App Paths key, SMS.INI and the SMS
# directories, and removes them again.
set -u
. "${HVX_SRC:?}/collect/tests/driver/wine_env.sh"
drive_c=$WINEPREFIX/drive_c
apppath='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\HvxAlert.exe'
cleanup() {
    "$run" "$bin/agentfix.exe" --clear >/dev/null 2>&1 || true
    wine reg delete "$apppath" /f >/dev/null 2>&1 || true
    rm -rf "$work" "$drive_c/SMS.INI" "$drive_c/hvxnoid" "$drive_c/MS" "$drive_c/windows/MS"
}
trap cleanup EXIT
cleanup_files() { rm -rf "$drive_c/SMS.INI" "$drive_c/hvxnoid" "$drive_c/MS" "$drive_c/windows/MS"; }
# same <label> <want text> <file>
same() {
    if [ "$2x" = "$(tr -d '\r' <"$3"; echo x)" ]; then ok "$1"; else
        bad "$1"; printf '%s' "$2" >"$work/want"; tr -d '\r' <"$3" | diff "$work/want" - | head -20
    fi
}
# collect <args...>: runs in $work/cwd, stdout to $work/out, stderr to $work/err, rc in $rc
collect() {
    rc=0
    (cd "$work/cwd" && "$run" --era "$collect" "$@" >"$work/out" 2>"$work/err") || rc=$?
}
mkdir -p "$work/cwd"
"$run" "$bin/agentfix.exe" --clear >/dev/null 2>&1
wine reg delete "$apppath" /f >/dev/null 2>&1 || true

banner=$'Halvex Inventory Collector Version 4.90 beta\nCopyright (C) Halvex. All rights reserved.\n\n'
usage_head=$'\nUsage:\n'
sms_rows=$'\t /SMS= open SMS.INI and add the path for NOIDMIF to the output file\n\t       -- this option requires /F or /M\n\t /SMS20=  adds the path to NOIDMIF directory to the output file\n\t       -- this option requires /F or /M\n\t /M  = create multiple output files, HALVEXx.MIF\n\t /SE = collect Standard Equipment information\n'
server_usage="$usage_head"$'COLLECT: [/SMS|/SMS20 {/M | /F outfile}] [/SE|/SS|/SC|/SW|/H|/U|/I] | [/?]\n'"$sms_rows"$'\t /SS = collect Storage System information\n\t /SC = collect SCSI information\n\t /SW = collect Software Version information\n\t /H  = collect Server Health information\n\t /I  = collect Drive Array information\n\t /?  = usage info (this screen)\n\tno parameter means collect all information and dump to stdout\n'
desktop_usage="$usage_head"$'COLLECT [/SMS|/SMS20 {/M | /F outfile}] [/SC | /IDE | /MON] | [/?]\n'"$sms_rows"$'\t /SC = collect SCSI information\n\t /IDE= collect IDE hard drive information\n\t /MON= collect video monitor information\n\t /?  = usage info (this screen)\n\tno parameter means collect all information and dump to stdout\n'

# --- server mode without agents
for sw in /? /HELP /help /F "/F a/b"; do
    collect $sw
    expect_rc "server usage $sw" 0 $rc
    same "server usage $sw: standard output" "$server_usage" "$work/out"
    same "server usage $sw: console" "$banner" "$work/err"
done
collect
expect_rc "no agents" 0 $rc
same "no agents: console" "$banner"$'\n\nNo Agents Loaded!\n' "$work/err"
same "no agents: nothing on standard output" "" "$work/out"

# --- desktop mode: the stand-in found by the search path (current
# directory), then through the App Paths key of the alert program.
cp "$bin/hvxhci.dll" "$work/cwd/"
for sw in /? /HELP; do
    collect $sw
    expect_rc "desktop usage $sw" 0 $rc
    same "desktop usage $sw: standard output" "$desktop_usage" "$work/out"
    same "desktop usage $sw: console" "$banner"$'Halvex Hardware Component Interface activated.\n' "$work/err"
done
collect /SC
expect_rc "desktop /SC without data" 0 $rc
rm -f "$work/cwd/hvxhci.dll"
mkdir -p "$work/hci"
cp "$bin/hvxhci.dll" "$work/hci/"
wine reg add "$apppath" /v Path /d "$(win "$work/hci")" /f >/dev/null 2>&1
collect /?
same "desktop usage through App Paths" "$desktop_usage" "$work/out"
wine reg delete "$apppath" /f >/dev/null 2>&1
collect /?
same "server usage once the App Paths entry is gone" "$server_usage" "$work/out"

# --- server mode with agents
cat "$src/collect/tests/fixtures/equipment/server.fix" "$src/collect/tests/fixtures/software/versions.fix" \
    >"$work/server.fix"
"$run" "$bin/agentfix.exe" "$(win "$work/server.fix")" >/dev/null
collect /IDE
expect_rc "server /IDE alone" 0 $rc
same "server /IDE alone: banner only" "$banner" "$work/err"
same "server /IDE alone: no MIF" "" "$work/out"

collect /SE
expect_rc "server /SE to standard output" 0 $rc
tr -d '\r' <"$work/out" >"$work/se-stdout"
grep -q '^Start Component$' "$work/se-stdout" && ok "server /SE: a component" || bad "server /SE: no component"
same "server /SE: console" "$banner"$'Collecting Standard Equipment data...done.\n' "$work/err"

collect /SE /F "$(win "$work/inv.mif")"
expect_rc "/F" 0 $rc
same "/F: console" "$banner""Output file=$(win "$work/inv.mif")"$'\nCollecting Standard Equipment data...done.\n' "$work/err"
if [ "$(tr -d '\r' <"$work/inv.mif")" = "$(cat "$work/se-stdout")" ]; then ok "/F: file = standard output run"; else bad "/F: file differs from the standard output run"; fi

long=$(printf 'a%.0s' $(seq 1 252)).MIF   # 256 characters
collect /SE /F "$long"
expect_rc "/F name of 256 characters" 1 $rc
grep -q 'ERROR: Unable to open output file.' "$work/err" && ok "/F 256: open error" || bad "/F 256: no open error"
[ -z "$(ls "$work/cwd")" ] && ok "/F 256: no file" || bad "/F 256: a file was created"

# The numbered files: standard equipment (0) and software versions (7).
files_in() { (cd "$1" 2>/dev/null && ls | tr '\n' ' '); }
one_component() {   # every file: one Start Component and one End Component
    local d=$1 f
    for f in "$d"/*; do
        [ "$(tr -d '\r' <"$f" | grep -c '^Start Component$')" = 1 ] &&
        [ "$(tr -d '\r' <"$f" | grep -c '^End Component')" = 1 ] || { echo "  $f"; return 1; }
    done
}
for d in "" /TPEM /TPEM2; do
    rm -rf "$work/cwd"/*
    collect /M $d
    expect_rc "/M $d" 0 $rc
    [ "$(files_in "$work/cwd")" = "HALVEX0.MIF HALVEX7.MIF " ] && ok "/M $d: files 0 and 7" ||
        bad "/M $d: files $(files_in "$work/cwd")"
    one_component "$work/cwd" && ok "/M $d: one component per file" || bad "/M $d: component framing"
    grep -q "Output file=" "$work/err" && bad "/M $d: names a file" || ok "/M $d: no Output file line"
done
rm -rf "$work/cwd"/*

# SMS 1.x: SMS.INI on the system drive (C:) with the key, without it,
# missing; SMS 2.0 below %windir%.
sms_case() {   # label, expected directory below drive_c, switches...
    local label=$1 dir=$2
    shift 2
    mkdir -p "$drive_c/$dir"
    collect "$@"
    expect_rc "$label" 0 $rc
    [ "$(files_in "$drive_c/$dir")" = "HALVEX0.MIF HALVEX7.MIF " ] && ok "$label: files in C:\\$dir" ||
        bad "$label: files in C:\\$dir: $(files_in "$drive_c/$dir")"
    [ -z "$(ls "$work/cwd")" ] && ok "$label: nothing in the current directory" || bad "$label: files in the current directory"
    cleanup_files
}
printf '[SMS]\r\nMachineISVMIFPath=C:\\hvxnoid\r\n' >"$drive_c/SMS.INI"
sms_case "/SMS /M with SMS.INI" hvxnoid /SMS /M
printf '[SMS]\r\nOther=1\r\n' >"$drive_c/SMS.INI"
sms_case "/SMS /M, SMS.INI without the key" MS/SMS/NOIDMIFS /SMS /M
sms_case "/SMS /M without SMS.INI" MS/SMS/NOIDMIFS /SMS /M
sms_case "/SMS20 /M" windows/MS/SMS/NOIDMIFS /SMS20 /M

for sw in /SMS /SMS20; do
    collect $sw
    expect_rc "$sw without /M or /F" 1 $rc
    grep -q 'Collecting' "$work/err" && bad "$sw alone: a step ran" || ok "$sw alone: no step ran"
    tr -d '\r' <"$work/err" | grep -q $'^Output file=.*NOIDMIFS\\\\$' && ok "$sw alone: names the directory" ||
        bad "$sw alone: $(tr -d '\r' <"$work/err" | grep Output)"
done

mkdir -p "$drive_c/windows/MS/SMS/NOIDMIFS"
collect /SMS20 /F inv.mif /SE
expect_rc "/SMS20 /F" 0 $rc
tr -d '\r' <"$work/err" | grep -qi '^Output file=C:\\windows\\MS\\SMS\\NOIDMIFS\\inv.mif$' && ok "/SMS20 /F: full path named" ||
    bad "/SMS20 /F: $(tr -d '\r' <"$work/err" | grep Output)"
[ -f "$drive_c/windows/MS/SMS/NOIDMIFS/inv.mif" ] && ok "/SMS20 /F: file in NOIDMIFS" || bad "/SMS20 /F: no file"
cleanup_files

# A numbered file that cannot be created: a directory of that name.
mkdir -p "$work/cwd/HALVEX3.MIF"
collect /M
expect_rc "/M with HALVEX3.MIF not creatable" 1 $rc
tr -d '\r' <"$work/err" | tail -1 | grep -q '^ERROR: Unable to open output file.$' && ok "/M: open error" || bad "/M: no open error"
[ -f "$work/cwd/HALVEX0.MIF" ] && ok "/M: files so far stay" || bad "/M: HALVEX0.MIF gone"
rm -rf "$work/cwd"/*

# The resource module is the program file with ".EXE" appended; a copy
# without that extension takes the table from its own module.
cp "$collect" "$work/cwd/collect.bin"
rc=0
(cd "$work/cwd" && "$run" --era ./collect.bin /? >"$work/out" 2>"$work/err") || rc=$?
expect_rc "copy without .EXE" 0 $rc
same "copy without .EXE: usage" "$server_usage" "$work/out"
same "copy without .EXE: console" "$banner" "$work/err"
rm -f "$work/cwd/collect.bin"

# A launcher that passes the program as the application name and a command
# line of arguments only: argv[0] is then the first argument.
cp "$collect" "$work/cwd/collect.exe"
for line in "/?" "/HELP /SE" "/F"; do
    rc=0
    (cd "$work/cwd" && "$run" "$bin/launch.exe" "$(win "$work/cwd/collect.exe")" "$line" \
        "$(win "$work/out")" "$(win "$work/err")" >/dev/null 2>&1) || rc=$?
    expect_rc "launched with '$line'" 0 $rc
    same "launched with '$line': usage" "$server_usage" "$work/out"
    same "launched with '$line': console" "$banner" "$work/err"
done
"$run" "$bin/agentfix.exe" "$(win "$src/samples/server/equipment.fix")" >/dev/null 2>&1
rc=0
(cd "$work/cwd" && "$run" "$bin/launch.exe" "$(win "$work/cwd/collect.exe")" "/SE /F inv.mif" \
    "$(win "$work/out")" "$(win "$work/err")" >/dev/null 2>&1) || rc=$?
expect_rc "launched with '/SE /F inv.mif'" 0 $rc
same "launched with '/SE /F inv.mif': console" "$banner"$'Output file=inv.mif\nCollecting Standard Equipment data...done.\n' "$work/err"
grep -q 'HALVEX CPU' "$work/cwd/inv.mif" 2>/dev/null && ok "launched with '/SE /F inv.mif': MIF written" ||
    bad "launched with '/SE /F inv.mif': no CPU group in inv.mif"

# argv[0] names another program that loads, with a string table of its
# own (Wine's notepad): collect's own table is taken, the switches work.
rm -f "$work/cwd/inv.mif"
launched() {   # command line, standard output file or "-"
    rc=0
    (cd "$work/cwd" && "$run" "$bin/launch.exe" "$(win "$work/cwd/collect.exe")" "$1" \
        "$([ "$2" = - ] && echo - || win "$2")" "$(win "$work/err")" >/dev/null 2>&1) || rc=$?
}
launched "notepad /SE /F inv.mif" "$work/out"
expect_rc "argv[0] notepad: /SE /F inv.mif" 0 $rc
same "argv[0] notepad: console" "$banner"$'Output file=inv.mif\nCollecting Standard Equipment data...done.\n' "$work/err"
grep -q '^Start Component' "$work/cwd/inv.mif" 2>/dev/null && ok "argv[0] notepad: inv.mif written" ||
    bad "argv[0] notepad: no inv.mif"
same "argv[0] notepad: nothing on standard output" "" "$work/out"

# Started without standard output (a NULL handle, as a service or a
# detached process has): text that must go there fails the run; a run
# that writes only files does not need it.
for line in "/?" "/H" "/SE"; do
    launched "$line" -
    expect_rc "no standard output: $line" 1 $rc
    [ "$(lf "$work/err" | tail -1)" = "ERROR: Unable to write output file." ] && ok "no standard output: $line: write error" ||
        bad "no standard output: $line: console ends $(lf "$work/err" | tail -1)"
done
rm -f "$work/cwd/inv.mif"
launched "/SE /F inv.mif" -
expect_rc "no standard output: /SE /F inv.mif" 0 $rc
[ -s "$work/cwd/inv.mif" ] && ok "no standard output: inv.mif written" || bad "no standard output: no inv.mif"
"$run" "$bin/agentfix.exe" --clear >/dev/null 2>&1
rm -rf "$work/cwd"/*

exit $fail
