#pragma once

#include <QString>

namespace LineBreaks {

// The text as a text document holds it: every paragraph break ("\r\n",
// "\r", U+2029 and the two frame marks a document treats as breaks) becomes
// "\n", so positions in the text and in the document agree.
QString normalized(const QString &text);

}
