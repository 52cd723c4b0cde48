#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and runs them all: the station side, the pages in
# process, then whole processes against their peers. Arguments go to both Google Benchmark programs
# (e.g. --benchmark_filter=reprint).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTABLINO_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j4 --target bench_station bench_pages bench_qt_pdf_page tablino-render tablino-feed >/dev/null
export QT_QPA_PLATFORM=offscreen
build-bench/bench/bench_station "$@"
build-bench/bench/bench_pages "$@"
bench/peers.sh build-bench
