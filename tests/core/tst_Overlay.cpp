/*
 * Tests the overlay's geometry and images, all computed from plain sizes, points and images, so no
 * window is needed. OverlayLayout places the editor frame, hint bar, mood switcher and notices
 * from the panel size, and picks the screen for the editor. OverlayHint builds the key hints shown
 * for a session. GaussianBlur and FrostedBackdrop produce the blurred, tinted screen image shown
 * behind the panel, with a flat ground when no screen image is given.
 */
#include "core/overlay/GaussianBlur.h"
#include "core/moods/Mood.h"
#include "core/overlay/FrostedBackdrop.h"
#include "core/overlay/OverlayHints.h"
#include "core/overlay/OverlayLayout.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<OverlayHint>)

class TestOverlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editorGeometry_data();
    void editorGeometry();
    void placesAroundTheEditor();
    void hints_data();
    void hints();
    void editorScreen_data();
    void editorScreen();
    void blurKeepsFlatColourAndSpreadsADot();
    void frostedBackdropWashesTheScreen();
};

void TestOverlay::editorGeometry_data()
{
    QTest::addColumn<QSizeF>("panel");
    QTest::addColumn<QRectF>("frame");
    // The rows fit a frame width of the panel width less 160, at most 760 and centred, and a
    // height of 84 % of the panel starting 8 % down: 800 wide gives 640 at x 80.
    QTest::newRow("1000 wide") << QSizeF(1000, 800) << QRectF(120, 64, 760, 672);
    QTest::newRow("800 wide") << QSizeF(800, 600) << QRectF(80, 48, 640, 504);
    QTest::newRow("wide screen keeps 760") << QSizeF(2560, 1440) << QRectF(900, 115.2, 760, 1209.6);
}

void TestOverlay::editorGeometry()
{
    QFETCH(QSizeF, panel);
    QFETCH(QRectF, frame);
    const OverlayLayout::Editor editor = OverlayLayout::editor(panel);
    QCOMPARE(editor.frame, frame);
    // The insets and the writing line scale with the frame height, not with the panel.
    QCOMPARE(editor.topInset, 0.32 * frame.height());
    QCOMPARE(editor.bottomInset, 0.5 * frame.height());
    QCOMPARE(editor.writingLine, 0.42 * frame.height());
}

void TestOverlay::placesAroundTheEditor()
{
    const QSizeF panel(1000, 800);
    // The hint bar spans the full width, is 30 high and ends at 778; the switcher sits 12 from the
    // top and right edges (1000 − 146 − 12 = 842).
    QCOMPARE(OverlayLayout::hints(panel), QRectF(0, 748, 1000, 30));
    QCOMPARE(OverlayLayout::switcher(panel, QSizeF(146, 86)), QPointF(842, 12));
    QCOMPARE(OverlayLayout::noticeWidth(panel), 560.0);
    QCOMPARE(OverlayLayout::noticeWidth(QSizeF(500, 400)), 420.0);
    // The 40-high notice is centred at (1000 − 560) / 2 = 220 and ends at 688, above the hint bar
    // at 748.
    QCOMPARE(OverlayLayout::notice(panel, 40), QRectF(220, 648, 560, 40));
}

void TestOverlay::hints_data()
{
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<bool>("dictation");
    QTest::addColumn<QList<OverlayHint>>("hints");

    const OverlayHint commit{{"\u2318", "\u21A9"}, "Fertig"};
    const OverlayHint cancel{{"esc"}, "Zurück"};
    const OverlayHint emoji{{":"}, "Emoji"};
    const OverlayHint format{{"/"}, "Formatieren"};
    const OverlayHint dictate{{"\u2318", "D"}, "Diktieren"};
    // The order is fixed: commit and cancel, then format only for markdown, then emoji, with
    // dictate last when dictation is on.
    QTest::newRow("paste") << false << false << QList<OverlayHint>{commit, cancel, emoji};
    QTest::newRow("paste with dictation") << false << true << QList<OverlayHint>{commit, cancel, emoji, dictate};
    QTest::newRow("document") << true << true << QList<OverlayHint>{commit, cancel, format, emoji, dictate};
}

void TestOverlay::hints()
{
    QFETCH(bool, markdown);
    QFETCH(bool, dictation);
    QFETCH(QList<OverlayHint>, hints);
    QCOMPARE(OverlayHint::forSession(QStringLiteral("Fertig"), QStringLiteral("Zurück"), markdown, dictation), hints);
}

void TestOverlay::editorScreen_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("screen");
    QTest::newRow("first screen") << QPoint(100, 100) << 0 << 0;
    QTest::newRow("second screen") << QPoint(1500, 300) << 0 << 1;
    // (1500, 1000) lies right of the first screen and below the second, which ends at 768, so the
    // primary index decides.
    QTest::newRow("pointer in a gap: primary") << QPoint(1500, 1000) << 1 << 1;
    // An out-of-range primary falls back to index 0.
    QTest::newRow("no valid primary: first") << QPoint(-5, -5) << -1 << 0;
}

void TestOverlay::editorScreen()
{
    QFETCH(QPoint, pointer);
    QFETCH(int, primary);
    QFETCH(int, screen);
    const QList<QRect> screens{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)};
    QCOMPARE(OverlayLayout::editorScreen(screens, pointer, primary), screen);
}

void TestOverlay::blurKeepsFlatColourAndSpreadsADot()
{
    QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(10, 120, 200));
    const QImage blurredFlat = GaussianBlur::blurred(flat, 3);
    // A flat image stays flat, corners included, so the edges are not darkened by pixels outside
    // the image.
    QCOMPARE(blurredFlat.pixelColor(0, 0), QColor(10, 120, 200));
    QCOMPARE(blurredFlat.pixelColor(20, 15), QColor(10, 120, 200));

    QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::black);
    dot.setPixelColor(20, 20, Qt::white);
    const QImage spread = GaussianBlur::blurred(dot, 2);
    const int centre = qRed(spread.pixel(20, 20));
    // Radius 2 spreads the single white pixel: the centre dims but stays lit.
    QVERIFY(centre > 0 && centre < 255);
    // Equal values at distance 3 to the left, right and above show a symmetric spread.
    QCOMPARE(qRed(spread.pixel(17, 20)), qRed(spread.pixel(23, 20)));
    QCOMPARE(qRed(spread.pixel(20, 17)), qRed(spread.pixel(17, 20)));
    QVERIFY(qRed(spread.pixel(18, 20)) > qRed(spread.pixel(16, 20)));
    // The far corner stays black, so the blur's reach is limited.
    QCOMPARE(qRed(spread.pixel(0, 0)), 0);
}

void TestOverlay::frostedBackdropWashesTheScreen()
{
    QImage screen(800, 600, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::red);
    const Palette &day = Mood::winter().day;
    // The screen is blurred, then washed and scaled to the 400 by 300 target.
    const QImage light = FrostedBackdrop::washed(FrostedBackdrop::blurredScreen(screen), day.appearance, QSize(400, 300));
    QCOMPARE(light.size(), QSize(400, 300));
    // Red shows through the light wash.
    const QColor middle = light.pixelColor(200, 150);
    QVERIFY(middle.red() > middle.blue());
    QVERIFY(middle.green() > 50);
    // The washed result is fully opaque.
    QCOMPARE(middle.alpha(), 255);

    const QImage dark = FrostedBackdrop::washed(FrostedBackdrop::blurredScreen(screen), Appearance::DarkAqua, QSize(400, 300));
    // Over the same red, the dark wash gives a darker middle than the light one.
    QVERIFY(dark.pixelColor(200, 150).lightness() < middle.lightness());
    // Without a grab the panel still has a calm ground.
    QCOMPARE(FrostedBackdrop::washed(QImage(), day.appearance, QSize(10, 10)).pixelColor(5, 5), QColor(236, 238, 242));
}

QTEST_GUILESS_MAIN(TestOverlay)
#include "tst_Overlay.moc"
