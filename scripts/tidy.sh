#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over every source file the build compiles, from the
# build's compile_commands.json; any finding fails the run.
#   scripts/tidy.sh [FILE...]   only the files given
set -euo pipefail
cd "$(dirname "$0")/.."
# The build brings the compile commands and the generated headers up to date.
scripts/build.sh >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
if [ $# -gt 0 ]; then
    files=("$@")
else
    # The project's sources, not the generated ones in the build folder.
    mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' build/compile_commands.json |
        grep -v "^$PWD/build" | sort -u)
fi
# The compile commands are GCC's; clang is told what the build tells it (CMakeLists.txt: Qt's QSKIP).
printf '%s\n' "${files[@]}" | xargs -P"$jobs" -n4 clang-tidy -p build --quiet \
    --extra-arg=-Wno-gnu-zero-variadic-macro-arguments 2> >(grep -v 'warnings\? generated' >&2)
