/*
 * Finds a Markdown text's headings and measures how much it says. headings reads lines through a
 * MarkdownIndex so that fenced code is skipped, counts the leading marks for the level and strips
 * any closing marks from the title. stats counts words by Qt's word boundaries and characters by
 * grapheme clusters.
 */
#include "MarkdownOutline.h"

#include "MarkdownIndex.h"
#include "core/text/Graphemes.h"
#include "core/text/Trim.h"

#include <QTextBoundaryFinder>
#include <cmath>

namespace {

constexpr int kWordsPerMinute = 200;

qsizetype wordCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype words = 0;
    // Only boundaries before a word start one: spaces and punctuation between words start none.
    for (qsizetype at = finder.position(); at != -1; at = finder.toNextBoundary()) {
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
            ++words;
    }
    return words;
}

}

namespace MarkdownOutline {

qsizetype Stats::readingMinutes() const
{
    if (words == 0)
        return 0;
    // Rounded to the nearest minute, halves away from zero: 300 words give 1.5, so 2; 50 words
    // give 0.25, which rounds to 0 and is raised to 1.
    return std::max<qsizetype>(1, std::lround(double(words) / kWordsPerMinute));
}

QList<Heading> headings(const QString &text)
{
    const MarkdownIndex index(text);
    QList<Heading> result;
    for (int p = 0; p < index.count(); ++p) {
        const QStringView line = index.line(p);
        if (!line.startsWith(u'#') || index.codeBlock(p))
            continue;
        int level = 0;
        while (level < line.size() && line.at(level) == u'#')
            ++level;
        // A tab after the marks styles a heading but does not make one here.
        if (level > 6 || level >= line.size() || line.at(level) != u' ')
            continue;
        // "## Title ##" gives "Title"; "## ##" leaves nothing and is skipped.
        const QStringView title = Trim::character(line.sliced(level).trimmed(), u'#').trimmed();
        if (!title.isEmpty())
            result.append({level, title.toString(), index.content(p)});
    }
    return result;
}

Stats stats(const QString &text)
{
    return {wordCount(text), Graphemes::count(text)};
}

}
