#!/usr/bin/env bash
# Installs what is missing, builds the program (Release, in build-release/ unless
# CORVALEN_RUN_BUILD_DIR says otherwise) and starts it on the files given.
# CORVALEN_JOBS sets the number of parallel compile jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${QT_QPA_PLATFORM:-}" ] || [ "${QT_QPA_PLATFORM}" = xcb ]; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "run.sh: no display: Corvalen shows its windows on an X display (set DISPLAY, or run it" \
         "under xvfb-run)" >&2
    exit 1
  fi
fi

./scripts/setup.sh

build="${CORVALEN_RUN_BUILD_DIR:-build-release}"
jobs="${CORVALEN_JOBS:-$(nproc)}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVALEN_BUILD_TESTS=OFF -DCORVALEN_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" -j "$jobs" --target corvalen
exec "$build/app/corvalen" "$@"
