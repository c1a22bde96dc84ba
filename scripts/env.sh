# Sourced by the scripts: the environment Debian's emscripten needs.
acorn_dir=$(dpkg -L node-acorn 2>/dev/null | grep -E '/(node_modules|nodejs)/acorn$' | head -n 1 || true)
if [ -n "$acorn_dir" ]; then
    export NODE_PATH="$(dirname "$acorn_dir")${NODE_PATH:+:$NODE_PATH}"
fi
export EM_CACHE="${EM_CACHE:-$HOME/.cache/tarnel-emscripten}"
# Debian's emscripten has a frozen cache: a private cache root must point at the system's
# prebuilt libraries (the root itself stays writable for the lock file).
system_cache=/usr/share/emscripten/cache
if [ -d "$system_cache" ] && [ ! -e "$EM_CACHE/sysroot_install.stamp" ]; then
    mkdir -p "$EM_CACHE"
    for entry in "$system_cache"/*; do
        name=$(basename "$entry")
        [ "$name" = cache.lock ] || ln -sfn "$entry" "$EM_CACHE/$name"
    done
fi
