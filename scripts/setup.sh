#!/usr/bin/env bash
# Installs the Debian packages that building, testing (the real-window test needs an X
# server, a window manager and xdotool) and running Talvenor need (the report window's
# toolbar takes its pictures from the oxygen icon theme where the desktop's has none),
# only those that are missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl1-mesa-dev libxcb1-dev libsqlite3-dev
          libglpk-dev libxlsxwriter-dev libgtest-dev libgmock-dev libbenchmark-dev
          qt6-translations-l10n fonts-noto-cjk fonts-dejavu-core locales poppler-utils python3-openpyxl
          python3-fonttools xvfb openbox xdotool x11-utils oxygen-icon-theme)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
