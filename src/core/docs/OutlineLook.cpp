/*
 * Turns heading levels into layout values and outline statistics into German footer lines. Numbers
 * use German formatting whatever the system locale is.
 */
#include "OutlineLook.h"

#include <QLocale>

namespace OutlineLook {

namespace {

QString number(qsizetype value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(qint64(value));
}

}

qreal indent(int level)
{
    // Level 1 starts at 6 and each deeper level adds 12: level 2 gives 18, level 3 gives 30.
    return (level - 1) * 12 + 6;
}

qreal opacity(int level)
{
    return level <= 2 ? 0.85 : 0.6;
}

bool isMedium(int level)
{
    return level == 1;
}

QString noHeadingsText()
{
    return QStringLiteral("Noch keine Überschriften. Mit # oder /h1 entsteht eine.");
}

QString countLine(const MarkdownOutline::Stats &stats)
{
    return number(stats.words) + QStringLiteral(" Wörter · ") + number(stats.characters) + QStringLiteral(" Zeichen");
}

QString readingLine(const MarkdownOutline::Stats &stats)
{
    if (stats.words == 0)
        return QStringLiteral("Noch nichts zu lesen");
    return QStringLiteral("etwa ") + number(stats.readingMinutes()) + QStringLiteral(" Min. Lesezeit");
}

}
