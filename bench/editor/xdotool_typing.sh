#!/usr/bin/env bash
# Types into the real editor window under Xvfb with xdotool and prints how
# long the keys took to arrive in the text, per key.
# Usage: bench/editor/xdotool_typing.sh build/bin/quillmere [characters]
source "$(dirname "$0")/../../tests/e2e/desktop.sh"

quillmere=$1
count=${2:-500}
start_desktop
"$quillmere" --editor-demo >"$E2E_WORK/demo.log" 2>&1 &
E2E_PIDS+=($!)

window() { xdotool search --name 'Quillmere Editor' 2>/dev/null | head -1; }
has_window() { [[ -n $(window) ]]; }
wait_for 15 has_window || fail "editor window did not open"
w=$(window)
xdotool windowactivate --sync "$w"
xdotool key ctrl+End
chars() { xdotool getwindowname "$w" | sed -E 's/.* – ([0-9]+) Zeichen.*/\1/'; }
before=$(chars)

text=$(head -c "$count" < <(yes 'der ruhige fluss ' | tr -d '\n'))
started=$(date +%s%N)
xdotool type --delay 0 "$text"
arrived() { (($(chars) >= before + count)); }
wait_for 60 arrived || fail "not every key arrived"
finished=$(date +%s%N)
elapsed_ms=$(((finished - started) / 1000000))
echo "typed $count characters with xdotool: ${elapsed_ms} ms in all, $(awk "BEGIN{printf \"%.2f\", $elapsed_ms/$count}") ms per key (xdotool's own sending included)"
