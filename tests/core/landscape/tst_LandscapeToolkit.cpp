#include "core/landscape/Canvas.h"
#include "core/landscape/FloatBlur.h"
#include "core/landscape/LayerMemory.h"
#include "core/landscape/Outline.h"
#include "core/landscape/ParkMiller.h"

#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <cmath>

class TestLandscapeToolkit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parkMillerDraws_data();
    void parkMillerDraws();
    void spruce();
    void crown();
    void steps_data();
    void steps();
    void blurKeepsMassAndVariance_data();
    void blurKeepsMassAndVariance();
    void widerSurfaceKeepsTreeShape();
    void calmBehindText_data();
    void calmBehindText();
};

void TestLandscapeToolkit::parkMillerDraws_data()
{
    QTest::addColumn<qint64>("seed");
    QTest::addColumn<QList<double>>("draws");
    // state' = state × 16807 mod (2^31 − 1); U = (state' − 1) / (2^31 − 2)
    QTest::newRow("forest 11") << qint64(11)
                               << QList<double>{184876.0 / 2147483646, 959744091.0 / 2147483646, 669281626.0 / 2147483646};
    QTest::newRow("lone tree 53") << qint64(53)
                                  << QList<double>{890770.0 / 2147483646, 2086286314.0 / 2147483646,
                                                   101107988.0 / 2147483646};
}

void TestLandscapeToolkit::parkMillerDraws()
{
    QFETCH(qint64, seed);
    QFETCH(QList<double>, draws);
    ParkMiller random(seed);
    for (double expected : draws)
        QCOMPARE(random.next(), expected);
}

void TestLandscapeToolkit::spruce()
{
    constexpr int tiers = 15;
    ParkMiller random(11);
    const QPolygonF outline = Outline::spruce(random, tiers, 120, 400, 0.04);

    QCOMPARE(outline.size(), 6 * tiers + 3);
    QCOMPARE(outline.first(), QPointF(60, 0));
    // The trunk's feet sit between the right and the left branch lists.
    QCOMPARE(outline.at(3 * tiers + 1), QPointF(60 + 4.8, 400));
    QCOMPARE(outline.at(3 * tiers + 2), QPointF(60 - 4.8, 400));
    for (int i = 1; i <= 3 * tiers; ++i)
        QVERIFY2(outline.at(i).x() > 60, qPrintable(QString::number(i)));
    for (int i = 3 * tiers + 3; i < outline.size(); ++i)
        QVERIFY2(outline.at(i).x() < 60, qPrintable(QString::number(i)));
    // A branch reaches at most 1.2 half-widths out, and no tier below the trunk's foot.
    const QRectF box = outline.boundingRect();
    QVERIFY(box.left() >= 60 - 72 && box.right() <= 60 + 72);
    QCOMPARE(box.bottom(), 400.0);

    // Four draws per side and tier, no more.
    ParkMiller reference(11);
    for (int i = 0; i < 8 * tiers; ++i)
        reference.next();
    QCOMPARE(random.next(), reference.next());
}

void TestLandscapeToolkit::crown()
{
    ParkMiller random(41);
    const QPolygonF outline = Outline::crown(random, 50, 60);

    QCOMPARE(outline.size(), 44 + 4);
    const QPolygonF trunk{QPointF(27.5, 48), QPointF(27.5, 60), QPointF(22.5, 60), QPointF(22.5, 48)};
    const qsizetype at = outline.indexOf(trunk.first());
    QVERIFY(at > 0);
    QCOMPARE(outline.mid(at, 4), trunk);
    // The rim never drops below the crown's floor; only the trunk does.
    for (qsizetype i = 0; i < outline.size(); ++i)
        if (i < at || i >= at + 4)
            QVERIFY(outline.at(i).y() <= 48);
    // The trunk goes in before the first point on the floor.
    QCOMPARE(outline.at(at + 4).y(), 48.0);
    for (qsizetype i = 0; i < at; ++i)
        QVERIFY(outline.at(i).y() < 48);

    ParkMiller reference(41);
    for (int i = 0; i < 4 + 44; ++i)
        reference.next();
    QCOMPARE(random.next(), reference.next());
}

void TestLandscapeToolkit::steps_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("by");
    QTest::addColumn<QList<double>>("values");

    QTest::newRow("ends on the step") << 0.0 << 30.0 << 10.0 << QList<double>{0, 10, 20, 30};
    QTest::newRow("last value is the end") << 0.0 << 25.0 << 10.0 << QList<double>{0, 10, 20, 25};
    QTest::newRow("counting down") << 60.0 << -60.0 << -30.0 << QList<double>{60, 30, 0, -30, -60};
}

void TestLandscapeToolkit::steps()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, by);
    QFETCH(QList<double>, values);
    QCOMPARE(Canvas::steps(from, to, by), values);
}

void TestLandscapeToolkit::blurKeepsMassAndVariance_data()
{
    QTest::addColumn<double>("sigma");
    QTest::newRow("below a pixel") << 0.6;
    QTest::newRow("tree softness") << 3.0;
    QTest::newRow("calm area") << 60.0;
    QTest::newRow("calm area at twice the size") << 120.0;
}

// A single lit pixel spreads into a Gaussian of the asked sigma in both
// directions, and nothing is lost while it stays clear of the edges.
void TestLandscapeToolkit::blurKeepsMassAndVariance()
{
    QFETCH(double, sigma);
    const int side = 2 * int(std::ceil(4 * sigma)) + 9;
    LayerMemory memory(QSize(side, side));
    QImage image = memory.image(QSize(side, side));
    const int centre = side / 2;
    reinterpret_cast<FloatPixel *>(image.scanLine(centre))[centre] = FloatPixel{1, 1, 1, 1};

    FloatBlur::blur(image, sigma, memory.scratch(FloatBlur::scratchPixels(side)));

    double mass = 0, varianceX = 0, varianceY = 0;
    for (int y = 0; y < side; ++y) {
        const auto *line = reinterpret_cast<const FloatPixel *>(image.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            const double a = line[x][3];
            mass += a;
            varianceX += a * (x - centre) * (x - centre);
            varianceY += a * (y - centre) * (y - centre);
        }
    }
    QVERIFY(std::abs(mass - 1) < 1e-3);
    QVERIFY2(std::abs(varianceX / (sigma * sigma) - 1) < 0.01, qPrintable(QString::number(varianceX)));
    QVERIFY2(std::abs(varianceY / (sigma * sigma) - 1) < 0.01, qPrintable(QString::number(varianceY)));
}

// Twice as wide: the tree keeps its size and shape (height factor) and its
// centre moves with the width factor.
void TestLandscapeToolkit::widerSurfaceKeepsTreeShape()
{
    Tree tree;
    tree.outline = QPolygonF{QPointF(0, 0), QPointF(40, 100), QPointF(-40, 100)};
    tree.origin = QPointF(500, 300);
    tree.w = 80;
    tree.h = 200;
    tree.fit = true;

    const QRectF normal = Canvas(QSize(1440, 900)).treePath(tree).boundingRect();
    const QRectF wide = Canvas(QSize(2880, 900)).treePath(tree).boundingRect();

    QCOMPARE(normal, QRectF(500, 300, 80, 200));
    QCOMPARE(wide.size(), normal.size());
    QCOMPARE(wide.center(), QPointF(2 * normal.center().x(), normal.center().y()));
}

void TestLandscapeToolkit::calmBehindText_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1440x900") << QSize(1440, 900);
    QTest::newRow("720x450") << QSize(720, 450);
}

// Over an opaque picture: half is taken away at the ellipse's middle, a
// quarter at its rim (the blur's half-way point), nothing far outside.
void TestLandscapeToolkit::calmBehindText()
{
    QFETCH(QSize, size);
    Canvas canvas(size);
    Layer full = canvas.layer(canvas.rect());
    full.draw(canvas.rect(), [&](QPainter &painter) { painter.fillRect(canvas.rect(), Qt::black); });
    canvas.over(full);
    canvas.calmBehindText();
    const QImage picture = canvas.result();

    auto alphaAt = [&](double x, double y) { return qAlpha(picture.pixel(int(x * canvas.sx()), int(y * canvas.sy()))); };
    QVERIFY(qAbs(alphaAt(720, 320) - 128) <= 3);
    // The rim's left and bottom points, where the curve is gentle against sigma 60.
    QVERIFY2(qAbs(alphaAt(220, 320) - 191) <= 12, qPrintable(QString::number(alphaAt(220, 320))));
    QVERIFY2(qAbs(alphaAt(720, 600) - 191) <= 12, qPrintable(QString::number(alphaAt(720, 600))));
    QCOMPARE(alphaAt(20, 880), 255);
    QCOMPARE(alphaAt(1420, 20), 255);
}

QTEST_GUILESS_MAIN(TestLandscapeToolkit)
#include "tst_LandscapeToolkit.moc"
