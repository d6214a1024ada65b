#!/usr/bin/env bash
# Builds everything once from scratch and lists the slowest translation units, so that the next slow
# header is found by a command.
#   scripts/build-times.sh [-n COUNT] [-j JOBS] [--gcc] [-- CMAKE_ARGS...]
#   scripts/build-times.sh --report BUILD_DIR [-n COUNT]   (no build: the list for a build already made)
# Lists the COUNT (default 20) slowest translation units with their compile time and the number of
# lines they preprocess to (a unity batch is named with the sources it holds). With clang++ present
# (and without --gcc) the build uses clang with -ftime-trace and also lists the headers that cost the
# most over the whole build; with gcc the times come from ninja's log.
# The build folder is build-times/ (or CORVALEN_TIMES_DIR); the compiler cache is not used.
set -euo pipefail
cd "$(dirname "$0")/.."

count=20
jobs="${CORVALEN_JOBS:-$(nproc)}"
use_clang=1
report=""
cmake_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -n) count="$2"; shift 2 ;;
    -n*) count="${1#-n}"; shift ;;
    -j) jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --gcc) use_clang=0; shift ;;
    --report) report="$2"; shift 2 ;;
    --) shift; cmake_args=("$@"); break ;;
    *) echo "build-times: unknown argument $1" >&2; exit 2 ;;
  esac
done
command -v python3 >/dev/null || { echo "build-times: python3 is needed to read the timings" >&2; exit 1; }
command -v clang++ >/dev/null || use_clang=0

build="${CORVALEN_TIMES_DIR:-build-times}"
if [ -n "$report" ]; then
  build="$report"
  use_clang=0
  [ -f "$build/.ninja_log" ] || { echo "build-times: $build holds no ninja build" >&2; exit 1; }
else
rm -rf "$build"
compiler=()
if [ "$use_clang" = 1 ]; then
  # -Werror stays off: the set of warnings differs between the compilers.
  compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-ftime-trace)
fi
mkdir -p "$build"
CCACHE_DISABLE=1 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler[@]}" \
  "${cmake_args[@]}" >"$build/configure.log" 2>&1 || { tail -30 "$build/configure.log" >&2; exit 1; }
start=$(date +%s)
CCACHE_DISABLE=1 cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || { tail -30 "$build/build.log" >&2; exit 1; }
echo "build-times: built in $(( $(date +%s) - start )) s wall with $jobs jobs"
fi

python3 - "$build" "$count" "$use_clang" <<'EOF'
import json, os, re, shlex, subprocess, sys
from collections import defaultdict

build, count, use_clang = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1"

# ninja's log: start and end in milliseconds, then the output; the last entry of an output counts.
times = {}
with open(os.path.join(build, ".ninja_log")) as log:
    for line in log:
        if line.startswith("#"):
            continue
        start, end, _, output, _ = line.rstrip("\n").split("\t")
        times[output] = (int(end) - int(start)) / 1000.0

commands = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    output = entry.get("output")
    if output is None:
        m = re.search(r"-o (\S+)", entry["command"])
        output = m.group(1) if m else None
    if output:
        commands[os.path.normpath(output)] = entry

units = sorted(((t, o) for o, t in times.items() if os.path.normpath(o) in commands), reverse=True)[:count]

def preprocessed_lines(entry):
    args = shlex.split(entry["command"])
    # Drop the output and dependency options; preprocess only.
    kept, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a.startswith("-ftime-trace"):
            continue
        kept.append(a)
    out = subprocess.run(kept + ["-E", "-P"], cwd=entry["directory"], capture_output=True, text=True)
    return out.stdout.count("\n") if out.returncode == 0 else -1

def describe(entry):
    source = entry["file"]
    name = os.path.relpath(source, os.getcwd())
    if "/Unity/" in source or os.path.basename(source).startswith("unity_"):
        held = re.findall(r'#include "([^"]+)"', open(source).read())
        held = [os.path.relpath(h, os.getcwd()) for h in held]
        return f"{name} ({len(held)} sources: {', '.join(os.path.basename(h) for h in held)})"
    return name

print(f"\nThe {len(units)} slowest translation units (seconds, preprocessed lines):")
for t, output in units:
    entry = commands[os.path.normpath(output)]
    print(f"{t:7.1f} s {preprocessed_lines(entry):9d}  {describe(entry)}")

if use_clang:
    # Every header's own parse time, summed over all translation units.
    cost, seen = defaultdict(float), defaultdict(int)
    for root, _, files in os.walk(build):
        for f in files:
            if not f.endswith(".json") or f == "compile_commands.json":
                continue
            try:
                trace = json.load(open(os.path.join(root, f)))
            except (ValueError, OSError):
                continue
            for ev in trace.get("traceEvents", []):
                if ev.get("name") == "Source" and "dur" in ev:
                    header = ev.get("args", {}).get("detail", "")
                    cost[header] += ev["dur"] / 1e6
                    seen[header] += 1
    print(f"\nThe {count} headers that cost the most over the build (seconds including what they include, times parsed):")
    for header, t in sorted(cost.items(), key=lambda kv: -kv[1])[:count]:
        print(f"{t:8.1f} s {seen[header]:5d}  {header}")
EOF
