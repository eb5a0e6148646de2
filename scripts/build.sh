#!/bin/bash
# build.sh [win32] [native] [fuzz]   (default: all three)
# Configures and builds the tree under build/<config>. The win32 build leaves
# the shipped binaries in dist/ and the stand-ins in dist/standins/.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${HVX_JOBS:-$(nproc)}
configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(win32 native fuzz)
for c in "${configs[@]}"; do
    case $c in
    win32)  args=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw32.cmake") ;;
    native) args=(-DHVX_SANITIZE=ON) ;;
    fuzz)   args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHVX_FUZZ=ON) ;;
    *) echo "build.sh: unknown configuration $c" >&2; exit 2 ;;
    esac
    echo "== build $c"
    cmake -S "$top" -B "$top/build/$c" "${args[@]}" >/dev/null
    cmake --build "$top/build/$c" -j "$jobs"
done
