#!/usr/bin/env bash
# CPU time the program (and the X server) spend in 10 s of rest: with the
# overlay open and the caret pulsing, and with the overlay closed.
# Usage: bench/overlay/idle.sh build/bin/quillmere [seconds]
source "$(dirname "$0")/../../tests/e2e/desktop.sh"
quillmere=$1
seconds=${2:-10}
start_desktop --size=1440x900x24
xvfb_pid=${E2E_PIDS[0]}

# Clock ticks of user and system time of a process.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# rest NAME: the CPU milliseconds of the program and the server over the rest.
rest() {
    local p0 x0 p1 x1
    p0=$(ticks "$QUILLMERE_PID") x0=$(ticks "$xvfb_pid")
    sleep "$seconds"
    p1=$(ticks "$QUILLMERE_PID") x1=$(ticks "$xvfb_pid")
    printf '%-28s program %5d ms   X server %5d ms\n' "$1, $seconds s:" \
        $(((p1 - p0) * 1000 / hz)) $(((x1 - x0) * 1000 / hz))
}

start_quillmere "$quillmere"
registered() { grep -q '^quillmere.hotkey: hot key: Alt+M$' "$E2E_WORK/quillmere.log"; }
wait_for 15 registered || fail "the shortcut was not registered"
sleep 2
rest "overlay closed"
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
xdotool type --delay 30 "Ein Satz"
# The hints come back and every fade has ended before the rest is measured.
sleep 5
rest "overlay open, caret pulsing"
