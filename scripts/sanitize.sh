#!/usr/bin/env bash
# Builds TABLINO with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan and runs the
# whole test suite there: any report fails the run. The build is clang's, with every warning an error,
# so the tree stays as warning-free with clang as scripts/test.sh keeps it with GCC.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DTABLINO_SANITIZE=ON -DTABLINO_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
cd build-asan
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/../fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs"
