#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop program
# need - only those missing, through sudo when not root. mingw-w64 and wine64
# build the Windows programs and run their tests.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-dev
  googletest libgtest-dev libgmock-dev
  qt6-base-dev libqt6svg6-dev libgl-dev qt6-translations-l10n
  fonts-dejavu-core
  mingw-w64 wine64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
