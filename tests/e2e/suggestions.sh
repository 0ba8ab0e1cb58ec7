#!/usr/bin/env bash
# Emoji from the bar, over another application: Alt+M and "Ich :herz" show
# the bar under the word; Escape closes the bar and leaves the overlay
# open; back at the word, ":" puts the red heart in and Ctrl+Return
# delivers "Ich ❤️" into the text editor. The heart then heads the recent
# emoji in the settings.
# Usage: suggestions.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop
target_file=$E2E_WORK/ziel.txt
: >"$target_file"

start_text_editor "$target_file"

start_quillmere "$quillmere"
wait_for 15 hot_key_registered || fail "the shortcut was not registered"

# The program logs each bar it shows with its entries.
hearts_shown() { grep -c '^quillmere.suggestions: bar: ❤️ ' "$E2E_WORK/quillmere.log" || true; }
bar_shown() { (($(hearts_shown) >= $1)); }

xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
xdotool type --delay 15 "Ich :herz"
wait_for 5 bar_shown 1 || fail "no bar with the red heart first"
sleep 0.3
screenshot suggestions-bar

xdotool key Escape
sleep 0.6
overlay_open || fail "Escape on the bar closed the overlay"
shown=$(hearts_shown)

# Away from the word and back: the bar returns, and ":" takes its heart.
xdotool key Home
sleep 0.3
xdotool key End
wait_for 5 bar_shown $((shown + 1)) || fail "the bar did not come back at the word"
xdotool type ":"
sleep 0.3
screenshot suggestions-applied
xdotool key ctrl+Return
wait_for 5 overlay_closed || fail "the overlay did not close after Ctrl+Return"

saved() { [[ $(editor_saved_text "$target_file") == "Ich ❤️" ]]; }
wait_for 10 saved || fail "\"Ich ❤️\" is not in the editor's document: '$(cat "$target_file")'"
python3 - "$XDG_CONFIG_HOME/quillmere/defaults.json" <<'PY' || fail "the red heart does not head the recent emoji"
import json, sys
recent = json.load(open(sys.argv[1])).get("recentEmoji", [])
sys.exit(0 if recent and recent[0] == "\u2764\ufe0f" else 1)
PY

echo "suggestions: 1 passed, 0 failed"
