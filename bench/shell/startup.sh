#!/usr/bin/env bash
# Start-up of Corvalen against AbiWord, the lightest desktop word processor Debian packages, on a
# one-paragraph RTF under one virtual X display: 7 interleaved runs of each after a warm-up, from the
# start to a main window that holds still for 100 ms, and the peak memory by then (startup_bench).
# Installs AbiWord when it is missing. Arguments: the build folder (default build) and, instead of the
# letter, another document to start on (issue 14's 300-page novel: build/bench/french_rtf FILE).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
document="${2:-}"

if ! command -v abiword >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends abiword
fi

work="$(mktemp -d /tmp/corvalen-startup-XXXXXX)"
trap 'rm -rf "$work"' EXIT
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 Une lettre d\\u233?une seule phrase, pour voir le programme s\\u8217?ouvrir.\\par}\n' \
  >"$work/lettre.rtf"
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache"
mkdir -m 0700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" LANG=fr_FR.UTF-8 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1

if [ -n "$document" ]; then
  cp "$document" "$work/document.rtf"
else
  cp "$work/lettre.rtf" "$work/document.rtf"
fi
tests/e2e/xvfb.sh "$build/bench/startup_bench" "$work/document.rtf" \
  "corvalen=$build/app/corvalen" "abiword=abiword"
