#!/usr/bin/env bash
# Builds the libFuzzer targets into build-san/ (clang, sanitizers on; shared with
# tools/sanitize.sh) and runs each of them for SECONDS (default 20, as CI does; a longer hunt
# passes e.g. 600). New inputs go to build-san/corpus/, so the checked-in seeds stay as they
# are. Any finding fails the run, with the input saved as build-san/<fuzzer>-crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
./tools/configure-san.sh
cmake --build build-san -j "$(nproc)" --target scene_fuzzer game_scene_fuzzer script_fuzzer
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0:use_tls=0"
# The first corpus folder receives new inputs: ours, never the checked-in seeds after it.
run() {
  local name="$1" options=() seeds=()
  shift
  for arg in "$@"; do
    if [[ "$arg" == -* ]]; then options+=("$arg"); else seeds+=("$arg"); fi
  done
  mkdir -p "build-san/corpus/$name"
  echo "fuzz: $name for ${seconds} s"
  "./build-san/$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-san/$name-" "${options[@]}" "build-san/corpus/$name" "${seeds[@]}" \
    2>"build-san/$name.log" \
    || { tail -50 "build-san/$name.log"; echo "fuzz: $name found a fault"; exit 1; }
  grep -E "stat::number_of_executed_units" "build-san/$name.log" || true
}
run scene_fuzzer -dict=tests/platform/scene/scene.dict tests/platform/scene/corpus
run game_scene_fuzzer -dict=tests/platform/scene/scene.dict -max_len=262144 \
  tests/platform/scene/corpus assets/scenes
run script_fuzzer tests/app/script_corpus
