#include "core/scenes/CodeRain.h"
#include "core/scenes/Rain.h"
#include "core/scenes/Snowfall.h"
#include "core/scenes/Sunbeams.h"

#include <QRawFont>
#include <QTest>
#include <cmath>

namespace {
const Rgba kWhite{1, 1, 1, 1};

int alphaAt(const QImage &image, double x, double y)
{
    return qAlpha(image.pixel(int(x), int(y)));
}

// The strongest alpha in a band of rows.
int strongest(const QImage &image, int top, int bottom)
{
    int most = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
}
}

class TestSceneSprites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void flakeIsASoftSpot();
    void dropsAreSizedAndLitFromAbove_data();
    void dropsAreSizedAndLitFromAbove();
    void streakBrightensTowardsItsFoot();
    void glowHasItsCore_data();
    void glowHasItsCore();
    void beamFadesDownwards();
    void trailFadesFromItsHead();
    void glyphFontCoversTheSet();
};

void TestSceneSprites::flakeIsASoftSpot()
{
    const QImage flake = Snowfall::flakeImage(Rgba{1, 1, 1, 0.8f}, 48);
    QCOMPARE(flake.size(), QSize(48, 48));
    QCOMPARE(flake.format(), QImage::Format_ARGB32_Premultiplied);
    // From the alpha at the centre falling to 0.6 of it at 0.4 of the radius
    // and to nothing at the radius: a straight fall, at the pixels' centres.
    for (int x = 24; x < 36; ++x) {
        const double expected = 0.8 * (1 - std::hypot(x + 0.5 - 24, 0.5) / 12) * 255;
        QVERIFY2(qAbs(alphaAt(flake, x, 24) - expected) <= 3, qPrintable(QStringLiteral("x %1: %2").arg(x).arg(alphaAt(flake, x, 24))));
    }
    QCOMPARE(alphaAt(flake, 24, 24 + 13), 0);
    QCOMPARE(alphaAt(flake, 0, 0), 0);
}

void TestSceneSprites::dropsAreSizedAndLitFromAbove_data()
{
    QTest::addColumn<int>("diameter");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("4 at 2") << 4 << 2.0 << QSize(8, 9);
    QTest::newRow("14 at 2") << 14 << 2.0 << QSize(28, 31);
    QTest::newRow("10 at 1") << 10 << 1.0 << QSize(10, 11);
}

void TestSceneSprites::dropsAreSizedAndLitFromAbove()
{
    QFETCH(int, diameter);
    QFETCH(qreal, scale);
    const QImage drop = Rain::dropImage(diameter, Rgba{0.8f, 0.85f, 0.9f, 1}, scale);
    QTEST(drop.size(), "pixels");
    QCOMPARE(drop.devicePixelRatio(), scale);
    if (diameter < 10)
        return;
    // The highlight sits high on the left: near white, brighter than the middle.
    const double top = drop.height() / scale - 1.1 * diameter + 0.5;
    const QPointF spot((0.5 + 0.32 * diameter) * scale, (top + 0.28 * diameter) * scale);
    const QRgb lit = drop.pixel(spot.toPoint());
    QVERIFY2(qAlpha(lit) > 90, qPrintable(QString::number(qAlpha(lit))));
    QVERIFY(qAlpha(lit) > alphaAt(drop, drop.width() / 2, drop.height() / 2) + 60);
    // Beneath the middle the colour gathers: the foot outshines the middle.
    QVERIFY(alphaAt(drop, drop.width() / 2, drop.height() - 2 * scale) > alphaAt(drop, drop.width() / 2, drop.height() / 2));
}

void TestSceneSprites::streakBrightensTowardsItsFoot()
{
    const QImage streak = Rain::streakImage(kWhite, 1, 2);
    QCOMPARE(streak.size(), QSize(16, 100));
    // The foot at the bottom left, the faint end at the top right.
    QVERIFY(alphaAt(streak, 2, 97) > 150);
    QVERIFY(alphaAt(streak, 13, 4) < 30);
    QCOMPARE(alphaAt(streak, 14, 97), 0);
    QCOMPARE(Rain::streakImage(kWhite, 1.15 * 0.85, 1).size(), QSize(8, 49));
}

void TestSceneSprites::glowHasItsCore_data()
{
    QTest::addColumn<double>("core");
    QTest::newRow("haze") << 0.55;
    QTest::newRow("motes") << 0.25;
}

void TestSceneSprites::glowHasItsCore()
{
    QFETCH(double, core);
    // The colour's own alpha is left to the floater's opacity.
    const QImage glow = Sunbeams::glowImage(Rgba{1, 0.9f, 0.5f, 0.3f}, core, 64);
    QVERIFY(alphaAt(glow, 32, 32) > 235);  // the pixel centre lies half a pixel off
    QVERIFY(qAbs(alphaAt(glow, 32 + 32 * core, 32) - 89) <= 8);
    QVERIFY(alphaAt(glow, 32, 0) < 5);
    QCOMPARE(alphaAt(glow, 0, 0), 0);
}

void TestSceneSprites::beamFadesDownwards()
{
    const QImage beam = Sunbeams::beamImage(Rgba{1, 0.9f, 0.6f, 0.5f}, 100, 1000, 1);
    QCOMPARE(beam.size(), QSize(100, 1000));
    // Across: clear at the edges, the colour's own alpha in the middle.
    QVERIFY(qAbs(alphaAt(beam, 50, 100) - 127) <= 3);
    QVERIFY(alphaAt(beam, 1, 100) < 5);
    // Along: whole to 0.2, half at 0.55, gone from 0.85.
    QVERIFY(qAbs(alphaAt(beam, 50, 550) - 64) <= 3);
    QCOMPARE(alphaAt(beam, 50, 900), 0);
}

void TestSceneSprites::trailFadesFromItsHead()
{
    const QString trail = CodeRain::glyphs.left(12);
    const QImage image = CodeRain::trailImage(trail, Rgba{0, 1, 0.3f, 1}, 2);
    QCOMPARE(image.size(), QSize(40, 12 * 44));
    QCOMPARE(image.devicePixelRatio(), 2.0);
    // The head, at the bottom, stands out whitened; the tail has faded.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    int whitest = 0;
    for (int y = image.height() - 44; y < image.height(); ++y)
        for (int x = 0; x < 40; ++x)
            whitest = std::max(whitest, qRed(plain.pixel(x, y)));
    QVERIFY2(whitest > 180, qPrintable(QString::number(whitest)));
    QVERIFY(strongest(image, image.height() - 44, image.height()) > strongest(image, 0, 44) + 100);
}

void TestSceneSprites::glyphFontCoversTheSet()
{
    const QRawFont font = QRawFont::fromFont(CodeRain::font());
    QVERIFY(font.isValid());
    QCOMPARE(font.familyName(), QStringLiteral("IPAGothic"));
    QCOMPARE(CodeRain::glyphs.size(), 55);
    for (const QChar glyph : CodeRain::glyphs)
        QVERIFY2(font.supportsCharacter(glyph), qPrintable(QStringLiteral("U+%1").arg(glyph.unicode(), 4, 16, QChar('0'))));
    // Half-width: every katakana as wide as a digit.
    for (const QChar glyph : CodeRain::glyphs.left(37))
        QCOMPARE(font.advancesForGlyphIndexes(font.glyphIndexesForString(glyph)).value(0).x(),
                 font.advancesForGlyphIndexes(font.glyphIndexesForString(QStringLiteral("0"))).value(0).x());
}

QTEST_MAIN(TestSceneSprites)
#include "tst_SceneSprites.moc"
