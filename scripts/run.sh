#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMORVALET_BUILD_TESTS=OFF \
    -DMORVALET_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)"
if [ ! -x build/release/ui/morvalet ]; then
    echo "The window is not built yet: only the calculation and its tests exist for now." >&2
    exit 1
fi
exec build/release/ui/morvalet
