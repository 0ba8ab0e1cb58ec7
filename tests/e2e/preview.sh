#!/usr/bin/env bash
# The rendered preview as a person uses it: Strg+⇧+P over a document shows
# it typeset, and a click on a task box ticks it in the file; Strg+⇧+E
# writes the document as a PDF where the save dialog points, and Strg+P
# prints it to a file.
# Usage: preview.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop
log=$E2E_WORK/quillmere.log
lib=$HOME/Documents/Quillmere
mkdir -p "$lib" "$XDG_CONFIG_HOME/quillmere"
echo '{"onboardingDone": true, "docsWelcomed": true}' >"$XDG_CONFIG_HOME/quillmere/defaults.json"
printf '# Einkauf\n\nFür das Wochenende:\n\n- [ ] Brot\n- [ ] Milch\n' >"$lib/Einkauf.md"

start_quillmere "$quillmere" "$lib/Einkauf.md"
docs_window() { xdotool search --name ' – Quillmere$' 2>/dev/null | head -1; }
has_docs_window() { [[ -n $(docs_window) ]]; }
wait_for 20 has_docs_window || fail "the docs window did not open"
wait_for 10 grep -q "^quillmere.docs: selected: $lib/Einkauf.md\$" "$log" || fail "Einkauf.md is not shown"
xdotool windowactivate --sync "$(docs_window)"
sleep 0.5

ready_lines() { grep -c "^quillmere.docs.preview: preview ready: $lib/Einkauf.md task boxes: ([0-9]*,[0-9]*) (" "$log" || true; }
preview_ready() { (($(ready_lines) >= $1)); }
xdotool key ctrl+shift+p
wait_for 30 preview_ready 1 || fail "Strg+⇧+P showed no preview"
sleep 0.5
screenshot preview

# The first box, in window coordinates; xwininfo gives the window's place.
boxes=$(grep "^quillmere.docs.preview: preview ready:" "$log" | tail -1)
[[ $boxes =~ task\ boxes:\ \(([0-9]+),([0-9]+)\) ]] || fail "no task boxes in: $boxes"
read -r wx wy <<<"$(xwininfo -id "$(docs_window)" | sed -n 's/.*Absolute upper-left [XY]: *\([0-9-]*\)/\1/p' | tr '\n' ' ')"
xdotool mousemove --sync $((wx + BASH_REMATCH[1])) $((wy + BASH_REMATCH[2])) click 1
ticked() { grep -q '^- \[x\] Brot$' "$lib/Einkauf.md"; }
wait_for 10 ticked || fail "the click did not tick the box on disk: $(cat "$lib/Einkauf.md")"
grep -q '^- \[ \] Milch$' "$lib/Einkauf.md" || fail "the other box changed: $(cat "$lib/Einkauf.md")"
# The page shows the ticked box without a reload.
wait_for 10 preview_ready 2 || fail "the preview did not take the new text"
screenshot preview-ticked

# Strg+⇧+E: the save dialog, a path typed into it, and the PDF is there.
pdf=$E2E_WORK/Ausgabe/Einkauf-Export.pdf
mkdir -p "$(dirname "$pdf")"
xdotool windowactivate --sync "$(docs_window)"
xdotool key ctrl+shift+e
save_dialog() { xdotool search --name '^Save As$' 2>/dev/null | head -1; }
has_save_dialog() { [[ -n $(save_dialog) ]]; }
wait_for 10 has_save_dialog || fail "Strg+⇧+E showed no save dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 10 "$pdf"
xdotool key Return
wait_for 60 test -s "$pdf" || fail "no PDF where the dialog pointed"
[[ $(pdfinfo "$pdf") == *"Page size:"*" pts (A4)"* ]] || fail "the PDF is not A4: $(pdfinfo "$pdf")"
pdftotext "$pdf" - | grep -q 'Milch' || fail "the PDF lacks the text"

# Strg+P: the print dialog offers printing to a file; its Print writes the page.
printed=$HOME/Quillmere.pdf
xdotool windowactivate --sync "$(docs_window)"
xdotool key ctrl+p
print_dialog() { xdotool search --name '^Print$' 2>/dev/null | head -1; }
has_print_dialog() { [[ -n $(print_dialog) ]]; }
wait_for 10 has_print_dialog || fail "Strg+P showed no print dialog"
sleep 0.5
screenshot print-dialog
xdotool key Return
wait_for 60 test -s "$printed" || fail "printing to a file wrote nothing"
sleep 1
[[ $(pdfinfo "$printed") == *"Pages:"*" 1"*"Page size:"*" pts (A4)"* ]] || fail "not one A4 page: $(pdfinfo "$printed")"
[[ $(pdfimages -list "$printed" | sed -n 3p) == *image* ]] || fail "the printed page holds no picture of the page"
