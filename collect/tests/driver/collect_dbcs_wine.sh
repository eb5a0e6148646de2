#!/bin/bash
# collect.exe under code page 932 (a Japanese locale): output names whose
# double-byte characters have the trail byte 0x5C ("表" is 0x95 0x5C, "ソ"
# 0x83 0x5C) are no names that end in a separator, "表CON" is a file, not
# the device CON, and a name of 255 characters is written like any other.
# Each file must hold what the same run writes to an ASCII name, and no
# temporary file may remain.
set -u
. "${HVX_SRC:?}/collect/tests/driver/wine_env.sh"
cleanup() {
    "$run" "$bin/agentfix.exe" --clear >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# The Japanese locale Wine takes its ANSI code page (932) from.
if ! localedef -i ja_JP -f UTF-8 "$work/ja_JP.UTF-8" >"$work/localedef" 2>&1; then
    echo "SKIP: no ja_JP locale source ($(tail -1 "$work/localedef"))"
    exit 0
fi
"$run" "$bin/agentfix.exe" "$(win "$src/samples/server/equipment.fix")" >/dev/null
mkdir -p "$work/cwd"
# in932 <switches...>: collect in $work/cwd under code page 932
in932() {
    rc=0
    (cd "$work/cwd" && LOCPATH=$work LC_ALL=ja_JP.UTF-8 "$run" --era "$collect" "$@" >"$work/out" 2>"$work/err") || rc=$?
}
in932 /SE /F ascii.mif
[ $rc = 0 ] && [ -s "$work/cwd/ascii.mif" ] && ok "cp932: /F ascii.mif" || bad "cp932: /F ascii.mif: exit $rc"
long=$(printf 'l%.0s' $(seq 1 255))
for name in 表 ソ a.b表 表CON "$long" "${long:0:251}.mif"; do
    label=${name:0:12}
    in932 /SE /F "$name"
    [ $rc = 0 ] && ok "cp932: /F $label: exit 0" || bad "cp932: /F $label: exit $rc: $(lf "$work/err" | tail -1)"
    [ -f "$work/cwd/$name" ] && check "cp932: /F $label: whole" "$work/cwd/ascii.mif" "$work/cwd/$name" ||
        bad "cp932: /F $label: no file ($(ls "$work/cwd" | cut -c1-20 | tr '\n' ' '))"
    ls "$work/cwd" | grep -q '\$\$' && bad "cp932: /F $label: a temporary file remains" || ok "cp932: /F $label: no temporary file"
    rm -f "$work/cwd/$name"
done
exit $fail
