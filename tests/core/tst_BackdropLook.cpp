#include "core/moods/BackdropLook.h"

#include <QTest>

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
};

// Readable failures.
char *toString(const Rgba &c)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4)").arg(c.r).arg(c.g).arg(c.b).arg(c.a));
}

namespace {

Mood withoutEffect(Mood mood)
{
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
    QCOMPARE(gradient.start(), QPointF(160, 20));
    QCOMPARE(gradient.finalStop(), QPointF(160, 220));
    QCOMPARE(gradient.stops().size(), 2);
    QCOMPARE(gradient.stops().first(), QGradientStop(0, Mood::rain().day.tintTop.toColor()));
    QCOMPARE(gradient.stops().last(), QGradientStop(1, Mood::rain().day.tintBottom.toColor()));
}

QTEST_GUILESS_MAIN(TestBackdropLook)
#include "tst_BackdropLook.moc"
