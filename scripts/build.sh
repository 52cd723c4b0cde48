#!/usr/bin/env bash
# Configures and builds TABLINO into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
# All cores: a build on the operator's own machine.
jobs=$(nproc 2>/dev/null || echo 2)
# TABLINO_WERROR=ON makes every compiler warning an error (the test run sets it).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABLINO_WERROR="${TABLINO_WERROR:-OFF}"
cmake --build build -j"$jobs"
