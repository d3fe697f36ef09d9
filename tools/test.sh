#!/usr/bin/env bash
# Sets up, builds and runs every test (all CTest labels, the slow ones included).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
./tools/build.sh
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
