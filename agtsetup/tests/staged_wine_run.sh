#!/bin/bash
# staged_wine_run.sh drive|cp932 <locale dir> <emulator> <program> [args...]
#
# Runs a Windows test program in the test run's prefix ($HVX_WINEPREFIX)
# with one thing staged around it:
#   drive  a second drive letter of the prefix's drive C: (dosdevices/q:
#          leading to drive_c), removed after the run;
#   cp932  code page 932: the ja_JP locale (UTF-8) built once into
#          <locale dir>, and the program run with LOCPATH and LC_ALL naming
#          it, so that GetACP() answers 932.
set -eu
stage=$1 locales=$2
shift 2
prefix=${HVX_WINEPREFIX:?HVX_WINEPREFIX names the prefix}
# The program checks that what it was promised is there.
export HVX_STAGED=$stage
case $stage in
drive)
    link=$prefix/dosdevices/q:
    if [ -e "$link" ] || [ -L "$link" ]; then
        echo "staged_wine_run.sh: $link is there already" >&2
        exit 1
    fi
    ln -s ../drive_c "$link"
    trap 'rm -f "$link"' EXIT
    "$@"
    ;;
cp932)
    mkdir -p "$locales"
    (
        flock 9
        [ -d "$locales/ja_JP.UTF-8" ] || localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8"
    ) 9>"$locales/.lock"
    LOCPATH=$locales LC_ALL=ja_JP.UTF-8 "$@"
    ;;
*)
    echo "staged_wine_run.sh: unknown stage $stage" >&2
    exit 2
    ;;
esac
