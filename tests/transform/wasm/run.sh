#!/bin/sh
# Builds the WebAssembly SIMD transform check with emscripten and runs it under node.
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$root/scripts/env.sh"
out=${1:-$(mktemp -d)}
mkdir -p "$out"
em++ -std=c++20 -O2 -msimd128 -ffp-contract=off -Wall -Wextra -I"$root" \
    "$root/tests/transform/wasm/dct_wasm_check.cc" \
    "$root/transform/dct_reference.cc" "$root/transform/dct_kernels.cc" \
    "$root/transform/dct_wasm.cc" "$root/picture/reference_switch.cc" \
    -o "$out/dct_wasm_check.js"
# This emscripten fetches the .wasm when fetch exists; under node it must read the file.
node --no-experimental-fetch "$out/dct_wasm_check.js"
