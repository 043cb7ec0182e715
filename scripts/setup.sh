#!/usr/bin/env bash
# Installs every Debian package that building, running and testing ZentraChecker needs.
# Quick when everything is already there; works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libgtk-3-dev
  libgl1-mesa-dev libglu1-mesa-dev libx11-dev libgl1-mesa-dri
  libegl-dev libegl-mesa0
  libxcb-glx0-dev libx11-xcb-dev libxrandr-dev libxfixes-dev
  libpci-dev pci.ids
  nlohmann-json3-dev
  libassimp-dev assimp-utils
  fonts-ipafont-gothic
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libxtst-dev
  weston xwayland x11-utils
  desktop-file-utils appstream lintian
  clang libclang-rt-14-dev
  mesa-utils jq
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
