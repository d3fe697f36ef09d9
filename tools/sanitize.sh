#!/usr/bin/env bash
# The whole test suite again, built with the sanitizers into build-san/ (any report fails its
# test), then each fuzz target briefly. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/configure-san.sh
cmake --build build-san -j "$(nproc)"
(cd build-san && ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@")
./tools/fuzz.sh
