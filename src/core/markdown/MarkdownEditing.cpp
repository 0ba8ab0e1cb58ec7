/*
 * Works out what Return and a typed "[ ] " mean on a Markdown line. Cached regular expressions
 * find the line's marker and build the text that the next line starts with.
 */
#include "MarkdownEditing.h"

#include "core/text/Regex.h"

#include <limits>

namespace MarkdownEditing {

std::optional<Continuation> continuation(QStringView line)
{
    // The order of tests matters: a task line also matches the bullet pattern, so tasks are tried
    // first. The quote pattern takes nested markers like "> >".
    static const QRegularExpression &task = Regex::cached(QStringLiteral("^(\\s*)([-*+])(\\s+)\\[[ xX]\\](\\s+)"));
    static const QRegularExpression &numbered = Regex::cached(QStringLiteral("^(\\s*)(\\d+)([.)])(\\s+)"));
    static const QRegularExpression &bullet = Regex::cached(QStringLiteral("^(\\s*)([-*+])(\\s+)"));
    static const QRegularExpression &quote = Regex::cached(QStringLiteral("^(\\s*(?:>\\s?)+)"));

    auto result = [&](const QRegularExpressionMatch &match, QString mark) {
        const qsizetype prefix = match.capturedLength(0);
        // The line counts as empty when only whitespace follows the marker.
        return Continuation{std::move(mark), prefix, line.mid(prefix).trimmed().isEmpty()};
    };
    if (const QRegularExpressionMatch m = task.match(line); m.hasMatch())
        return result(m, m.captured(1) + m.captured(2) + QStringLiteral(" [ ] "));
    if (const QRegularExpressionMatch m = numbered.match(line); m.hasMatch()) {
        // A number too large to read counts as 0: the next item is 1.
        bool ok = false;
        qint64 number = m.capturedView(2).toLongLong(&ok);
        if (!ok || number == std::numeric_limits<qint64>::max())
            number = 0;
        // Keeps the indentation and the delimiter. For example, "9) x" continues as "10) ". A
        // number that cannot be read, or the largest qint64, continues as "1".
        return result(m, m.captured(1) + QString::number(number + 1) + m.captured(3) + QLatin1Char(' '));
    }
    if (const QRegularExpressionMatch m = bullet.match(line); m.hasMatch())
        return result(m, m.captured(1) + m.captured(2) + QLatin1Char(' '));
    if (const QRegularExpressionMatch m = quote.match(line); m.hasMatch()) {
        QString mark = m.captured(1);
        // A bare ">" continues as "> ".
        if (!mark.endsWith(QLatin1Char(' ')))
            mark += QLatin1Char(' ');
        return result(m, mark);
    }
    return std::nullopt;
}

std::optional<QString> taskItem(QStringView typed)
{
    // The whole typed text must be indentation, then "[ ]" or "[]", then one space; anything else
    // gives none.
    static const QRegularExpression &box = Regex::cached(QStringLiteral("^(\\s*)\\[ ?\\] $"));
    const QRegularExpressionMatch m = box.match(typed);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1) + QStringLiteral("- [ ] ");
}

}
