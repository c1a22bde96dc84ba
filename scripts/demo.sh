#!/usr/bin/env bash
# The demonstration: installs what is missing, builds the WebAssembly site and serves it on
# 127.0.0.1 (the URL is printed; stop with Ctrl-C). PORT picks the port (default 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
emcmake cmake -S . -B build-wasm -DCMAKE_BUILD_TYPE=Release
cmake --build build-wasm -j "$(nproc)"
exec node hosts/web/serve.mjs build-wasm/web --port "${PORT:-8080}"
