#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class UserDefaults;

// Emoji for a colon and a word typed in German or English (":herz"):
// finds the word before the caret, ranks the emoji for it and remembers
// the ones chosen, so that they rank higher next time. The list is read
// once, on first use, from a table of four tab-separated fields per line:
// emoji, German name, German keywords and English terms ("|" between them).
class EmojiIndex
{
public:
    struct Emoji
    {
        QString character;
        QString name;
        int order = 0;
        QStringList nameWords;
        QStringList keywords;
        QStringList keywordWords;
        QStringList englishWords;

        bool operator==(const Emoji &) const = default;
    };

    // A colon and the word typed after it, up to the caret.
    struct Query
    {
        qsizetype colon = 0;
        QString word;

        bool operator==(const Query &) const = default;
    };

    // Case, accents and width folded, "ß" as "ss".
    static QString normalise(const QString &text);
    // The runs of letters and digits of the normalised text.
    static QStringList words(const QString &text);

    static std::optional<Query> query(const QString &text, qsizetype caret);

    // The best `limit` emoji for `word`, best first, from the program's list.
    static QList<Emoji> search(const QString &word, int limit, const QStringList &recent);
    // The same ranking over any list (what `search` does with the program's).
    static QList<Emoji> rank(const QList<Emoji> &list, const QString &word, int limit, const QStringList &recent);

    // Chosen emoji, most recent first.
    static QStringList recent(const UserDefaults &defaults);
    static void recordUse(const QString &emoji, UserDefaults &defaults);

    // The program's list, read once (safe from any thread) from `dataPath`.
    static const QList<Emoji> &all();
    // Where the list is read from; only a change before the first use counts.
    static QString dataPath();
    static void setDataPath(const QString &path);
    static QList<Emoji> load(const QString &path);

    static const QStringList &popular();
    static constexpr int recentLimit = 24;
    static constexpr int longestWord = 30;
};
