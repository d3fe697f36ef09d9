# libFuzzer targets (CONTRAIL_FUZZ, clang only). Kept out of tests/CMakeLists.txt because fuzz
# builds leave the tests out; the whole build is then compiled with the sanitizers and
# libFuzzer's coverage. tools/fuzz.sh builds and runs them; docs/build.md says how.
function(contrail_fuzzer name source)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/${source})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

contrail_fuzzer(scene_fuzzer tests/platform/scene/scene_fuzzer.cpp platform_scene)
contrail_fuzzer(game_scene_fuzzer tests/app/game_scene_fuzzer.cpp contrail_app)
contrail_fuzzer(script_fuzzer tests/app/script_fuzzer.cpp contrail_app)
