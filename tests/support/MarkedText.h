#pragma once

#include <QString>

// A table cell's text with the caret marked by "|": the text without the
// mark, and where the mark stood.
struct MarkedText
{
    QString text;
    qsizetype caret = 0;

    explicit MarkedText(const QString &marked)
        : text(marked)
        , caret(marked.indexOf(u'|'))
    {
        text.remove(caret, 1);
    }
};
