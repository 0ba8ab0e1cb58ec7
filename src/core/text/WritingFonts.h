#pragma once

#include <QFont>
#include <QStringList>

// The fonts of the writing view. Each lists, after its own family, the
// installed faces that have the emoji and symbols writing families lack, so
// such a character is found in that short list instead of by asking face
// after face of the system's.
namespace WritingFonts {

// Installed faces for emoji and symbols, in the order they are asked;
// looked up once.
const QStringList &fillIns();

// `font` with the fill-ins after the installed family Qt sets it in: an
// alias such as "monospace", or a family that is missing, is resolved first,
// or Qt would take the first fill-in for it.
QFont withFillIns(QFont font);

// The colour emoji face ahead of `font`'s own, for a cell that shows one
// emoji: the text faces draw some (❤️, ☀️) as black outlines.
QFont emojiFirst(QFont font);
// `font` without the colour emoji face, for symbols that are emoji too
// ("↩") but stand as text.
QFont withoutEmoji(QFont font);

// The proportional and the monospaced writing face.
QFont serif();
QFont monospaced();

// The system's proportional and monospaced faces, with the fill-ins.
QFont system();
QFont systemFixed();

}
