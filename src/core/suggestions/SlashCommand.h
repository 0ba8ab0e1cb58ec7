#pragma once

#include "core/text/TextRange.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Formatting commands offered after a "/" at the start of a word: the
// catalogue, the query being typed before the caret, the commands it
// matches and the edit a chosen command makes to its line. The edit is
// only computed here; the view applies it as one undoable step.
class SlashCommand
{
public:
    enum class Kind { LinePrefix, CodeBlock, Divider, Table, Image };

    struct Query
    {
        qsizetype slash = 0;
        QString text;

        bool operator==(const Query &) const = default;
    };

    struct Edit
    {
        TextRange range;
        QString replacement;
        TextRange selection;

        bool operator==(const Edit &) const = default;
    };

    QString id;
    QString name;
    QString symbol;
    QStringList keywords;
    Kind kind = Kind::LinePrefix;
    // What a line-prefix command puts at the line's start.
    QString prefix;

    bool operator==(const SlashCommand &) const = default;

    // "H1" to "H3" for the headings, shown instead of a symbol.
    std::optional<QString> label() const;

    // The edit for the "/" and query at `slash` in `text`.
    Edit edit(const QString &text, TextRange slash) const;

    static const QList<SlashCommand> &all();
    static std::optional<Query> query(const QString &text, qsizetype caret);
    // The commands `query` matches, in catalogue order.
    static QList<SlashCommand> search(const QString &query);

    static constexpr int longestQuery = 20;
};
