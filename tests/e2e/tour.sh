#!/usr/bin/env bash
# A first start as a new user meets it: the tour appears by itself;
# "Überspringen" ends it without a login entry. On a fresh start again:
# through every step; on the practice step Alt+M, a sentence and
# Ctrl+Return put the sentence into the practice field (the step says
# "Genau so."); a shortcut recorded there opens the overlay; "Fertig" writes
# the login entry and the settings form follows.
# Usage: tour.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop
export E2E_FIRST_START=1
log=$E2E_WORK/quillmere.log
settings=$XDG_CONFIG_HOME/quillmere/defaults.json
autostart=$XDG_CONFIG_HOME/autostart/app.quillmere.Quillmere.desktop

tour_window() { xdotool search --onlyvisible --name '^Quillmere$' 2>/dev/null | head -1; }
# typed HEADLINE: the step with this headline has typed its words.
typed() { grep -q "^quillmere.tour: tour typed: $1 |" "$log"; }
# click_on NAME: clicks the control the last typed step placed there.
click_on() {
    local place
    place=$(grep '^quillmere.tour: tour typed:' "$log" | tail -1 | grep -o "$1 ([0-9]*,[0-9]*)" | tr -dc '0-9,')
    [[ -n $place ]] || fail "no $1 on the tour's step: $(grep 'tour typed' "$log" | tail -1)"
    xdotool mousemove --window "$(tour_window)" "${place%,*}" "${place#*,}" click 1
}
onboarding_done() { python3 -c 'import json,sys; sys.exit(0 if json.load(open(sys.argv[1])).get("onboardingDone") is True else 1)' "$settings"; }
first_start() {
    [[ -n ${QUILLMERE_PID:-} ]] && { kill "$QUILLMERE_PID"; wait "$QUILLMERE_PID" 2>/dev/null || true; }
    rm -rf "$XDG_CONFIG_HOME/quillmere" "$XDG_CONFIG_HOME/autostart"
    start_quillmere "$quillmere"
    wait_for 15 hot_key_registered || fail "the shortcut was not registered"
    wait_for 20 typed "Willkommen bei Quillmere." || fail "the tour did not appear on a first start"
}

# Skipped at once: onboarding is done, the login item untouched.
first_start
screenshot tour-welcome
click_on skip
wait_for 5 onboarding_done || fail "skipping the tour did not finish onboarding"
sleep 0.5
[[ ! -e $autostart ]] || fail "skipping the tour wrote a login entry"
[[ -n $(tour_window) ]] || fail "the window closed instead of showing the settings"
screenshot tour-skipped

# The whole way; with XTEST the access step is left out.
first_start
click_on main
wait_for 20 typed "Such dir eine Stimmung aus." || fail "\"Los geht's\" did not lead to the moods"
click_on main
wait_for 20 typed "Probier es aus." || fail "\"Weiter\" did not lead to the practice step"
screenshot tour-practice

xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay on the practice step"
sleep 0.3
xdotool type --delay 15 "Mein erster Satz"
xdotool key ctrl+Return
wait_for 5 overlay_closed || fail "Ctrl+Return did not close the overlay"
wait_for 20 typed "Genau so." || fail "the sentence did not reach the practice field: $(grep -i 'tour\|deliver\|paste\|clipboard' "$log" | tail -5)"
screenshot tour-practice-done

# A new shortcut, recorded on the practice step.
click_on shortcutButton
sleep 0.5
xdotool key ctrl+alt+j
recorded() { python3 -c 'import json,sys; sys.exit(0 if "shortcut" in json.load(open(sys.argv[1])) else 1)' "$settings"; }
wait_for 5 recorded || fail "no shortcut was stored: $(cat "$settings")"
sleep 0.5
xdotool key ctrl+alt+j
wait_for 10 overlay_open || fail "the recorded Strg+Alt+J did not open the overlay"
screenshot tour-new-shortcut
xdotool key Escape
wait_for 5 overlay_closed || fail "Escape did not close the overlay"
sleep 1

click_on main
wait_for 20 typed "Leise Geräusche helfen beim Ankommen." || fail "\"Weiter\" did not lead to the sounds"
screenshot tour-sound
click_on main
wait_for 20 typed "Das war's." || fail "\"Weiter\" did not lead to the last step"
screenshot tour-done
click_on main
wait_for 5 onboarding_done || fail "\"Fertig\" did not finish onboarding"
wait_for 5 test -e "$autostart" || fail "\"Fertig\" with the switch on wrote no login entry"
grep -q -- '--autostart' "$autostart" || fail "the login entry does not start at login: $(cat "$autostart")"
sleep 0.5
screenshot tour-settings

echo "tour: 1 passed, 0 failed"
