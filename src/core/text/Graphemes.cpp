/*
 * Measures and cuts text by grapheme clusters with Qt's boundary finder. prefix and isLongerThan
 * share one scan that stops at the wanted cluster, while ends and count walk the whole text.
 */
#include "Graphemes.h"

#include <QTextBoundaryFinder>

namespace {

// UTF-16 length of the first `count` clusters, or -1 when there are no more.
qsizetype prefixLength(const QString &text, int count)
{
    // A count of zero or less gives length 0, or -1 for empty text, so isLongerThan is true for
    // any non-empty text.
    if (count <= 0)
        return text.isEmpty() ? -1 : 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype position = 0;
    while ((position = finder.toNextBoundary()) != -1) {
        // Reaching the count exactly at the text's end means nothing follows. For "ab" with count
        // 2 the scan gives -1, so prefix returns the whole text and isLongerThan is false.
        if (++seen == count)
            return position < text.size() ? position : -1;
    }
    return -1;
}

}

namespace Graphemes {

QString prefix(const QString &text, int count)
{
    const qsizetype length = prefixLength(text, count);
    return length < 0 ? text : text.left(length);
}

bool isLongerThan(const QString &text, int count)
{
    return prefixLength(text, count) >= 0;
}

QList<qsizetype> ends(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    QList<qsizetype> positions;
    qsizetype position = 0;
    while ((position = finder.toNextBoundary()) != -1)
        positions.append(position);
    return positions;
}

qsizetype count(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype clusters = 0;
    while (finder.toNextBoundary() != -1)
        ++clusters;
    return clusters;
}

}
