#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) into
# ./build-fuzz and runs each for SECONDS (default 20) from the seed corpus in fuzz/corpus.
# Without clang's fuzzer runtime it says so and exits 0: there is nothing it can run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
runtime=$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)
if ! command -v clang++ >/dev/null || [ ! -f "$runtime" ]; then
    echo "fuzz: clang with its fuzzer runtime (libclang-rt-dev) is not installed: fuzzing skipped"
    exit 0
fi
jobs=$(nproc 2>/dev/null || echo 2)
# Every warning an error, as in the sanitizer run: the fuzz targets are built nowhere else.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTABLINO_FUZZ=ON -DBUILD_TESTING=OFF -DTABLINO_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_directory fuzz_settings fuzz_sheets fuzz_plaintext
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
status=0
for target in directory settings sheets plaintext; do
    work=$(mktemp -d)
    cp -r "fuzz/corpus/$target/." "$work/"
    echo "fuzz: $target for ${seconds}s"
    # Findings are written into build-fuzz/findings/ for the record; the corpus in the tree is left as it is.
    mkdir -p build-fuzz/findings
    if ! build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
        -artifact_prefix=build-fuzz/findings/$target- -print_final_stats=1 "$work" 2>build-fuzz/fuzz-$target.log; then
        echo "fuzz: $target FOUND A FAULT (see build-fuzz/fuzz-$target.log and build-fuzz/findings/)"
        tail -n 40 build-fuzz/fuzz-$target.log
        status=1
    fi
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' build-fuzz/fuzz-$target.log | sed "s/^/fuzz: $target /"
    rm -rf "$work"
done
exit $status
