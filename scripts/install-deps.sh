#!/bin/bash
# Installs everything the build and the tests need on a Debian machine (root).
set -eu
if [ "$(id -u)" != 0 ]; then
    echo "install-deps.sh: run as root" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture i386
apt-get update -q
apt-get install -y -q --no-install-recommends \
    ca-certificates cmake make g++ git \
    wine wine32:i386 wine64 \
    g++-mingw-w64-i686 g++-mingw-w64-i686-posix g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 \
    googletest clang libfuzzer-14-dev libclang-rt-14-dev llvm-14 \
    procps util-linux zip unzip locales
