#!/usr/bin/env bash
# Installs what building, running and testing Tavir needs on Debian 12 (run as root).
# locales brings the German locale definition and UTF-8 character map from which the build
# makes the locale some tests run under (nothing is generated system-wide).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-multimedia-dev libgl1-mesa-dev
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      locales
      fonts-liberation fonts-dejavu-core)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
