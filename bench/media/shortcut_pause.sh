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

dbus-daemon --session --nofork --print-address=3 3>"$E2E_WORK/bus" >/dev/null 2>&1 &
E2E_PIDS+=($!)
wait_for 10 test -s "$E2E_WORK/bus" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$E2E_WORK/bus")
mpv --no-config --no-terminal --no-video --idle=no --loop --ao=pulse \
    --script=/usr/lib/mpv-mpris/mpris.so av://lavfi:sine >"$E2E_WORK/mpv.log" 2>&1 &
E2E_PIDS+=($!)

status() {
    dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.mpv /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player string:PlaybackStatus 2>/dev/null |
        sed -n 's/.*string "\(.*\)"/\1/p'
}
is() { [[ $(status) == "$1" ]]; }
volume() { pactl get-sink-volume @DEFAULT_SINK@ | sed -n 's/.* \([0-9]*\)% .*/\1/p' | head -1; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

wait_for 15 is Playing || fail "mpv did not play"
pactl set-sink-volume @DEFAULT_SINK@ 70%
start_quillmere "$quillmere"
wait_for 15 hot_key_registered || fail "the shortcut was not registered"
sleep 2

silent=() paused=()
for ((run = 0; run < runs; ++run)); do
    t0=$(now_ms)
    xdotool key alt+m
    quiet=""
    while ! is Paused; do
        [[ -z $quiet && $(volume) -le 1 ]] && quiet=$(now_ms)
        (($(now_ms) - t0 < 5000)) || fail "mpv was not paused within 5 s"
    done
    t1=$(now_ms)
    silent+=($((${quiet:-$t1} - t0)))
    paused+=($((t1 - t0)))
    wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
    xdotool key Escape
    wait_for 10 is Playing || fail "mpv did not play again"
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
