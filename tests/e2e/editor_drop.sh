#!/usr/bin/env bash
# Files dragged from another program onto the editor demo: a picture and a
# text file from another folder become an image line for the picture,
# copied into the images folder beside the document, and a link to the
# text file where it lies, saved in the document. Then a picture's pixels
# alone, dragged, become a picture file beside the document.
# Usage: editor_drop.sh path/to/quillmere   (DRAG_SOURCE: the drag helper)
source "$(dirname "$0")/desktop.sh"
quillmere=$1
start_desktop
doc=$E2E_WORK/Reise/Bericht.md
mkdir -p "$(dirname "$doc")" "$E2E_WORK/Ablage"
printf '# Reise\n\nErster Tag.\n\n' >"$doc"
photo="$E2E_WORK/Ablage/Foto (Strand).png"
convert -size 90x70 xc:'#30b050' "$photo"
printf 'Packliste\n' >"$E2E_WORK/Ablage/Notiz.txt"

start_quillmere "$quillmere" --editor-demo "$doc"
wait_for 15 has_demo_window || fail "the editor window did not open"

xdotool windowmove --sync "$(demo_window)" 260 50
# geometry WINDOW: sets X Y WIDTH HEIGHT to WINDOW's place and size.
geometry() {
    local SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
}

# drag ARGS...: a drag source with ARGS left of the editor, dragged onto
# the editor well below its text, and let go there. The source stays, as
# the editor reads what was dropped only after the drag has ended for the
# source; its process is DRAG_PID.
drag() {
    local log=$E2E_WORK/drag.log source_window sx sy tx ty step deadline nudge=0 X Y WIDTH HEIGHT
    "$DRAG_SOURCE" "$@" >"$log" 2>&1 &
    DRAG_PID=$!
    E2E_PIDS+=($DRAG_PID)
    wait_for 15 grep -q '^window ' "$log" || fail "the drag source did not open"
    source_window=$(awk '/^window /{print $2; exit}' "$log")
    xdotool windowmove --sync "$source_window" 20 100
    on_screen() { is_viewable "$source_window" && is_viewable "$(demo_window)"; }
    wait_for 10 on_screen || fail "the windows are not on the screen"
    geometry "$source_window"
    sx=$((X + WIDTH / 2)) sy=$((Y + HEIGHT / 2))
    geometry "$(demo_window)"
    tx=$((X + WIDTH / 2)) ty=$((Y + HEIGHT * 3 / 4))

    # The drag starts once the pointer moves with the button down. The source
    # tells the editor where the pointer is only when the editor has answered
    # the last place, and a drop lands at the last place told: so the pointer
    # goes round the editor and enters it right at the drop point, where it
    # stays (moving a pixel, to be told again) until the editor takes the drag.
    xdotool mousemove --sync "$sx" "$sy" mousedown 1
    for step in 1 2 3 4; do
        xdotool mousemove --sync $((sx + (X - 20 - sx) * step / 4)) $((sy + (ty - sy) * step / 4))
    done
    xdotool mousemove --sync "$tx" "$ty"
    accepted() { grep -q '^action copy' "$log"; }
    deadline=$((SECONDS + 20))
    until accepted; do
        ((SECONDS < deadline)) || { xdotool mouseup 1; fail "the editor did not take the drag: $(cat "$log")"; }
        xdotool mousemove --sync "$tx" $((ty + ++nudge % 2))
        sleep 0.1
    done
    xdotool mouseup 1
    wait_for 10 grep -q '^dropped ' "$log" || fail "the drag did not end"
    grep -q '^dropped copy' "$log" || fail "the drop was not taken: $(cat "$log")"
}

drag "$photo" "$E2E_WORK/Ablage/Notiz.txt"
expected=$'# Reise\n\nErster Tag.\n\n![Foto (Strand)](Bilder/Foto%20%28Strand%29.png)\n[Notiz](../Ablage/Notiz.txt)'
saved() { [[ $(cat "$doc") == "$expected" ]]; }
wait_for 10 saved || fail "the dropped files were not saved as lines: $(cat "$doc")"
cmp -s "$photo" "$E2E_WORK/Reise/Bilder/Foto (Strand).png" || fail "the picture was not copied beside the document: $(ls -R "$E2E_WORK/Reise")"
[[ $(ls "$E2E_WORK/Reise/Bilder") == "Foto (Strand).png" ]] || fail "the images folder holds: $(ls "$E2E_WORK/Reise/Bilder")"
kill "$DRAG_PID"

# A picture's pixels alone, as an image editor drags them: a picture of its
# own in the images folder, on a line of its own.
convert -size 70x50 xc:'#e07020' "$E2E_WORK/Ausschnitt.png"
drag --image "$E2E_WORK/Ausschnitt.png"
two_pictures() { (($(ls "$E2E_WORK/Reise/Bilder" | wc -l) == 2)); }
wait_for 10 two_pictures || fail "no picture was saved from dragged picture data: $(ls "$E2E_WORK/Reise/Bilder")"
pasted=$(ls "$E2E_WORK/Reise/Bilder" | grep '^Bild ') || fail "the dragged picture is named: $(ls "$E2E_WORK/Reise/Bilder")"
[[ $pasted =~ ^Bild\ [0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}\.[0-9]{2}\.png$ ]] || fail "the dragged picture is named $pasted"
[[ $(identify -format '%m %wx%h' "$E2E_WORK/Reise/Bilder/$pasted") == "PNG 70x50" ]] || fail "the dragged picture is $(identify "$E2E_WORK/Reise/Bilder/$pasted")"
title=${pasted%.png}
expected+=$'\n'"![$title](Bilder/${pasted// /%20})"
wait_for 10 saved || fail "the dragged picture's line was not saved: $(cat "$doc")"
echo "editor drop: 1 passed, 0 failed"
