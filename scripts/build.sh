#!/usr/bin/env bash
# Installs what is missing and builds Harrowfen (release with debug info) into
# build/: the program and its bundle only, so that the window comes up soon on
# a new machine. The tests and benchmarks are built by scripts/test.sh (into
# build-check/) and as bench/README.md says (into build-bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DHARROWFEN_BUILD_TESTS=OFF -DHARROWFEN_BUILD_BENCH=OFF >/dev/null
cmake --build build --parallel "$(nproc)"
