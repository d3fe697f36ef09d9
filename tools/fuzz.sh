#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (clang, sanitizers on) and runs each of them for
# SECONDS (default 20; CI uses the default, a longer hunt passes e.g. 600). New inputs go to
# build-fuzz/corpus/, so the checked-in seeds stay as they are. Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
if [[ ! -f build-fuzz/build.ninja ]]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCONTRAIL_FUZZ=ON -DCONTRAIL_TESTS=OFF -DCONTRAIL_BENCH=OFF
fi
cmake --build build-fuzz -j "$(nproc)" --target scene_fuzzer game_scene_fuzzer script_fuzzer
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
run() {
  local name="$1"; shift
  mkdir -p "build-fuzz/corpus/$name"
  echo "fuzz: $name for ${seconds} s"
  "./build-fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/$name-" "$@" "build-fuzz/corpus/$name" 2>"build-fuzz/$name.log" \
    || { tail -50 "build-fuzz/$name.log"; echo "fuzz: $name found a fault"; exit 1; }
  grep -E "stat::number_of_executed_units" "build-fuzz/$name.log" || true
}
run scene_fuzzer -dict=tests/platform/scene/scene.dict tests/platform/scene/corpus
run game_scene_fuzzer -dict=tests/platform/scene/scene.dict -max_len=262144 \
  tests/platform/scene/corpus assets/scenes
run script_fuzzer tests/app/script_corpus
