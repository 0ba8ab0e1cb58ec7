#!/usr/bin/env bash
# Pictures pasted into the editor demo from other programs: a PNG and then
# a JPEG, both within one minute, become two PNG files in the images folder
# beside the document ("Bild <minute>.png" and "… 2.png", each as large as
# its source), two image lines in the saved document, and pictures on the
# screen. A picture that comes with text pastes the text.
# Usage: editor_paste_pictures.sh path/to/quillmere   (CLIPBOARD_PEER: the clipboard helper)
source "$(dirname "$0")/desktop.sh"
quillmere=$1
start_desktop
doc=$E2E_WORK/Notizen/Urlaub.md
images=$E2E_WORK/Notizen/Bilder
mkdir -p "$(dirname "$doc")"
printf '# Urlaub\n\nAm Meer' >"$doc"

# Solid colours the writing view itself never shows.
png_colour='#d0209a' jpeg_colour='#20a0d0'
convert -size 160x100 "xc:$png_colour" "$E2E_WORK/rosa.png"
convert -size 120x90 "xc:$jpeg_colour" -quality 95 "$E2E_WORK/blau.jpg"

start_quillmere "$quillmere" --editor-demo "$doc"
wait_for 15 has_demo_window || fail "the editor window did not open"
xdotool windowactivate --sync "$(demo_window)"
xdotool key ctrl+End

# offer FILE TYPE: xclip owns the clipboard with FILE as TYPE (in the
# foreground, so that it ends with the test).
offer() {
    xclip -quiet -selection clipboard -t "$2" -i "$1" >>"$E2E_WORK/xclip.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 offers "$2" || fail "xclip does not offer $2"
}
offers() { [[ $(xclip -o -selection clipboard -t TARGETS 2>/dev/null || true) == *"$1"* ]]; }
pictures() { find "$images" -name '*.png' 2>/dev/null | sort; }
picture_count() { pictures | grep -c . || true; }
has_pictures() { (($(picture_count) == $1)); }
size_of() { identify -format '%wx%h' "$1"; }

# Both pastes must fall into one minute for the second name to be certain.
while (($(date +%-S) >= 40)); do sleep 1; done
minute=$(date '+%Y-%m-%d %H.%M')

offer "$E2E_WORK/rosa.png" image/png
xdotool key ctrl+v
wait_for 15 has_pictures 1 || fail "no picture was saved from a PNG on the clipboard: $(pictures)"
first="$images/Bild $minute.png"
[[ -f $first ]] || fail "the first picture is named: $(pictures)"
[[ $(size_of "$first") == 160x100 ]] || fail "the first picture is $(size_of "$first")"

offer "$E2E_WORK/blau.jpg" image/jpeg
xdotool key ctrl+v
wait_for 15 has_pictures 2 || fail "no second picture was saved from a JPEG on the clipboard: $(pictures)"
second="$images/Bild $minute 2.png"
[[ -f $second ]] || fail "the second picture is named: $(pictures)"
[[ $(identify -format '%m %wx%h' "$second") == "PNG 120x90" ]] || fail "the second picture is $(identify "$second")"

name="Bild%20${minute// /%20}"
lines=$'# Urlaub\n\nAm Meer\n'"![Bild $minute](Bilder/$name.png)"$'\n'"![Bild $minute 2](Bilder/$name%202.png)"
saved() { [[ $(cat "$doc") == "$1" ]]; }
wait_for 10 saved "$lines" || fail "the image lines were not saved: $(cat "$doc")"

# A picture with text on the clipboard: the text is pasted, nothing saved.
"$CLIPBOARD_PEER" own >"$E2E_WORK/peer.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 10 grep -q owning "$E2E_WORK/peer.log" || fail "the clipboard peer does not own the clipboard"
offers text/plain || fail "the clipboard peer offers: $(xclip -o -selection clipboard -t TARGETS)"
offers image/png || fail "the clipboard peer offers no PNG: $(xclip -o -selection clipboard -t TARGETS)"
xdotool key Return ctrl+v
wait_for 10 saved "$lines"$'\nkept string' || fail "the text that came with a picture was not pasted: $(cat "$doc")"
has_pictures 2 || fail "a picture that came with text was saved: $(pictures)"

# With the caret on the last line both pictures are shown in place.
# colour_pixels COLOUR FUZZ: how many pixels on the screen have that colour.
colour_pixels() {
    import -window root "$E2E_WORK/screen.png"
    convert "$E2E_WORK/screen.png" -alpha off -fuzz "$2" -fill black +opaque "$1" -fill white -opaque "$1" \
        -format '%[fx:round(mean*w*h)]' info:
}
shown() { (($(colour_pixels "$png_colour" 0) >= 160 * 100 * 8 / 10)) && (($(colour_pixels "$jpeg_colour" 3%) >= 120 * 90 * 8 / 10)); }
wait_for 10 shown || { screenshot editor-paste-pictures; fail "the pictures are not on the screen (${png_colour}: $(colour_pixels "$png_colour" 0), ${jpeg_colour}: $(colour_pixels "$jpeg_colour" 3%) pixels)"; }
echo "editor paste pictures: 1 passed, 0 failed"
