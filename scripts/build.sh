#!/bin/bash
# build.sh [ship] [win32] [native] [fuzz] [cover]   (default: the first four)
#
# Configures and builds the tree under build/<config>:
#   ship   - the shipped binaries (win32 thread model), stripped into dist/
#   win32  - everything for Windows with the tests that run under Wine; the
#            stand-ins are copied to dist/standins/
#   native - the platform-free cores and their tests, ASan and UBSan
#   fuzz   - clang and libFuzzer targets
#   cover  - the libFuzzer targets with clang's source-based coverage, for
#            scripts/fuzz-coverage.sh (not part of the default set)
# HVX_TEST_DIST chooses the binaries the win32 tests run (default: those of
# build/win32/dist; scripts/test.sh sets dist/, the shipped ones).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${HVX_JOBS:-$(nproc)}
configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(ship win32 native fuzz)
for c in "${configs[@]}"; do
    toolchain=-DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw32.cmake"
    case $c in
    ship)   args=("$toolchain" -DHVX_THREAD_MODEL=win32 -DHVX_SHIP_ONLY=ON) ;;
    win32)  args=("$toolchain" -DHVX_THREAD_MODEL=posix
                  -DHVX_TEST_DIST="${HVX_TEST_DIST:-$top/build/win32/dist}") ;;
    native) args=(-DHVX_SANITIZE=ON) ;;
    fuzz)   args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHVX_FUZZ=ON) ;;
    cover)  args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHVX_FUZZ=ON -DHVX_COVER=ON) ;;
    *) echo "build.sh: unknown configuration $c" >&2; exit 2 ;;
    esac
    echo "== build $c"
    cmake -S "$top" -B "$top/build/$c" "${args[@]}" >/dev/null
    cmake --build "$top/build/$c" -j "$jobs"
    if [ "$c" = win32 ] && [ -d "$top/build/win32/dist/standins" ]; then
        mkdir -p "$top/dist/standins"
        cp -f "$top/build/win32/dist/standins/"* "$top/dist/standins/"
    fi
done
