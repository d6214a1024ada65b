#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# CORVALEN_BUILD_DIR sets the build folder (default: build), CORVALEN_JOBS the
# number of parallel compile jobs and tests (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

# Sources keep the one format .clang-format describes (./scripts/format-check.sh --fix applies it).
./scripts/format-check.sh

build="${CORVALEN_BUILD_DIR:-build}"
jobs="${CORVALEN_JOBS:-$(nproc)}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALEN_WERROR=ON
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# Every reader of outside bytes is fuzzed briefly (clang and libFuzzer; the set-up installs them), each
# for its own time unless CORVALEN_FUZZ_SECONDS sets one for all.
./scripts/fuzz.sh ${CORVALEN_FUZZ_SECONDS:+"$CORVALEN_FUZZ_SECONDS"}
