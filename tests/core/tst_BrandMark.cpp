/*
 * Tests BrandMark::draw by painting it onto a transparent 180-pixel image, with the strokes in red
 * and the caret in blue. Each row names one pixel that must be stroke, caret or untouched at a
 * given line weight, so a geometry change shows up at the point it moves.
 * imageIsSquareAndTransparentAround checks the ready-made BrandMark::image at 36 pixels.
 */
#include "core/brand/BrandMark.h"

#include <QPainter>
#include <QTest>

// The glyph drawn at 180 pixels (10 pixels a grid unit); the grid's y grows
// upwards, so grid (x, y) lies at pixel (10x, 180 − 10y).
class TestBrandMark : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometry_data();
    void geometry();
    void imageIsSquareAndTransparentAround();
};

enum class Ink { None, Stroke, Caret };
Q_DECLARE_METATYPE(Ink)

void TestBrandMark::geometry_data()
{
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<qreal>("weight");
    QTest::addColumn<Ink>("ink");

    QTest::newRow("left stem") << QPointF(20, 110) << 1.0 << Ink::Stroke;
    // A 1.5-unit line is 15 pixels wide, so around the stem at x 20 ink reaches from 12.5 to 27.5:
    // x 14 is inked and x 10 is not. At weight 2 it reaches from 5 to 35 and covers x 10.
    QTest::newRow("inside the 1.5-unit line") << QPointF(14, 110) << 1.0 << Ink::Stroke;
    QTest::newRow("outside the line") << QPointF(10, 110) << 1.0 << Ink::None;
    QTest::newRow("twice the weight") << QPointF(10, 110) << 2.0 << Ink::Stroke;
    // The round cap extends the stroke below its end, so y 149 is still inked while y 155 is
    // beyond it.
    QTest::newRow("round cap under the stem") << QPointF(20, 149) << 1.0 << Ink::Stroke;
    QTest::newRow("below the cap") << QPointF(20, 155) << 1.0 << Ink::None;
    QTest::newRow("top of the first arch") << QPointF(43, 56) << 1.0 << Ink::Stroke;
    QTest::newRow("above the arch") << QPointF(43, 50) << 1.0 << Ink::None;
    QTest::newRow("inside the first arch") << QPointF(43, 110) << 1.0 << Ink::None;
    QTest::newRow("middle stem") << QPointF(65.5, 110) << 1.0 << Ink::Stroke;
    QTest::newRow("right stem") << QPointF(111, 110) << 1.0 << Ink::Stroke;
    QTest::newRow("between m and caret") << QPointF(130, 100) << 1.0 << Ink::None;
    QTest::newRow("caret middle") << QPointF(155, 94) << 1.0 << Ink::Caret;
    QTest::newRow("caret top") << QPointF(155, 30) << 1.0 << Ink::Caret;
    QTest::newRow("caret bottom") << QPointF(155, 158) << 1.0 << Ink::Caret;
    QTest::newRow("above the caret") << QPointF(155, 20) << 1.0 << Ink::None;
    QTest::newRow("below the caret") << QPointF(155, 168) << 1.0 << Ink::None;
    QTest::newRow("left of the caret") << QPointF(144, 94) << 1.0 << Ink::None;
    QTest::newRow("right of the caret") << QPointF(166, 94) << 1.0 << Ink::None;
}

void TestBrandMark::geometry()
{
    QFETCH(QPointF, pixel);
    QFETCH(qreal, weight);
    QFETCH(Ink, ink);

    QImage image(180, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    BrandMark::draw(painter, QRectF(0, 0, 180, 180), Qt::red, QColor(Qt::blue), weight);
    painter.end();

    // toPoint rounds, so the middle stem's 65.5 is sampled at x 66.
    const QRgb found = image.pixel(pixel.toPoint());
    switch (ink) {
    case Ink::None:
        // Untouched pixels keep the transparent fill, so only their alpha is checked.
        QCOMPARE(qAlpha(found), 0);
        break;
    case Ink::Stroke:
        // Expects the exact opaque colour, so an antialiased edge pixel here would fail; the
        // points lie well inside the strokes.
        QCOMPARE(found, qRgb(255, 0, 0));
        break;
    case Ink::Caret:
        QCOMPARE(found, qRgb(0, 0, 255));
        break;
    }
}

void TestBrandMark::imageIsSquareAndTransparentAround()
{
    // No caret colour is passed, so the caret is drawn in the glyph's black.
    const QImage image = BrandMark::image(36, Qt::black);
    QCOMPARE(image.size(), QSize(36, 36));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(35, 35)), 0);
    // Without a caret colour the caret takes the glyph's colour.
    QCOMPARE(image.pixel(31, 18), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(4, 22), qRgb(0, 0, 0));
}

QTEST_MAIN(TestBrandMark)
#include "tst_BrandMark.moc"
