/*
 * Tests EmojiIndex: load reads a tab-separated emoji table into Emoji records with folded search
 * words, and query finds a colon trigger and the word typed after it up to the caret. rank scores
 * records against that word and the recent choices, while recent and recordUse keep those choices
 * in a UserDefaults store. initTestCase writes a small fixture to a temporary directory and loads
 * it once into m_list, which the load and rank tests share. The last test checks the table shipped
 * with the program through all and search, including a first call from two threads at once.
 */
#include "core/suggestions/EmojiIndex.h"
#include "support/MarkedText.h"
#include "support/ScopedDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Ties, folding and the rules' order on a handful of lines.
const char *const kFixture =
    "❤️\trotes Herz\tHerz|Liebe\tred heart|heart\n"
    "💚\tgrünes Herz\tgrün|Herz\tgreen heart\n"
    "🥬\tBlattgemüse\tGruenkohl|gruen\tleafy green\n"
    "🛣️\tStraße\tWeg\tmotorway|road\n"
    "\n"
    "kaputt\tohne Felder\n"
    "🌞\tSonne mit Gesicht\tSonne\tsun with face\n"
    "☀️\tSonne\tsonnig|Sonnenschein\tsun|sunny\n"
    "🫨\t\t\tshaking face\n"
    "🌍\tGlobus mit Europa\tErde|Welt\tglobe|earth\n"
    "🌎\tGlobus mit Amerika\tErde|Welt\tglobe|earth\n";

// Reduces ranked records to their characters, so a whole ranking compares in one QCOMPARE.
QStringList characters(const QList<EmojiIndex::Emoji> &list)
{
    QStringList texts;
    for (const EmojiIndex::Emoji &emoji : list)
        texts << emoji.character;
    return texts;
}

}

class TestEmojiIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void load();
    void query_data();
    void query();
    void rank_data();
    void rank();
    void recentListKeepsOneOfEachAndAtMost24();
    void theShippedList();

private:
    // Owns the fixture file, which goes away with the directory when the test object is destroyed.
    QTemporaryDir m_dir;
    QList<EmojiIndex::Emoji> m_list;
};

void TestEmojiIndex::initTestCase()
{
    QFile file(m_dir.filePath(QStringLiteral("emoji.tsv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kFixture);
    file.close();
    // The fixture's columns are character, German name, German keywords and English terms, and the
    // last two hold '|'-separated terms.
    m_list = EmojiIndex::load(file.fileName());
}

void TestEmojiIndex::load()
{
    // Eleven lines give nine records: the empty line is skipped and the line with too few fields
    // is dropped.
    QCOMPARE(m_list.size(), 9);
    const EmojiIndex::Emoji &heart = m_list.at(1);
    QCOMPARE(heart.character, QStringLiteral("💚"));
    QCOMPARE(heart.name, QStringLiteral("grünes Herz"));
    // Search words are lower-cased with umlauts folded to their base letter, so grünes Herz
    // becomes grunes and herz.
    QCOMPARE(heart.nameWords, (QStringList{"grunes", "herz"}));
    QCOMPARE(heart.keywords, (QStringList{"grun", "herz"}));
    QCOMPARE(heart.englishWords, (QStringList{"green", "heart"}));
    // The empty line does not count, the broken one does.
    QCOMPARE(m_list.at(4).character, QStringLiteral("🌞"));
    // order counts every non-empty line from 0, the dropped line included, so 🌞 gets 5 while it
    // sits at index 4.
    QCOMPARE(m_list.at(4).order, 5);
    // Without a German name the first English term names it.
    QCOMPARE(m_list.at(6).name, QStringLiteral("shaking face"));
    // A missing file yields an empty list.
    QVERIFY(EmojiIndex::load(m_dir.filePath(QStringLiteral("fehlt.tsv"))).isEmpty());
}

void TestEmojiIndex::query_data()
{
    QTest::addColumn<QString>("text"); // "|" marks the caret
    QTest::addColumn<int>("colon"); // -1: no trigger
    QTest::addColumn<QString>("word");

    QTest::newRow("at the start") << ":he|" << 0 << "he";
    QTest::newRow("after a space") << "Ich :herz|" << 4 << "herz";
    // The word runs only up to the caret, so the z after it is left out.
    QTest::newRow("caret inside the word") << "Ich :her|z" << 4 << "her";
    // A trigger needs at least two letters after the colon, may not follow a letter or digit, and
    // may not start with a digit.
    QTest::newRow("one letter") << "Ich :h|" << -1 << "";
    QTest::newRow("a time of day") << "um 12:30|" << -1 << "";
    QTest::newRow("after a letter") << "Hallo:welt|" << -1 << "";
    QTest::newRow("starts with a digit") << "Ich :1a|" << -1 << "";
    QTest::newRow("underscore and dash belong to the word") << "(:thumbs_up-x|" << 1 << "thumbs_up-x";
    QTest::newRow("after an opening quote") << "„:son|" << 1 << "son";
    QTest::newRow("after a guillemet") << "»:son|" << 1 << "son";
    QTest::newRow("after a line break") << "eins\n:son|" << 5 << "son";
    // colon is a UTF-16 index: 😂 takes two code units, ❤️ is a heart plus a variation selector,
    // and the keycap takes three units, so the colon lands at 2, 2 and 3.
    QTest::newRow("after an emoji outside the basic plane") << "😂:son|" << 2 << "son";
    QTest::newRow("after an emoji ending in a selector") << "❤️:son|" << 2 << "son";
    QTest::newRow("after a keycap") << "1️⃣:son|" << 3 << "son";
    // 30 letters is the longest word accepted; with one more the trigger is gone.
    QTest::newRow("30 letters") << ":" + QString(30, u'a') + "|" << 0 << QString(30, u'a');
    QTest::newRow("31 letters") << ":" + QString(31, u'a') + "|" << -1 << "";
    QTest::newRow("a space in between") << ":he llo|" << -1 << "";
    QTest::newRow("umlauts are letters") << " :grün|" << 1 << "grün";
}

void TestEmojiIndex::query()
{
    QFETCH(QString, text);
    QFETCH(int, colon);
    QFETCH(QString, word);
    const MarkedText marked(text);
    const std::optional<EmojiIndex::Query> found = EmojiIndex::query(marked.text, marked.caret);
    if (colon < 0) {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    QCOMPARE(found->colon, colon);
    QCOMPARE(found->word, word);
    // A caret past the end of the text never yields a trigger, even in text that has one.
    QVERIFY(!EmojiIndex::query(marked.text, marked.text.size() + 1));
}

void TestEmojiIndex::rank_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("best");

    // ❤️ is first of the popular list (+20), 💚 at 51 (+8).
    QTest::newRow("keyword, popularity decides") << "Herz" << QStringList{} << 8 << QStringList{"❤️", "💚"};
    // A recent choice gives 💚 a bonus large enough to overtake ❤️'s popularity lead.
    QTest::newRow("a recent choice outranks popularity") << "herz" << QStringList{"💚"} << 8
                                                         << QStringList{"💚", "❤️"};
    QTest::newRow("prefix of a name word") << "He" << QStringList{} << 8 << QStringList{"❤️", "💚"};
    QTest::newRow("one letter") << "h" << QStringList{} << 8 << QStringList{};
    QTest::newRow("limit") << "herz" << QStringList{} << 1 << QStringList{"❤️"};
    QTest::newRow("limit 0") << "herz" << QStringList{} << 0 << QStringList{};
    // grün folds to grun, a prefix of 💚's words but not of gruen, so 🥬 is missed; gruen in turn
    // matches only 🥬's keywords.
    QTest::newRow("umlaut folds to its letter") << "grün" << QStringList{} << 8 << QStringList{"💚"};
    QTest::newRow("two-letter spelling is another word") << "gruen" << QStringList{} << 8 << QStringList{"🥬"};
    // ß and ss fold alike, so Straße and STRASSE both reach strasse in 🛣️'s name.
    QTest::newRow("sharp s") << "Straße" << QStringList{} << 8 << QStringList{"🛣️"};
    QTest::newRow("double s") << "STRASSE" << QStringList{} << 8 << QStringList{"🛣️"};
    // Exact beats prefix: ☀️ (name "Sonne", +20 − 18/4) over 🌞 (keyword "Sonne", +20 − 74/4).
    QTest::newRow("exact words, then popularity") << "sonne" << QStringList{} << 8 << QStringList{"☀️", "🌞"};
    QTest::newRow("english word") << "sunny" << QStringList{} << 8 << QStringList{"☀️"};
    QTest::newRow("english prefix") << "shak" << QStringList{} << 8 << QStringList{"🫨"};
    // A match inside a word, like emuse in blattgemuse, needs three letters; as alone finds
    // nothing.
    QTest::newRow("inside a name word") << "emuse" << QStringList{} << 8 << QStringList{"🥬"};
    QTest::newRow("inside a name word, three letters") << "ass" << QStringList{} << 8 << QStringList{"🛣️"};
    QTest::newRow("inside needs three letters") << "as" << QStringList{} << 8 << QStringList{};
    // 🌍 and 🌎 have the same keywords, so their equal scores fall back to file order.
    QTest::newRow("ties keep the file's order") << "erde" << QStringList{} << 8 << QStringList{"🌍", "🌎"};
    // With 🌍 second and 🌎 third among the recents, the earlier entry scores higher.
    QTest::newRow("the recent bonus shrinks with age") << "welt" << QStringList{"x", "🌍", "🌎"} << 8
                                                       << QStringList{"🌍", "🌎"};
    // After 25 other entries 🌎 still gets a bonus of ten, enough to lead 🌍, which has none.
    QTest::newRow("old recents keep a bonus of ten") << "welt"
                                                    << (QStringList(25, QStringLiteral("x")) << "🌎")
                                                    << 8 << QStringList{"🌎", "🌍"};
}

void TestEmojiIndex::rank()
{
    QFETCH(QString, word);
    QFETCH(QStringList, recent);
    QFETCH(int, limit);
    QFETCH(QStringList, best);
    QCOMPARE(characters(EmojiIndex::rank(m_list, word, limit, recent)), best);
}

void TestEmojiIndex::recentListKeepsOneOfEachAndAtMost24()
{
    ScopedDefaults defaults;
    QCOMPARE(EmojiIndex::recent(defaults.store()), QStringList());
    EmojiIndex::recordUse(QStringLiteral("❤️"), defaults.store());
    EmojiIndex::recordUse(QStringLiteral("💚"), defaults.store());
    // Recording ❤️ again moves it to the front instead of adding a second copy.
    EmojiIndex::recordUse(QStringLiteral("❤️"), defaults.store());
    QCOMPARE(EmojiIndex::recent(defaults.store()), (QStringList{"❤️", "💚"}));
    for (int i = 0; i < 30; ++i)
        EmojiIndex::recordUse(QString::number(i), defaults.store());
    const QStringList recent = EmojiIndex::recent(defaults.store());
    // The cap drops the oldest: after 30 new uses the list runs from 29 down to 6, and ❤️ and 💚
    // are gone.
    QCOMPARE(recent.size(), 24);
    QCOMPARE(recent.first(), QStringLiteral("29"));
    QCOMPARE(recent.last(), QStringLiteral("6"));
    // It lasts: another store on the same file reads it.
    UserDefaults again(defaults.store().filePath());
    QCOMPARE(EmojiIndex::recent(again), recent);
}

// The table the program ships: loaded once, from any thread.
void TestEmojiIndex::theShippedList()
{
    const QList<EmojiIndex::Emoji> *fromThread = nullptr;
    // Both threads call all at about the same time; the same address from each shows that they
    // share one table.
    QThread *warmUp = QThread::create([&] { fromThread = &EmojiIndex::all(); });
    warmUp->start();
    const QList<EmojiIndex::Emoji> &list = EmojiIndex::all();
    QVERIFY(warmUp->wait(10000));
    delete warmUp;
    QCOMPARE(fromThread, &list);
    QCOMPARE(list.size(), 1870);
    // search ranks the shipped table, here with no recent choices.
    const QList<EmojiIndex::Emoji> herz = EmojiIndex::search(QStringLiteral("herz"), 8, {});
    QCOMPARE(herz.size(), 8);
    QCOMPARE(herz.first().character, QStringLiteral("❤️"));
    QCOMPARE(herz.first().name, QStringLiteral("rotes Herz"));
    QCOMPARE(EmojiIndex::search(QStringLiteral("sonne"), 8, {}).first().character, QStringLiteral("☀️"));
    QCOMPARE(EmojiIndex::search(QStringLiteral("Deutschland"), 8, {}).first().character, QStringLiteral("🇩🇪"));
}

QTEST_GUILESS_MAIN(TestEmojiIndex)
#include "tst_EmojiIndex.moc"
