#!/usr/bin/env bash
# Every mood on a 1440x900 screen behind the overlay's text: winter, rain
# and sun by Ctrl+1..3, matrix by its code word, each told apart by the
# colour along the top edge. Snow moves under text that stays still; quick
# switches end on the last mood; with the desktop's animations off
# (GSettings) nothing moves; after Escape the program rests.
# Usage: moods_on_screen.sh path/to/quillmere
source "$(dirname "$0")/desktop.sh"

quillmere=$1
start_desktop --size=1440x900x24
# The desktop's settings live in the private home, where gsettings writes them.
export GSETTINGS_BACKEND=keyfile
shots=${E2E_ARTIFACTS:-$E2E_WORK}
mkdir -p "$shots"

start_quillmere "$quillmere"
wait_for 15 hot_key_registered || fail "the shortcut was not registered"

# shot NAME: a screenshot kept as NAME.png.
shot() { screenshot "moods-$1"; echo "$shots/moods-$1.png"; }

# The mood on screen: the median colour along the top edge, nearest to a
# mood's gradient top (day: tint at full alpha or sky; matrix: its dark tint).
mood_in() {
    local values="" x
    for x in 60 260 460 660 860 1060 1260 1400; do
        values+=$(convert "$1" -format "%[fx:int(255*p{$x,6}.r)] %[fx:int(255*p{$x,6}.g)] %[fx:int(255*p{$x,6}.b)]\n" info:)
        values+=$'\n'
    done
    python3 -c '
import sys, statistics
rows = [list(map(int, l.split())) for l in sys.stdin.read().split("\n") if l.strip()]
median = [statistics.median(c) for c in zip(*rows)]
moods = {"winter": (250, 252, 255), "rain": (199, 209, 222), "sun": (251, 229, 187), "matrix": (10, 18, 14)}
print(min(moods, key=lambda m: sum((a - b) ** 2 for a, b in zip(moods[m], median))))
' <<<"$values"
}

# differing A B [GEOMETRY]: how many pixels of two screenshots differ.
differing() {
    local a=$1 b=$2
    if [[ -n ${3:-} ]]; then
        convert "$1" -crop "$3" +repage "$E2E_WORK/a.png" && a=$E2E_WORK/a.png
        convert "$2" -crop "$3" +repage "$E2E_WORK/b.png" && b=$E2E_WORK/b.png
    fi
    compare -metric AE "$a" "$b" null: 2>&1 || true
}
# dark SHOT OUT: the text's pixels (and whatever else is dark) in black.
dark() { convert "$1" -colorspace Gray -threshold 35% "$2"; }

expect_mood() {
    local shown
    shown=$(mood_in "$2")
    [[ $shown == "$1" ]] || fail "expected $1 on screen, saw $shown ($2)"
}

# The default mood with its landscape and snow.
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay"
sleep 2
expect_mood winter "$(shot winter)"

# Snow moves under the text; the text stays as it is.
xdotool type --delay 20 "Stiller Text über dem Schnee"
sleep 1.5
a=$(shot moving-1)
# A few faint flakes may cross the band slowly, and a loaded machine may
# drop frames: look again a few times before calling the snow still.
for try in 1 2 3 4 5; do
    sleep 0.4
    b=$(shot moving-2)
    moved=$(differing "$a" "$b" 1440x260+0+0)
    ((moved > 50)) && break
done
((moved > 50)) || fail "the snow above the text did not move ($moved pixels in 2 s)"
dark "$a" "$E2E_WORK/dark-1.png"
dark "$b" "$E2E_WORK/dark-2.png"
ink=$(convert "$E2E_WORK/dark-1.png" -format "%[fx:int(w*h*(1-mean))]" info:)
((ink > 200)) || fail "no text on screen ($ink dark pixels)"
changed=$(differing "$E2E_WORK/dark-1.png" "$E2E_WORK/dark-2.png")
((changed < 100)) || fail "the text changed while the snow fell ($changed pixels)"

xdotool key ctrl+2
sleep 2
expect_mood rain "$(shot rain)"
xdotool key ctrl+3
sleep 2
expect_mood sun "$(shot sun)"
xdotool type --delay 40 " :moonlit:"
sleep 2
expect_mood matrix "$(shot matrix)"

# Three switches within one cross-fade end on the last.
xdotool key --delay 150 ctrl+1 ctrl+2 ctrl+3
sleep 2
expect_mood sun "$(shot quick-switches)"
xdotool key ctrl+1
sleep 1.5

# Closed, the program rests: no frame clock wakes it, nearly no CPU.
xdotool key Escape
wait_for 5 overlay_closed || fail "Escape did not close the overlay"
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$QUILLMERE_PID/stat"; }
switches() { awk '/^voluntary_ctxt_switches/{print $2}' "/proc/$QUILLMERE_PID/task/$QUILLMERE_PID/status"; }
t0=$(ticks) s0=$(switches)
sleep 5
t1=$(ticks) s1=$(switches)
echo "after Escape, 5 s: $((t1 - t0)) clock ticks of CPU, $((s1 - s0)) wake-ups of the main thread"
((t1 - t0 <= 10)) || fail "the closed overlay used $((t1 - t0)) clock ticks in 5 s"
((s1 - s0 < 60)) || fail "the main thread woke $((s1 - s0)) times in 5 s: a timer runs"

# Animations off on the desktop: winter shows no snow, nothing moves.
gsettings set org.gnome.desktop.interface enable-animations false
xdotool key alt+m
wait_for 10 overlay_open || fail "Alt+M did not open the overlay again"
sleep 2
a=$(shot still-1)
sleep 0.5
b=$(shot still-2)
expect_mood winter "$a"
moved=$(differing "$a" "$b" 1440x260+0+0)
((moved == 0)) || fail "something moved with animations off ($moved pixels)"
xdotool key Escape
wait_for 5 overlay_closed || fail "Escape did not close the overlay"

echo "moods_on_screen: 1 passed, 0 failed"
