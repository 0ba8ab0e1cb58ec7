/*
 * Checks that MarkdownOutline::headings finds hash-prefixed headings with their level, the range
 * of the whole line and a trimmed title, and that MarkdownOutline::stats counts words and
 * characters and derives reading minutes. Each test slot reads rows from its _data slot. headings
 * compares a flat string built by outlineText, and stats compares the Stats value and then
 * readingMinutes.
 */
#include "core/markdown/MarkdownOutline.h"

#include <QTest>

namespace {

// One heading as "level start+length title", headings joined by " | ".
QString outlineText(const QList<MarkdownOutline::Heading> &headings)
{
    QStringList parts;
    for (const MarkdownOutline::Heading &h : headings)
        parts.append(QStringLiteral("%1 %2+%3 %4").arg(h.level).arg(h.range.start).arg(h.range.length).arg(h.title));
    return parts.join(QStringLiteral(" | "));
}

// Each repetition is "Wort " with its blank, which is five characters, so 300 words make 1500
// characters.
QString words(int count)
{
    return QStringLiteral("Wort ").repeated(count);
}

}

class TestMarkdownOutline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headings_data();
    void headings();
    void stats_data();
    void stats();
};

void TestMarkdownOutline::headings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("outline");

    // Ranges cover the whole line, hashes included. "## Zwei" starts at 12, after "# Eins\n" (7)
    // and "Text\n" (5), and has length 7.
    QTest::newRow("levels and ranges") << "# Eins\nText\n## Zwei\n###### Sechs" << "1 0+6 Eins | 2 12+7 Zwei | 6 20+12 Sechs";
    QTest::newRow("closing hashes dropped") << "## Titel ##\n# #Mitte ###" << "2 0+11 Titel | 1 12+12 Mitte";
    // A title made only of hashes yields no heading, so only "# Danach" at offset 7 remains.
    QTest::newRow("title of hashes only") << "## ###\n# Danach" << "1 7+8 Danach";
    QTest::newRow("hashes and blanks only") << "#\n##   \n# \t" << "";
    QTest::newRow("seven hashes") << "####### Sieben" << "";
    QTest::newRow("space required") << "#Ohne\n#\tTab\n ## Eingerückt" << "";
    QTest::newRow("in a fenced code block") << "```\n# Code\n```\n# Danach" << "1 15+8 Danach";
    QTest::newRow("code block left open") << "# Vor\n  ```sh\n# Code" << "1 0+5 Vor";
    // CR LF is two code units, so "## B" starts at 5 after "# A\r\n". U+2029 also ends a line,
    // which puts "### C" at 10.
    QTest::newRow("CR LF and U+2029") << "# A\r\n## B\u2029### C" << "1 0+3 A | 2 5+4 B | 3 10+5 C";
    // Lengths are UTF-16 code units, and the emoji is a surrogate pair, so "## Ziele " (9) plus 2
    // gives 11.
    QTest::newRow("emoji in the title") << "## Ziele \U0001F3AF" << "2 0+11 Ziele \U0001F3AF";
    QTest::newRow("empty") << "" << "";
}

void TestMarkdownOutline::headings()
{
    QFETCH(QString, text);
    QFETCH(QString, outline);
    QCOMPARE(outlineText(MarkdownOutline::headings(text)), outline);
}

void TestMarkdownOutline::stats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("words");
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<qsizetype>("minutes");

    QTest::newRow("empty") << "" << qsizetype(0) << qsizetype(0) << qsizetype(0);
    // Punctuation and dashes count as characters but not as words, giving 19 characters and 2
    // words.
    QTest::newRow("punctuation is no word") << "Hallo, Welt! -- ..." << qsizetype(2) << qsizetype(19) << qsizetype(1);
    QTest::newRow("German") << "Die Straßenbahn fährt über die Brücke." << qsizetype(6) << qsizetype(38) << qsizetype(1);
    // Characters are grapheme clusters: u plus a combining diaeresis is five code units but four
    // characters.
    QTest::newRow("decomposed umlaut") << "u\u0308ber" << qsizetype(1) << qsizetype(4) << qsizetype(1);
    // The ZWJ family is one character and no word, so 1 + blank + 7 letters of "Familie" gives 9.
    QTest::newRow("emoji ZWJ family") << "\U0001F469\u200D\U0001F469\u200D\U0001F467 Familie" << qsizetype(1)
                                      << qsizetype(9) << qsizetype(1);
    QTest::newRow("flag and skin tone") << "\U0001F1E9\U0001F1EA \U0001F44D\U0001F3FD" << qsizetype(0) << qsizetype(3)
                                        << qsizetype(0);
    // Markdown marks count as characters, and the x inside the checkbox is one of the five words.
    QTest::newRow("Markdown marks") << "## **fett** und *kursiv*\n- [x] `Code`" << qsizetype(5) << qsizetype(37)
                                    << qsizetype(1);
    QTest::newRow("CR LF is one character") << "a\r\nb" << qsizetype(2) << qsizetype(3) << qsizetype(1);
    // These rows pin the reading time: 299 words give 1 minute, 300 give 2 and 700 give 4. Zero
    // words give 0, while 2 words already give 1.
    QTest::newRow("299 words") << words(299) << qsizetype(299) << qsizetype(1495) << qsizetype(1);
    QTest::newRow("300 words") << words(300) << qsizetype(300) << qsizetype(1500) << qsizetype(2);
    QTest::newRow("700 words") << words(700) << qsizetype(700) << qsizetype(3500) << qsizetype(4);
}

void TestMarkdownOutline::stats()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, words);
    QFETCH(qsizetype, characters);
    QFETCH(qsizetype, minutes);
    const MarkdownOutline::Stats stats = MarkdownOutline::stats(text);
    QCOMPARE(stats, (MarkdownOutline::Stats{words, characters}));
    QCOMPARE(stats.readingMinutes(), minutes);
}

QTEST_GUILESS_MAIN(TestMarkdownOutline)
#include "tst_MarkdownOutline.moc"
