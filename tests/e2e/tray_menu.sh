#!/usr/bin/env bash
# The tray icon appears, its menu opens with either button and lists its
# items in order, a mood chosen there is checked the next time, and a
# second start hands over its command line and exits.
# Usage: tray_menu.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop --tray
start_quillmere "$quillmere"
log=$E2E_WORK/quillmere.log

wait_for 15 has_tray_icon || fail "no tray icon"

click_tray_icon 1
wait_for 10 status_menu_opened 1 || fail "left click did not open the menu"
sleep 0.3
screenshot tray-menu
expected="Quillmere v0.1.0 (disabled)
---
Fokus-Schreiben	Alt+M
Dokumente
Letzte Texte (disabled)
Stimmung
  Winter [x]
  Regen
  Sonne
---
Einstellungen …	Strg+,
Feedback senden …
---
Quillmere beenden	Strg+Q"
diff <(echo "$expected") <(last_status_menu) || fail "menu items differ"

# Down skips the disabled items: Fokus-Schreiben, Dokumente, Stimmung; then Regen.
for key in Down Down Down Right Down Return; do xdotool key "$key"; sleep 0.15; done
wait_for 5 grep -q '"mood": "rain"' "$XDG_CONFIG_HOME/quillmere/defaults.json" || fail "mood not stored"

click_tray_icon 3
wait_for 10 status_menu_opened 2 || fail "right click did not open the menu"
[[ $'\n'$(last_status_menu)$'\n' == *$'\n  Regen [x]\n'* ]] || fail "Regen is not checked"
[[ $(last_status_menu | grep -c '\[x\]') -eq 1 ]] || fail "more than one mood checked"
xdotool key Escape

timeout 10 "$quillmere" notes.md || fail "second start did not exit cleanly"
wait_for 5 grep -q "command line from a later start: $PWD/notes.md" "$log" || fail "command line not handed over"
kill -0 "$QUILLMERE_PID" || fail "first instance stopped"

echo "tray menu: 1 passed, 0 failed"
