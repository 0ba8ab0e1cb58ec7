#pragma once

#include "core/text/TextFolding.h"
#include "core/text/TextRange.h"

#include <QList>
#include <QString>
#include <optional>

// Finds a query in a text as a reader means it: "uber" finds "Über". The
// text is folded once when given; each query then costs a folded query and
// a scan, so a search that follows every typed key of the query stays cheap
// in a long text.
class TextSearch
{
public:
    explicit TextSearch(const QString &text = {}, TextFolding::Folds folds = TextFolding::all);

    // Every match in the text, in order and not overlapping; none for an
    // empty query.
    QList<TextRange> matches(const QString &query) const;

    // The first match that starts at `from` or later, else the first of all
    // (the search wraps around); none without matches.
    static std::optional<qsizetype> nextIndex(const QList<TextRange> &matches, qsizetype from);
    // The last match that starts before `before`, else the last of all.
    static std::optional<qsizetype> previousIndex(const QList<TextRange> &matches, qsizetype before);

private:
    TextFolding::Folds m_folds;
    QString m_folded;
    // Where each folded character's piece of the text starts, with the
    // text's length behind the last; empty where folding kept every
    // position (plain text), which spares the table.
    QList<qsizetype> m_origins;
};
