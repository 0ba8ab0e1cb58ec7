#!/usr/bin/env bash
# From Alt+M to the music paused, with real peers: mpv with its MPRIS
# plugin on a private session bus, PulseAudio with a null sink. Prints the
# median and the slowest of RUNS sessions for the output gone silent (the
# fade before the pause) and for mpv reporting Paused.
# Usage: bench/media/shortcut_pause.sh build/bin/quillmere [runs]
source "$(dirname "$0")/../../tests/e2e/desktop.sh"
quillmere=$1
runs=${2:-10}
start_desktop
start_sound_server

start_media_player
now_ms() { echo $(($(date +%s%N) / 1000000)); }

wait_for 15 player_is Playing || fail "mpv did not play"
pactl set-sink-volume @DEFAULT_SINK@ 70%
start_quillmere "$quillmere"
wait_for 15 hot_key_registered || fail "the shortcut was not registered"
sleep 2

silent=() paused=()
for ((run = 0; run < runs; ++run)); do
    t0=$(now_ms)
    xdotool key alt+m
    quiet=""
    while ! player_is Paused; do
        [[ -z $quiet && $(sink_volume) -le 1 ]] && quiet=$(now_ms)
        (($(now_ms) - t0 < 5000)) || fail "mpv was not paused within 5 s"
    done
    t1=$(now_ms)
    silent+=($((${quiet:-$t1} - t0)))
    paused+=($((t1 - t0)))
    wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
    xdotool key Escape
    wait_for 10 player_is Playing || fail "mpv did not play again"
    sleep 1.5
done

summary() {
    python3 -c '
import statistics, sys
values = sorted(int(v) for v in sys.argv[2:])
print(f"{sys.argv[1]:<34} median {statistics.median(values):6.0f} ms   slowest {values[-1]:6d} ms   ({len(values)} runs)")
' "$@"
}
summary "Alt+M to the output silent:" "${silent[@]}"
summary "Alt+M to mpv reporting Paused:" "${paused[@]}"
