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
# The libraries compile as the tests need them (-O1, line tables): half the time of an ordinary build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALEN_WERROR=ON -DCORVALEN_LIGHT_BUILD=ON
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The readers of outside bytes are fuzzed for a fixed time (clang and libFuzzer; the set-up installs
# them), in turns from one commit to the next; CORVALEN_FUZZ_BUDGET sets the time, CORVALEN_FUZZ_SECONDS
# one time for each target in place of its own.
./scripts/fuzz.sh ${CORVALEN_FUZZ_SECONDS:+"$CORVALEN_FUZZ_SECONDS"}
