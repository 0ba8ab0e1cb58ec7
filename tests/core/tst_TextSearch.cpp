/*
 * Tests TextSearch, which finds a query in a text while ignoring case, accents and character
 * width. It reports each hit as start and length in the original text's UTF-16 units. matches()
 * returns non-overlapping hits from left to right. nextIndex and previousIndex choose a match
 * index relative to a cursor position, wrapping around at either end, and return nullopt for an
 * empty list.
 */
#include "core/text/TextSearch.h"

#include <QTest>

// Registered so QList<TextRange> can be a test column.
Q_DECLARE_METATYPE(QList<TextRange>)

namespace {

// Turns {start, length} pairs into the TextRange list that matches() returns.
QList<TextRange> ranges(std::initializer_list<std::pair<qsizetype, qsizetype>> list)
{
    QList<TextRange> result;
    for (const auto &[start, length] : list)
        result.append({start, length});
    return result;
}

}

class TestTextSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
    void stepping_data();
    void stepping();
};

void TestTextSearch::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<TextRange>>("expected");

    QTest::newRow("case") << "Herz und herz und HERZ" << "herz" << ranges({{0, 4}, {9, 4}, {18, 4}});
    QTest::newRow("accents both ways") << "Über uber" << "über" << ranges({{0, 4}, {5, 4}});
    // "e" and its combining accent are one character to the reader.
    QTest::newRow("decomposed accent in the text") << QStringLiteral("cafe\u0301 cafe") << "café"
                                                   << ranges({{0, 5}, {6, 4}});
    // Positions count UTF-16 units of the original text: two e's with combining accents take 4
    // units, plus the space, so "Tal" starts at 5.
    QTest::newRow("positions after a decomposed accent")
        << QStringLiteral("e\u0301e\u0301 Tal") << "tal" << ranges({{5, 3}});
    // A match ending on a letter that carries a combining accent grows to take the accent as well,
    // giving length 5.
    QTest::newRow("a match ending on a letter with its accent takes the accent")
        << QStringLiteral("cafe\u0301!") << "cafe" << ranges({{0, 5}});
    // 😀 is two UTF-16 units; with the space after it, the match starts at 3.
    QTest::newRow("emoji before the match") << QStringLiteral("😀 Fluss") << "fluss" << ranges({{3, 5}});
    // Fullwidth letters are one unit each, so ＡＢ matches as {0, 2}.
    QTest::newRow("wide letters") << QStringLiteral("ＡＢ ab") << "ab" << ranges({{0, 2}, {3, 2}});
    // After a hit, the search resumes at its end: "aaaa" gives 0 and 2, not 0, 1 and 2.
    QTest::newRow("not overlapping") << "aaaa" << "aa" << ranges({{0, 2}, {2, 2}});
    QTest::newRow("no match") << "Der Fluss" << "see" << QList<TextRange>();
    // An empty query finds nothing rather than a match at every position.
    QTest::newRow("empty query") << "Der Fluss" << "" << QList<TextRange>();
    QTest::newRow("empty text") << "" << "a" << QList<TextRange>();
    QTest::newRow("query longer than text") << "ab" << "abc" << QList<TextRange>();
}

void TestTextSearch::matches()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QList<TextRange>, expected);
    QCOMPARE(TextSearch(text).matches(query), expected);
}

void TestTextSearch::stepping_data()
{
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");

    // Matches start at 0, 9 and 18.
    QTest::newRow("at the start") << qsizetype(0) << 0 << 2;
    // next is the first match starting at or after the position, and previous is the last one
    // starting before it; at 9, those are index 1 and index 0.
    QTest::newRow("on a match") << qsizetype(9) << 1 << 0;
    QTest::newRow("between") << qsizetype(10) << 2 << 1;
    // With no start at or after 19, next wraps to 0; at position 0, previous wraps to the last
    // index.
    QTest::newRow("past the last wraps") << qsizetype(19) << 0 << 2;
    QTest::newRow("at the end") << qsizetype(22) << 0 << 2;
}

void TestTextSearch::stepping()
{
    QFETCH(qsizetype, position);
    QFETCH(int, next);
    QFETCH(int, previous);
    const QList<TextRange> found = TextSearch(QStringLiteral("Herz und herz und HERZ")).matches(QStringLiteral("herz"));
    QCOMPARE(found.size(), 3);
    QCOMPARE(TextSearch::nextIndex(found, position), std::optional<qsizetype>(next));
    QCOMPARE(TextSearch::previousIndex(found, position), std::optional<qsizetype>(previous));
    // With no matches there is nothing to step to in either direction.
    QCOMPARE(TextSearch::nextIndex({}, position), std::nullopt);
    QCOMPARE(TextSearch::previousIndex({}, position), std::nullopt);
}

QTEST_APPLESS_MAIN(TestTextSearch)
#include "tst_TextSearch.moc"
