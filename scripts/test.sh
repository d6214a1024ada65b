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
# The unit tests first: any failure fails the run at once.
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE '^e2e'
# Then the end-to-end tests. They spend most of their time waiting for a window or a timer (a third of
# a processor each), so on a small machine twice as many run side by side as there are processors.
# Each runs on a display of its own that answers before the program starts (tests/e2e/xvfb.sh).
# Only a test under a window manager may run once more, alone, when it failed: the manager can
# still be placing a window when a loaded machine lets the script go on. Any other failure fails
# the run.
e2e_jobs=$((jobs < 4 ? 2 * jobs : jobs))
if ! ctest --test-dir "$build" --output-on-failure -j "$e2e_jobs" -L '^e2e'; then
    failed="$(cut -d: -f2 "$build/Testing/Temporary/LastTestsFailed.log")"
    managed="$(ctest --test-dir "$build" -N -L '^e2e-wm$' | sed -n 's/^ *Test *#[0-9]*: //p')"
    unmanaged="$(comm -23 <(sort <<<"$failed") <(sort <<<"$managed"))"
    if [ -n "$unmanaged" ]; then
        echo "End-to-end tests that failed on the bare display:" $unmanaged
        exit 1
    fi
    echo "End-to-end tests under a window manager that failed, once more one at a time:" $failed
    ctest --test-dir "$build" --rerun-failed --output-on-failure -j 1
fi

# The readers of outside bytes are fuzzed for a fixed time (clang and libFuzzer; the set-up installs
# them), in turns from one commit to the next; CORVALEN_FUZZ_BUDGET sets the time, CORVALEN_FUZZ_SECONDS
# one time for each target in place of its own.
./scripts/fuzz.sh ${CORVALEN_FUZZ_SECONDS:+"$CORVALEN_FUZZ_SECONDS"}
