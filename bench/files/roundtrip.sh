#!/usr/bin/env bash
# roundtrip.sh: do the files we write open elsewhere as we wrote them?
#
#   bench/files/roundtrip.sh RENDER [CORPUS] [WORKDIR]
#
# RENDER is the render tool of a build (build/bench/render), CORPUS the folder of
# real documents (tests/corpus by default), WORKDIR where the copies go (a fresh
# temporary folder by default, kept for a look at the failures). Every DOC, DOCX,
# OpenDocument, RTF and Write file of the corpus is opened, saved as RTF, DOC and
# DOCX, and each copy opened again: its text must be the text of the original
# (every story, one paragraph a line, as `render --text` writes it), and saving the
# reopened copy again in its own format must give the bytes of the first copy.
# Prints one line per file and format (CORVALEN_ROUNDTRIP_QUIET=1 leaves them out),
# then the table: per format, the share of files whose text stayed and whose second
# save was identical. Files the program refuses are counted apart and left out.
# Runs six files at a time on cores 2-7 (CORVALEN_ROUNDTRIP_JOBS changes the count).
set -u

render=${1:?usage: roundtrip.sh RENDER [CORPUS] [WORKDIR]}
render=$(readlink -f "$render")
corpus=${2:-$(dirname "$0")/../../tests/corpus}
corpus=$(readlink -f "$corpus")
work=${3:-$(mktemp -d /tmp/roundtrip.XXXXXX)}
mkdir -p "$work"
work=$(readlink -f "$work")
jobs=${CORVALEN_ROUNDTRIP_JOBS:-6}
export QT_QPA_PLATFORM=offscreen

# One file: prints "FORMAT TEXT BYTES PATH" per target format, TEXT and BYTES
# being ok, differs or fails; or "refused - - PATH" when the original does not open.
one_file() {
    local render=$1 corpus=$2 work=$3 relative=$4
    local name=${relative//\//_}
    local dir="$work/$name"
    mkdir -p "$dir"
    timeout 120 "$render" --pages 1 --text "$corpus/$relative" >"$dir/original.txt" 2>"$dir/original.log"
    local status=$?
    if [ $status -ne 0 ] && [ $status -ne 3 ]; then
        echo "refused - - $relative"
        return
    fi
    local format text bytes
    for format in rtf doc docx; do
        text=fails
        bytes=fails
        timeout 120 "$render" --pages 1 --save "$dir/first.$format" "$corpus/$relative" >/dev/null 2>"$dir/first.$format.log"
        status=$?
        if [ -s "$dir/first.$format" ] && { [ $status -eq 0 ] || [ $status -eq 3 ]; }; then
            timeout 120 "$render" --pages 1 --text --save "$dir/second.$format" "$dir/first.$format" \
                >"$dir/first.$format.txt" 2>"$dir/second.$format.log"
            status=$?
            if [ $status -eq 0 ] || [ $status -eq 3 ]; then
                if cmp -s "$dir/original.txt" "$dir/first.$format.txt"; then text=ok; else text=differs; fi
                if [ -s "$dir/second.$format" ]; then
                    if cmp -s "$dir/first.$format" "$dir/second.$format"; then bytes=ok; else bytes=differs; fi
                fi
            fi
        fi
        echo "$format $text $bytes $relative"
    done
}
export -f one_file

results="$work/results.txt"
(cd "$corpus" && find . -type f \( -iname '*.doc' -o -iname '*.docx' -o -iname '*.odt' -o -iname '*.rtf' \
    -o -iname '*.wri' \) | sed 's|^\./||' | sort) |
    taskset -c 2-7 xargs -d '\n' -P "$jobs" -I{} bash -c 'one_file "$@"' _ "$render" "$corpus" "$work" {} |
    sort -k4 -k1 >"$results"

[ "${CORVALEN_ROUNDTRIP_QUIET:-0}" = 1 ] || cat "$results"
echo
echo "copies and logs: $work"
awk '
    $1 == "refused" { refused++; next }
    { n[$1]++; if ($2 == "ok") t[$1]++; if ($3 == "ok") b[$1]++ }
    END {
        printf "files refused on opening: %d\n\n", refused
        printf "%-6s %6s %12s %16s\n", "format", "files", "text equal", "second save same"
        split("rtf doc docx", order, " ")
        for (i = 1; i <= 3; i++) {
            f = order[i]
            if (n[f] == 0) continue
            printf "%-6s %6d %11.1f%% %15.1f%%\n", f, n[f], 100 * t[f] / n[f], 100 * b[f] / n[f]
        }
    }' "$results"
