/*
 * Finds emoji for a word typed after a colon. query() spots the trigger before the caret. search()
 * scores each emoji from the data file against the folded word, adds bonuses for recent and
 * popular ones, and returns the best, in file order on ties. The list is parsed once from a
 * tab-separated file whose path can be set before first use. Recent picks are kept in the settings
 * store, newest first.
 */
#include "EmojiIndex.h"

#include "core/files/SharedData.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/text/TextFolding.h"

#include <QFile>
#include <QMutex>
#include <algorithm>

namespace {

// Function-local static created on first call; every read and write of it goes through pathLock().
QString &configuredPath()
{
    static QString path;
    return path;
}

QMutex &pathLock()
{
    static QMutex lock;
    return lock;
}

bool isWordCharacter(QChar c)
{
    // Also takes _ and -, so a query like :thumbs_up keeps walking back past them.
    return c.isLetter() || c.isDigit() || c == u'_' || c == u'-';
}

// What may stand right before the colon: the start, a space, an opening
// mark, or an emoji — outside the basic plane, or ending in a presentation
// selector or a keycap (❤️, ☀️ lie inside it).
bool opensTrigger(const QString &text, qsizetype colon)
{
    if (colon == 0)
        return true;
    const QChar before = text.at(colon - 1);
    static const QString openers = QStringLiteral("(\"„'»«");
    return before.isSpace() || openers.contains(before) || before.isLowSurrogate() || before == QChar(0xFE0F)
        || before == QChar(0x20E3);
}

QStringList wordsOfAll(const QStringList &texts)
{
    QStringList words;
    for (const QString &text : texts)
        words << EmojiIndex::words(text);
    return words;
}

bool anyStartsWith(const QStringList &words, const QString &prefix)
{
    return std::any_of(words.cbegin(), words.cend(), [&](const QString &w) { return w.startsWith(prefix); });
}

int score(const EmojiIndex::Emoji &emoji, const QString &q)
{
    // The tiers: an exact keyword or word scores 100, a name or keyword word starting with it 80,
    // an exact English word 70, an English prefix 55, and a name word containing it (three letters
    // or more) 40.
    if (emoji.keywords.contains(q) || emoji.nameWords.contains(q) || emoji.keywordWords.contains(q))
        return 100;
    if (anyStartsWith(emoji.nameWords, q) || anyStartsWith(emoji.keywordWords, q))
        return 80;
    if (emoji.englishWords.contains(q))
        return 70;
    if (anyStartsWith(emoji.englishWords, q))
        return 55;
    if (q.size() >= 3
        && std::any_of(emoji.nameWords.cbegin(), emoji.nameWords.cend(), [&](const QString &w) { return w.contains(q); }))
        return 40;
    return 0;
}

}

QString EmojiIndex::normalise(const QString &text)
{
    return TextFolding::folded(text, TextFolding::all | TextFolding::Fold::SharpS);
}

QStringList EmojiIndex::words(const QString &text)
{
    const QString normal = normalise(text);
    QStringList words;
    qsizetype start = -1;
    // Runs one past the end, so a word that reaches the end of the text is still added.
    for (qsizetype i = 0; i <= normal.size(); ++i) {
        const bool inWord = i < normal.size() && (normal.at(i).isLetter() || normal.at(i).isDigit());
        if (inWord && start < 0)
            start = i;
        else if (!inWord && start >= 0) {
            words << normal.mid(start, i - start);
            start = -1;
        }
    }
    return words;
}

std::optional<EmojiIndex::Query> EmojiIndex::query(const QString &text, qsizetype caret)
{
    if (caret < 0 || caret > text.size())
        return std::nullopt;
    qsizetype start = caret;
    // Walks back over at most longestWord word characters; a longer run finds no colon and gives
    // nothing.
    while (start > 0 && caret - start < longestWord && isWordCharacter(text.at(start - 1)))
        --start;
    if (start == 0 || text.at(start - 1) != u':')
        return std::nullopt;
    // "hi :smi" with the caret at 7 gives Query{3, "smi"}. "12:30" fails because '2' cannot open a
    // trigger and the word starts with a digit.
    if (caret - start < 2 || !opensTrigger(text, start - 1) || !text.at(start).isLetter())
        return std::nullopt;
    return Query{start - 1, text.mid(start, caret - start)};
}

QList<EmojiIndex::Emoji> EmojiIndex::search(const QString &word, int limit, const QStringList &recent)
{
    return rank(all(), word, limit, recent);
}

QList<EmojiIndex::Emoji> EmojiIndex::rank(const QList<Emoji> &list, const QString &word, int limit,
                                           const QStringList &recent)
{
    const QString q = normalise(word);
    if (q.size() < 2 || limit <= 0)
        return {};
    struct Scored
    {
        int score;
        const Emoji *emoji;
    };
    std::vector<Scored> scored;
    for (const Emoji &emoji : list) {
        int points = score(emoji, q);
        if (points == 0)
            continue;
        // Recent use adds 30 for the newest, falling to 10 from the 21st entry on; popularity adds
        // 20 for the first entry and one less for every four places after it.
        if (const qsizetype k = recent.indexOf(emoji.character); k >= 0)
            points += 30 - int(std::min<qsizetype>(k, 20));
        if (const qsizetype k = popular().indexOf(emoji.character); k >= 0)
            points += 20 - int(k / 4);
        scored.push_back({points, &emoji});
    }
    // Ties fall back to the order of the data file.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &a, const Scored &b) {
        return a.score != b.score ? a.score > b.score : a.emoji->order < b.emoji->order;
    });
    QList<Emoji> best;
    for (const Scored &entry : scored) {
        if (best.size() == limit)
            break;
        best << *entry.emoji;
    }
    return best;
}

QStringList EmojiIndex::recent(const UserDefaults &defaults)
{
    return defaults.stringList(SettingsKey::recentEmoji).value_or(QStringList());
}

void EmojiIndex::recordUse(const QString &emoji, UserDefaults &defaults)
{
    QStringList list = recent(defaults);
    list.removeAll(emoji);
    list.prepend(emoji);
    // The emoji moves or is added to the front, its duplicates are removed, and the list is cut to
    // recentLimit entries.
    defaults.setValue(SettingsKey::recentEmoji, QJsonValue::fromVariant(list.mid(0, recentLimit)));
}

const QList<EmojiIndex::Emoji> &EmojiIndex::all()
{
    // Loaded on the first call only. A path set by setDataPath() afterwards is never read, and an
    // unreadable file leaves the list empty for the whole run.
    static const QList<Emoji> list = load(dataPath());
    return list;
}

QString EmojiIndex::dataPath()
{
    QMutexLocker locker(&pathLock());
    return configuredPath().isEmpty() ? SharedData::path(QStringLiteral("emoji.tsv")) : configuredPath();
}

void EmojiIndex::setDataPath(const QString &path)
{
    QMutexLocker locker(&pathLock());
    configuredPath() = path;
}

QList<EmojiIndex::Emoji> EmojiIndex::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<Emoji> list;
    int order = 0;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        // Counted before the field check, so order is a line's place among the non-empty lines,
        // malformed ones included.
        const int index = order++;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 4)
            continue;
        const QStringList german = fields[2].split(u'|', Qt::SkipEmptyParts);
        const QStringList english = fields[3].split(u'|', Qt::SkipEmptyParts);
        Emoji emoji;
        emoji.character = fields[0];
        // An empty name field shows the first English keyword instead, though nameWords stays
        // empty.
        emoji.name = fields[1].isEmpty() ? english.value(0) : fields[1];
        emoji.order = index;
        emoji.nameWords = words(fields[1]);
        for (const QString &keyword : german)
            emoji.keywords << normalise(keyword);
        emoji.keywordWords = wordsOfAll(german);
        emoji.englishWords = wordsOfAll(english);
        list << emoji;
    }
    return list;
}

const QStringList &EmojiIndex::popular()
{
    // Built once; an emoji's index in this list sets its popularity bonus in rank().
    static const QStringList list = QStringLiteral(
        "❤️ 😂 👍 😊 🙏 😍 🥰 😘 😁 😉 🎉 🔥 ✨ 👋 💪 🤔 😅 🙈 ☀️ 🌈 😎 🥳 😢 😭 🤗 👏 🙌 💯 ✅ 🎂 🍀 ⭐ 🌸 ☕ 🍕 🍻 🥂 🚀 "
        "💡 📅 😴 🤷 🙃 😇 😬 🥲 😡 🤞 👌 💙 💚 💛 🧡 💜 🖤 🤍 😀 😃 😄 🙂 😆 🤣 😋 😜 🤩 😱 🤯 🥺 ❄️ ☃️ 🌧️ ☔ 🎁 🍺 🌞 🌻")
                                        .split(u' ');
    return list;
}
