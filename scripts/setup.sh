#!/usr/bin/env bash
# Installs what the build needs (when it can), then configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev and file: the package's dependencies (dpkg-shlibdeps); man-db: the manual page
# test; lintian: the package test's check; clang, its sanitizer and fuzzer run-times and
# llvm's symbolizer: the fuzz targets and scripts/sanitize.sh; tmux: the benchmark of a
# child's output in a real terminal.
packages=(g++ cmake make pkg-config libncurses-dev libvterm-dev zip unzip libarchive-tools python3
          libgtest-dev libgmock-dev locales libcups2-dev zlib1g-dev cups-daemon cups-client
          dpkg-dev file man-db lintian clang libclang-rt-14-dev llvm tmux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "velmore needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build build -j "$(nproc)"
