#!/usr/bin/env bash
# Sets up, builds in Release and starts tovik in the folder with Exempel.tab.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build --target tovik
cd examples
exec ../build/src/tovik/tovik
