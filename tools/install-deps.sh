#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing; --fuzz and --window add
# those of the fuzz targets and of the windowed host.
set -euo pipefail
PACKAGES=(g++ cmake ninja-build pkg-config libbullet-dev librecast-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev ccache)
if [ "${1:-}" = "--fuzz" ]; then PACKAGES+=(clang); fi
# The windowed host and its tests under a virtual display with Mesa's software renderer.
if [ "${1:-}" = "--window" ]; then
  PACKAGES+=(libsdl2-dev libsdl2-ttf-dev libgl-dev libgl1-mesa-dri libstb-dev fonts-dejavu-core
             xvfb xauth mesa-utils)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
