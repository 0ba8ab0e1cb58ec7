#!/usr/bin/env bash
# The emoji table generator on a small copy of the Unicode and CLDR files:
# fully-qualified sequences in file order, skin tones left out, German and
# English names and keywords, and a clear failure naming a missing package.
# Usage: emoji_table.sh path/to/emoji-table
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/unicode/emoji" "$work/cldr/annotations" "$work/cldr/annotationsDerived"
cat >"$work/unicode/emoji/emoji-test.txt" <<'TXT'
# group: Smileys & Emotion
2764 FE0F                                              ; fully-qualified     # ❤️ E0.6 red heart
2764                                                   ; unqualified         # ❤ E0.6 red heart
1F44D                                                  ; fully-qualified     # 👍 E0.6 thumbs up
1F44D 1F3FB                                            ; fully-qualified     # 👍🏻 E1.0 thumbs up: light skin tone
1F3FB                                                  ; component           # 🏻 E1.0 light skin tone
1FAE8                                                  ; fully-qualified     # 🫨 E15.0 shaking face
1F1E9 1F1EA                                            ; fully-qualified     # 🇩🇪 E2.0 flag: Germany
TXT
annotations() { # language, body
    printf '<?xml version="1.0" encoding="UTF-8" ?>\n<ldml><annotations>\n%s\n</annotations></ldml>\n' "$2"
}
annotations de '<annotation cp="❤">Herz | rotes Herz</annotation>
<annotation cp="❤" type="tts">rotes Herz</annotation>
<annotation cp="👍">Daumen | gut | Daumen hoch</annotation>
<annotation cp="👍" type="tts">Daumen hoch</annotation>' >"$work/cldr/annotations/de.xml"
annotations de '<annotation cp="🇩🇪">Flagge</annotation>
<annotation cp="🇩🇪" type="tts">Flagge: Deutschland</annotation>' >"$work/cldr/annotationsDerived/de.xml"
annotations en '<annotation cp="❤">heart</annotation>
<annotation cp="❤" type="tts">red heart</annotation>
<annotation cp="👍">+1 | hand | thumbs up</annotation>
<annotation cp="👍" type="tts">thumbs up</annotation>' >"$work/cldr/annotations/en.xml"
annotations en '<annotation cp="🇩🇪">flag</annotation>
<annotation cp="🇩🇪" type="tts">flag: Germany</annotation>' >"$work/cldr/annotationsDerived/en.xml"

"$tool" "$work/emoji.tsv" "$work/unicode" "$work/cldr" >/dev/null
expected=$(printf '%s\n' \
    $'❤️\trotes Herz\tHerz|rotes Herz\tred heart|heart' \
    $'👍\tDaumen hoch\tDaumen|gut|Daumen hoch\tthumbs up|+1|hand' \
    $'🫨\t\t\tshaking face' \
    $'🇩🇪\tFlagge: Deutschland\tFlagge\tflag: Germany|flag')
[[ $(cat "$work/emoji.tsv") == "$expected" ]] || fail "unexpected table:"$'\n'"$(cat "$work/emoji.tsv")"

# A missing source names the package to install and leaves the table alone.
echo "kept" >"$work/kept.tsv"
if "$tool" "$work/kept.tsv" "$work/nowhere" "$work/cldr" 2>"$work/error"; then
    fail "a missing emoji-test.txt was not reported"
fi
grep -q "install the Debian package unicode-data" "$work/error" || fail "no package named: $(cat "$work/error")"
rm "$work/cldr/annotations/en.xml"
if "$tool" "$work/kept.tsv" "$work/unicode" "$work/cldr" 2>"$work/error"; then
    fail "a missing annotation file was not reported"
fi
grep -q "install the Debian package unicode-cldr-core" "$work/error" || fail "no package named: $(cat "$work/error")"
[[ $(cat "$work/kept.tsv") == kept ]] || fail "the table was touched by a failed run"
echo "emoji table: passed"
