/*
 * Folds a text once and searches folded queries in it, mapping each hit back to the unfolded text.
 * The constructor folds piece by piece and records in m_origins, for every folded code unit, where
 * its piece began. matches uses that table to turn folded positions into ranges of the original.
 * The two static helpers pick the match to jump to from a sorted match list, wrapping at the ends.
 */
#include "TextSearch.h"

#include <algorithm>

namespace {

// The end of the piece of text that folds as a whole at `start`: a
// character with the marks that follow it; a surrogate pair counts as one.
qsizetype pieceEnd(const QString &text, qsizetype start)
{
    qsizetype end = start + 1;
    // A surrogate pair is kept together so its halves are never folded apart.
    if (text.at(start).isHighSurrogate() && end < text.size() && text.at(end).isLowSurrogate())
        ++end;
    while (end < text.size()) {
        const QChar::Category category = text.at(end).category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            break;
        ++end;
    }
    return end;
}

bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}

TextSearch::TextSearch(const QString &text, TextFolding::Folds folds)
    : m_folds(folds)
{
    // ASCII folds one for one: positions stay as they are.
    if (isAscii(text)) {
        m_folded = TextFolding::folded(text, folds);
        return;
    }
    m_folded.reserve(text.size());
    m_origins.reserve(text.size() + 1);
    for (qsizetype start = 0; start < text.size();) {
        const QChar c = text.at(start);
        // An ASCII character stands alone only when the next one is ASCII too or none follows.
        // Otherwise it folds with the marks after it: "e" plus U+0301 is one piece that folds to
        // "e" under Diacritics.
        if (c.unicode() < 0x80 && (start + 1 == text.size() || text.at(start + 1).unicode() < 0x80)) {
            m_folded += m_folds.testFlag(TextFolding::Fold::Case) ? c.toCaseFolded() : c;
            m_origins.append(start);
            ++start;
            continue;
        }
        const qsizetype end = pieceEnd(text, start);
        const QString piece = TextFolding::folded(text.sliced(start, end - start), folds);
        m_folded += piece;
        // Every folded unit of the piece points at the piece's start; a piece that folds to
        // nothing adds no entry.
        m_origins.insert(m_origins.size(), piece.size(), start);
        start = end;
    }
    // This closing entry makes m_origins one longer than m_folded, so a match ending at the folded
    // text's end still has an end origin.
    m_origins.append(text.size());
}

QList<TextRange> TextSearch::matches(const QString &query) const
{
    QList<TextRange> found;
    const QString folded = TextFolding::folded(query, m_folds);
    if (folded.isEmpty())
        return found;
    // The scan resumes after the previous hit, so "aa" in "aaa" is found once.
    for (qsizetype at = m_folded.indexOf(folded); at >= 0; at = m_folded.indexOf(folded, at + folded.size())) {
        // Without a table, folded positions are the text's own.
        if (m_origins.isEmpty()) {
            found.append({at, folded.size()});
            continue;
        }
        // A match that ends inside a piece takes the whole piece.
        const qsizetype last = at + folded.size() - 1;
        // Walks past folded units that share the last unit's origin. A hit on the first "s" of "ß"
        // folded to "ss" therefore still spans the whole "ß"; the closing entry stops the walk at
        // the text's end.
        qsizetype end = last + 1;
        while (m_origins.at(end) == m_origins.at(last))
            ++end;
        const qsizetype start = m_origins.at(at);
        found.append({start, m_origins.at(end) - start});
    }
    return found;
}

std::optional<qsizetype> TextSearch::nextIndex(const QList<TextRange> &matches, qsizetype from)
{
    if (matches.isEmpty())
        return std::nullopt;
    const auto next = std::lower_bound(matches.begin(), matches.end(), from,
                                       [](const TextRange &match, qsizetype position) { return match.start < position; });
    // Past the last start the search wraps to 0. With starts 4 and 10, from 5 gives 1 and from 12
    // gives 0.
    return next == matches.end() ? 0 : next - matches.begin();
}

std::optional<qsizetype> TextSearch::previousIndex(const QList<TextRange> &matches, qsizetype before)
{
    if (matches.isEmpty())
        return std::nullopt;
    const auto after = std::lower_bound(matches.begin(), matches.end(), before,
                                        [](const TextRange &match, qsizetype position) { return match.start < position; });
    // The match before the first one starting at or after `before` is the answer, and at the front
    // the search wraps to the last. With starts 4 and 10, before 5 gives 0 and before 4 gives 1.
    return after == matches.begin() ? matches.size() - 1 : (after - matches.begin()) - 1;
}
