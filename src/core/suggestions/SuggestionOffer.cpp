/*
 * Decides from the caret's context whether the bar shows and what: `decide` checks that the writer
 * is typing and the hidden-mood word, finds a slash or colon trigger, honours a dismissal of that
 * trigger, then searches commands or ranks emoji; `rows` turns a shown offer into bar entries. The
 * offerable emoji list is filtered once.
 */
#include "SuggestionOffer.h"

#include <algorithm>

QList<Suggestion> SuggestionOffer::rows() const
{
    QList<Suggestion> rows;
    // Emoji rows draw their character as the glyph.
    for (const EmojiIndex::Emoji &e : emoji)
        rows << Suggestion{e.character, std::nullopt, std::nullopt, e.name};
    for (const SlashCommand &command : commands) {
        const std::optional<QString> label = command.label();
        // A command shows its heading label when it has one, otherwise its symbol, never both.
        rows << Suggestion{std::nullopt, label ? std::nullopt : std::optional(command.symbol), label, command.name};
    }
    return rows;
}

const QString &SuggestionOffer::hiddenMoodWord()
{
    static const QString word = QStringLiteral(":moonlit:");
    return word;
}

bool SuggestionOffer::typedHiddenMood(const QString &text, qsizetype caret)
{
    const qsizetype length = hiddenMoodWord().size();
    // The caret must have room for the whole word before it and lie inside the text.
    if (caret < length || caret > text.size())
        return false;
    // Compares the word's length of text ending at the caret, ignoring case.
    return QStringView(text).mid(caret - length, length).compare(hiddenMoodWord(), Qt::CaseInsensitive) == 0;
}

SuggestionOffer::Decision SuggestionOffer::decide(const Context &context, std::optional<qsizetype> dismissedTrigger,
                                                  const QList<EmojiIndex::Emoji> &emoji, const QStringList &recent)
{
    // No bar while the host is inactive, during dictation or with a selection.
    const bool typing = context.active && !context.dictating && !context.hasSelection;
    if (!typing)
        return {Outcome::Hide, std::nullopt};
    // Checked before any trigger, so the word's own ":" never brings up emoji.
    if (context.hiddenMood && typedHiddenMood(context.text, context.caret))
        return {Outcome::HiddenMood, std::nullopt};

    SuggestionOffer offer;
    std::optional<SlashCommand::Query> slash;
    // Slash queries count only with formats on, and a slash trigger wins over a colon one.
    if (context.formats)
        slash = SlashCommand::query(context.text, context.caret);
    std::optional<EmojiIndex::Query> colon;
    if (!slash)
        colon = EmojiIndex::query(context.text, context.caret);
    if (slash) {
        offer.kind = Kind::Formats;
        offer.range = {slash->slash, context.caret - slash->slash};
    } else if (colon) {
        offer.kind = Kind::Emoji;
        offer.range = {colon->colon, context.caret - colon->colon};
    } else {
        return {Outcome::Hide, std::nullopt};
    }
    // The same trigger position as the dismissed one stays hidden; a trigger elsewhere shows
    // again.
    if (dismissedTrigger == offer.trigger())
        return {Outcome::StayDismissed, std::nullopt};

    if (slash)
        offer.commands = SlashCommand::search(slash->text);
    else
        offer.emoji = EmojiIndex::rank(emoji, colon->word, emojiLimit, recent);
    // No matches hide the bar rather than showing it empty.
    if (offer.size() == 0)
        return {Outcome::Hide, std::nullopt};
    return {Outcome::Show, offer};
}

QList<EmojiIndex::Emoji> SuggestionOffer::offerable(const QList<EmojiIndex::Emoji> &emoji)
{
    QList<EmojiIndex::Emoji> kept;
    std::copy_if(emoji.cbegin(), emoji.cend(), std::back_inserter(kept),
                 [](const EmojiIndex::Emoji &e) { return !e.character.contains(QChar(0x20E3)); });
    return kept;
}

const QList<EmojiIndex::Emoji> &SuggestionOffer::offeredEmoji()
{
    // Filtered from the full list on first call and kept.
    static const QList<EmojiIndex::Emoji> list = offerable(EmojiIndex::all());
    return list;
}
