#!/usr/bin/env bash
# Installs what is missing, builds Harrowfen with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors), checks the formatting and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DHARROWFEN_SANITIZE=ON -DHARROWFEN_WERROR=ON >/dev/null
cmake --build build-check --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-check --output-on-failure --parallel "$(nproc)" --timeout 300
