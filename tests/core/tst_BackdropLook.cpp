/*
 * Tests BackdropLook::of, which turns a mood, one of its palettes, a scene flag and the landscapes
 * setting into the gradient end colours, an optional landscape, a dark flag and whether a moving
 * scene plays. The table pins these for each mood and case. gradientRunsTopToBottom checks the
 * QLinearGradient laid over a rectangle, and composedLayers paints with composed() and compares
 * sampled pixels.
 */
#include "core/moods/BackdropLook.h"

#include <QTest>

// Needed so these types can be QTest data columns and be fetched with QFETCH and QTEST.
Q_DECLARE_METATYPE(Mood)
Q_DECLARE_METATYPE(Appearance)
Q_DECLARE_METATYPE(Rgba)
Q_DECLARE_METATYPE(std::optional<Landscape::Kind>)

class TestBackdropLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void look_data();
    void look();
    void gradientRunsTopToBottom();
    void composedLayers();
};

// Readable failures.
char *toString(const Rgba &c)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4)").arg(c.r).arg(c.g).arg(c.b).arg(c.a));
}

namespace {

Mood withoutEffect(Mood mood)
{
    // Without a day effect the winter row gets its landscape but no moving scene.
    mood.day.effect.reset();
    return mood;
}

}

void TestBackdropLook::look_data()
{
    QTest::addColumn<Mood>("mood");
    QTest::addColumn<Appearance>("appearance");
    QTest::addColumn<bool>("scene");
    QTest::addColumn<bool>("landscapes");
    QTest::addColumn<Rgba>("top");
    QTest::addColumn<Rgba>("bottom");
    QTest::addColumn<std::optional<Landscape::Kind>>("landscape");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("moving");

    const auto day = Appearance::Aqua;
    const auto night = Appearance::DarkAqua;
    const std::optional<Landscape::Kind> none;
    // With landscapes on, the tint becomes fully opaque; with them off, the palette keeps its own
    // alphas, as the winter row's 0.8 and 0.2 show.
    QTest::newRow("rain with landscapes: tint at full alpha, misty lake")
        << Mood::rain() << day << true << true << Rgba{0.78f, 0.82f, 0.87f, 1} << Rgba{0.86f, 0.89f, 0.92f, 1}
        << std::optional(Landscape::MistyLake) << false << true;
    QTest::newRow("rain by night: the lake painted dark")
        << Mood::rain() << night << true << true << Rgba{0.07f, 0.09f, 0.12f, 1} << Rgba{0.10f, 0.12f, 0.16f, 1}
        << std::optional(Landscape::MistyLake) << true << true;
    QTest::newRow("matrix: no landscape, glyph rain on its own tint")
        << Mood::matrix() << day << true << true << Rgba{0, 0.03f, 0.015f, 0.94f} << Rgba{0, 0.06f, 0.03f, 0.88f}
        << none << true << true;
    QTest::newRow("landscapes disabled: the palette's own alphas")
        << Mood::winter() << day << true << false << Rgba{0.98f, 0.99f, 1, 0.8f} << Rgba{0.88f, 0.92f, 0.96f, 0.2f}
        << none << false << true;
    QTest::newRow("sun uses its sky")
        << Mood::sun() << day << true << true << Rgba{0.984f, 0.898f, 0.733f, 1} << Rgba{0.969f, 0.925f, 0.859f, 1}
        << std::optional(Landscape::SummerMeadow) << false << true;
    QTest::newRow("sun by night uses the night sky")
        << Mood::sun() << night << true << true << Rgba{0.294f, 0.188f, 0.102f, 1} << Rgba{0.169f, 0.118f, 0.086f, 1}
        << std::optional(Landscape::SummerMeadow) << true << true;
    // With scenes off there is no landscape and nothing moves, even with landscapes on, and the
    // tint keeps its 0.75 and 0.25 alphas.
    QTest::newRow("sun without scenes: tint, not sky")
        << Mood::sun() << day << false << true << Rgba{0.99f, 0.90f, 0.72f, 0.75f} << Rgba{0.97f, 0.92f, 0.84f, 0.25f}
        << none << false << false;
    QTest::newRow("no effect colour: landscape but no moving scene")
        << withoutEffect(Mood::winter()) << day << true << true << Rgba{0.98f, 0.99f, 1, 1}
        << Rgba{0.88f, 0.92f, 0.96f, 1} << std::optional(Landscape::SnowyForest) << false << false;
}

void TestBackdropLook::look()
{
    QFETCH(Mood, mood);
    QFETCH(Appearance, appearance);
    QFETCH(bool, scene);
    QFETCH(bool, landscapes);
    // The palette is picked by appearance here, so the night rows check the dark palette and the
    // dark flag together.
    const BackdropLook look = BackdropLook::of(mood, mood.palette(appearance), scene, landscapes);
    QTEST(look.top, "top");
    QTEST(look.bottom, "bottom");
    QTEST(look.landscape, "landscape");
    QTEST(look.dark, "dark");
    QTEST(look.scene, "moving");
}

void TestBackdropLook::gradientRunsTopToBottom()
{
    const BackdropLook look = BackdropLook::of(Mood::rain(), Mood::rain().day, true, false);
    const QLinearGradient gradient = look.gradient(QRectF(10, 20, 300, 200));
    // For the rectangle at (10, 20) sized 300 by 200, the gradient runs down the centre: x = 10 +
    // 150 = 160, from y 20 to y 20 + 200 = 220.
    QCOMPARE(gradient.start(), QPointF(160, 20));
    QCOMPARE(gradient.finalStop(), QPointF(160, 220));
    QCOMPARE(gradient.stops().size(), 2);
    QCOMPARE(gradient.stops().first(), QGradientStop(0, Mood::rain().day.tintTop.toColor()));
    QCOMPARE(gradient.stops().last(), QGradientStop(1, Mood::rain().day.tintBottom.toColor()));
}

void TestBackdropLook::composedLayers()
{
    QImage beneath(40, 30, QImage::Format_ARGB32_Premultiplied);
    beneath.fill(Qt::red);
    QImage landscape(20, 15, QImage::Format_ARGB32_Premultiplied);
    landscape.fill(Qt::black);
    const QSize size(400, 300);

    // Landscapes off: the translucent winter tint lies over what is beneath,
    // denser at the top (alpha 0.8) than at the bottom (0.2).
    const BackdropLook tint = BackdropLook::of(Mood::winter(), Mood::winter().day, true, false);
    const QImage tinted = tint.composed(size, beneath, QImage());
    QCOMPARE(tinted.size(), size);
    // Red shows through more where the tint is thinner, so red minus green is larger at the bottom
    // row than at the top.
    QVERIFY(tinted.pixelColor(200, 299).red() - tinted.pixelColor(200, 299).green()
            > tinted.pixelColor(200, 0).red() - tinted.pixelColor(200, 0).green());
    // An opaque image beneath keeps the result opaque.
    QCOMPARE(tinted.pixelColor(200, 150).alpha(), 255);
    // With nothing beneath the backdrop itself is translucent.
    QVERIFY(tint.composed(size, QImage(), QImage()).pixelColor(200, 299).alpha() < 100);

    // A landscape hides what is beneath under an opaque gradient and lies
    // over it at half opacity, stretched to fill.
    const BackdropLook lake = BackdropLook::of(Mood::rain(), Mood::rain().day, true, true);
    const QImage withLake = lake.composed(size, beneath, landscape);
    const QColor sky = lake.composed(size, beneath, QImage()).pixelColor(399, 299);
    // The rain sky's bottom red of 0.86 gives qRound(219.3) = 219.
    QCOMPARE(sky.red(), qRound(0.86 * 255));
    const QColor shaded = withLake.pixelColor(399, 299);
    // Black at half opacity halves the sky's red, 219 / 2 = 109, within one for rounding.
    QVERIFY(qAbs(shaded.red() - sky.red() / 2) <= 1);
    QCOMPARE(shaded.alpha(), 255);
}

QTEST_GUILESS_MAIN(TestBackdropLook)
#include "tst_BackdropLook.moc"
