#!/usr/bin/env bash
# The command line as a stranger tries it: --help and --version answer
# without a display, an unknown option says so, and a display that is not
# there gets one clear line and exit status 1, not a crash.
# Usage: command_line.sh path/to/quillmere
set -euo pipefail
quillmere=$1
work=$(mktemp -d /tmp/quillmere-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# run ARGS...: the program's status, standard output and error in $status, $out, $err.
run() {
    status=0
    timeout 20 "$@" >"$work/out" 2>"$work/err" || status=$?
    out=$(cat "$work/out") err=$(cat "$work/err")
}

run env -u DISPLAY "$quillmere" --help
((status == 0)) || fail "--help ended with $status: $err"
[[ $out == *"--autostart"* && $out == *"--version"* && $out == *"Alt+M"* ]] || fail "--help shows: $out"

run env -u DISPLAY "$quillmere" --version
((status == 0)) || fail "--version ended with $status"
[[ $out =~ ^Quillmere\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version shows: $out"

run env -u DISPLAY "$quillmere" --gibtsnicht
((status == 2)) || fail "an unknown option ended with $status"
[[ $err == *"gibtsnicht"* ]] || fail "an unknown option says: $err"

for display in "" ":97"; do
    if [[ -z $display ]]; then run env -u DISPLAY "$quillmere"; else run env DISPLAY=$display "$quillmere"; fi
    ((status == 1)) || fail "without a display (DISPLAY='$display') it ended with $status: $err"
    [[ $(wc -l <<<"$err") -eq 1 && $err == "quillmere: keine grafische Sitzung erreichbar"* ]] ||
        fail "without a display (DISPLAY='$display') it says: $err"
done

echo "command line: 1 passed, 0 failed"
