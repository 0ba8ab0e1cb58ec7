/*
 * Checks LandscapePicture::painted, which draws a landscape of a given kind at a requested size in
 * a light or dark form into a premultiplied ARGB image. Probes use points on a 1440×900 design
 * grid scaled to the picture. The tests cover repeatable output, layers seen only in the dark
 * form, drawing at double size, the transparent top row and empty sizes.
 */
#include "core/landscape/LandscapePicture.h"

#include <QTest>

namespace {

const QSize kSmall(720, 450);

// Maps a point on the 1440×900 design grid to a pixel by integer scaling; at 720×450, (100, 520)
// lands on pixel (50, 260).
int alphaAt(const QImage &picture, QPointF design)
{
    return qAlpha(picture.pixel(int(design.x() * picture.width() / 1440), int(design.y() * picture.height() / 900)));
}

// The big picture shrunk by two, averaging each 2×2 block.
QImage halved(const QImage &big)
{
    // big is always twice a whole size here, so halving drops no row or column.
    QImage small(big.size() / 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const QRgb p = big.pixel(2 * x + dx, 2 * y + dy);
                    sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
                }
            // Adding 2 before dividing by 4 rounds to nearest: a sum of 6 gives 2, a sum of 5
            // gives 1.
            small.setPixel(x, y, qRgba((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4, (sum[3] + 2) / 4));
        }
    return small;
}

}

// Registers the enum with Qt's meta-type system, which QTest needs to use it as a data column.
Q_DECLARE_METATYPE(Landscape::Kind)

class TestLandscapePicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameBytesTwice_data();
    void sameBytesTwice();
    void darkOnlyLayer_data();
    void darkOnlyLayer();
    void twiceTheSizeIsTheSamePicture_data();
    void twiceTheSizeIsTheSamePicture();
    void transparentTop_data();
    void transparentTop();
    void emptySizeGivesNothing();
};

void TestLandscapePicture::sameBytesTwice_data()
{
    QTest::addColumn<Landscape::Kind>("landscape");
    QTest::addColumn<bool>("dark");
    for (const auto &[kind, name] : {std::pair{Landscape::SnowyForest, "forest"}, std::pair{Landscape::MistyLake, "lake"},
                                     std::pair{Landscape::SummerMeadow, "meadow"}}) {
        QTest::addRow("%s light", name) << kind << false;
        QTest::addRow("%s dark", name) << kind << true;
    }
}

void TestLandscapePicture::sameBytesTwice()
{
    QFETCH(Landscape::Kind, landscape);
    QFETCH(bool, dark);
    const QImage first = LandscapePicture::painted(landscape, kSmall, dark);
    const QImage second = LandscapePicture::painted(landscape, kSmall, dark);
    QCOMPARE(first.size(), kSmall);
    QCOMPARE(first.format(), QImage::Format_ARGB32_Premultiplied);
    // QImage equality compares size, format and every pixel, so painting must give the same bytes
    // each time.
    QVERIFY(first == second);
}

void TestLandscapePicture::darkOnlyLayer_data()
{
    QTest::addColumn<Landscape::Kind>("landscape");
    QTest::addColumn<QPointF>("probe");   // design units: only the dark layer reaches here
    QTest::addColumn<int>("darkAlpha");   // at least

    QTest::newRow("forest haze above the trees") << Landscape::SnowyForest << QPointF(100, 520) << 40;
    QTest::newRow("meadow evening glow in the sky") << Landscape::SummerMeadow << QPointF(1350, 470) << 40;
    QTest::newRow("lake night glow left of the light") << Landscape::MistyLake << QPointF(50, 470) << 40;
}

void TestLandscapePicture::darkOnlyLayer()
{
    QFETCH(Landscape::Kind, landscape);
    QFETCH(QPointF, probe);
    QFETCH(int, darkAlpha);
    const int light = alphaAt(LandscapePicture::painted(landscape, kSmall, false), probe);
    const int dark = alphaAt(LandscapePicture::painted(landscape, kSmall, true), probe);
    // Near-zero alpha in the light form, at least darkAlpha in the dark one, shows that only the
    // dark form draws at the probe.
    QVERIFY2(light <= 2, qPrintable(QStringLiteral("light %1").arg(light)));
    QVERIFY2(dark >= darkAlpha, qPrintable(QStringLiteral("dark %1").arg(dark)));
}

void TestLandscapePicture::twiceTheSizeIsTheSamePicture_data()
{
    QTest::addColumn<Landscape::Kind>("landscape");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");
    QTest::newRow("forest 1440x900") << Landscape::SnowyForest << true << QSize(1440, 900);
    QTest::newRow("lake 720x450") << Landscape::MistyLake << false << kSmall;
    QTest::newRow("meadow 720x450") << Landscape::SummerMeadow << true << kSmall;
}

// Every length, line and blur doubles: shrunk back, the big picture is the
// small one up to antialiasing at crisp edges. (Blurs left unscaled by the
// height factor differ by about 1.8 on average.)
void TestLandscapePicture::twiceTheSizeIsTheSamePicture()
{
    QFETCH(Landscape::Kind, landscape);
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    const QImage small = LandscapePicture::painted(landscape, size, dark);
    // A 1440×900 row paints at 2880×1800 and is averaged back to 1440×900 for a pixel-by-pixel
    // comparison.
    const QImage shrunk = halved(LandscapePicture::painted(landscape, size * 2, dark));

    qint64 total = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb a = small.pixel(x, y);
            const QRgb b = shrunk.pixel(x, y);
            for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b), qAlpha(a) - qAlpha(b)})
                total += qAbs(d);
        }
    // Mean absolute difference per channel over all four channels; below 0.4 leaves room only for
    // scattered edge pixels.
    const double mean = double(total) / (4.0 * small.width() * small.height());
    QVERIFY2(mean < 0.4, qPrintable(QString::number(mean)));
}

void TestLandscapePicture::transparentTop_data()
{
    // Reuses the six rows: three landscapes, each light and dark.
    sameBytesTwice_data();
}

// The top mask fades everything out towards the top, even the tallest
// back fir of the forest, which reaches past the top edge.
void TestLandscapePicture::transparentTop()
{
    QFETCH(Landscape::Kind, landscape);
    QFETCH(bool, dark);
    const QImage picture = LandscapePicture::painted(landscape, kSmall, dark);
    int largest = 0;
    // Only row 0 is scanned, and its largest alpha may be at most 1.
    for (int x = 0; x < picture.width(); ++x)
        largest = qMax(largest, qAlpha(picture.pixel(x, 0)));
    QVERIFY2(largest <= 1, qPrintable(QString::number(largest)));
}

void TestLandscapePicture::emptySizeGivesNothing()
{
    // Zero or negative width or height gives a null image.
    QVERIFY(LandscapePicture::painted(Landscape::MistyLake, QSize(0, 450), false).isNull());
    QVERIFY(LandscapePicture::painted(Landscape::MistyLake, QSize(720, 0), true).isNull());
    QVERIFY(LandscapePicture::painted(Landscape::MistyLake, QSize(-5, 450), false).isNull());
}

QTEST_GUILESS_MAIN(TestLandscapePicture)
#include "tst_LandscapePicture.moc"
