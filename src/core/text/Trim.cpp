/*
 * Trims string views from both ends by a fixed blank test, a given predicate or one character,
 * only moving the view's bounds and never copying.
 */
#include "Trim.h"

namespace Trim {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView blanks(QStringView text)
{
    // All-blank input comes back as an empty view.
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

QStringView matching(QStringView text, bool (*strip)(QChar))
{
    while (!text.isEmpty() && strip(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && strip(text.back()))
        text.chop(1);
    return text;
}

QStringView character(QStringView text, QChar c)
{
    while (text.startsWith(c))
        text = text.sliced(1);
    while (text.endsWith(c))
        text.chop(1);
    return text;
}

}
