/*
 * Tests SuggestionOffer::decide. From the text around a caret, a set of flags, an optional
 * dismissal offset and a list of recent emoji, decide chooses whether to show a popup of emoji or
 * formatting commands, keep it dismissed, hide it, or report a hidden-mood code word. initTestCase
 * writes a small tab-separated emoji file, loads it through EmojiIndex::load and filters it with
 * SuggestionOffer::offerable. The decide and rowsNameWhatTheyInsert tests share that list. Each
 * data row marks the caret with "|", and MarkedText splits it back into text and caret;
 * theShippedList uses the built-in list instead.
 */
#include "core/suggestions/SuggestionOffer.h"
#include "support/MarkedText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Five tab-separated entries, and offerable drops the single-digit keycap 1️⃣, leaving the four
// that initTestCase expects. 🔟 survives, which is why the "keycaps left out" row shows it alone.
const char *const kFixture =
    "❤️\trotes Herz\tHerz|Liebe\tred heart|heart\n"
    "💚\tgrünes Herz\tgrün|Herz\tgreen heart\n"
    "☀️\tSonne\tsonnig\tsun\n"
    "1️⃣\tTaste: 1\tTaste|eins\tkeycap: 1\n"
    "🔟\tTaste: 10\tTaste|zehn\tkeycap: 10\n";

// What each cell draws: its symbol, else its label, else its emoji.
QString drawn(const QList<Suggestion> &rows)
{
    QStringList cells;
    for (const Suggestion &row : rows)
        cells << row.symbol.value_or(row.label.value_or(row.glyph.value_or(QStringLiteral("?"))));
    return cells.join(u' ');
}

}

using Outcome = SuggestionOffer::Outcome;
// Registering Outcome lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(SuggestionOffer::Outcome)

class TestSuggestionOffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void decide_data();
    void decide();
    void rowsNameWhatTheyInsert();
    void theShippedList();

private:
    QTemporaryDir m_dir;
    QList<EmojiIndex::Emoji> m_list;
};

void TestSuggestionOffer::initTestCase()
{
    QFile file(m_dir.filePath(QStringLiteral("emoji.tsv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kFixture);
    file.close();
    m_list = SuggestionOffer::offerable(EmojiIndex::load(file.fileName()));
    // Four of the five fixture lines remain after offerable; a different count means the filter or
    // the loader changed.
    QCOMPARE(m_list.size(), 4);
}

void TestSuggestionOffer::decide_data()
{
    QTest::addColumn<QString>("text"); // "|" marks the caret
    QTest::addColumn<QString>("flags"); // s: selection, d: dictating, i: inactive, f: formats, m: hidden mood
    QTest::addColumn<int>("dismissed"); // -1: none
    QTest::addColumn<Outcome>("outcome");
    // Start of the text the offer replaces; the range runs from here to the caret, e.g. "Ich
    // :herz|" has the colon at 4 and the caret at 9, giving start 4 and length 5.
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QString>("cells");

    QTest::newRow("emoji word") << "Ich :herz|" << "" << -1 << Outcome::Show << 4 << "❤️ 💚";
    QTest::newRow("emoji word, caret inside") << "Ich :he|rz" << "" << -1 << Outcome::Show << 4 << "❤️ 💚";
    // A single letter after the colon, or digits after it as in a clock time, is not enough to
    // open the emoji list.
    QTest::newRow("one letter") << "Ich :h|" << "" << -1 << Outcome::Hide << -1 << "";
    QTest::newRow("time of day") << "um 12:30|" << "" << -1 << Outcome::Hide << -1 << "";
    QTest::newRow("no emoji for the word") << ":xylophon|" << "" << -1 << Outcome::Hide << -1 << "";
    QTest::newRow("keycaps left out") << ":taste|" << "" << -1 << Outcome::Show << 0 << "🔟";
    QTest::newRow("a selection") << ":herz|" << "s" << -1 << Outcome::Hide << -1 << "";
    QTest::newRow("dictating") << ":herz|" << "d" << -1 << Outcome::Hide << -1 << "";
    QTest::newRow("host inactive") << ":herz|" << "i" << -1 << Outcome::Hide << -1 << "";
    // The dismissal at 4 sits on the colon that starts this word, so the offer stays closed; the
    // next row dismisses at 0 and the offer at 4 shows again.
    QTest::newRow("dismissed here") << "Ich :her|" << "" << 4 << Outcome::StayDismissed << -1 << "";
    QTest::newRow("dismissed elsewhere") << "Ich :herz|" << "" << 0 << Outcome::Show << 4 << "❤️ 💚";
    QTest::newRow("slash with formats") << "/|" << "f" << -1 << Outcome::Show << 0
                                        << "H1 H2 H3 checklist list.bullet list.number text.quote "
                                           "chevron.left.forwardslash.chevron.right minus tablecells photo";
    // The slash follows "Text\n", so the trigger is 5 and a command can start a later line.
    QTest::newRow("slash query") << "Text\n/zit|" << "f" << -1 << Outcome::Show << 5 << "text.quote";
    QTest::newRow("slash without formats") << "/zit|" << "" << -1 << Outcome::Hide << -1 << "";
    QTest::newRow("slash finding nothing") << "/xyz|" << "f" << -1 << Outcome::Hide << -1 << "";
    QTest::newRow("slash dismissed") << "/zi|" << "f" << 0 << Outcome::StayDismissed << -1 << "";
    QTest::newRow("emoji where formats are on") << ":sonne|" << "f" << -1 << Outcome::Show << 0 << "☀️";
    // A code word closed by a second colon yields HiddenMood only with the m flag, ignores letter
    // case, and wins over a dismissal. An inactive host or a selection still hides it, and an
    // unclosed word does nothing.
    QTest::newRow("code word") << "Nacht :moonlit:|" << "m" << -1 << Outcome::HiddenMood << -1 << "";
    QTest::newRow("code word in capitals") << "Nacht :MoonLit:|" << "m" << -1 << Outcome::HiddenMood << -1 << "";
    QTest::newRow("code word before a dismissal") << ":moonlit:|" << "m" << 0 << Outcome::HiddenMood << -1 << "";
    QTest::newRow("code word not watched") << "Nacht :moonlit:|" << "" << -1 << Outcome::Hide << -1 << "";
    QTest::newRow("code word, host inactive") << ":moonlit:|" << "mi" << -1 << Outcome::Hide << -1 << "";
    QTest::newRow("code word selected") << ":moonlit:|" << "ms" << -1 << Outcome::Hide << -1 << "";
    QTest::newRow("code word not at the caret") << ":moonlit:| x" << "m" << -1 << Outcome::HiddenMood << -1 << "";
    QTest::newRow("code word unfinished") << ":moonlit|" << "m" << -1 << Outcome::Hide << -1 << "";
}

void TestSuggestionOffer::decide()
{
    QFETCH(QString, text);
    QFETCH(QString, flags);
    QFETCH(int, dismissed);
    QFETCH(Outcome, outcome);
    QFETCH(int, trigger);
    QFETCH(QString, cells);

    SuggestionOffer::Context context;
    const MarkedText marked(text);
    context.caret = marked.caret;
    context.text = marked.text;
    context.hasSelection = flags.contains(u's');
    context.dictating = flags.contains(u'd');
    context.active = !flags.contains(u'i');
    context.formats = flags.contains(u'f');
    context.hiddenMood = flags.contains(u'm');
    // A negative dismissed value means no dismissal; the empty braces pass no recent emoji.
    const SuggestionOffer::Decision decision = SuggestionOffer::decide(
        context, dismissed < 0 ? std::nullopt : std::optional<qsizetype>(dismissed), m_list, {});

    QCOMPARE(decision.outcome, outcome);
    // An offer exists exactly when the outcome is Show, so the other three outcomes carry none.
    QCOMPARE(decision.offer.has_value(), outcome == Outcome::Show);
    if (!decision.offer)
        return;
    // TextRange holds a start and a length, here the trigger and the distance from it to the
    // caret.
    QCOMPARE(decision.offer->range, (TextRange{trigger, context.caret - trigger}));
    QCOMPARE(drawn(decision.offer->rows()), cells);
}

void TestSuggestionOffer::rowsNameWhatTheyInsert()
{
    SuggestionOffer::Context context;
    context.text = QStringLiteral("/");
    context.caret = 1;
    context.formats = true;
    // A lone slash with formats on lists every command. The first row carries "H1" as its label,
    // and the fifth carries "list.bullet" as a symbol name. The last field of each row holds its
    // German name.
    const QList<Suggestion> commands = SuggestionOffer::decide(context, std::nullopt, m_list, {}).offer->rows();
    QCOMPARE(commands.first(), (Suggestion{std::nullopt, std::nullopt, QStringLiteral("H1"), QStringLiteral("Überschrift")}));
    QCOMPARE(commands.at(4), (Suggestion{std::nullopt, QStringLiteral("list.bullet"), std::nullopt, QStringLiteral("Liste")}));

    context.text = QStringLiteral(":gr");
    context.caret = 3;
    // The recent emoji comes first among equals.
    const QList<Suggestion> emoji = SuggestionOffer::decide(context, std::nullopt, m_list, {QStringLiteral("💚")})
                                        .offer->rows();
    QCOMPARE(emoji.first(), (Suggestion{QStringLiteral("💚"), std::nullopt, std::nullopt, QStringLiteral("grünes Herz")}));
}

void TestSuggestionOffer::theShippedList()
{
    const QList<EmojiIndex::Emoji> &offered = SuggestionOffer::offeredEmoji();
    QCOMPARE(offered.size(), EmojiIndex::all().size() - 12); // #, * and 0–9 on a keycap
    SuggestionOffer::Context context;
    context.text = QStringLiteral("Ich :herz");
    context.caret = context.text.size();
    const SuggestionOffer::Decision decision = SuggestionOffer::decide(context, std::nullopt, offered, {});
    QCOMPARE(decision.outcome, Outcome::Show);
    // The shipped list has more matches for "herz" than emojiLimit, so the rows are cut to exactly
    // that many, with ❤️ first.
    QCOMPARE(decision.offer->rows().size(), SuggestionOffer::emojiLimit);
    QCOMPARE(decision.offer->rows().first().glyph, QStringLiteral("❤️"));
}

QTEST_GUILESS_MAIN(TestSuggestionOffer)
#include "tst_SuggestionOffer.moc"
