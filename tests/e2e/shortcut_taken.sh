#!/usr/bin/env bash
# Another X client holds Alt+M when the program starts: it says so in an
# alert, runs on, and its tray menu still opens the overlay.
# Usage: shortcut_taken.sh path/to/quillmere   (XPEER: the bare X client)
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop --tray

mkfifo "$E2E_WORK/peer.in"
"$XPEER" grab m 8 <"$E2E_WORK/peer.in" >"$E2E_WORK/peer.log" 2>&1 &
E2E_PIDS+=($!)
exec {peer_in}>"$E2E_WORK/peer.in"
wait_for 10 grep -q held "$E2E_WORK/peer.log" || fail "the other client could not grab Alt+M"

start_quillmere "$quillmere"
alerted() { grep -q '^quillmere.alert: alert: Alt+M ist bereits belegt$' "$E2E_WORK/quillmere.log"; }
wait_for 15 alerted || fail "no alert about the taken shortcut"
alert_window() { local w; for w in $(xdotool search --name '^Quillmere$' 2>/dev/null); do is_viewable "$w" && { echo "$w"; return; }; done; return 0; }
has_alert() { [[ -n $(alert_window) ]]; }
wait_for 10 has_alert || fail "the alert is not on screen"
screenshot shortcut-taken
xdotool windowactivate --sync "$(alert_window)"
xdotool key Return
alert_gone() { ! has_alert; }
wait_for 5 alert_gone || fail "the alert did not close"

kill -0 "$QUILLMERE_PID" || fail "the program did not run on"
wait_for 15 has_tray_icon || fail "no tray icon"
choose_write 600 400
wait_for 10 overlay_open || { screenshot shortcut-menu; fail "the tray menu did not open the overlay"; }

echo "shortcut taken: 1 passed, 0 failed"
