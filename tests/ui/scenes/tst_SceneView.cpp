/*
 * Tests the scene views: which scene, effect colour and reduce-motion settings make a view at all,
 * and that sprites show only once a view is ready. It also checks that the views of one window
 * share a frame clock that runs only while one of them is visible, that the picture depends only
 * on the clock's time, that small changes repaint small regions, that opacity scales alpha, and
 * that the sunbeam layer is redrawn only when it changes. Stage feeds its settable `now` to the
 * window's clock, so a test sets `now` and calls tick to step frames deterministically. rendered
 * and strongestAlpha read the result back offscreen, and PaintLog records what the view was asked
 * to repaint.
 */
#include "ui/scenes/FrameClock.h"
#include "ui/scenes/SceneView.h"
#include "ui/scenes/SunbeamView.h"

#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <memory>

// Registers Scene as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(Scene)

namespace {
// Default palette with only the effect colour set; a nullopt effect is how the data rows ask for a
// palette that should yield no view.
Palette paletteWith(std::optional<Rgba> effect)
{
    Palette palette;
    palette.effect = effect;
    return palette;
}
// White at 0.9 alpha, the effect colour every view made through Stage receives.
const Palette kWhiteEffect = paletteWith(Rgba{1, 1, 1, 0.9f});

// A window with scenes in it, on a clock the test sets.
struct Stage
{
    QWidget window;
    double now = 0;

    // The window is resized first so the view is made at the window's size; the clock's time
    // source captures this, so the Stage must outlive any tick.
    SceneView *add(Scene scene, bool reduceMotion = false, QSize size = {400, 300})
    {
        window.resize(size);
        SceneView *view = SceneView::make(scene, window.size(), kWhiteEffect, reduceMotion, &window);
        FrameClock::of(&window)->setNow([this] { return now; });
        return view;
    }
    bool show()
    {
        window.show();
        // False if the window never gets exposed, which the tests turn into a failure through
        // QVERIFY.
        return QTest::qWaitForWindowExposed(&window);
    }
};

QImage rendered(SceneView *view)
{
    // Cleared to transparent, so any nonzero alpha afterwards was drawn by the view itself.
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view->render(&image, {}, {}, QWidget::RenderFlags());
    return image;
}

// Largest alpha over every pixel; 0 means the view drew nothing at all.
int strongestAlpha(const QImage &image)
{
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
}

// The regions the view was asked to paint.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *view) { view->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    // Only records the region; returning false lets the paint event still reach the view.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};
}

class TestSceneView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void makesNothingWhereNothingMoves_data();
    void makesNothingWhereNothingMoves();
    void showsItsSpritesOnceTheyArrive_data();
    void showsItsSpritesOnceTheyArrive();
    void scenesOfAWindowShareOneClock();
    void movesByTheClocksTime();
    void repaintsFewMovedSpritesAlone_data();
    void repaintsFewMovedSpritesAlone();
    void opacityScalesEverything();
    void beamLayerIsDrawnOnlyWhenItVisiblyChanged();
};

void TestSceneView::makesNothingWhereNothingMoves_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<bool>("effect");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<bool>("made");
    // A missing scene or effect colour makes no view; reduce motion drops snow but still makes
    // rain and sunbeams.
    QTest::newRow("no scene") << Scene::None << true << false << false;
    QTest::newRow("no effect colour") << Scene::Snow << false << false << false;
    QTest::newRow("snow") << Scene::Snow << true << false << true;
    QTest::newRow("snow, reduce motion") << Scene::Snow << true << true << false;
    QTest::newRow("rain, reduce motion") << Scene::Rain << true << true << true;
    QTest::newRow("sun, reduce motion") << Scene::Sunbeams << true << true << true;
    QTest::newRow("glyph rain") << Scene::CodeRain << true << false << true;
}

void TestSceneView::makesNothingWhereNothingMoves()
{
    QFETCH(Scene, scene);
    QFETCH(bool, effect);
    QFETCH(bool, reduceMotion);
    std::unique_ptr<SceneView> view(
        SceneView::make(scene, QSize(300, 200), effect ? kWhiteEffect : paletteWith(std::nullopt), reduceMotion));
    QTEST(view != nullptr, "made");
    if (view) {
        QCOMPARE(view->size(), QSize(300, 200));
        // The view must not fill its background, so whatever lies behind it shows through.
        QVERIFY(!view->autoFillBackground());
    }
}

void TestSceneView::showsItsSpritesOnceTheyArrive_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<bool>("reduceMotion");
    QTest::newRow("snow") << Scene::Snow << false;
    QTest::newRow("rain") << Scene::Rain << false;
    QTest::newRow("rain, reduce motion") << Scene::Rain << true;
    QTest::newRow("sun") << Scene::Sunbeams << false;
    QTest::newRow("sun, reduce motion") << Scene::Sunbeams << true;
    QTest::newRow("glyph rain") << Scene::CodeRain << false;
    QTest::newRow("glyph rain, reduce motion") << Scene::CodeRain << true;
}

void TestSceneView::showsItsSpritesOnceTheyArrive()
{
    QFETCH(Scene, scene);
    QFETCH(bool, reduceMotion);
    Stage stage;
    SceneView *view = stage.add(scene, reduceMotion);
    // Before the window is shown the view is not ready and renders fully transparent.
    QVERIFY(!view->isReady());
    QCOMPARE(strongestAlpha(rendered(view)), 0);
    QVERIFY(stage.show());
    QTRY_VERIFY(view->isReady());
    // Time moves on only after the view is ready; tick hands the new time to the view so its
    // sprites get drawn.
    stage.now = 3;
    FrameClock::of(view)->tick();
    QVERIFY(strongestAlpha(rendered(view)) > 0);
}

void TestSceneView::scenesOfAWindowShareOneClock()
{
    Stage stage;
    SceneView *snow = stage.add(Scene::Snow);
    SceneView *rain = stage.add(Scene::Rain);
    QVERIFY(stage.show());
    QTRY_VERIFY(snow->isReady() && rain->isReady());
    QCOMPARE(snow->clock(), rain->clock());
    FrameClock *clock = snow->clock();
    QVERIFY(clock->isRunning());
    // Interval in milliseconds from the screen's refresh rate, e.g. 60 Hz gives qRound(16.67) =
    // 17.
    QCOMPARE(clock->interval(), qRound(1000 / stage.window.screen()->refreshRate()));
    stage.window.hide();
    QVERIFY(!clock->isRunning());
    stage.window.show();
    QVERIFY(clock->isRunning());
    // One scene hidden, the other still moves.
    snow->hide();
    QVERIFY(clock->isRunning());
    rain->hide();
    QVERIFY(!clock->isRunning());
    // Deleting the hidden rain view leaves the clock stopped; deleting snow, the last visible
    // view, stops it again.
    delete rain;
    snow->show();
    QVERIFY(clock->isRunning());
    delete snow;
    QVERIFY(!clock->isRunning());
}

void TestSceneView::movesByTheClocksTime()
{
    Stage stage;
    // The clock already reads 100 when the view becomes ready, so scene time counts from there: 0
    // at 100, then 4 at 104.
    stage.now = 100;
    SceneView *view = stage.add(Scene::Snow);
    QVERIFY(stage.show());
    QTRY_VERIFY(view->isReady());
    stage.now = 100;
    FrameClock::of(view)->tick();
    QCOMPARE(view->sceneTime(), 0.0);  // it started as its sprites arrived
    const QImage first = rendered(view);
    stage.now += 4;
    FrameClock::of(view)->tick();
    QCOMPARE(view->sceneTime(), 4.0);
    QVERIFY(rendered(view) != first);
    // A pure function of the time: back to the start, the same picture.
    view->advanceTo(0);
    QCOMPARE(rendered(view), first);
}

void TestSceneView::repaintsFewMovedSpritesAlone_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("whole");
    // Snow at 400×300 should repaint only its few flakes, while glyph rain at 1440×900 repaints
    // the whole rect.
    QTest::newRow("snow: a few flakes") << Scene::Snow << QSize(400, 300) << false;
    QTest::newRow("glyph rain: dozens of trails") << Scene::CodeRain << QSize(1440, 900) << true;
}

void TestSceneView::repaintsFewMovedSpritesAlone()
{
    QFETCH(Scene, scene);
    QFETCH(QSize, size);
    QFETCH(bool, whole);
    Stage stage;
    SceneView *view = stage.add(scene, false, size);
    QVERIFY(stage.show());
    QTRY_VERIFY(view->isReady());
    stage.now = 1;
    FrameClock::of(view)->tick();
    // Lets the first tick's paint finish before the log is installed, so the log sees only the
    // second tick.
    QTest::qWait(50);
    PaintLog log(view);
    stage.now = 1.5;
    FrameClock::of(view)->tick();
    QTRY_VERIFY(!log.regions.isEmpty());
    const QRegion painted = log.regions.last();
    QCOMPARE(painted == QRegion(view->rect()), whole);
    if (!whole) {
        int area = 0;
        for (const QRect &rect : painted)
            area += rect.width() * rect.height();
        // The dirty area must stay under a tenth of 400×300, that is 12000 pixels.
        QVERIFY(area > 0 && area < 400 * 300 / 10);
    }
}

void TestSceneView::opacityScalesEverything()
{
    Stage stage;
    // The still sun is one layer of beams: its alpha halves with the opacity.
    SceneView *view = stage.add(Scene::Sunbeams, true);
    QVERIFY(stage.show());
    QTRY_VERIFY(view->isReady());
    const int full = strongestAlpha(rendered(view));
    QVERIFY(full > 60);
    view->setOpacity(0.5);
    // Half opacity halves the peak alpha within 3 for rounding, e.g. a full 200 must land in
    // 97..103.
    QVERIFY(qAbs(strongestAlpha(rendered(view)) - full / 2) <= 3);
    view->setOpacity(0);
    QCOMPARE(strongestAlpha(rendered(view)), 0);
}

void TestSceneView::beamLayerIsDrawnOnlyWhenItVisiblyChanged()
{
    Stage stage;
    auto *view = static_cast<SunbeamView *>(stage.add(Scene::Sunbeams));
    QVERIFY(stage.show());
    QTRY_VERIFY(view->isReady());
    // Repeated or tiny time steps (10, 10, 10.001) must not redraw the beam layer, while a jump to
    // 14 redraws it once.
    view->advanceTo(10);
    const int draws = view->layerDraws();
    view->advanceTo(10);
    view->advanceTo(10.001);
    QCOMPARE(view->layerDraws(), draws);
    view->advanceTo(14);
    QCOMPARE(view->layerDraws(), draws + 1);

    Stage still;
    auto *stillView = static_cast<SunbeamView *>(still.add(Scene::Sunbeams, true));
    QVERIFY(still.show());
    QTRY_VERIFY(stillView->isReady());
    // With reduce motion the beams never move, so whatever the time, the layer is drawn only once.
    stillView->advanceTo(20);
    stillView->advanceTo(40);
    QCOMPARE(stillView->layerDraws(), 1);
}

QTEST_MAIN(TestSceneView)
#include "tst_SceneView.moc"
