/*
 * Supplies the slash menu's data: a fixed catalogue of formatting commands, the "/" and word typed
 * before the caret, the commands that word matches, and the Markdown edit a chosen command makes
 * around the slash. `query` finds the trigger, `search` filters `all()` by its text, and `edit`
 * turns the chosen command and the slash's range into a range to replace, its replacement and the
 * selection to set afterwards. Nothing here touches a document; callers apply the returned `Edit`.
 */
#include "SlashCommand.h"

#include "core/text/Regex.h"
#include "core/text/TextFolding.h"

#include <algorithm>

namespace {

using TextFolding::Fold;

// The query and every name and keyword are folded with these same folds, so they compare on equal
// terms.
const TextFolding::Folds kFolds = Fold::Case | Fold::Diacritics;

const QString kTable = QStringLiteral("| Spalte 1 | Spalte 2 |\n| --- | --- |\n|  |  |");
const QString kFence = QStringLiteral("```");

// After the start, a space or an emoji: outside the basic plane, or ending
// in a presentation selector or a keycap (❤️, ☀️ lie inside it).
bool opensQuery(const QString &text, qsizetype slash)
{
    // A slash at the very start of the text always opens a query.
    if (slash == 0)
        return true;
    const QChar before = text.at(slash - 1);
    return before.isSpace() || before.isLowSurrogate() || before == QChar(0xFE0F) || before == QChar(0x20E3);
}

// `q` must already be folded. Example: the term "überschrift 2" matches the query "2" through its
// second word, though not as a whole.
bool matches(const QString &term, const QString &q)
{
    const QString folded = TextFolding::folded(term, kFolds);
    if (folded.startsWith(q))
        return true;
    const QStringList words = folded.split(u' ', Qt::SkipEmptyParts);
    return std::any_of(words.cbegin(), words.cend(), [&](const QString &word) { return word.startsWith(q); });
}

// Takes UTF-8 literals because the catalogue holds umlauts; `prefix` stays empty for kinds that
// add no line prefix.
SlashCommand command(const char *id, const char *name, const char *symbol, QStringList keywords,
                     SlashCommand::Kind kind, const char *prefix = "")
{
    return SlashCommand{QString::fromUtf8(id),       QString::fromUtf8(name), QString::fromUtf8(symbol),
                        std::move(keywords), kind, QString::fromUtf8(prefix)};
}

}

// Only two-character ids starting with 'h' get a label, so "h1" gives "H1" and the other commands
// keep their symbol.
std::optional<QString> SlashCommand::label() const
{
    if (id.size() == 2 && id.startsWith(u'h'))
        return id.toUpper();
    return std::nullopt;
}

const QList<SlashCommand> &SlashCommand::all()
{
    using K = Kind;
    // Built once on first call; this order is the order `search` returns and the bar shows.
    static const QList<SlashCommand> catalogue{
        command("h1", "Überschrift", "textformat.size.larger", {"titel", "heading", "h1", "gross"}, K::LinePrefix, "# "),
        command("h2", "Zwischenüberschrift", "textformat.size", {"überschrift 2", "abschnitt", "heading", "h2"},
                K::LinePrefix, "## "),
        command("h3", "Kleine Überschrift", "textformat.size.smaller", {"überschrift 3", "heading", "h3"},
                K::LinePrefix, "### "),
        command("task", "Checkliste", "checklist", {"todo", "aufgabe", "häkchen", "checkbox", "task"}, K::LinePrefix,
                "- [ ] "),
        command("list", "Liste", "list.bullet", {"aufzählung", "punkte", "bullet", "list"}, K::LinePrefix, "- "),
        command("numbered", "Nummerierte Liste", "list.number", {"nummer", "zahlen", "schritte", "numbered"},
                K::LinePrefix, "1. "),
        command("quote", "Zitat", "text.quote", {"quote", "zitieren"}, K::LinePrefix, "> "),
        command("code", "Code", "chevron.left.forwardslash.chevron.right", {"quelltext", "programm", "code"},
                K::CodeBlock),
        command("divider", "Trennlinie", "minus", {"linie", "trenner", "divider", "hr"}, K::Divider),
        command("table", "Tabelle", "tablecells", {"spalten", "table"}, K::Table),
        command("image", "Bild", "photo", {"foto", "grafik", "screenshot", "image", "picture"}, K::Image),
    };
    return catalogue;
}

std::optional<SlashCommand::Query> SlashCommand::query(const QString &text, qsizetype caret)
{
    // A caret outside the text gives no query.
    if (caret < 0 || caret > text.size())
        return std::nullopt;
    // Walks back from the caret over at most `longestQuery` letters and digits. Example: "ab /h2"
    // with caret 6 stops at 4, finds "/" at 3 and a space before it, giving {3, "h2"}; after 20
    // letters the walk stops on a letter, not "/", so there is no query.
    qsizetype start = caret;
    while (start > 0 && caret - start < longestQuery
           && (text.at(start - 1).isLetter() || text.at(start - 1).isDigit()))
        --start;
    // A "/" right before the caret also counts, with empty text.
    if (start == 0 || text.at(start - 1) != u'/' || !opensQuery(text, start - 1))
        return std::nullopt;
    return Query{start - 1, text.mid(start, caret - start)};
}

QList<SlashCommand> SlashCommand::search(const QString &query)
{
    // An empty query, as right after typing "/", offers the whole catalogue.
    const QString q = TextFolding::folded(query, kFolds);
    if (q.isEmpty())
        return all();
    QList<SlashCommand> found;
    // Each command is added once, however many of its terms match, and catalogue order is kept.
    for (const SlashCommand &command : all()) {
        if (matches(command.name, q)
            || std::any_of(command.keywords.cbegin(), command.keywords.cend(),
                           [&](const QString &keyword) { return matches(keyword, q); }))
            found << command;
    }
    return found;
}

SlashCommand::Edit SlashCommand::edit(const QString &text, TextRange slash) const
{
    // `slash` spans the "/" and the query after it; `a` is the "/".
    const qsizetype a = slash.start;
    // lastIndexOf counts a start of -1 from the end.
    const qsizetype lineStart = a == 0 ? 0 : text.lastIndexOf(u'\n', a - 1) + 1;
    // The line ends at the first newline at or after the slash, or at the end of the text.
    qsizetype lineEnd = text.indexOf(u'\n', a);
    if (lineEnd < 0)
        lineEnd = text.size();
    const TextRange line{lineStart, lineEnd - lineStart};
    // The line with the slash and query cut out. Example: "foo /h1 bar" with slash {4, 3} leaves
    // "foo  bar".
    const QString rest = text.mid(lineStart, a - lineStart) + text.mid(slash.end(), lineEnd - slash.end());
    const bool emptyRest = rest.trimmed().isEmpty();

    switch (kind) {
    case Kind::LinePrefix: {
        // Matches a block marker already at the line's start (heading hashes, a quote mark, a
        // bullet or number with an optional task box), so a new prefix replaces it instead of
        // stacking: "- [ ] x" turned into a heading becomes "# x".
        static const QString blockPrefix =
            QStringLiteral(R"(^\s*(?:#{1,6}\s+|>\s?|(?:[-*+]|\d+[.)])\s+(?:\[[ xX]\]\s+)?))");
        const qsizetype removed = Regex::cached(blockPrefix).match(rest).capturedLength();
        // The caret returns to where the slash was, moved by the new prefix less the removed
        // marker, and never into the prefix. Example: "> /h1" with the slash at 2 removes "> "
        // (2), so the caret lands at lineStart + 2, right after "# ".
        const qsizetype caret = lineStart + prefix.size() + std::max<qsizetype>(0, (a - lineStart) - removed);
        return {line, prefix + rest.mid(removed), {caret, 0}};
    }
    case Kind::CodeBlock:
        // With other text on the line, only the slash and query become "``" and the caret sits
        // between the two backticks, opening inline code.
        if (!emptyRest)
            return {slash, QStringLiteral("``"), {a + 1, 0}};
        // On an otherwise empty line a fence pair replaces the line; lineStart + 4 is past the
        // three backticks and the newline, on the empty line inside.
        return {line, kFence + QStringLiteral("\n\n") + kFence, {lineStart + 4, 0}};
    case Kind::Divider: {
        // The line's other text is kept above a blank line and the rule; the caret goes after the
        // replacement's last newline.
        const QString replacement = emptyRest ? QStringLiteral("---\n") : rest + QStringLiteral("\n\n---\n");
        return {line, replacement, {lineStart + replacement.size(), 0}};
    }
    case Kind::Table: {
        const QString before = emptyRest ? QString() : rest + QStringLiteral("\n\n");
        // The selection skips "| " (2) and covers the 8 characters of the first header, so typing
        // replaces it.
        return {line, before + kTable, {lineStart + before.size() + 2, 8}};
    }
    case Kind::Image:
        // The slash and query are removed and nothing is inserted; the caret stays where the slash
        // was.
        return {slash, QString(), {a, 0}};
    }
    Q_UNREACHABLE();
}
