/*
 * Checks the text and layout values OutlineLook derives for the outline. From
 * MarkdownOutline::Stats it builds a German footer with word and character counts and a
 * reading-time line. From a heading level it gives the entry's indent, opacity and whether it is
 * drawn medium weight.
 */
#include "core/docs/OutlineLook.h"

#include <QTest>

class tst_OutlineLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void footer_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("reading");
        QTest::newRow("nothing") << 0 << 0 << "0 Wörter · 0 Zeichen" << "Noch nichts zu lesen";
        // Any text at all already counts as one minute. Only zero words gets the nothing-to-read
        // line.
        QTest::newRow("one word") << 1 << 4 << "1 Wörter · 4 Zeichen" << "etwa 1 Min. Lesezeit";
        // 250 and 300 words mark where one minute turns into two. The character counts use the
        // German thousands separator, a dot.
        QTest::newRow("250 words") << 250 << 1400 << "250 Wörter · 1.400 Zeichen" << "etwa 1 Min. Lesezeit";
        QTest::newRow("300 words") << 300 << 1700 << "300 Wörter · 1.700 Zeichen" << "etwa 2 Min. Lesezeit";
    }
    void footer()
    {
        QFETCH(int, words);
        QFETCH(int, characters);
        QFETCH(QString, count);
        QFETCH(QString, reading);
        const MarkdownOutline::Stats stats{words, characters};
        QCOMPARE(OutlineLook::countLine(stats), count);
        QCOMPARE(OutlineLook::readingLine(stats), reading);
    }

    void entries_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<qreal>("indent");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<bool>("medium");
        // The indent grows by 12 per level from 6, that is 6 + 12 × (level − 1): level 4 gives 6 +
        // 36 = 42. Opacity is 0.85 for levels 1 and 2 and 0.6 for 4 and 6, and of these rows only
        // level 1 is medium.
        QTest::newRow("1") << 1 << 6.0 << 0.85 << true;
        QTest::newRow("2") << 2 << 18.0 << 0.85 << false;
        QTest::newRow("4") << 4 << 42.0 << 0.6 << false;
        QTest::newRow("6") << 6 << 66.0 << 0.6 << false;
    }
    void entries()
    {
        QFETCH(int, level);
        QFETCH(qreal, indent);
        QFETCH(qreal, opacity);
        QFETCH(bool, medium);
        QCOMPARE(OutlineLook::indent(level), indent);
        QCOMPARE(OutlineLook::opacity(level), opacity);
        QCOMPARE(OutlineLook::isMedium(level), medium);
    }
};

QTEST_GUILESS_MAIN(tst_OutlineLook)
#include "tst_OutlineLook.moc"
