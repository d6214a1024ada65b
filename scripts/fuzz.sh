#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a short, bounded time.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Without SECONDS each target runs for its own time (SECONDS n of its corvalen_fuzz_target line in
# fuzz/CMakeLists.txt, else 20 s); with it, every target runs that long.
# Every target starts from the cases kept in tests/data/fuzz/<target>/ (and its seeds in
# fuzz/seeds/<target>/ when present). A crash or hang is copied into tests/data/fuzz/<target>/ so that
# the replay test of every build keeps it once the fault is mended; the script then fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=""
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi

# The time of a target: the one given, else its own, else 20 s.
time_of() {
  if [ -n "$seconds" ]; then
    echo "$seconds"
    return
  fi
  local own
  own="$(sed -n "s/^corvalen_fuzz_target($1 .*SECONDS \([0-9]*\).*/\1/p" fuzz/CMakeLists.txt)"
  echo "${own:-20}"
}

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi

build="${CORVALEN_FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${CORVALEN_JOBS:-$(nproc)}"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVALEN_FUZZ=ON -DCORVALEN_BUILD_TESTS=OFF -DCORVALEN_BUILD_BENCH=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^corvalen_fuzz_target(\([a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt)
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export FONTCONFIG_FILE="$PWD/$build/fuzz/fonts.conf"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=0
for t in "${targets[@]}"; do
  kept="tests/data/fuzz/$t"
  work="$(mktemp -d)"
  artifacts="$(mktemp -d)"
  mkdir -p "$kept"
  cp -r "$kept/." "$work/" 2>/dev/null || true
  [ -d "fuzz/seeds/$t" ] && cp -r "fuzz/seeds/$t/." "$work/"
  t_seconds="$(time_of "$t")"
  echo "fuzz: $t for ${t_seconds} s"
  # One allocation above 512 MiB is a fault: no budget of the readers allows that much.
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$t_seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -artifact_prefix="$artifacts/" -print_final_stats=0 "$work" >"$artifacts/log" 2>&1; then
    failed=1
    echo "fuzz: $t failed:" >&2
    tail -40 "$artifacts/log" >&2
    for f in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/leak-*; do
      [ -e "$f" ] || continue
      cp "$f" "$kept/"
      echo "fuzz: kept $kept/$(basename "$f")" >&2
    done
  fi
  rm -rf "$work" "$artifacts"
done
exit $failed
