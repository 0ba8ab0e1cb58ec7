#!/usr/bin/env bash
# From another application: Alt+M, a sentence, Ctrl+Return, and the
# sentence is in that application's document; the clipboard holds again
# what another program had put there, and the sentence heads the recent
# texts. Then the same with the target changed during the session (the
# text stays on the clipboard, with a notice).
# Usage: delivery.sh path/to/quillmere   (CLIPBOARD_PEER: the clipboard helper)
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop
target_file=$E2E_WORK/ziel.txt
: >"$target_file"

# Another program owns the clipboard with an image and a string.
# It serves until its standard input closes: a pipe this script holds open.
mkfifo "$E2E_WORK/peer.in"
"$CLIPBOARD_PEER" own <"$E2E_WORK/peer.in" >"$E2E_WORK/peer.log" 2>&1 &
E2E_PIDS+=($!)
exec {peer_in}>"$E2E_WORK/peer.in"
wait_for 10 grep -q owning "$E2E_WORK/peer.log" || fail "the clipboard peer does not own the clipboard"
clipboard() { "$CLIPBOARD_PEER" read 2>/dev/null; }
before=$(clipboard)
grep -q '^image 4x3' <<<"$before" && grep -q '^text kept string' <<<"$before" || fail "unexpected clipboard: $before"

start_text_editor "$target_file"

start_quillmere "$quillmere"
wait_for 15 hot_key_registered || fail "the shortcut was not registered"

sentence="Der Fluss ist heute ruhig."
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
xdotool type --delay 15 "$sentence"
xdotool key ctrl+Return
wait_for 5 overlay_closed || fail "the overlay did not close after Ctrl+Return"
# Saved by the editor itself, once the paste has arrived there.
saved() { [[ $(editor_saved_text "$target_file") == "$sentence"* ]]; }
wait_for 10 saved || fail "the sentence is not in the editor's document: '$(cat "$target_file")'"
restored() { [[ $(clipboard) == "$before" ]]; }
wait_for 5 restored || fail "the clipboard was not restored: $(clipboard)"
python3 - "$XDG_CONFIG_HOME/quillmere/defaults.json" "$sentence" <<'PY' || fail "the sentence is not first in the recent texts"
import json, sys
recent = json.load(open(sys.argv[1])).get("recentTexts", [])
sys.exit(0 if recent and recent[0] == sys.argv[2] else 1)
PY

# The target changes while the overlay is open: the text stays on the clipboard.
open_other_window
xdotool windowactivate --sync "$(editor_window)"
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay the second time"
# Another window comes to the front; the keyboard goes back to the overlay.
panel=$(xdotool getwindowfocus)
xdotool windowactivate --sync "$(other_window)"
xdotool windowfocus --sync "$panel"
sleep 0.3
xdotool type --delay 15 "Zweiter Text"
xdotool key ctrl+Return
noticed() { grep -q 'notice: Die App im Hintergrund hat gewechselt' "$E2E_WORK/quillmere.log"; }
wait_for 5 noticed || fail "no notice about the changed application"
sleep 0.3
screenshot delivery-notice
on_clipboard() { [[ $'\n'$(clipboard)$'\n' == *$'\ntext Zweiter Text\n'* ]]; }
wait_for 5 on_clipboard || fail "the text is not on the clipboard: $(clipboard)"
wait_for 5 overlay_closed || fail "the overlay did not close after the notice"

notices() { grep -c "notice: $1" "$E2E_WORK/quillmere.log" || true; }
has_notices() { (($(notices "$1") >= $2)); }
# session TEXT: Alt+M, the text, Ctrl+Return with the keys after it.
session() {
    local text=$1; shift
    xdotool key alt+m
    wait_for 10 overlay_open || fail "Alt+M did not open the overlay for '$text'"
    sleep 0.3
    xdotool type --delay 15 "$text"
    xdotool key ctrl+Return "$@"
}
on_clipboard_now() { [[ $'\n'$(clipboard)$'\n' == *$'\ntext '"$1"$'\n'* ]]; }

# The target window closes during the session and nothing else comes to
# the front: said at once, not found out by a paste that goes nowhere.
xdotool windowminimize --sync "$(editor_window)"
xdotool windowactivate --sync "$(other_window)"
other=$(other_window)
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay over the closing window"
sleep 0.3
xdotool type --delay 15 "Dritter Text"
xdotool windowkill "$other"
sleep 0.3
xdotool key ctrl+Return
wait_for 2 has_notices "Die App im Hintergrund hat gewechselt" 2 || fail "no notice about the closed window"
wait_for 5 on_clipboard_now "Dritter Text" || fail "the third text is not on the clipboard: $(clipboard)"
wait_for 5 overlay_closed || fail "the overlay did not close after the closed window's notice"

# A key still held when the paste is due: nothing is typed, and the user
# hears of it after the overlay has gone.
xdotool windowactivate --sync "$(editor_window)"
session "Vierter Text" keydown shift
wait_for 10 has_notices "Einfügen hat nicht geklappt" 1 || { xdotool keyup shift; fail "no notice about the failed paste"; }
xdotool keyup shift
on_clipboard_now "Vierter Text" || fail "the fourth text is not on the clipboard: $(clipboard)"
xdotool key ctrl+s
sleep 0.3
[[ $(cat "$target_file") != *"Vierter Text"* ]] || fail "the fourth text was typed after all"

# A bare desktop (no window active): the application left behind is no
# target; the text stays on the clipboard.
xdotool windowminimize --sync "$(editor_window)"
no_active_window() { [[ $(xprop -root _NET_ACTIVE_WINDOW) =~ (0x0|not found)$ ]]; }
wait_for 5 no_active_window || fail "a window is still active: $(xprop -root _NET_ACTIVE_WINDOW)"
session "Fuenfter Text"
wait_for 5 has_notices "Kein Fenster im Hintergrund" 1 || fail "no notice about the bare desktop"
wait_for 5 on_clipboard_now "Fuenfter Text" || fail "the fifth text is not on the clipboard: $(clipboard)"
wait_for 5 overlay_closed || fail "the overlay did not close on the bare desktop"
[[ $(cat "$target_file") != *"Fuenfter Text"* ]] || fail "the fifth text went into the left editor"

echo "delivery: 1 passed, 0 failed"
