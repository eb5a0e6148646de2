#!/bin/bash
# collect.exe ended (TerminateProcess) at random moments while it replaces
# the files of an earlier run in the SMS 2.0 no-ID MIF folder (/SMS20 /M),
# under the NT 4.0 and the Windows 98 personality. After every kill each
# HALVEX*.MIF is whole; on NT none of the earlier files is ever missing; on
# 98 a missing one stands whole under its aside name (HALVEX<n>.$$-), and
# the next uncut run puts everything back. The kill moments come from a
# seeded schedule over the length of an uncut run; the seed is printed
# (HVX_KILL_SEED repeats a schedule, HVX_KILLS sets the number of kills).
# Every run is under the era check (launch.exe starts it so).
set -u
. "${HVX_SRC:?}/collect/tests/driver/wine_env.sh"
noid=$WINEPREFIX/drive_c/windows/MS/SMS/NOIDMIFS
version_key='HKCU\Software\Wine\AppDefaults\collect.exe'
cleanup() {
    "$run" "$bin/agentfix.exe" --clear >/dev/null 2>&1 || true
    wine reg delete "$version_key" /f >/dev/null 2>&1 || true
    rm -rf "$work" "$WINEPREFIX/drive_c/windows/MS"
}
trap cleanup EXIT

seed=${HVX_KILL_SEED:-$(( $(date +%s) % 1000000 ))}
kills=${HVX_KILLS:-100}
echo "kill schedule seed: $seed (HVX_KILL_SEED=$seed runs the same schedule)"
RANDOM=$seed

cat "$src/collect/tests/fixtures/equipment/server.fix" "$src/collect/tests/fixtures/drivearray/array.fix" \
    "$src/collect/tests/fixtures/software/versions.fix" >"$work/server.fix"
"$run" "$bin/agentfix.exe" "$(win "$work/server.fix")" >/dev/null
cp "$collect" "$work/collect.exe"
files="HALVEX0.MIF HALVEX4.MIF HALVEX7.MIF"

# start <kill after, microseconds>: one run of /SMS20 /M under the era
# check; $rc is 254 when it was killed, $ran the microseconds it ran. A
# breach of the era check (125) fails the test.
start() {
    rc=0
    ran=$("$run" "$bin/launch.exe" "$(win "$work/collect.exe")" "/SMS20 /M" - "$(win "$work/err")" "$1" \
        2>"$work/era") || rc=$?
    ran=${ran//$'\r'/}
    [ "$rc" != 125 ] || bad "era check: $(tr -d '\r' <"$work/era" | head -3 | tr '\n' '|')"
}
listing() { (cd "$noid" && ls | tr '\n' ' '); }

for personality in nt40 win98; do
    wine reg add "$version_key" /v Version /d $personality /f >/dev/null 2>&1
    rm -rf "$noid" "$work/ref"
    mkdir -p "$noid" "$work/ref"
    start 60000000
    [ "$rc" = 0 ] && [ "$(listing)" = "$files " ] && ok "$personality: uncut run" ||
        bad "$personality: uncut run: exit $rc, files $(listing)"
    cp "$noid"/* "$work/ref/"
    # The length of a run: the shorter of two uncut ones (the first may
    # include the loading of Wine's own libraries).
    length=${ran:-100000}
    start 60000000
    [ "${ran:-0}" -gt 0 ] && [ "$ran" -lt "$length" ] && length=$ran
    killed=0 missing=0 aside=0 broken=0
    for ((i = 1; i <= kills; i++)); do
        at=$(( (RANDOM * 32768 + RANDOM) % (length + 1) ))
        start $at
        [ "$rc" = 254 ] && killed=$((killed + 1))
        for f in "$noid"/*.MIF; do
            [ -e "$f" ] || continue
            name=${f##*/}
            if [ ! -f "$work/ref/$name" ] || ! cmp -s "$f" "$work/ref/$name"; then
                broken=$((broken + 1)); echo "  kill $i at ${at}us: $name is not whole"
            fi
        done
        for name in $files; do
            [ -f "$noid/$name" ] && continue
            set_aside=$noid/${name%.MIF}.\$\$-
            if [ $personality = win98 ] && [ -f "$set_aside" ] && cmp -s "$set_aside" "$work/ref/$name"; then
                aside=$((aside + 1))
            else
                missing=$((missing + 1)); echo "  kill $i at ${at}us: $name missing ($(listing))"
            fi
        done
    done
    echo "$personality: $kills kills over ${length}us runs, $killed during the run: $missing missing, $broken not whole, $aside set aside"
    [ $broken = 0 ] && ok "$personality: every HALVEX*.MIF whole after each kill" || bad "$personality: $broken files not whole"
    [ $missing = 0 ] && ok "$personality: no earlier file lost" || bad "$personality: $missing files lost"
    [ $killed -ge $((kills / 4)) ] && ok "$personality: kills fell inside the run" ||
        bad "$personality: only $killed of $kills kills inside the run"
    # The next run, uncut: the files of an uncut run and nothing else.
    start 60000000
    [ "$rc" = 0 ] && [ "$(listing)" = "$files " ] && ok "$personality: the next run leaves $files" ||
        bad "$personality: the next run: exit $rc, files $(listing)"
    for name in $files; do check "$personality: $name after the next run" "$work/ref/$name" "$noid/$name"; done
done
exit $fail
