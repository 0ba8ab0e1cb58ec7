#!/usr/bin/env bash
# Music playing in another program around a session, with real peers: mpv
# with its MPRIS plugin on a private session bus, PulseAudio with a null
# sink. Alt+M fades the output, pauses mpv and puts the volume back; Escape
# plays it again. Killed in the middle of the fade, the program's next start
# puts the volume back and forgets the note.
# Usage: media_pause.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop
start_sound_server
settings=$XDG_CONFIG_HOME/quillmere/defaults.json

start_media_player
volume_is() { [[ $(sink_volume) == "$1" ]]; }

wait_for 15 player_is Playing || fail "mpv did not play on the private bus"
pactl set-sink-volume @DEFAULT_SINK@ 70%

start_quillmere "$quillmere"
wait_for 15 hot_key_registered || fail "the shortcut was not registered"

xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
wait_for 5 player_is Paused || fail "mpv was not paused: $(player_status)"
wait_for 5 volume_is 70 || fail "the volume did not come back after the pause: $(sink_volume)%"
grep -q '"volumeToRestore"' "$settings" 2>/dev/null && fail "the volume note stayed after the pause"

xdotool key Escape
wait_for 5 overlay_closed || fail "Escape did not close the overlay"
wait_for 5 player_is Playing || fail "mpv did not play again: $(player_status)"
wait_for 5 volume_is 70 || fail "the volume did not come back after the play: $(sink_volume)%"

# Killed mid-fade: the volume stays down, the note stays.
sleep 1
xdotool key alt+m
down() { (($(sink_volume) < 60)); }
wait_for 5 down || fail "the volume did not go down before the pause"
kill -9 "$QUILLMERE_PID"
wait "$QUILLMERE_PID" 2>/dev/null || true
left=$(sink_volume)
((left < 60)) || fail "the volume came back without the program ($left%)"
grep -q '"volumeToRestore"' "$settings" || fail "no volume note after the kill: $(cat "$settings")"

start_quillmere "$quillmere"
wait_for 15 hot_key_registered || fail "the shortcut was not registered after the kill"
wait_for 5 volume_is 70 || fail "the next start did not put the volume back: $(sink_volume)%"
grep -q '"volumeToRestore"' "$settings" && fail "the volume note stayed after the repair: $(cat "$settings")"
echo "killed at $left%, put back to $(sink_volume)%"

echo "media_pause: 1 passed, 0 failed"
