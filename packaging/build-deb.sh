#!/usr/bin/env bash
# Builds the program's Debian package, build/package/morvalet_<version>_<arch>.deb, from this tree.
# Install it, with the Qt packages it depends on, by:
#   sudo apt install ./build/package/morvalet_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DMORVALET_BUILD_TESTS=OFF \
    -DMORVALET_BUILD_BENCH=OFF
cmake --build build/package -j "$(nproc)"
# Only this build's package is left for the install line above to pick.
rm -f build/package/morvalet_*.deb
(cd build/package && cpack -G DEB)
ls build/package/morvalet_*.deb
