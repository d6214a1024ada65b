#!/usr/bin/env bash
# The built program run from the command line without a display:
# - "--help" (and "-h") prints the usage in French, every switch in it, and ends with 0 without
#   opening a window or needing a display;
# - "-pt FILE 'Fichier PDF'" prints FILE on the PDF printer: it writes FILE's name with ".pdf" beside
#   it, a valid PDF of the document's pages, and ends with 0.
# Arguments: the program.
set -euo pipefail
corvalen="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/home" "$home/config" "$home/data" "$home/cache" "$home/files"
mkdir -m 0700 "$home/runtime" "$home/tmp"
export HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
export XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp" LANG=fr_FR.UTF-8

fail() {
    echo "$*" >&2
    exit 1
}

# The usage: no display and no platform at all.
for argument in --help -h; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$corvalen" "$argument" >"$home/usage" 2>"$home/errors" ||
        status=$?
    [ "$status" -eq 0 ] || fail "$argument ended with $status: $(cat "$home/errors")"
    grep -q '^Utilisation : corvalen' "$home/usage" || fail "$argument printed no usage: $(cat "$home/usage")"
    for names in '-p, -Print' '-pt, -PrintTo' '-npd, -NoPrintDialog' '-n, -DontCreateNewDoc' \
        '-r, -Restored' '-m, -Maximized' '-dls, -DontLoadSettings' '-dss, -DontSaveSettings' \
        '-fs, -FullScreen' '-sfn, -SettingsFileName' '-sd, -ShutDown'; do
        grep -qF -- "$names" "$home/usage" || fail "the usage does not name $names"
    done
    [ ! -s "$home/errors" ] || fail "$argument wrote errors: $(cat "$home/errors")"
done

# Printing to the PDF printer: a two-page letter.
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}Cher Paul, voil\\u224 ? ma lettre.\\page Fin.\\par}' \
    >"$home/files/Lettre d'essai.rtf"
status=0
QT_QPA_PLATFORM=offscreen timeout 120 "$corvalen" -pt "$home/files/Lettre d'essai.rtf" "Fichier PDF" \
    >"$home/print.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "-pt on the PDF printer ended with $status: $(cat "$home/print.out")"
pdf="$home/files/Lettre d'essai.pdf"
[ -s "$pdf" ] || fail "no PDF beside the document: $(ls "$home/files")"
[ "$(head -c 5 "$pdf")" = "%PDF-" ] || fail "the file is no PDF"
if command -v pdfinfo >/dev/null; then
    pages="$(pdfinfo "$pdf" | awk '$1 == "Pages:" { print $2 }')"
    [ "$pages" = 2 ] || fail "the PDF holds ${pages:-no} pages, not 2"
fi
if command -v pdftotext >/dev/null; then
    pdftotext "$pdf" - | grep -q 'Cher Paul' || fail "the PDF does not hold the letter's text"
fi
echo "usage and printing to a PDF file from the command line: ok"
