# The browser build's stand-ins for the desktop packages, under the same target names, so the
# libraries' own CMake files read the same for both builds. SDL2, Bullet and SQLite come from
# the wasm builds tools/web.sh keeps in CONTRAIL_WEB_DEPS; the header-only libraries from
# Debian's headers; OpenAL and the GL ES 3 (WebGL 2) functions from emscripten itself.

set(CONTRAIL_WEB_DEPS "" CACHE PATH "The wasm builds of SDL2, Bullet and SQLite (tools/web.sh)")
if(NOT EXISTS "${CONTRAIL_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no wasm builds of the libraries in '${CONTRAIL_WEB_DEPS}': "
                      "configure the browser build with ./tools/web.sh")
endif()

# Debian's header-only libraries, without the rest of /usr/include, whose C library headers
# would shadow emscripten's.
set(debian_headers "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${debian_headers}")
foreach(dir fmt glm nlohmann stb)
  if(NOT EXISTS "${debian_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${debian_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

# web/include: <epoxy/gl.h> as the GL ES 3 header, and the two parts of the C++ library that
# libc++ 13 lacks (<coroutine>, floating-point from_chars). Ahead of everything else.
add_library(contrail_web_shims INTERFACE)
target_include_directories(contrail_web_shims SYSTEM BEFORE INTERFACE
  "${PROJECT_SOURCE_DIR}/web/include" "${debian_headers}")
# The <coroutine> stand-in names std::experimental's types, which clang 14 warns of.
target_compile_options(contrail_web_shims INTERFACE -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
target_link_options(contrail_web_shims INTERFACE -fwasm-exceptions)
target_compile_definitions(contrail_web_shims INTERFACE FMT_HEADER_ONLY)

function(contrail_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${name} INTERFACE contrail_web_shims ${ARG_LIBS})
  if(ARG_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  endif()
  if(ARG_OPTIONS)
    target_link_options(${name} INTERFACE ${ARG_OPTIONS})
  endif()
endfunction()

set(deps "${CONTRAIL_WEB_DEPS}")
contrail_web_target(fmt::fmt)
contrail_web_target(glm::glm)
contrail_web_target(nlohmann_json::nlohmann_json)
contrail_web_target(SDL2::SDL2 LIBS "${deps}/lib/libSDL2.a")
# Not a system directory: emscripten puts its own SDL 1 headers on the system path.
target_include_directories(SDL2::SDL2 INTERFACE "${deps}/include/SDL2")
contrail_web_target(PkgConfig::BULLET INCLUDES "${deps}/include/bullet"
  LIBS "${deps}/lib/libBulletDynamics.a" "${deps}/lib/libBulletCollision.a"
       "${deps}/lib/libLinearMath.a")
contrail_web_target(SQLite::SQLite3 INCLUDES "${deps}/include" LIBS "${deps}/lib/libsqlite3.a")
contrail_web_target(OpenAL::OpenAL OPTIONS -lopenal)
contrail_web_target(PkgConfig::EPOXY OPTIONS -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
contrail_web_target(OpenGL::OpenGL)
contrail_web_target(Threads::Threads)

# emscripten's optimiser at link time needs Debian's node modules.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The engine's windowless tests run under node, which needs this flag with emscripten 3.1.6's
# output; gtest_discover_tests runs the binaries through it too.
find_program(CONTRAIL_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CONTRAIL_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)

if(CONTRAIL_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest/googletest "${CMAKE_BINARY_DIR}/googletest"
                   EXCLUDE_FROM_ALL)
  target_link_libraries(gtest PUBLIC contrail_web_shims)
  # Debian's GoogleTest names its targets GTest::gtest and GTest::gtest_main itself.
endif()
