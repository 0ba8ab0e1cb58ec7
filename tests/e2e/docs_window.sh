#!/usr/bin/env bash
# The docs window as a person uses it: opened from the tray on the welcome
# document; a new document typed and named after its heading; renamed,
# dragged into a folder and trashed from the sidebar, with the disk
# following; a file changed in a shell shows its new title; Alt+M writes
# into the document in front and the text reaches editor and file; a
# second start hands over a Markdown file, listed under "Geöffnet"; a
# SIGTERM keeps the last keys.
# Usage: docs_window.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop --tray
start_quillmere "$quillmere"
log=$E2E_WORK/quillmere.log
lib=$HOME/Documents/Quillmere

docs_window() { xdotool search --name ' – Quillmere$' 2>/dev/null | head -1; }
has_docs_window() { [[ -n $(docs_window) ]]; }
selected() { grep -q "^quillmere.docs: selected: $lib/$1\$" "$log"; }
holds() { [[ -f $1 && $(cat "$1") == "$2" ]]; }
last_rows() { grep '^quillmere.docs.sidebar: sidebar rows:' "$log" | tail -1; }
listed() { [[ $(last_rows) == *": $1 ("* || $(last_rows) == *" | $1 ("* ]]; }

# row_point TEXT: the screen point of the sidebar row TEXT, as X Y.
row_point() {
    local rows position
    rows=$(last_rows)
    [[ $rows =~ (: |\| )"$1"\ \(([0-9]+),([0-9]+)\) ]] || fail "no sidebar row \"$1\" in: $rows"
    # xdotool counts the frame's offset twice under openbox; xwininfo does not.
    position=$(xwininfo -id "$(docs_window)" | sed -n 's/.*Absolute upper-left [XY]: *\([0-9-]*\)/\1/p' | tr '\n' ' ')
    read -r wx wy <<<"$position"
    echo $((wx + BASH_REMATCH[2])) $((wy + BASH_REMATCH[3]))
}
click_row() {
    local x y
    read -r x y <<<"$(row_point "$1")"
    xdotool mousemove --sync "$x" "$y" click "${2:-1}"
}

wait_for 15 has_tray_icon || fail "no tray icon"

# "Dokumente" is the second item the keyboard reaches in the tray menu.
# The program may still be starting up: a second click if the first found no menu.
click_tray_icon 1
wait_for 5 status_menu_opened 1 || { click_tray_icon 1; wait_for 10 status_menu_opened 1; } ||
    fail "the status menu did not open"
xdotool key Down Down Return
wait_for 10 has_docs_window || fail "\"Dokumente\" showed no docs window"
wait_for 5 selected "Willkommen.md" || fail "the welcome document is not shown"
wait_for 5 listed "Willkommen in Quillmere Docs" || fail "the sidebar does not list the welcome document"
sleep 0.5
screenshot docs-welcome

# A new document, named after its heading once another one is chosen.
xdotool key ctrl+n
wait_for 5 selected "Ohne Titel.md" || fail "Ctrl+N made no new document"
xdotool type --delay 30 '# Reise'
xdotool key Return
xdotool type --delay 30 'Der erste Tag.'
wait_for 5 holds "$lib/Ohne Titel.md" $'# Reise\nDer erste Tag.' || fail "the typing did not reach Ohne Titel.md"
wait_for 5 listed "Reise" || fail "the sidebar does not show the new title"
click_row "Willkommen in Quillmere Docs"
wait_for 5 holds "$lib/Reise.md" $'# Reise\nDer erste Tag.' || fail "leaving the document did not name it Reise.md"
[[ ! -e "$lib/Ohne Titel.md" ]] || fail "Ohne Titel.md is still there"

# Rename from the row's menu: In Fokus schreiben, Umbenennen …
wait_for 5 listed "Reise" || fail "no row for Reise"
click_row "Reise" 3
sleep 0.4
xdotool key Down Down Return
sleep 0.6
xdotool key ctrl+a
xdotool type --delay 30 'Rom'
xdotool key Return
wait_for 5 test -f "$lib/Rom.md" || fail "renaming did not reach the disk"
[[ ! -e "$lib/Reise.md" ]] || fail "Reise.md is still there after renaming"

# A folder made in a shell appears; a row dragged onto it moves the file.
mkdir "$lib/Archiv"
wait_for 5 listed "Archiv" || fail "a new folder did not appear"
read -r sx sy <<<"$(row_point "Reise")"
read -r tx ty <<<"$(row_point "Archiv")"
xdotool mousemove --sync "$sx" "$sy" mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --sync "$sx" $((sy + (ty - sy) * step / 6))
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
wait_for 5 test -f "$lib/Archiv/Rom.md" || fail "dropping the row on the folder did not move the file"
[[ ! -e "$lib/Rom.md" ]] || fail "Rom.md is still in the root"

# Trash from the row's menu: its last item.
wait_for 5 listed "Willkommen in Quillmere Docs" || fail "no row for the welcome document"
click_row "Willkommen in Quillmere Docs" 3
sleep 0.4
xdotool key Up Return
wait_for 5 test -f "$XDG_DATA_HOME/Trash/files/Willkommen.md" || fail "the welcome document is not in the trash"
[[ ! -e "$lib/Willkommen.md" ]] || fail "the welcome document is still in the library"

# A file written and rewritten in a shell.
printf '# Notiz\n' >"$lib/Notiz.md"
wait_for 5 listed "Notiz" || fail "a file made in a shell is not listed"
printf '# Neue Notiz\nmehr\n' >"$lib/Notiz.md"
wait_for 5 listed "Neue Notiz" || fail "a file changed in a shell kept its old title"

# Alt+M with the window in front writes into its document.
click_row "Reise"
wait_for 5 selected "Archiv/Rom.md" || fail "the moved document cannot be chosen"
xdotool windowactivate --sync "$(docs_window)"
sleep 0.3
xdotool key ctrl+End
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
sleep 0.5
screenshot docs-overlay
xdotool key ctrl+End Return
xdotool type --delay 30 'Im Overlay.'
xdotool key ctrl+Return
wait_for 10 overlay_closed || fail "Ctrl+Return did not close the overlay"
wait_for 5 holds "$lib/Archiv/Rom.md" $'# Reise\nDer erste Tag.\nIm Overlay.' ||
    fail "the overlay's text is not in the file: $(cat "$lib/Archiv/Rom.md")"
# The editor took the text over: what it saves next keeps it.
sleep 0.5
xdotool key ctrl+End
xdotool type --delay 30 ' Zurück.'
wait_for 5 holds "$lib/Archiv/Rom.md" $'# Reise\nDer erste Tag.\nIm Overlay. Zurück.' ||
    fail "the docs editor did not go on from the overlay's text: $(cat "$lib/Archiv/Rom.md")"

# A second start hands over a Markdown file from elsewhere.
mkdir -p "$E2E_WORK/aussen"
printf '# Draußen\n' >"$E2E_WORK/aussen/x.markdown"
(cd "$E2E_WORK/aussen" && timeout 10 "$quillmere" x.markdown) || fail "the second start did not end cleanly"
wait_for 5 grep -q "^quillmere.docs: selected: $E2E_WORK/aussen/x.markdown\$" "$log" || fail "x.markdown is not shown"
wait_for 5 listed "Geöffnet" || fail "no \"Geöffnet\" section"
wait_for 5 listed "Draußen" || fail "x.markdown is not listed"
sleep 0.3
screenshot docs-final

# The last keys survive a SIGTERM.
click_row "Neue Notiz"
wait_for 5 selected "Notiz.md" || fail "Notiz.md cannot be chosen"
xdotool key ctrl+End
xdotool type --delay 30 'Letzte Worte'
kill -TERM "$QUILLMERE_PID"
wait_for 10 bash -c "! kill -0 $QUILLMERE_PID 2>/dev/null" || fail "SIGTERM did not end the program"
holds "$lib/Notiz.md" $'# Neue Notiz\nmehr\nLetzte Worte' || fail "the last keys were lost: $(cat "$lib/Notiz.md")"

echo "docs window: 1 passed, 0 failed"
