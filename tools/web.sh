#!/usr/bin/env bash
# The browser build: installs Debian's emscripten and chromium (tools/setup.sh web), builds
# SDL2, Bullet and SQLite for wasm from Debian's source packages once, into a cache outside
# the source tree keyed by their versions, then builds the game and the windowless tests into
# build-web/ (see docs/web.md). Serve build-web/ and open index.html.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./tools/setup.sh web

# emscripten's optimiser needs Debian's node modules; the dependency builds use every core.
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)
cache=${CONTRAIL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/contrail-web}
# Raised when the recipe below changes, so older builds are not reused.
recipe=1

# --- Debian's source packages, through an apt list of our own --------------------------------
# The deb-src lines mirror the system's own Debian entries; the system's apt sources and lists
# are left untouched.
apt_dir=$cache/apt
mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,parts}
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
{
  shopt -s nullglob
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$list" ]] || continue
    sed -nE "s/^deb (\[[^]]*\] )?([^ ]+) (${codename}(-updates|-security)?) .*/deb-src \1\2 \3 main/p" "$list"
  done
  for sources in /etc/apt/sources.list.d/*.sources; do
    awk -v code="$codename" '
      function flush(   n, suite, i) {
        if (types ~ /deb/ && uri != "") {
          n = split(suites, suite, " ")
          for (i = 1; i <= n; i++)
            if (suite[i] ~ "^" code "(-updates|-security)?$")
              printf "deb-src [signed-by=%s] %s %s main\n", key, uri, suite[i]
        }
        types = uri = suites = key = ""
      }
      /^Types:/ { types = $0 }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
      /^Signed-By:/ { key = $2 }
      /^[ \t]*$/ { flush() }
      END { flush() }' "$sources"
  done
} | sort -u > "$apt_dir/sources.list"
if [[ ! -s "$apt_dir/sources.list" ]]; then
  echo "web: no Debian $codename entries in /etc/apt to take the source packages from" >&2
  exit 1
fi
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1
  -o APT::Sandbox::User=root)
# Offline with lists from an earlier run, those lists still name the versions.
apt-get "${apt_opts[@]}" update -qq || echo "web: cannot refresh the source lists; using the last ones" >&2

source_version() {
  apt-cache "${apt_opts[@]}" showsrc --only-source "$1" |
    awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}
sdl_version=$(source_version libsdl2)
bullet_version=$(source_version bullet)
sqlite_version=$(source_version sqlite3)
emcc_version=$(emcc -dumpversion)
for v in sdl_version bullet_version sqlite_version; do
  [[ -n "${!v}" ]] || { echo "web: no source package version for ${v%_version}" >&2; exit 1; }
done

deps=$cache/deps-$recipe-emcc$emcc_version-sdl2_$sdl_version-bullet_$bullet_version-sqlite3_$sqlite_version
if [[ ! -f "$deps/done" ]]; then
  echo "web: building the libraries for wasm into $deps"
  work=$cache/work
  rm -rf "$work" "$deps"
  mkdir -p "$work/src" "$deps"/{lib,include}
  (cd "$work/src" && apt-get "${apt_opts[@]}" source -qq \
    "libsdl2=$sdl_version" "bullet=$bullet_version" "sqlite3=$sqlite_version" > ../source.log 2>&1) ||
    { cat "$work/source.log" >&2; exit 1; }
  src() { find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1; }

  build_sdl() {
    # No threads: a threaded wasm build needs cross-origin isolation from the server.
    emcmake cmake -S "$(src libsdl2)" -B "$work/sdl" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$deps" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
      -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
    cmake --build "$work/sdl" -j "$jobs"
    cmake --install "$work/sdl"
  }
  build_bullet() {
    # Only the rigid-body libraries the game links; their headers as Debian installs them.
    emcmake cmake -S "$(src bullet)" -B "$work/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
      -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
      -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
    cmake --build "$work/bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
    find "$work/bullet/src" -name 'lib*.a' -exec cp {} "$deps/lib/" \;
    (cd "$(src bullet)/src" && find . -name '*.h' -exec install -D -m 644 {} "$deps/include/bullet/{}" \;)
  }
  build_sqlite() {
    # Debian's source package is SQLite's full tree; its own build makes the single sqlite3.c.
    # One thread, no loadable extensions: the browser has neither.
    mkdir -p "$work/sqlite"
    (cd "$work/sqlite" && "$(src sqlite3)/configure" --disable-tcl > configure.log &&
      make sqlite3.c > make.log)
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
      -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o"
    emar rcs "$deps/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
    cp "$work/sqlite/sqlite3.h" "$deps/include/"
  }
  # SDL's configure step runs one compiler check at a time; the others build beside it.
  pids=()
  for part in sdl bullet sqlite; do
    build_$part > "$work/$part.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for i in 0 1 2; do
    if ! wait "${pids[$i]}"; then
      part=$(echo sdl bullet sqlite | cut -d' ' -f$((i + 1)))
      echo "web: building $part for wasm failed; the end of $work/$part.log:" >&2
      tail -n 30 "$work/$part.log" >&2
      failed=1
    fi
  done
  ((failed == 0)) || exit 1
  touch "$deps/done"
  rm -rf "$work"
fi

# --- The game ---------------------------------------------------------------------------------
if [[ ! -f build-web/build.ninja ]]; then
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCONTRAIL_WEB_DEPS="$deps" -DCONTRAIL_BENCH=OFF
else
  cmake build-web -DCONTRAIL_WEB_DEPS="$deps" > /dev/null
fi
cmake --build build-web -j "$jobs"
echo "web: the game is in $root/build-web (index.html); tests: ctest --test-dir build-web"
