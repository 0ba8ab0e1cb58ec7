#!/usr/bin/env bash
# Typing, then the program is killed (kill -9) at a random moment, twenty
# times: the draft is always a whole prefix of what was typed, and what is
# lost is only the last moments of typing (the most is printed). Then a
# plain kill (SIGTERM) right after typing keeps every character.
# Usage: kill_loop.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop
draft=$XDG_DATA_HOME/Quillmere/Entwurf.txt
# ASCII only: xdotool remaps a spare key for other characters, which can drop one.
sentence="Der Wind geht leise durch die Baeume am Fluss, und niemand hat es eilig heute"
rounds=${KILL_ROUNDS:-20}

open_surface() {
    rm -f "$draft"
    start_quillmere "$quillmere"
    wait_for 15 hot_key_registered || fail "the shortcut was not registered"
    xdotool key alt+m
    wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
    sleep 0.3
}
draft_text() { cat "$draft" 2>/dev/null || true; }

most_lost=0 most_lost_ms=0
for ((round = 1; round <= rounds; round++)); do
    open_surface
    # Key by key, so the script knows how much was typed when the kill comes.
    stop_at=$((5 + RANDOM % (${#sentence} - 5)))
    started=$(date +%s%N)
    for ((i = 0; i < stop_at; i++)); do
        xdotool type --delay 0 -- "${sentence:i:1}"
    done
    ms_per_key=$((($(date +%s%N) - started) / 1000000 / stop_at))
    kill -9 "$QUILLMERE_PID"
    wait "$QUILLMERE_PID" 2>/dev/null || true
    kept=$(draft_text)
    [[ ${sentence:0:stop_at} == "$kept"* ]] || fail "round $round: the draft is no prefix of the typing: '$kept'"
    lost=$((stop_at - ${#kept}))
    ((lost > most_lost)) && most_lost=$lost
    ((lost * ms_per_key > most_lost_ms)) && most_lost_ms=$((lost * ms_per_key))
done
echo "kill -9 at a random moment, $rounds rounds: at most $most_lost characters lost" \
     "(about $most_lost_ms ms of typing)"

open_surface
xdotool type --delay 10 -- "$sentence"
sleep 0.1
kill "$QUILLMERE_PID"
wait "$QUILLMERE_PID" 2>/dev/null || true
[[ $(draft_text) == "$sentence" ]] || fail "a plain kill right after typing lost text: '$(draft_text)'"

echo "kill loop: 1 passed, 0 failed"
