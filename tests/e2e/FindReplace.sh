#!/usr/bin/env bash
# The built program on a virtual display: Ctrl+H opens "Rechercher/Remplacer" on its replace page.
# "chat", Tab, "chien" and Alt+p replace the three "chat" of the document and a box says so; Entrée
# closes the box, Échap the window, and Ctrl+S writes "chien" three times. Ctrl+Z takes the three
# replacements back at once, and F3 then selects the next occurrence without opening the window.
# A batch kept in the settings, running the saved search "chat" → "chien", is chosen in the menu
# Édition, Rechercher/Remplacer par lots: the three are replaced again in one go. "Plus" and "Format"
# show the find side's format bar, whose first button opens the font dialog of the format to find.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi un chat\\par deux chat\\par le chat noir\\par}' >"$E2E_FILES/chats.rtf"
mkdir -p "$XDG_CONFIG_HOME/Corvalen"
# The find commands open the window, not the control board's find page.
printf '[Edit]\nFlags=%d\n' $((0x2095BF & ~0x200000)) >>"$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
# The saved search "chats" (options shown) as its five paragraphs, and the batch "lot" that runs it.
printf '[General]\nSavedSearches={\\rtf1\\ansi 40001chats\\par chat\\par\\par chien\\par\\par}\nBFR=lot|chats\n' \
    >>"$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
e2e_start "$E2E_FILES/chats.rtf"
e2e_wait_state "chats.rtf.*saved.*active"

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
# A window takes keys once it holds the input focus; on a busy machine it shows a moment before.
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }
count_in_file() { grep -o "$1" "$E2E_FILES/chats.rtf" | wc -l; }
three_chien() { [ "$(count_in_file chien)" = 3 ] && [ "$(count_in_file chat)" = 0 ]; }

e2e_keys ctrl+h
e2e_until focused "Rechercher/Remplacer"
# Each box is typed in once it holds the keyboard: on a busy machine the window has the focus a moment
# before its box, and Tab's move reaches the next box after keys typed at once behind it.
e2e_dialog_focus Rechercher/Remplacer FindCmbBx
xdotool type --delay 30 "chat"
xdotool key --clearmodifiers Tab
e2e_dialog_focus Rechercher/Remplacer ReplaceCmbBx
xdotool type --delay 30 "chien"
e2e_shot "$E2E_SHOTS/window.png"
xdotool key --clearmodifiers alt+p
e2e_until focused Information
e2e_shot "$E2E_SHOTS/replaced.png"
xdotool key --clearmodifiers Return
e2e_until no_window Information
e2e_until focused "Rechercher/Remplacer"
xdotool key --clearmodifiers Escape
e2e_until no_window "Rechercher/Remplacer"
e2e_wait_state "chats.rtf.*modified"

e2e_keys ctrl+s
e2e_wait_state "chats.rtf.*saved"
e2e_until three_chien

# One undo step brings the three back; F3 searches again at once for "chat" and selects the next one,
# the window staying closed.
e2e_keys ctrl+z
e2e_wait_state "chats.rtf.*modified"
e2e_wait_state "^text.*un chat"
e2e_keys F3
e2e_wait_state "^caret.*selection"
no_window "Rechercher/Remplacer"

e2e_keys ctrl+s
e2e_wait_state "chats.rtf.*saved"

e2e_menu Édition
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until e2e_menu_shown
xdotool key --clearmodifiers l
sleep 0.3
xdotool key --clearmodifiers Return
e2e_until focused Information
e2e_shot "$E2E_SHOTS/batch.png"
xdotool key --clearmodifiers Return
e2e_until no_window Information
e2e_wait_state "chats.rtf.*modified"
e2e_keys ctrl+s
e2e_wait_state "chats.rtf.*saved"
e2e_until three_chien

# "Plus" shows the options; a side's "Format" box ticked shows its format bar, whose first button
# opens the font dialog on the format to find, which Échap leaves unchanged.
e2e_keys ctrl+h
e2e_until focused "Rechercher/Remplacer"
finder=$(xdotool search --onlyvisible --name "^Rechercher/Remplacer\$" | head -1)
xdotool mousemove --window "$finder" 400 132 click 1
sleep 0.5
# "Format" of the find side ticked: its bar shows under the find box.
xdotool mousemove --window "$finder" 24 90 click 1
sleep 0.5
e2e_shot "$E2E_SHOTS/options.png"
xdotool mousemove --window "$finder" 248 91 click 1
e2e_until window Police
e2e_shot "$E2E_SHOTS/find-font.png"
xdotool key --clearmodifiers Escape
e2e_until no_window Police
e2e_until focused "Rechercher/Remplacer"
xdotool key --clearmodifiers Escape
e2e_until no_window "Rechercher/Remplacer"
e2e_quit
echo "find and replace: ok"
