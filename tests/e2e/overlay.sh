#!/usr/bin/env bash
# On two screens with an ordinary window open: "Fokus-Schreiben" covers both
# screens above that window, puts the editor on the screen under the
# pointer, gives the keyboard back on Escape, and the text survives Escape
# and a restart of the program as the draft.
# Usage: overlay.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop --tray --two-screens
draft=$XDG_DATA_HOME/Quillmere/Entwurf.txt

open_other_window
xdotool windowactivate --sync "$(other_window)"

panels_shown() { (($(overlay_panels | wc -l) == 2)); }
focus_at() { [[ $(geometry_of "$(xdotool getwindowfocus)") == *"Position: $1 "* ]]; }
draft_is() { [[ -f $draft && $(cat "$draft") == "$1" ]]; }

start_quillmere "$quillmere"
wait_for 15 has_tray_icon || fail "no tray icon"

# The pointer rests on the right-hand screen when the overlay opens.
choose_write 1600 400
wait_for 10 panels_shown || fail "the overlay does not cover both screens"

# Both panels stand above the ordinary window's frame: xwininfo lists the
# root's children from the top of the stack down.
toplevel() {
    local window root parent
    window=$(printf '0x%x' "$1")
    root=$(xwininfo -root | awk '/Window id:/{print $4}')
    while parent=$(xwininfo -id "$window" -tree | awk '/Parent window id:/{print $4}') && [[ $parent != "$root" ]]; do
        window=$parent
    done
    echo "$window"
}
stack_position() { xwininfo -root -children | grep -n "^ *$1 " | cut -d: -f1; }
other_position=$(stack_position "$(toplevel "$(other_window)")")
[[ -n $other_position ]] || fail "the ordinary window is not in the stack"
for panel in $(overlay_panels); do
    (($(stack_position "$(printf '0x%x' "$panel")") < other_position)) || fail "a panel is below the ordinary window"
done

# Only the right-hand panel has the keyboard.
wait_for 5 focus_at 1280,0 || fail "the editor is not on the screen under the pointer"

sleep 0.5
screenshot overlay-open
xdotool type --delay 20 "Hallo Welt"
sleep 0.3
screenshot overlay-typing
xdotool key Escape
wait_for 5 overlay_closed || fail "Escape did not close the overlay"
wait_for 5 draft_is "Hallo Welt" || fail "the draft was not kept: $(cat "$draft" 2>/dev/null)"
[[ $(xdotool getwindowfocus getwindowname) == xmessage ]] || fail "the keyboard did not go back to the ordinary window"

# A new start finds the draft in the editor.
kill "$QUILLMERE_PID"
wait "$QUILLMERE_PID" 2>/dev/null || true
start_quillmere "$quillmere"
wait_for 15 has_tray_icon || fail "no tray icon after the restart"
choose_write 300 300
wait_for 10 panels_shown || fail "the overlay did not open after the restart"
wait_for 5 focus_at 0,0 || fail "the editor is not on the left screen"
xdotool type --delay 20 " und mehr"
xdotool key Escape
wait_for 5 draft_is "Hallo Welt und mehr" || fail "the draft did not survive the restart: $(cat "$draft" 2>/dev/null)"

echo "overlay: 1 passed, 0 failed"
