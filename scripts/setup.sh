#!/usr/bin/env bash
# Installs the Debian packages Corvalen needs to build, test and run.
# Only Debian's own packages; what is already installed is skipped.
set -euo pipefail

packages=(
  # compiler tools
  g++ cmake ninja-build ccache mold pkg-config git
  # libraries
  qt6-base-dev libicu-dev libfreetype-dev libfontconfig-dev libharfbuzz-dev
  zlib1g-dev libjpeg62-turbo-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev valgrind xvfb xauth xdotool
  # the fonts that layout and drawing tests see
  fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
