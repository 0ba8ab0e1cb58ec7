/*
 * Splits the bridge's line at whitespace into key=value pairs and keeps those whose value is a
 * signed decimal integer; a state results only when pid, playing and sent are all present.
 */
#include "NowPlayingState.h"

#include "core/text/Regex.h"

#include <QHash>
#include <algorithm>

std::optional<NowPlayingState> NowPlayingState::parse(const QString &text)
{
    const QRegularExpression &integer = Regex::cached(QStringLiteral("^[+-]?[0-9]+$"));
    QHash<QString, QString> values;
    for (const QString &token : text.split(Regex::cached(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // "pid=12" gives two pieces. "a=b=c" gives three and "=5" gives one, so both are ignored.
        const QStringList pieces = token.split(u'=', Qt::SkipEmptyParts);
        if (pieces.size() == 2 && integer.match(pieces.at(1)).hasMatch())
            values.insert(pieces.at(0), pieces.at(1));
    }
    if (!values.contains(QStringLiteral("pid")) || !values.contains(QStringLiteral("playing"))
        || !values.contains(QStringLiteral("sent")))
        return std::nullopt;

    bool inRange = false;
    // toInt fails outside the qint32 range, and then the whole answer fails.
    const qint32 pid = values.value(QStringLiteral("pid")).toInt(&inRange);
    if (!inRange)
        return std::nullopt;
    // Any digit but 0 makes a value non-zero, however long the number.
    const auto nonZero = [&](const QString &key) {
        const QString value = values.value(key);
        // "0", "-0" and "000" read false; "10" and "-3" read true.
        return std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    };
    return NowPlayingState{pid, nonZero(QStringLiteral("playing")), nonZero(QStringLiteral("sent"))};
}
