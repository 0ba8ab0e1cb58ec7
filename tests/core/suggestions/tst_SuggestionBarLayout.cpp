/*
 * Checks SuggestionBarLayout. of places the suggestion bar's cells, separator, name, return key
 * and overall size for a cell count and two measurements, and origin positions a 300×46 bar next
 * to a trigger rectangle inside a container.
 */
#include "core/suggestions/SuggestionBarLayout.h"

#include <QTest>

class TestSuggestionBarLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parts();
    void nameWidthIsCapped();
    void origin_data();
    void origin();
};

void TestSuggestionBarLayout::parts()
{
    const SuggestionBarLayout three = SuggestionBarLayout::of(3, 100.2, 15.3);
    // Cells are 36 square and 2 apart from x 5, so they start at 5, 43 and 81; the separator comes
    // 10 past the last cell's right edge 117, at 127, and the return key sits 10 past the name's
    // right edge 249.
    QCOMPARE(three.cells, (QList<QRectF>{{5, 5, 36, 36}, {43, 5, 36, 36}, {81, 5, 36, 36}}));
    QCOMPARE(three.separator, QRectF(127, 13, 1, 20));
    QCOMPARE(three.name, QRectF(140, 14, 109, 18));
    QCOMPARE(three.returnKey, QRectF(259, 13, 22, 20));
    QCOMPARE(three.size, QSizeF(295, 46));
    // The first cell sits centred under the trigger.
    QCOMPARE(three.cells.first().center().x(), SuggestionBarLayout::firstCellCenterX);

    const SuggestionBarLayout none = SuggestionBarLayout::of(0, 0, 15.3);
    QVERIFY(none.cells.isEmpty());
    QCOMPARE(none.separator, QRectF(13, 13, 1, 20));
    QCOMPARE(none.name, QRectF(26, 14, 8, 18));
    QCOMPARE(none.size, QSizeF(80, 46));
}

void TestSuggestionBarLayout::nameWidthIsCapped()
{
    const SuggestionBarLayout eight = SuggestionBarLayout::of(8, 600, 16);
    // The name width stops at 240 however wide the text measures, and the eighth cell sits at 5 +
    // 7 · 38 = 271.
    QCOMPARE(eight.name.width(), 240.0);
    QCOMPARE(eight.cells.last(), QRectF(271, 5, 36, 36));
    QCOMPARE(eight.size.width(), eight.name.right() + 10 + 36);
}

void TestSuggestionBarLayout::origin_data()
{
    QTest::addColumn<QRectF>("trigger");
    QTest::addColumn<QSizeF>("container");
    QTest::addColumn<QPointF>("origin");

    const QSizeF screen(1000, 800);
    // The trigger's centre 400 minus the first cell's centre 23 gives x 377; y is the trigger's
    // bottom 330 plus 10.
    QTest::newRow("under the trigger") << QRectF(395, 300, 10, 30) << screen << QPointF(377, 340);
    QTest::newRow("kept off the left edge") << QRectF(0, 300, 10, 30) << screen << QPointF(20, 340);
    // The bar is kept 20 from either edge: 1000 − 300 − 20 = 680.
    QTest::newRow("kept off the right edge") << QRectF(985, 300, 10, 30) << screen << QPointF(680, 340);
    QTest::newRow("too narrow: the left edge wins") << QRectF(150, 300, 10, 30) << QSizeF(200, 800)
                                                    << QPointF(20, 340);
    // Without room below, the bar goes above with its top at 750 − 46 − 10 = 694; when neither
    // side fits it stays below.
    QTest::newRow("above a line at the bottom") << QRectF(395, 750, 10, 30) << screen << QPointF(377, 694);
    QTest::newRow("below when above has no room either") << QRectF(395, 10, 10, 30) << QSizeF(1000, 60)
                                                          << QPointF(377, 50);
}

void TestSuggestionBarLayout::origin()
{
    QFETCH(QRectF, trigger);
    QFETCH(QSizeF, container);
    QFETCH(QPointF, origin);
    QCOMPARE(SuggestionBarLayout::origin(trigger, container, QSizeF(300, 46)), origin);
}

QTEST_APPLESS_MAIN(TestSuggestionBarLayout)
#include "tst_SuggestionBarLayout.moc"
