# Sourced by the scripts: the environment Debian's emscripten needs.
acorn_dir=$(dpkg -L node-acorn 2>/dev/null | grep -E '/node_modules/acorn$' | head -n 1 || true)
if [ -n "$acorn_dir" ]; then
    export NODE_PATH="$(dirname "$acorn_dir")${NODE_PATH:+:$NODE_PATH}"
fi
export EM_CACHE="${EM_CACHE:-$HOME/.cache/tarnel-emscripten}"
