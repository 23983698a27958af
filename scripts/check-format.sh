#!/usr/bin/env bash
# Fails when a C++ source under src/, tests/ or bench/ differs from what
# clang-format makes of it (.clang-format at the top of the tree).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
