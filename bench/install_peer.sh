#!/usr/bin/env bash
# Installs what the side-by-side frame-rate run needs besides our own build: the open-source
# flight game gl-117 (the peer we measure against), a virtual display and a way to click through
# its menus (xwd for screenshots). Debian 12 packages only; as root, or through sudo.
set -euo pipefail

packages=(gl-117 xvfb xauth xdotool x11-apps)
missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

prefix=()
if ((EUID != 0)); then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    prefix=(sudo)
  else
    echo "install_peer: missing ${missing[*]}; as root run:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi
echo "install_peer: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${prefix[@]}" apt-get -o DPkg::Lock::Timeout=300 update -qq
"${prefix[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
