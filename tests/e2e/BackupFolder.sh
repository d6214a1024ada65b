#!/usr/bin/env bash
# The backup folder chosen through "&Parcourir..." on a virtual display: Options › Chargement/
# Enregistrement › "S&auvegardes..." opens "Sauvegardes"; "&Parcourir..." opens the folder dialog
# titled "Choisissez un dossier pour vos sauvegardes :", where the path of an empty folder is typed;
# the dialog's "&Dossier hôte :" shows it and "Annuler" reads "Fermer"; after OK and quitting, the
# settings file keeps it. The folder dialog's and the dialog's screenshots are kept for a look.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

settings="$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
chosen="$E2E_FILES/Mes sauvegardes"
mkdir -p "$chosen"
window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
to_window() { xdotool search --onlyvisible --name "^$1\$" windowactivate --sync 2>/dev/null || true; }
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 20 "$1"; }

e2e_start
e2e_wait_state 'active'
# Outils › Options globales ("n" is also "Effets so&nores...": the second press reaches it).
e2e_keys alt+u
e2e_until e2e_menu_shown
e2e_keys n n Return
e2e_until window Options
sleep 1
# The category list holds the focus: the fourth page is "Chargement/Enregistrement".
dialog_keys Down Down Down
sleep 0.5
dialog_keys alt+a
e2e_until window Sauvegardes
sleep 1
dialog_keys alt+p
e2e_until window 'Choisissez un dossier pour vos sauvegardes :'
sleep 1
e2e_shot "$E2E_SHOTS/dossier.png"
dialog_keys ctrl+a
dialog_type "$chosen"
dialog_keys Return
e2e_until no_window 'Choisissez un dossier pour vos sauvegardes :'
sleep 1
e2e_shot "$E2E_SHOTS/sauvegardes.png"
# The change is made: the dialog closes with "Fermer" (Échap) and keeps it.
to_window Sauvegardes
dialog_keys Escape
e2e_until no_window Sauvegardes
to_window Options
dialog_keys Return
e2e_until no_window Options
e2e_quit

grep -q "^BackupFolder=.*Mes sauvegardes" "$settings" || {
    echo "backup folder: the settings file does not keep the folder chosen" >&2
    grep -i backup "$settings" >&2 || true
    exit 1
}
echo "backup folder: ok"
