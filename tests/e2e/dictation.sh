#!/usr/bin/env bash
# Dictation on a real PulseAudio: speech made by flite plays into a source
# the program takes as its microphone. Alt+M, Ctrl+D, the speech, Ctrl+D,
# Ctrl+Return, and the spoken words are in another application's document.
# Without any input source, Ctrl+D says there is no microphone.
# Usage: dictation.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop
start_sound_server
# The recogniser takes the model of the desktop's language.
export LANG=en_US.UTF-8 LC_ALL=
target_file=$E2E_WORK/ziel.txt
: >"$target_file"

sentence="please send me the report by friday"
flite -voice kal16 -t "$sentence" -o "$E2E_WORK/speech.wav" || fail "flite made no speech"

notice_seen() { grep -q "notice: $1" "$E2E_WORK/quillmere.log"; }

# No input at all: the sink's monitor is no microphone.
start_text_editor "$target_file"
start_quillmere "$quillmere"
wait_for 15 hot_key_registered || fail "the shortcut was not registered"
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
sleep 0.5
xdotool key ctrl+d
wait_for 15 notice_seen "Diktat nicht möglich: Kein Mikrofon gefunden – in den Toneinstellungen ein Eingabegerät wählen." ||
    fail "no microphone notice"
xdotool key Escape
wait_for 5 overlay_closed || fail "Escape did not close the overlay"

# A microphone: another sink's monitor remapped into the default source.
pactl load-module module-null-sink sink_name=voice >/dev/null
pactl load-module module-remap-source master=voice.monitor source_name=microphone >/dev/null
pactl set-default-source microphone

xdotool windowactivate --sync "$(editor_window)"
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay again"
sleep 0.5
xdotool key ctrl+d
wait_for 20 notice_seen "Ich höre zu" || fail "dictation did not start listening"
sleep 0.5
paplay -d voice "$E2E_WORK/speech.wav"
sleep 1.5
xdotool key ctrl+d
sleep 1
xdotool key ctrl+Return
wait_for 10 overlay_closed || fail "the overlay did not close after Ctrl+Return"

# Most of the spoken words arrived.
heard() {
    python3 - "$(editor_saved_text "$target_file")" "$sentence" <<'PY'
import sys
got = set(sys.argv[1].lower().split())
want = sys.argv[2].lower().split()
sys.exit(0 if sum(w in got for w in want) >= 0.6 * len(want) else 1)
PY
}
wait_for 10 heard || fail "the spoken words are not in the document: '$(cat "$target_file")'"
echo "dictated: $(cat "$target_file")"
