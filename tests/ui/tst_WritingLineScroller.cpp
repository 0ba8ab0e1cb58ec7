/*
 * Checks that WritingLineScroller animates a QScrollBar so that a given line top comes to rest on
 * the writing line. The rows fit a target of value + lineTop - writingLine, clamped to the bar's
 * range, with no movement expected when the writing line is 0. Each scroll runs over time, so
 * results are read with retrying comparisons.
 */
#include "ui/editor/WritingLineScroller.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

class TestWritingLineScroller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scrollsTheLineToTheWritingLine_data();
    void scrollsTheLineToTheWritingLine();
    void aNewScrollStartsWhereTheBarIs();
};

void TestWritingLineScroller::scrollsTheLineToTheWritingLine_data()
{
    QTest::addColumn<qreal>("writingLine");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("scrolled");
    QTest::addColumn<qreal>("lineTop");
    QTest::addColumn<int>("expected");
    // Targets: 0 + 400 - 250 = 150; 300 + 100 - 250 = 150; 40 + 100 - 250 = -110, clamped to 0; 0
    // + 900 - 250 = 650, clamped to the maximum 200.
    QTest::newRow("line below scrolls down") << 250.0 << 1000 << 0 << 400.0 << 150;
    QTest::newRow("line above scrolls back up") << 250.0 << 1000 << 300 << 100.0 << 150;
    QTest::newRow("never above the text") << 250.0 << 1000 << 40 << 100.0 << 0;
    QTest::newRow("never below the end") << 250.0 << 200 << 0 << 900.0 << 200;
    QTest::newRow("already on the line") << 250.0 << 1000 << 120 << 250.3 << 120;
    // With the writing line at 0 the bar stays at 0 although the line is far down.
    QTest::newRow("no writing line") << 0.0 << 1000 << 0 << 900.0 << 0;
}

void TestWritingLineScroller::scrollsTheLineToTheWritingLine()
{
    QFETCH(qreal, writingLine);
    QFETCH(int, maximum);
    QFETCH(int, scrolled);
    QFETCH(qreal, lineTop);
    QFETCH(int, expected);
    QScrollBar bar;
    bar.setRange(0, maximum);
    bar.setValue(scrolled);
    WritingLineScroller scroller(&bar);
    scroller.setWritingLine(writingLine);
    scroller.follow(lineTop);
    // Waits out the scroll first; otherwise, for rows where the bar should stay put, the retrying
    // comparison would pass before any wrong move could happen.
    QTest::qWait(300);
    QTRY_COMPARE(bar.value(), expected);
}

// The bar moves only as the scroll runs: no jump to the new end and back
// when the call is made.
void TestWritingLineScroller::aNewScrollStartsWhereTheBarIs()
{
    QScrollBar bar;
    bar.setRange(0, 1000);
    WritingLineScroller scroller(&bar);
    scroller.setWritingLine(250);
    scroller.follow(400);
    QTRY_COMPARE(bar.value(), 150);

    QSignalSpy moves(&bar, &QScrollBar::valueChanged);
    scroller.follow(550);
    QCOMPARE(moves.count(), 0);
    // 150 + 550 - 250 = 450.
    QTRY_COMPARE(bar.value(), 450);
    // Every step lies between the old value and the new target: above 150 and at most 450.
    for (const QList<QVariant> &move : moves)
        QVERIFY(move.at(0).toInt() > 150 && move.at(0).toInt() <= 450);
}

QTEST_MAIN(TestWritingLineScroller)
#include "tst_WritingLineScroller.moc"
