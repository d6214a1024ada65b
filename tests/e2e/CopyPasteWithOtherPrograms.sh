#!/usr/bin/env bash
# The built program on a virtual display shares the clipboard with other programs: after Ctrl+A and
# Ctrl+C, xclip reads the text, the RTF and the HTML; text another program copies pastes with
# Ctrl+V, and Ctrl+S saves it into the file.
# Arguments: the program, the screenshot tool, a folder for the screenshots, the clipboard tool.
set -euo pipefail
source "$(dirname "$0")/session.sh"
e2e_setup "$1" "$2"
clip="$4"
trap e2e_teardown EXIT

printf '{\\rtf1\\ansi Bonjour le monde\\par}' >"$E2E_FILES/copie.rtf"
e2e_start "$E2E_FILES/copie.rtf"
e2e_wait_state "copie.rtf.*saved.*active"
sleep 0.5

e2e_keys ctrl+a ctrl+c
offered() { xclip -selection clipboard -o -t "$1" 2>/dev/null; }
copied() { offered 'text/plain;charset=utf-8' | grep -qx 'Bonjour le monde'; }
e2e_until copied
offered text/rtf | grep -q '^{\\rtf1.*Bonjour le monde' ||
    offered text/rtf | tr -d '\r\n' | grep -q 'Bonjour le monde'
offered application/rtf | tr -d '\r\n' | grep -q 'Bonjour le monde'
offered text/html | grep -q 'Bonjour le monde'

"$clip" "text/plain;charset=utf-8=Ajout venu d'ailleurs" &
E2E_PIDS+=($!)
sleep 1
e2e_keys ctrl+End ctrl+v
e2e_wait_state "copie.rtf.*modified"
e2e_keys ctrl+s
saved() { grep -q "Ajout venu d'ailleurs" "$E2E_FILES/copie.rtf"; }
e2e_until saved
e2e_quit
echo "copy to and paste from other programs: ok"
