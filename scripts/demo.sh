#!/usr/bin/env bash
# The demonstration: builds the native core and runs its benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
for b in build/bin/bench_*; do "$b"; done
