#!/usr/bin/env bash
# Shared set-up of the two project commands: installs missing Debian packages, configures once,
# builds incrementally. Sourced by scripts/run.sh and scripts/test.sh.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TN_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libgmp-dev libmpfr-dev libpcre2-dev libicu-dev
  libxml2-dev
  librsvg2-dev libcairo2-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libimgui-dev libstb-dev libglfw3-dev libgl-dev libgl1-mesa-dri
  xvfb xauth imagemagick x11-utils
)

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_project() {
  # Objects are cached across clones of the project on this machine.
  export CCACHE_BASEDIR="$ROOT"
  export CCACHE_NOHASHDIR=true
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$BUILD"
}

install_missing_packages
build_project
