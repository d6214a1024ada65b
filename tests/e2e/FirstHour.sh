#!/usr/bin/env bash
# A user's first hour, from the keyboard: the program started without a file shows a blank document
# with the keyboard in it; a letter typed there is saved under the proposed name (Ctrl+S, Entrée),
# again as DOCX and as DOC through the type list of the save dialog (F12); with the keyboard left in
# the bars' font box, Ctrl+O opens the DOCX file through the open dialog into a second window; the
# "Fichier" menu lists the files, and still does after a restart. With the last document closed the
# keyboard is the main window's and Ctrl+N gives a new document. The dialogs are driven from the
# keyboard alone: the test also runs under a window manager.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

# The desktop's documents folder of the private home; it does not exist yet.
docs="$HOME/Documents"
test ! -e "$docs"

# Waits for a dialog by its title and gives it the keyboard.
dialog() {
    e2e_until eval "xdotool search --onlyvisible --name '^$1\$' >/dev/null 2>&1"
    DIALOG="$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)"
    xdotool windowfocus --sync "$DIALOG" >/dev/null 2>&1 || true
    sleep 0.3
}
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# In the save dialog: the name typed over the proposed one, the type moved by `steps` entries down
# (negative: up) from the one proposed, then Entrée. The type list follows the name box in the
# dialog's tab order.
save_as() {
    local name="$1" steps="$2" key=Down
    dialog 'Enregistrer sous'
    xdotool key --clearmodifiers ctrl+a
    e2e_type "$name"
    e2e_shot "$E2E_SHOTS/enregistrer-sous-$name.png"
    if [ "$steps" -ne 0 ]; then
        [ "$steps" -gt 0 ] || { key=Up; steps=$((-steps)); }
        xdotool key --clearmodifiers Tab
        for _ in $(seq "$steps"); do xdotool key --clearmodifiers "$key"; done
    fi
    xdotool key --clearmodifiers Return
    e2e_until gone 'Enregistrer sous'
}

documents() { grep -c '^document' "$E2E_STATE" || true; }
e2e_start
# Started without a file: a blank document, with the keyboard in it.
e2e_wait_state $'^document\t.*/Doc01.rtf\tDoc01.rtf\tsaved\tactive$'
e2e_wait_state $'^focus\tdocument$'
test "$(documents)" -eq 1
setxkbmap fr
e2e_type 'Cher Paul, voilà ma lettre.'
e2e_wait_state $'^text\tCher Paul, voilà ma lettre\\.$'
e2e_wait_state '^document.*modified.*active'
first="$(e2e_state | awk -F '\t' '$1 == "document" && $5 == "active" { print $2 }')"

# Ctrl+S on a new document asks for a name: Entrée takes the one proposed, in a folder that exists.
e2e_keys ctrl+s
dialog 'Enregistrer sous'
xdotool key --clearmodifiers Return
e2e_until gone 'Enregistrer sous'
e2e_wait_state "^document	$first	.*saved.*active"
[ "$(dirname "$first")" = "$docs" ]
head -c 5 "$first" | grep -q '{\\rtf'

# F12, the type "Document MS Word DOCX" (two entries below RTF) and the name "lettre": a DOCX file.
e2e_keys F12
save_as lettre 2
e2e_wait_state "^document	$docs/lettre.docx	.*saved.*active"
unzip -tq "$docs/lettre.docx" >/dev/null
unzip -p "$docs/lettre.docx" word/document.xml | grep -q 'Cher Paul, voilà ma lettre.'
test ! -e "$docs/lettre"

# F12 again, one entry up to "Document MS Word DOC": a compound file.
e2e_keys F12
save_as lettre -1
e2e_wait_state "^document	$docs/lettre.doc	.*saved.*active"
test "$(head -c 8 "$docs/lettre.doc" | od -An -tx1 | tr -d ' \n')" = d0cf11e0a1b11ae1

# A click in the bars' font box leaves the keyboard there; the program's keys still work.
e2e_button FontName box
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_wait_state $'^focus\tbox$'
# The pointer leaves the bars, so that no bar shows its overflow over the document.
xdotool mousemove 500 400

# Ctrl+O, the DOCX file named in the open dialog, which shows the folder saved in last: it opens in
# a second window.
e2e_keys ctrl+o
dialog 'Ouvrir un document'
xdotool key --clearmodifiers ctrl+a
e2e_type lettre.docx
# The dialog with its column: the folder bar over the preview of the file named.
sleep 1
e2e_shot "$E2E_SHOTS/ouvrir-un-document.png"
xdotool key --clearmodifiers Return
e2e_until gone 'Ouvrir un document'
e2e_wait_state "^document	$docs/lettre.docx	.*saved.*active"
test "$(documents)" -eq 2
e2e_wait_state "^pages	$docs/lettre.docx	1	complete"

# The "Fichier" menu lists the files opened and saved, the last one first.
recent() { e2e_state | awk -F '\t' '$1 == "recent" { print $2 }' | tr '\n' '|'; }
listed() { [ "$(recent)" = "$docs/lettre.docx|$docs/lettre.doc|$first|" ]; }
e2e_until listed || { echo "recent documents: $(recent)" >&2; exit 1; }
e2e_quit

# After a restart they are still there.
e2e_start
e2e_until listed || { echo "recent documents after a restart: $(recent)" >&2; exit 1; }

# The blank document closed, the keyboard is the main window's, not a box's: Ctrl+N gives a new
# document, which has the keyboard.
e2e_wait_state $'^document\t.*\tsaved\tactive$'
test "$(documents)" -eq 1
e2e_keys ctrl+F4
e2e_until eval '[ "$(documents)" -eq 0 ]'
e2e_wait_state $'^focus\tmain$'
e2e_keys ctrl+n
e2e_until eval '[ "$(documents)" -eq 1 ]'
e2e_wait_state $'^focus\tdocument$'
e2e_quit
echo "first hour: type, save, save as DOCX and DOC, open from the font box, recent documents, Ctrl+N: ok"
