#!/usr/bin/env bash
# The editor demo with a Markdown file as its document, used as a person
# would: Return carries a list on, typing is saved after a pause, and what
# was typed just before the window closes is saved too.
# Usage: editor_document.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"
quillmere=$1
start_desktop
doc=$E2E_WORK/Notizen/Plan.md
mkdir -p "$(dirname "$doc")"
printf '# Plan\n\n- eins' >"$doc"

start_quillmere "$quillmere" --editor-demo "$doc"
wait_for 15 has_demo_window || fail "the editor window did not open"
w=$(demo_window)
xdotool windowactivate --sync "$w"
xdotool key ctrl+End Return
xdotool type --delay 20 "zwei"
saved() { [[ $(cat "$doc") == "$1" ]]; }
wait_for 10 saved $'# Plan\n\n- eins\n- zwei' || fail "the list was not carried on and saved: $(cat "$doc")"

# An empty item ends the list; the window closes before the pause is over.
xdotool key Return Return
xdotool type --delay 20 "Ende"
xdotool key alt+F4
gone() { ! kill -0 "$QUILLMERE_PID" 2>/dev/null; }
wait_for 10 gone || fail "the editor did not end when its window closed"
saved $'# Plan\n\n- eins\n- zwei\nEnde' || fail "what was typed last was not saved: $(cat "$doc")"

# A file that is no UTF-8 is refused with a clear line, not overwritten.
printf 'Gr\xfc\xdfe' >"$E2E_WORK/alt.md"
status=0
"$quillmere" --editor-demo "$E2E_WORK/alt.md" 2>"$E2E_WORK/err" || status=$?
((status == 1)) || fail "an unreadable file ended with $status"
[[ $(cat "$E2E_WORK/err") == *"alt.md lässt sich nicht öffnen"* ]] || fail "an unreadable file says: $(cat "$E2E_WORK/err")"
[[ $(od -An -tx1 "$E2E_WORK/alt.md" | tr -d ' \n') == 4772fcdf65 ]] || fail "the unreadable file was changed"
echo "editor document: 1 passed, 0 failed"
