#pragma once

#include "core/suggestions/EmojiIndex.h"
#include "core/suggestions/SlashCommand.h"
#include "core/suggestions/Suggestion.h"
#include "core/text/TextRange.h"

#include <QList>
#include <optional>

// What the suggestion bar offers for the text at the caret: the emoji for
// a colon and word, or the formatting commands for a slash, with the range
// from that trigger to the caret that a choice replaces. `decide` is the
// whole rule of when the bar shows; the controller only carries it out.
struct SuggestionOffer
{
    enum class Kind { Emoji, Formats };

    Kind kind = Kind::Emoji;
    TextRange range;
    QList<EmojiIndex::Emoji> emoji;
    QList<SlashCommand> commands;

    bool operator==(const SuggestionOffer &) const = default;

    qsizetype trigger() const { return range.start; }
    qsizetype size() const { return kind == Kind::Emoji ? emoji.size() : commands.size(); }
    QList<Suggestion> rows() const;

    // The view around the caret as the controller finds it.
    struct Context
    {
        QString text;
        qsizetype caret = 0;
        bool hasSelection = false;
        bool dictating = false;
        // The host lets suggestions show now (the overlay is on screen).
        bool active = true;
        // Slash commands are offered (the text is styled as Markdown).
        bool formats = false;
        // The host reacts to the hidden-mood code word.
        bool hiddenMood = false;
    };

    enum class Outcome {
        // The code word was typed: the host removes it and switches.
        HiddenMood,
        // No bar, and a dismissed trigger is forgotten.
        Hide,
        // No bar: the trigger at the caret is the one dismissed.
        StayDismissed,
        // The bar shows `offer`.
        Show,
    };

    struct Decision;

    // What the bar does for `context`, with the emoji ranked from `emoji`
    // (recent ones first among equals).
    static Decision decide(const Context &context, std::optional<qsizetype> dismissedTrigger,
                           const QList<EmojiIndex::Emoji> &emoji, const QStringList &recent);

    // The code word for the mood no list shows.
    static const QString &hiddenMoodWord();
    // The code word, in any case, ends at the caret.
    static bool typedHiddenMood(const QString &text, qsizetype caret);

    // The emoji the bar offers: keycap sequences (1️⃣) are left out, as Qt
    // lays their digit and their keycap mark out in different fonts.
    static QList<EmojiIndex::Emoji> offerable(const QList<EmojiIndex::Emoji> &emoji);
    // The program's list made offerable, once.
    static const QList<EmojiIndex::Emoji> &offeredEmoji();

    static constexpr int emojiLimit = 8;
};

struct SuggestionOffer::Decision
{
    Outcome outcome = Outcome::Hide;
    std::optional<SuggestionOffer> offer;
};
