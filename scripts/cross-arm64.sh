#!/usr/bin/env bash
# Cross-builds TABLINO for a Raspberry Pi running Debian arm64 into ./build-arm64 and runs the whole
# test suite there under qemu-user, on a Debian amd64 machine.
#
# Installs what it needs: the machine's own tools (scripts/setup.sh), Debian's cross compiler and
# qemu-user, and the arm64 libraries beside the machine's own (multiarch). Those must be the same
# versions as the amd64 ones, so installing them moves this machine's amd64 libraries to the
# archive's current point release.
#
# No binfmt handler is registered, none is needed: CTest starts each test through the emulator
# (CMAKE_CROSSCOMPILING_EMULATOR), and the tests start the built programs through it too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# qemu-user, not qemu-user-static: it ships no binfmt entries, so installing it never changes how
# the kernel runs arm64 programs.
arm64_packages=(qt6-base-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libcups2-dev:arm64)
tools=(g++-aarch64-linux-gnu gcc qemu-user)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
dpkg --print-foreign-architectures | grep -qx arm64 || "${as_root[@]}" dpkg --add-architecture arm64
missing=()
for package in "${arm64_packages[@]}" "${tools[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    "${as_root[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=$PWD/build-arm64
mkdir -p "$build"
# Debian bookworm's qemu 7.2 starts no QProcess without it: see the file's comment.
gcc -O2 -Wall -Wextra -Werror -o "$build/without-pidfd" scripts/without-pidfd.c
jobs=$(nproc 2>/dev/null || echo 2)
# Release, without debug information: the build is most of what this run costs.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release \
    -DTABLINO_WERROR=ON "-DCMAKE_CROSSCOMPILING_EMULATOR=$build/without-pidfd;$(command -v qemu-aarch64)"
cmake --build "$build" -j"$jobs"
cd "$build"
# Here a scheduler test that cannot start its cupsd fails instead of skipping: it is what qemu
# could break.
TABLINO_REQUIRE_SCHEDULER=1 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
