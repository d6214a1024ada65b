#!/usr/bin/env bash
# An encrypted document, from the keyboard: text typed in a new document is saved through F12 in the
# encrypted type, whose password is typed twice (a first pair that differs is refused with its
# message); the file holds nothing of the text. Started again on that file, the program asks for
# the password: a wrong one is refused and may be typed again; the right one shows the text.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

docs="$HOME/Documents"
dialog() {
    e2e_until eval "xdotool search --onlyvisible --name '^$1\$' >/dev/null 2>&1"
    DIALOG="$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)"
    xdotool windowfocus --sync "$DIALOG" >/dev/null 2>&1 || true
    sleep 0.3
}
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
keys() { xdotool key --clearmodifiers "$@"; }

e2e_start
e2e_wait_state $'^document\t.*/Doc01.rtf\tDoc01.rtf\tsaved\tactive$'
e2e_wait_state $'^focus\tdocument$'
setxkbmap fr
e2e_type 'Le code du coffre est 4512.'
e2e_wait_state $'^text\tLe code du coffre est 4512\\.$'

# F12 and a name with the encrypted type's extension.
e2e_keys F12
dialog 'Enregistrer sous'
keys ctrl+a
e2e_type coffre.cod
keys Return
e2e_until gone 'Enregistrer sous'

# Two different passwords: refused, both boxes emptied, the dialog stays.
dialog 'Mot de passe du document'
e2e_shot "$E2E_SHOTS/saving-password.png"
e2e_type 'cadenas-1'
keys Tab
e2e_type 'cadenas-2'
keys Return
dialog 'Avertissement'
e2e_shot "$E2E_SHOTS/different.png"
keys Return
e2e_until gone 'Avertissement'
dialog 'Mot de passe du document'
e2e_type 'cadenas-1'
keys Tab
e2e_type 'cadenas-1'
keys Return
e2e_until gone 'Mot de passe du document'
e2e_wait_state "^document	$docs/coffre.cod	.*saved.*active"
file="$docs/coffre.cod"
test -s "$file"
if grep -q 'coffre est' "$file"; then
    echo "the encrypted file holds the text in the clear" >&2
    exit 1
fi
e2e_quit

# Opened again: the password is asked for; a wrong one is refused and Oui lets the user try again.
e2e_start "$file"
dialog 'Mot de passe'
e2e_shot "$E2E_SHOTS/opening-password.png"
e2e_type 'mauvais'
keys Return
dialog 'Confirmation'
keys Return
dialog 'Mot de passe'
e2e_type 'cadenas-1'
keys Return
e2e_until gone 'Mot de passe'
e2e_wait_state "^document	$file	.*saved.*active"
e2e_wait_state $'^text\tLe code du coffre est 4512\\.$'
e2e_quit
echo "encrypted document: saved with its password, refused with a wrong one, opened with the right one: ok"
