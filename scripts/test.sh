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

# The WebAssembly site, its module against the native build, the element in chromium.
emcmake cmake -S . -B build-wasm -DCMAKE_BUILD_TYPE=Release
cmake --build build-wasm -j "$jobs"
# The kernel tables of the WebAssembly build (SIMD128 and the SSE2 slots it maps) against
# their references; this emscripten fetches the .wasm when fetch exists, so it is turned off.
node --no-experimental-fetch build-wasm/bin/check_kernels.cjs
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund
node --test tests/web/

# Sanitizers, memcheck, stress and bounded fuzzing.
bash scripts/hardening.sh
