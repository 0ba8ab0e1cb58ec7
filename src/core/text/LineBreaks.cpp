#include "LineBreaks.h"

namespace LineBreaks {

QString normalized(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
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
