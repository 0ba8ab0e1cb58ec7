/*
 * Recognises line breaks and rewrites CR, CRLF, the separators and the two noncharacters into a
 * single "\n". isOtherBreak finds the first character that needs rewriting, text without one is
 * returned as it is, and the loop converts the rest.
 */
#include "LineBreaks.h"

#include <algorithm>

namespace LineBreaks {

namespace {

bool isOtherBreak(QChar c)
{
    // LF is already the target form; VT, FF and NEL are not in this set and pass through
    // unchanged.
    return c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator
        || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

QString normalized(const QString &text)
{
    // Most texts need nothing: they stay shared instead of copied.
    const qsizetype first = std::find_if(text.cbegin(), text.cend(), isOtherBreak) - text.cbegin();
    if (first == text.size())
        return text;
    QString result;
    result.reserve(text.size());
    // Everything before the first hit is copied in one piece.
    result += QStringView(text).left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // The LF of a "\r\n" is skipped, so "a\r\nb" becomes "a\nb" and is one shorter; a lone
            // "\r" maps one for one.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            result += QLatin1Char('\n');
        } else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c.unicode() == 0xFDD0
                   || c.unicode() == 0xFDD1) {
            result += QLatin1Char('\n');
        } else {
            result += c;
        }
    }
    return result;
}

}
