#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing. With --bench, also what bench/run
# needs beyond the build: Mesa's software GL for the accelerated renderer's figures.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcurl4-openssl-dev libspdlog-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libpng-dev libjpeg-dev libfontconfig-dev libsndfile1-dev fonts-dejavu-core libtweeny-dev
  libasound2-dev libx11-dev
  # the Debian packages (CPack's library scan) and their checks: lintian, the desktop entry, the metainfo
  dpkg-dev file desktop-file-utils lintian appstream
  # a font that is not DejaVu, for the test of a machine without it; an X server for the tests of a
  # high-density desktop and of the second copy's message box (SDL draws it in X core fonts)
  fonts-liberation2 xvfb xfonts-base
  # bench/run's whole-process memory figure
  time
)
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(libegl-mesa0 libgl1-mesa-dri)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "error: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  SUDO=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
