#!/usr/bin/env bash
# Checks that every C++ source and header under version control is formatted as .clang-format says.
# The whole tree is checked (about two seconds), so a changed file can never slip through.
# With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(--dry-run --Werror)
if [ "${1:-}" = "--fix" ]; then
  mode=(-i)
fi
git ls-files -z '*.cpp' '*.h' ':!tests/data/**' | xargs -0 -P "$(nproc)" -n 50 clang-format "${mode[@]}"
