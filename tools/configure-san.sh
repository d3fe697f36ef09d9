#!/usr/bin/env bash
# Configures build-san/ once: clang with AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer's coverage, the tests and the fuzz targets, no benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f build-san/build.ninja ]]; then
  cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCONTRAIL_SANITIZE=ON -DCONTRAIL_FUZZ=ON -DCONTRAIL_BENCH=OFF
fi
