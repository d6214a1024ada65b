#!/usr/bin/env bash
# The program started without a file, in a fresh home: a new blank document shows, focused and ready
# to type; typed text shows on its page and is in the document; the main window's title names the
# document while its window is maximized. Ctrl+N gives a second document, shown and focused, and the
# title follows it.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

title_is() {
    [ "$(xdotool getwindowname "$E2E_WINDOW" 2>/dev/null)" = "$1" ]
}

e2e_start
e2e_wait_state $'^document\t.*/Doc01.rtf\tDoc01.rtf\tsaved\tactive$'
e2e_wait_state $'^focus\tdocument$'
e2e_wait_state $'^title\tTraitement de texte Corvalen - \\[Doc01.rtf\\]$'
e2e_until title_is 'Traitement de texte Corvalen - [Doc01.rtf]'

# The first lines of the page, inside its edges.
top="$(e2e_y 160)"
dark() { "$E2E_SHOT" --dark "$1" 120 "$top" 780 $((top + 60)); }
e2e_shot_settled "$E2E_SHOTS/blank.png" "0 $top 1024 $((top + 60))"
before="$(dark "$E2E_SHOTS/blank.png")"

# A French keyboard has à on a key of its own.
setxkbmap fr
e2e_type 'Cher Paul, voilà ma lettre.'
e2e_wait_state $'^text\tCher Paul, voilà ma lettre\\.$'
e2e_wait_state $'^document\t.*/Doc01.rtf\tDoc01.rtf\tmodified\tactive$'
shown() {
    e2e_shot "$E2E_SHOTS/typed.png"
    [ "$(dark "$E2E_SHOTS/typed.png")" -gt $((before + 200)) ]
}
e2e_until shown

# Ctrl+N: a second document, active, shown and focused: what is typed goes into it.
e2e_keys ctrl+n
e2e_wait_state $'^document\t.*/Doc02.rtf\tDoc02.rtf\tsaved\tactive$'
e2e_wait_state $'^focus\tdocument$'
e2e_until title_is 'Traitement de texte Corvalen - [Doc02.rtf]'
e2e_type 'Deux'
e2e_wait_state $'^text\tDeux$'
e2e_wait_state $'^document\t.*/Doc02.rtf\tDoc02.rtf\tmodified\tactive$'
e2e_shot "$E2E_SHOTS/second.png"
echo "start without a file, type, title and a second document: ok"
