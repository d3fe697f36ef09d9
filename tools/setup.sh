#!/usr/bin/env bash
# Installs every Debian 12 package Contrail needs to build, run and test;
# with the argument "web" also those of the browser build (tools/web.sh).
# Idempotent: when everything is present it only checks and exits. As a
# non-root user without sudo it prints the one apt-get line to run instead.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev llvm clang-format clang-tidy
  libsdl2-dev libepoxy-dev libgl1-mesa-dev libglm-dev
  libbullet-dev libopenal-dev
  libstb-dev fonts-dejavu-core
  nlohmann-json3-dev libsqlite3-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0
)
if [[ "${1:-}" == web ]]; then
  # The wasm compiler, the browser the web tests drive, and what it takes to unpack Debian's
  # source packages and make SQLite's single-file source from them.
  packages+=(emscripten chromium dpkg-dev tcl)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

apt_line="apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends ${missing[*]}"
if ((EUID == 0)); then
  prefix=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  prefix=(sudo)
else
  echo "setup: these packages are missing: ${missing[*]}" >&2
  echo "setup: run as root: apt-get update && $apt_line" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${prefix[@]}" apt-get -o DPkg::Lock::Timeout=300 update -qq
"${prefix[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
