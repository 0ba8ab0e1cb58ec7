#pragma once

#include <QString>

namespace LineBreaks {

// A line break of any kind: LF, VT, FF, CR, NEL, U+2028 or U+2029.
bool isLineBreak(QChar c);

// The text as a text document holds it: every paragraph break ("\r\n",
// "\r", U+2029 and the two frame marks a document treats as breaks) and
// the line separator U+2028 becomes "\n", so positions in the text and in
// the document agree and every line break is one kind.
QString normalized(const QString &text);

}
