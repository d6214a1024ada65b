#!/usr/bin/env bash
# peer_pairs.sh: our road from a file to PDF against LibreOffice's, on the same files.
#
#   bench/files/peer_pairs.sh [BUILD] [WORKDIR]
#
# BUILD is a build folder (build by default) holding bench/render and bench/french_rtf;
# time an optimised one (RelWithDebInfo or Release, without CORVALEN_LIGHT_BUILD).
# WORKDIR gets the files, the peer's settings and the PDF files (a fresh temporary
# folder by default, kept for a look).
#
# The peer is Debian's libreoffice-writer-nogui, installed by hand and never a
# dependency of the build or the tests: without `soffice` on the PATH the script says
# so and exits with 0. It writes the 300-page French novel as RTF, has the peer save it
# once as DOC, DOCX and ODT, then for every road (RTF, DOC, ODT, DOCX to PDF) runs
# `render --pdf` and `soffice --headless --convert-to pdf` in turn, one of each after
# the other, after one warm-up run of each that is not counted. The peer keeps one
# settings folder, made by a first run that is not counted either: a fresh one
# reruns its first-start checks and would look slower than it is. Pairing keeps the
# ratio meaningful when the machine's load drifts during the runs: the ratio is taken
# pair by pair, and its median printed. Every run is pinned to cores 2-7.
#
# Prints one line per run, then the table: road, our median wall seconds, the peer's,
# the peer's time over ours (how many times faster we are), the peak memory of each
# (the largest single process, from /usr/bin/time) and ours as a share of its, and
# the pages of each PDF file. CORVALEN_PEER_RUNS sets the counted pairs (3 by default).
set -u

build=${1:-build}
render=$(readlink -f "$build/bench/render")
french=$(readlink -f "$build/bench/french_rtf")
work=${2:-$(mktemp -d /tmp/peer_pairs.XXXXXX)}
runs=${CORVALEN_PEER_RUNS:-3}
cores=2-7

if ! command -v soffice >/dev/null 2>&1; then
    echo "peer_pairs: soffice is not installed here; nothing to compare (install libreoffice-writer-nogui by hand to run the pairs)"
    exit 0
fi
if [ ! -x /usr/bin/time ]; then
    echo "peer_pairs: /usr/bin/time (GNU time) is needed for the peak memory" >&2
    exit 2
fi
for tool in "$render" "$french"; do
    if [ ! -x "$tool" ]; then
        echo "peer_pairs: $tool is missing: build the benchmarks first" >&2
        exit 2
    fi
done
if [ -f "$build/CMakeCache.txt" ]; then
    type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
    light=$(sed -n 's/^CORVALEN_LIGHT_BUILD:[A-Z]*=//p' "$build/CMakeCache.txt")
    case "$type" in
    Release | RelWithDebInfo) ;;
    *) echo "peer_pairs: warning: $build is a '$type' build; time an optimised one" >&2 ;;
    esac
    case "$light" in
    ON | on | TRUE | true | 1) echo "peer_pairs: warning: $build is a light build; time a full one" >&2 ;;
    esac
fi

mkdir -p "$work/ours" "$work/peer"
work=$(readlink -f "$work")
profile="file://$work/profile"
export QT_QPA_PLATFORM=offscreen

peer() {
    taskset -c "$cores" soffice -env:UserInstallation="$profile" --headless "$@" >>"$work/peer.log" 2>&1
}

"$french" "$work/novel.rtf" || exit 1
# The first run makes the peer's settings folder; it is not counted.
peer --convert-to pdf --outdir "$work/peer" "$work/novel.rtf"
for format in doc docx odt; do
    peer --convert-to "$format" --outdir "$work" "$work/novel.rtf"
    if [ ! -s "$work/novel.$format" ]; then
        echo "peer_pairs: the peer did not write novel.$format (see $work/peer.log)" >&2
        exit 1
    fi
done

# One timed run: prints "WALL PEAK_KIB EXIT".
timed() {
    local out=$1
    shift
    /usr/bin/time -o "$out" -f '%e %M %x' taskset -c "$cores" "$@" >/dev/null 2>&1
    cat "$out"
}

results="$work/runs.txt"
: >"$results"
for road in rtf doc odt docx; do
    file="$work/novel.$road"
    # Warm-up of each, not counted.
    timed "$work/time.txt" "$render" "$file" --pdf "$work/ours/novel-$road.pdf" >/dev/null
    timed "$work/time.txt" soffice -env:UserInstallation="$profile" --headless --convert-to pdf \
        --outdir "$work/peer/$road" "$file" >/dev/null
    for run in $(seq "$runs"); do
        read -r ours_wall ours_peak ours_exit < <(timed "$work/time.txt" "$render" "$file" \
            --pdf "$work/ours/novel-$road.pdf")
        read -r peer_wall peer_peak peer_exit < <(timed "$work/time.txt" soffice \
            -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/peer/$road" "$file")
        echo "$road $run ours ${ours_wall}s ${ours_peak}KiB exit $ours_exit; peer ${peer_wall}s ${peer_peak}KiB exit $peer_exit"
        echo "$road $ours_wall $ours_peak $ours_exit $peer_wall $peer_peak $peer_exit" >>"$results"
    done
done

pages() {
    if command -v pdfinfo >/dev/null 2>&1 && [ -s "$1" ]; then
        pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'
    else
        echo "-"
    fi
}

echo
echo "files and PDF files: $work"
echo "$runs pairs a road after one warm-up each, pinned to cores $cores; medians"
printf '%-5s %9s %9s %7s %13s %13s %7s %11s\n' road "ours s" "peer s" ratio "our peak MB" "its peak MB" share "pages o/p"
for road in rtf doc odt docx; do
    line=$(awk -v road="$road" '
        function median(a, n,    i, j, t) {
            for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        $1 == road {
            n++; ow[n] = $2; om[n] = $3; pw[n] = $5; pm[n] = $6; r[n] = ($2 > 0 ? $5 / $2 : 0)
            if ($4 != 0 || $7 != 0) failed = 1
        }
        END {
            if (n == 0) { print "no runs"; exit }
            o = median(ow, n); p = median(pw, n); q = median(r, n); a = median(om, n) / 1024; b = median(pm, n) / 1024
            printf "%9.2f %9.2f %6.1fx %13.1f %13.1f %7.2f%s", o, p, q, a, b, (b > 0 ? a / b : 0), (failed ? " (a run failed)" : "")
        }' "$results")
    printf '%-5s %s %11s\n' "$road" "$line" "$(pages "$work/ours/novel-$road.pdf")/$(pages "$work/peer/$road/novel.pdf")"
done
