#!/usr/bin/env bash
# Installs what building and checking tarnel needs on a fresh Debian machine.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libfftw3-dev libpng-dev libcairo2-dev fonts-dejavu-core python3
          libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
          emscripten node-acorn nodejs npm chromium valgrind clang libclang-rt-14-dev)
missing=()
# A node that brings its own npm conflicts with Debian's npm package.
if command -v npm >/dev/null; then
    packages=("${packages[@]/#npm/}")
fi
for p in "${packages[@]}"; do
    [ -n "$p" ] || continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [ -f package-lock.json ]; then
    # Again whenever the lock file has changed since the last install.
    if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
        npm ci --no-audit --no-fund
    fi
fi
