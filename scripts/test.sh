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
# A test driven through a display can miss its moment on a machine loaded by the other tests beside
# it: end-to-end tests that failed run once more, one at a time, and must pass then. Any other failure
# fails the run at once.
if ! ctest --test-dir "$build" --output-on-failure -j "$jobs"; then
    failed="$build/Testing/Temporary/LastTestsFailed.log"
    if [ ! -s "$failed" ] || grep -qv ':e2e\.' "$failed"; then
        exit 8
    fi
    echo "End-to-end tests that failed, once more one at a time:"
    cat "$failed"
    ctest --test-dir "$build" --rerun-failed --output-on-failure -j 1
fi

# The readers of outside bytes are fuzzed for a fixed time (clang and libFuzzer; the set-up installs
# them), in turns from one commit to the next; CORVALEN_FUZZ_BUDGET sets the time, CORVALEN_FUZZ_SECONDS
# one time for each target in place of its own.
./scripts/fuzz.sh ${CORVALEN_FUZZ_SECONDS:+"$CORVALEN_FUZZ_SECONDS"}
