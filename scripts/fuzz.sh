#!/usr/bin/env bash
# Builds fuzz targets with clang and libFuzzer and runs them for a bounded time.
#   scripts/fuzz.sh                    the test command's stage: a share of the targets within a fixed budget
#   scripts/fuzz.sh SECONDS TARGET...  the targets named, each for SECONDS (a long campaign by hand)
#   scripts/fuzz.sh --all [SECONDS]    every target, one after the other, each for SECONDS or its own time
#
# Without targets the stage takes CORVALEN_FUZZ_BUDGET seconds of wall time (default 240, one minute a
# processor below four), running
# CORVALEN_JOBS targets side by side (default: the number of processors). The targets follow each other
# in a fixed cycle, each for its own time (SECONDS n of its corvalen_fuzz_target line in
# fuzz/CMakeLists.txt, else 20 s), and each commit takes up the cycle where the one before it left off,
# so that every target gets its turn within a few commits. Only the targets that run are built, and
# without optimisation.
# Every case a fuzzer ever found is replayed by the ordinary tests of every build (the fuzz.* tests),
# whichever targets run here.
#
# Every target starts from the cases kept in tests/data/fuzz/<target>/ (and its seeds in
# fuzz/seeds/<target>/ when present). A crash or hang is copied into tests/data/fuzz/<target>/ so that
# the replay test of every build keeps it once the fault is mended; the script then fails.
set -euo pipefail
cd "$(dirname "$0")/.."

all=0
if [ "${1:-}" = "--all" ]; then
  all=1
  shift
fi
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

jobs="${CORVALEN_JOBS:-$(nproc)}"
# Four minutes, or one minute a processor on a smaller machine (the rotation then takes a few more
# commits to come round).
default_budget=$((jobs < 4 ? 60 * jobs : 240))
budget="${CORVALEN_FUZZ_BUDGET:-$default_budget}"
mapfile -t every < <(sed -n 's/^corvalen_fuzz_target(\([a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt)

# lanes[i]: the targets lane i runs one after the other.
lanes=()
targets=("$@")
stage=0
if [ ${#targets[@]} -gt 0 ] || [ $all -eq 1 ]; then
  [ ${#targets[@]} -gt 0 ] || targets=("${every[@]}")
  lanes=("${targets[*]}")
else
  # The cycle of every target's time, and where this commit starts in it: the commits before it have
  # each taken `jobs * budget` seconds of it.
  cycle=0
  for t in "${every[@]}"; do cycle=$((cycle + $(time_of "$t"))); done
  commits="$(git rev-list --count HEAD 2>/dev/null || date +%j)"
  position=$(((commits * jobs * budget) % cycle))
  first=0
  while [ "$position" -ge "$(time_of "${every[$first]}")" ]; do
    position=$((position - $(time_of "${every[$first]}")))
    first=$((first + 1))
  done
  # Each target goes to the lane that is free first, while it fits in the budget there.
  declare -a used
  for ((l = 0; l < jobs; ++l)); do lanes[l]=""; used[l]=0; done
  for ((k = 0; k < ${#every[@]}; ++k)); do
    t="${every[$(((first + k) % ${#every[@]}))]}"
    free=0
    for ((l = 1; l < jobs; ++l)); do [ "${used[l]}" -lt "${used[free]}" ] && free=$l; done
    if [ $((used[free] + $(time_of "$t"))) -gt "$budget" ]; then
      break
    fi
    lanes[free]="${lanes[free]} $t"
    used[free]=$((used[free] + $(time_of "$t")))
    targets+=("$t")
  done
  if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz: a budget of $budget s holds no target" >&2
    exit 1
  fi
  stage=1
  echo "fuzz: $budget s on $jobs lanes: ${targets[*]}"
fi

# The stage's short fuzzing compiles without optimisation (in less than half the time); targets named
# or --all, the long campaigns, compile at -O1 in a folder of their own.
quick=OFF
default_build=build-fuzz
if [ "$stage" -eq 1 ]; then
  quick=ON
  default_build=build-fuzz-quick
fi
build="${CORVALEN_FUZZ_BUILD_DIR:-$default_build}"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVALEN_FUZZ=ON -DCORVALEN_FUZZ_QUICK=$quick -DCORVALEN_BUILD_TESTS=OFF -DCORVALEN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export FONTCONFIG_FILE="$PWD/$build/fuzz/fonts.conf"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Runs one target for its time; 1 when it found a fault (kept for the replay tests).
fuzz_one() {
  local t="$1" kept="tests/data/fuzz/$1" work artifacts t_seconds status=0
  work="$(mktemp -d)"
  artifacts="$(mktemp -d)"
  mkdir -p "$kept"
  cp -r "$kept/." "$work/" 2>/dev/null || true
  [ -d "fuzz/seeds/$t" ] && cp -r "fuzz/seeds/$t/." "$work/"
  t_seconds="$(time_of "$t")"
  # Unoptimised code with its checks runs a large picture or table 30 to 50 times slower than the
  # program does: 10 s there is a fraction of a second in the program, not a hang.
  input_timeout=10
  [ "$quick" = ON ] && input_timeout=30
  echo "fuzz: $t for ${t_seconds} s"
  # One allocation above 512 MiB is a fault: no budget of the readers allows that much.
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$t_seconds" -timeout="$input_timeout" -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -artifact_prefix="$artifacts/" -print_final_stats=0 "$work" >"$artifacts/log" 2>&1; then
    status=1
    {
      echo "fuzz: $t failed:"
      tail -40 "$artifacts/log"
      for f in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/leak-*; do
        [ -e "$f" ] || continue
        cp "$f" "$kept/"
        echo "fuzz: kept $kept/$(basename "$f")"
      done
    } >&2
  fi
  rm -rf "$work" "$artifacts"
  return $status
}

# Each lane runs its targets one after the other; the lanes run side by side.
pids=()
for lane in "${lanes[@]}"; do
  (
    status=0
    for t in $lane; do fuzz_one "$t" || status=1; done
    exit $status
  ) &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
