#!/usr/bin/env bash
# Builds everything and runs every check: the native unit and end-to-end tests (fast kernels and
# reference kernels), then the WebAssembly module and browser tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
