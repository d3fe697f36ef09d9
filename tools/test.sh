#!/usr/bin/env bash
# Sets up, builds and runs every test (all CTest labels, the slow ones included): the desktop
# build's in build/, then the browser build's (label web) in build-web/, built by tools/web.sh.
# Arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
./tools/build.sh
status=0
(cd build && ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@") || status=$?
./tools/web.sh
(cd build-web && ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@") || status=$?
exit "$status"
