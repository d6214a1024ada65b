#!/usr/bin/env bash
# The built program started to print, on the private print scheduler's queue "CorvalenTest" (the
# fixture's folder is named in $CORVALEN_CUPS_STATE): "-pt file CorvalenTest" prints a generated
# five-page RTF without a dialog and without showing its window, and ends with 0; the job is a
# five-page A4 PDF. "-p -npd file" prints on the default queue without a dialog as well. "-p file"
# shows the dialog "Imprimer": pages "2-3", "Ordre in&verse", OK prints page 3, then page 2; so does
# Ctrl+P in the program opened on the file, on the queue chosen in the dialog. "-pt" on a printer
# that does not exist says so and ends with 1, printing nothing.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"
fail() {
    echo "$*" >&2
    exit 1
}

cups="$(cat "${CORVALEN_CUPS_STATE:?the print scheduler fixture names its folder}")"
export CUPS_SERVER="$cups/cups.sock"
export PATH="$PATH:/usr/sbin"

{
    printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\paperw11906\\paperh16838 '
    # Page n holds n lines, so that a page's ink tells which page it is.
    for n in 1 2 3 4 5; do
        [ "$n" -gt 1 ] && printf '\\page '
        for _ in $(seq "$n"); do
            printf 'Page %s\\par ' "$n"
        done
    done
    printf '}'
} >"$E2E_FILES/cinq.rtf"

completed() {
    lpstat -W completed -o CorvalenTest 2>/dev/null | wc -l
}
queue_idle() {
    [ -z "$(lpstat -W not-completed -o CorvalenTest 2>/dev/null)" ]
}
jobs_done() {
    queue_idle && [ "$(completed)" -ge "$1" ]
}
main_window_visible() {
    [ -n "$(e2e_main_window)" ]
}

# Runs the program to its end. Leaves its exit code in $status, and in $shown whether its main
# window ever showed.
print_run() {
    "$E2E_CORVALEN" "$@" >"$E2E_HOME/print.out" 2>&1 &
    local pid=$! end=$((SECONDS + E2E_TIMEOUT))
    shown=0
    E2E_PIDS+=("$pid")
    while kill -0 "$pid" 2>/dev/null; do
        main_window_visible && shown=1
        if [ "$SECONDS" -ge "$end" ]; then
            e2e_shot "$E2E_SHOTS/print-stuck.png" || true
            echo "e2e: the program did not end: $*" >&2
            return 1
        fi
        sleep 0.05
    done
    status=0
    wait "$pid" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "e2e: the program ended with $status: $*" >&2
        cat "$E2E_HOME/print.out" >&2 || true
    fi
}

# Waits for the queue's next job and checks that it is the five A4 pages.
check_job() {
    E2E_TIMEOUT=60 e2e_until jobs_done "$1"
    local info
    info="$(pdfinfo -f 1 -l 5 "$cups/out/job.pdf")"
    echo "$info" | grep -q '^Pages: *5$'
    test "$(echo "$info" | grep -c 'size: *595[.0-9]* x 84[12]')" -eq 5
}

before="$(completed)"
print_run -pt "$E2E_FILES/cinq.rtf" CorvalenTest
test "$status" -eq 0
# Printing to a named printer keeps the window minimised.
test "$shown" -eq 0
check_job $((before + 1))

rm -f "$cups/out/job.pdf"
before="$(completed)"
print_run -p -npd "$E2E_FILES/cinq.rtf"
test "$status" -eq 0
check_job $((before + 1))

# The dialog: pages 2 to 3 in reverse order, on the default queue "CorvalenTest".
dialog_window() {
    xdotool search --onlyvisible --name '^Imprimer$' 2>/dev/null | head -n 1
}
dialog_shown() {
    [ -n "$(dialog_window)" ]
}
warning_window() {
    xdotool search --onlyvisible --name '^Avertissement$' 2>/dev/null | head -n 1
}
warning_shown() {
    [ -n "$(warning_window)" ]
}
warning_gone() {
    ! warning_shown
}
# After OK the dialog either closes (the job is on its way) or warns of a wrong range.
range_answered() {
    warning_shown || ! dialog_shown
}
# The queue's PDF draws its glyphs as outlines: the ink of each page tells its lines.
ink() {
    pdftoppm -gray -r 50 -f "$1" -l "$1" "$cups/out/job.pdf" | tr -d '\377' | wc -c
}
# The dialog holds the keyboard: keys sent before the program gave it the focus are lost on a busy
# machine (the range then never reaches it and the five pages print).
dialog_focused() {
    local focus
    focus="$(xdotool getwindowfocus 2>/dev/null)" || return 1
    [ "$focus" = "$(dialog_window)" ]
}
# "P&ages :", then Tab into its edit; the range goes in once the edit holds the keyboard, as the
# user sees the caret in it. A key lost on the way leaves "Toutes les pages" chosen: the user
# chooses "P&ages :" again.
pages_edit_focused() {
    local attempt
    for attempt in 1 2 3; do
        xdotool key --window "$1" alt+a
        E2E_TIMEOUT=5 e2e_dialog_focus Imprimer PagesRadio || continue
        xdotool key --window "$1" Tab
        E2E_TIMEOUT=5 e2e_dialog_focus Imprimer PagesEdit && return 0
    done
    echo "e2e: the page list of \"Imprimer\" never held the keyboard; $(e2e_state | grep dialogfocus)" >&2
    return 1
}
# Fills the dialog: "P&ages :" then its edit takes "2-3", "Ordre in&verse", OK.
fill_pages_3_2() {
    local name="$1" dialog
    e2e_until dialog_shown || return 1
    dialog="$(dialog_window)"
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
    E2E_TIMEOUT=10 e2e_until dialog_focused || true
    xdotool key --window "$dialog" alt+v
    # On a busy machine the first key typed after the focus moves can reach the dialog before
    # the move: the range then reads "-3" and the dialog says so. The user closes the warning
    # and types the range again (once more at most); the job is checked as before.
    local attempt
    for attempt in 1 2 3; do
        pages_edit_focused "$dialog" || return 1
        xdotool key --window "$dialog" ctrl+a
        xdotool type --window "$dialog" --delay 30 '2-3'
        e2e_shot "$E2E_SHOTS/$name-dialog.png"
        xdotool key --window "$dialog" Return
        # Under a window manager the dialog holds the focus and xdotool presses the key through
        # the server's test extension; the dialog closes on the press, and xdotool may then send
        # the release to the window alone: the key would stay down and repeat into the next
        # program.
        xdotool keyup Return
        e2e_until range_answered || return 1
        warning_shown || break
        xdotool key --window "$(warning_window)" Return
        xdotool keyup Return
        e2e_until warning_gone || return 1
        [ "$attempt" -lt 3 ] || return 1
    done
}
# Whether the queue's last job is pages 3 and 2 of A4, in that order; says what it is otherwise.
job_is_pages_3_2() {
    local before="$1" info
    E2E_TIMEOUT=60 e2e_until jobs_done $((before + 1)) || return 1
    info="$(pdfinfo "$cups/out/job.pdf")" || return 1
    if ! echo "$info" | grep -q '^Pages: *2$'; then
        echo "e2e: the job of pages 3 and 2 came out as $(echo "$info" | grep '^Pages')" >&2
        return 1
    fi
    test "$(pdfinfo -f 1 -l 2 "$cups/out/job.pdf" | grep -c 'size: *595[.0-9]* x 84[12]')" -eq 2 || return 1
    local first second
    first="$(ink 1)" second="$(ink 2)"
    test "$first" -gt "$second"
}

# "-p file": the dialog, then the job. A job of the wrong pages is printed once more, as a user
# would, in case a key was lost on a loaded machine (the run fails if it happens twice).
print_from_command_line() {
    rm -f "$cups/out/job.pdf"
    before="$(completed)"
    "$E2E_CORVALEN" -p "$E2E_FILES/cinq.rtf" >"$E2E_HOME/print.out" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    fill_pages_3_2 print || return 1
    e2e_until e2e_gone "$pid" || return 1
    status=0
    wait "$pid" || status=$?
    test "$status" -eq 0 || return 1
    job_is_pages_3_2 "$before"
}
print_from_command_line || print_from_command_line

# Ctrl+P in the program opened on the file.
print_from_the_program() {
    rm -f "$cups/out/job.pdf"
    before="$(completed)"
    e2e_start "$E2E_FILES/cinq.rtf" || return 1
    e2e_wait_state "cinq.rtf.*saved.*active" || return 1
    sleep 0.5
    e2e_keys ctrl+p
    local result=0
    fill_pages_3_2 ctrl-p && job_is_pages_3_2 "$before" || result=1
    e2e_quit || return 1
    return $result
}
print_from_the_program || print_from_the_program

# A printer that is not there: the error box, answered with Enter, and exit code 1.
before="$(completed)"
"$E2E_CORVALEN" -pt "$E2E_FILES/cinq.rtf" PasDeTelleImprimante >"$E2E_HOME/print.out" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
e2e_until eval '[ -n "$(xdotool search --onlyvisible --name "^Erreur$" 2>/dev/null | head -n 1)" ]' ||
    fail "no error box; the program said: $(cat "$E2E_HOME/print.out")"
# Enter on the box until the program ends: a box found may be replaced by the one that stays before
# the key reaches it.
answer_error_box() {
    local box
    box="$(xdotool search --onlyvisible --name '^Erreur$' 2>/dev/null | head -n 1)"
    if [ -n "$box" ]; then
        xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
        xdotool key --window "$box" Return >/dev/null 2>&1 || true
    fi
    sleep 0.3
    e2e_gone "$pid"
}
e2e_until answer_error_box
status=0
wait "$pid" || status=$?
test "$status" -eq 1
queue_idle
test "$(completed)" -eq "$before"
echo "print from the command line: ok"
