#!/usr/bin/env bash
# The overlay's sound on a real PulseAudio, recorded from the sink: one
# click per typed key and none for a held key's repeats; no clicks with the
# key sound off; the ambient loop while the overlay is open, silent and the
# stream corked after Escape. Without a sound server, or with one that never
# answers, the overlay opens and typing works.
# Usage: sound.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop
start_sound_server
draft=$XDG_DATA_HOME/Quillmere/Entwurf.txt
settings=$XDG_CONFIG_HOME/quillmere/defaults.json
mkdir -p "$(dirname "$settings")"

# with_settings JSON: (re)starts the program with these settings.
with_settings() {
    if [[ -n ${QUILLMERE_PID:-} ]]; then
        kill "$QUILLMERE_PID" 2>/dev/null || true
        wait "$QUILLMERE_PID" 2>/dev/null || true
    fi
    echo "$1" >"$settings"
    start_quillmere "$quillmere"
    wait_for 15 hot_key_registered || fail "the shortcut was not registered"
}

# analyse FILE: "onsets N peak P loud_ms L" of a recording: onsets are rises
# above 0.01 after at least 60 ms below it; loud_ms counts 10 ms windows
# with an RMS above 0.005.
analyse() {
    python3 -c '
import array, math, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("f")
samples.frombytes(data[: len(data) // 4 * 4])
block = 48  # 1 ms
onsets, quiet_ms, peak, loud = 0, 1000, 0.0, 0
for start in range(0, len(samples) - block, block):
    level = max(abs(x) for x in samples[start:start + block])
    peak = max(peak, level)
    if level > 0.01:
        if quiet_ms >= 60:
            onsets += 1
        quiet_ms = 0
    else:
        quiet_ms += 1
for start in range(0, len(samples) - 480, 480):
    window = samples[start:start + 480]
    if math.sqrt(sum(x * x for x in window) / 480) > 0.005:
        loud += 1
print(onsets, round(peak, 3), loud * 10)
' "$1"
}

# open_and_type TEXT: Alt+M, then TEXT key by key, 300 ms apart.
open_and_type() {
    xdotool key alt+m
    wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
    sleep 1
    xdotool type --delay 300 "$1"
}

close_overlay() {
    xdotool key Escape
    wait_for 5 overlay_closed || fail "Escape did not close the overlay"
}

# Clicks alone: the ambience is off.
with_settings '{"ambienceLevel": "off"}'
record_sound "$E2E_WORK/clicks.raw"
open_and_type "abcdefghij"
sleep 0.5
# A held key repeats, and clicks once.
xdotool keydown x
sleep 1.5
xdotool keyup x
sleep 0.5
stop_recording
close_overlay
read -r onsets peak loud < <(analyse "$E2E_WORK/clicks.raw")
echo "clicks: $onsets onsets, peak $peak"
((onsets == 11)) || fail "10 typed keys and one held key gave $onsets clicks"
wait_for 5 grep -q "abcdefghijx" "$draft" || fail "typing did not reach the draft"

# No clicks with the key sound off.
with_settings '{"ambienceLevel": "off", "keySound": "off"}'
record_sound "$E2E_WORK/off.raw"
open_and_type "abcdef"
sleep 0.5
stop_recording
close_overlay
read -r onsets peak loud < <(analyse "$E2E_WORK/off.raw")
((onsets == 0)) || fail "the key sound off still gave $onsets clicks (peak $peak)"

# The loop while the overlay is open; quiet and corked after Escape.
with_settings '{"keySound": "off"}'
record_sound "$E2E_WORK/loop-open.raw"
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
sleep 3
stop_recording
read -r onsets peak loud < <(analyse "$E2E_WORK/loop-open.raw")
echo "loop: peak $peak, $loud ms above the floor in 3 s"
((loud > 1000)) || fail "the ambient loop was not heard ($loud ms)"
close_overlay
sleep 1.5
record_sound "$E2E_WORK/loop-closed.raw"
sleep 1
stop_recording
read -r onsets peak loud < <(analyse "$E2E_WORK/loop-closed.raw")
((loud == 0)) || fail "the loop went on after Escape ($loud ms, peak $peak)"
corked() { pactl list sink-inputs | grep -q 'Corked: no' && return 1 || return 0; }
wait_for 5 corked || fail "the stream still runs after the session: $(pactl list sink-inputs)"

# No sound server: the overlay opens and typing works.
kill "$SOUND_SERVER_PID"
wait "$SOUND_SERVER_PID" 2>/dev/null || true
rm -f "$XDG_RUNTIME_DIR/pulse/native"
with_settings '{}'
open_and_type " ohne Ton"
close_overlay
wait_for 5 grep -q "ohne Ton" "$draft" || fail "typing without a sound server did not reach the draft"

# A sound server that takes the connection and never answers.
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1]); s.listen(8)
held = []
while True:
    c, _ = s.accept(); held.append(c)
' "$XDG_RUNTIME_DIR/pulse/native" &
E2E_PIDS+=($!)
wait_for 5 test -S "$XDG_RUNTIME_DIR/pulse/native" || fail "no mute socket"
with_settings '{}'
open_and_type " stumm"
close_overlay
wait_for 5 grep -q "stumm" "$draft" || fail "typing with a mute sound server did not reach the draft"
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay a second time with a mute server"
close_overlay

echo "sound: 1 passed, 0 failed"
