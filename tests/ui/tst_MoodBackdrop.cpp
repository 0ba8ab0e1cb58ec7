/*
 * Drives MoodBackdrop crossfades inside a plain 300×200 window that holds one label, and checks
 * stacking, fade timing, removal of replaced backdrops, painting, landscape arrival and scenes.
 * MoodBackdrop::crossfade adds a new backdrop over the ones already in the window. The tests move
 * the fade animation by hand with fadeTo, and settle() runs the deferred deletions that end a
 * finished fade. init() builds a fresh window for each test, and cleanup() destroys it together
 * with every backdrop parented to it.
 */
#include "core/moods/LandscapeImages.h"
#include "ui/scenes/MoodBackdrop.h"
#include "ui/scenes/SceneView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

Q_DECLARE_METATYPE(Mood)

namespace {

// A backdrop without scene or landscape touches nothing but its own picture.
MoodBackdrop::Setup still(const QImage &beneath = {})
{
    // The last field is the image that composed() receives as what lies beneath. The third field
    // is the one scenes() fills from its reduceMotion column.
    return {false, false, false, beneath};
}

// Stops the clock of a fade and sets it to `ms`.
void fadeTo(MoodBackdrop *backdrop, int ms)
{
    // Pausing first stops the running timer, so the animation no longer advances on its own and
    // the opacity stays exactly where setCurrentTime puts it. Setting the full length finishes the
    // fade and emits its end.
    if (backdrop->fade()->state() == QAbstractAnimation::Running)
        backdrop->fade()->pause();
    backdrop->fade()->setCurrentTime(ms);
}

void settle()
{
    // Deletes the objects queued with deleteLater without running the event loop, so a backdrop
    // removed at the end of a fade is gone before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}

class TestMoodBackdrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstBackdropLiesBelowEverything();
    void crossfadeEasesInOverTheCurrent();
    void quickSwitchesEndOnTheNewest_data();
    void quickSwitchesEndOnTheNewest();
    void paintsItsPicture();
    void landscapeFadesInOnArrival();
    void keptLandscapeShowsAtOnce();
    void scenes_data();
    void scenes();
    void zeroWidthHasNoLandscape();

private:
    std::unique_ptr<QWidget> m_window;
    QLabel *m_text = nullptr;
};

void TestMoodBackdrop::init()
{
    // A fresh window per test keeps one test's backdrops from piling up under another's.
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 200);
    m_text = new QLabel(QStringLiteral("Text"), m_window.get());
    m_window->show();
}

void TestMoodBackdrop::cleanup()
{
    m_window.reset();
}

void TestMoodBackdrop::firstBackdropLiesBelowEverything()
{
    MoodBackdrop *backdrop = MoodBackdrop::crossfade(m_window.get(), Mood::winter(), Mood::winter().day, still());
    QCOMPARE(backdrop->objectName(), QStringLiteral("backdrop"));
    // As the first child, the backdrop is painted before its siblings, so the label lies above it;
    // its geometry then follows the window on resize.
    QCOMPARE(m_window->children().first(), backdrop);
    QCOMPARE(backdrop->opacity(), 1.0);
    QVERIFY(!backdrop->isFading());
    QVERIFY(backdrop->isVisible());
    QCOMPARE(backdrop->geometry(), m_window->rect());
    m_window->resize(420, 260);
    QCOMPARE(backdrop->geometry(), QRect(0, 0, 420, 260));
}

void TestMoodBackdrop::crossfadeEasesInOverTheCurrent()
{
    MoodBackdrop *old = MoodBackdrop::crossfade(m_window.get(), Mood::winter(), Mood::winter().day, still());
    QPointer<MoodBackdrop> oldOne(old);
    MoodBackdrop *next = MoodBackdrop::crossfade(m_window.get(), Mood::rain(), Mood::rain().day, still());
    QSignalSpy fadedIn(next, &MoodBackdrop::fadedIn);
    // The newcomer goes in at index 1, above the current backdrop but below every other child, and
    // it starts fully transparent.
    QCOMPARE(MoodBackdrop::in(m_window.get()), (QList<MoodBackdrop *>{old, next}));
    QCOMPARE(m_window->children().indexOf(next), 1);
    QVERIFY(m_window->children().indexOf(m_text) > 1);
    QVERIFY(next->isFading());
    QCOMPARE(next->opacity(), 0.0);

    // Ease in, ease out: slow at both ends, half way at half time.
    fadeTo(next, 225);
    // With 450 ms as half time, 225 ms is a quarter of the fade. Opacity there is 0.129, well
    // below the linear 0.25, and at 800 ms it is 0.976, close to but short of 1.
    QVERIFY(qAbs(next->opacity() - 0.129) < 0.01);
    fadeTo(next, 450);
    QVERIFY(qAbs(next->opacity() - 0.5) < 0.01);
    fadeTo(next, 800);
    QVERIFY(qAbs(next->opacity() - 0.976) < 0.01);
    // The old backdrop is still alive while the new one is short of full opacity.
    settle();
    QVERIFY(oldOne);

    // Reaching fadeMs ends the fade: fadedIn fires once, and after settle() the old backdrop is
    // deleted and the new one moves to index 0.
    fadeTo(next, MoodBackdrop::fadeMs);
    QCOMPARE(fadedIn.size(), 1);
    QCOMPARE(next->opacity(), 1.0);
    settle();
    QVERIFY(!oldOne);
    QCOMPARE(MoodBackdrop::in(m_window.get()), QList<MoodBackdrop *>{next});
    QCOMPARE(m_window->children().first(), next);
}

void TestMoodBackdrop::quickSwitchesEndOnTheNewest_data()
{
    QTest::addColumn<bool>("newestEndsFirst");
    QTest::newRow("fades end in order") << false;
    QTest::newRow("the newest ends first") << true;
}

// Three switches within one fade: only the newest mood remains, at the
// bottom of the window.
void TestMoodBackdrop::quickSwitchesEndOnTheNewest()
{
    // In the "the newest ends first" row, matrix finishes before rain and sun. The QPointer check
    // below skips any backdrop already deleted by then.
    QFETCH(bool, newestEndsFirst);
    MoodBackdrop::crossfade(m_window.get(), Mood::winter(), Mood::winter().day, still());
    MoodBackdrop *rain = MoodBackdrop::crossfade(m_window.get(), Mood::rain(), Mood::rain().day, still());
    // Rain and sun are left part-way, at 300 ms and 100 ms, so three fades overlap when matrix
    // arrives.
    fadeTo(rain, 300);
    MoodBackdrop *sun = MoodBackdrop::crossfade(m_window.get(), Mood::sun(), Mood::sun().day, still());
    fadeTo(sun, 100);
    MoodBackdrop *matrix = MoodBackdrop::crossfade(m_window.get(), Mood::matrix(), Mood::matrix().day, still());
    QList<QString> order;
    for (MoodBackdrop *backdrop : MoodBackdrop::in(m_window.get()))
        order << backdrop->moodId();
    // in() lists backdrops from bottom to top, oldest first.
    QCOMPARE(order, (QList<QString>{"winter", "rain", "sun", "matrix"}));

    QList<QPointer<MoodBackdrop>> ending{rain, sun, matrix};
    if (newestEndsFirst)
        std::reverse(ending.begin(), ending.end());
    for (const QPointer<MoodBackdrop> &backdrop : ending) {
        if (backdrop)
            fadeTo(backdrop, MoodBackdrop::fadeMs);
        settle();
    }
    // Whichever order the fades end in, only matrix survives, fully opaque, lowest among the
    // children and still below the label.
    QCOMPARE(MoodBackdrop::in(m_window.get()), QList<MoodBackdrop *>{matrix});
    QCOMPARE(matrix->moodId(), QStringLiteral("matrix"));
    QCOMPARE(matrix->opacity(), 1.0);
    QCOMPARE(m_window->children().first(), matrix);
    QCOMPARE(m_window->children().last(), m_text);
}

void TestMoodBackdrop::paintsItsPicture()
{
    // The red fill makes the image beneath easy to tell apart from the tint in the grab.
    QImage beneath(30, 20, QImage::Format_ARGB32_Premultiplied);
    beneath.fill(Qt::red);
    MoodBackdrop *backdrop = MoodBackdrop::crossfade(m_window.get(), Mood::winter(), Mood::winter().day, still(beneath));
    // The expected image is composed from the backdrop's look at window size with no landscape.
    // The sampled points at the top, middle and bottom-right corner must match it exactly.
    const QImage expected = backdrop->look().composed(QSize(300, 200), beneath, QImage());
    const QImage shown = backdrop->grab().toImage();
    for (const QPoint &point : {QPoint(150, 0), QPoint(150, 100), QPoint(299, 199)})
        QCOMPARE(shown.pixelColor(point), expected.pixelColor(point));
    // Red beneath shows through the translucent winter tint.
    QVERIFY(shown.pixelColor(150, 199).red() > shown.pixelColor(150, 199).blue());
}

void TestMoodBackdrop::landscapeFadesInOnArrival()
{
    m_window->resize(161, 97); // a size no other test asks for
    // All three flags are on, so a landscape is wanted. Because this size is asked for nowhere
    // else, the image has to be made on a worker.
    const MoodBackdrop::Setup setup{true, true, true, QImage()};
    MoodBackdrop *backdrop = MoodBackdrop::crossfade(m_window.get(), Mood::rain(), Mood::rain().day, setup);
    // The picture is painted on a worker: the backdrop shows without it.
    QVERIFY(!backdrop->hasLandscape());
    const QImage bare = backdrop->grab().toImage();
    QCOMPARE(bare.pixelColor(80, 90).alpha(), 255); // the tint at full alpha under a landscape
    // The worker may be slow, so up to ten seconds are allowed for the landscape to arrive. On
    // arrival it fades in through landscapeFade instead of appearing at once.
    QTRY_VERIFY_WITH_TIMEOUT(backdrop->hasLandscape(), 10000);
    QVERIFY(backdrop->landscapeFade()->state() == QAbstractAnimation::Running);
    QTRY_VERIFY(backdrop->landscapeFade()->state() == QAbstractAnimation::Stopped);
    const QImage painted = backdrop->grab().toImage();
    // Matching the composition with the cached picture at the same size shows that the landscape
    // really was painted in.
    const QImage landscape = *LandscapeImages::cached(Landscape::MistyLake, QSize(161, 97), false);
    const QImage expected = backdrop->look().composed(QSize(161, 97), QImage(), landscape);
    QCOMPARE(painted.pixelColor(80, 90), expected.pixelColor(80, 90));
    QVERIFY(painted != bare);
}

void TestMoodBackdrop::keptLandscapeShowsAtOnce()
{
    m_window->resize(163, 99);
    // Making the picture at this size first means the backdrop finds it at construction: it is
    // shown at once and no fade is started.
    QVERIFY(LandscapeImages::image(Landscape::MistyLake, QSize(163, 99), true));
    const MoodBackdrop::Setup setup{true, true, true, QImage()};
    MoodBackdrop *backdrop = MoodBackdrop::crossfade(m_window.get(), Mood::rain(), Mood::rain().night, setup);
    QVERIFY(backdrop->hasLandscape());
    QVERIFY(backdrop->landscapeFade()->state() == QAbstractAnimation::Stopped);
}

void TestMoodBackdrop::scenes_data()
{
    QTest::addColumn<Mood>("mood");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<bool>("moving");

    QTest::newRow("snow") << Mood::winter() << false << true;
    QTest::newRow("snow under reduce motion: nothing") << Mood::winter() << true << false;
    QTest::newRow("rain under reduce motion: still drops") << Mood::rain() << true << true;
    QTest::newRow("glyph rain") << Mood::matrix() << false << true;
}

void TestMoodBackdrop::scenes()
{
    QFETCH(Mood, mood);
    QFETCH(bool, reduceMotion);
    const MoodBackdrop::Setup setup{true, false, reduceMotion, QImage()};
    MoodBackdrop *backdrop = MoodBackdrop::crossfade(m_window.get(), mood, mood.day, setup);
    // Winter under reduce motion gets no scene, while rain keeps still drops and the glyph rain
    // moves.
    QTEST(backdrop->scene() != nullptr, "moving");
    if (backdrop->scene()) {
        // The scene covers its backdrop and follows it when the window is resized.
        QCOMPARE(backdrop->scene()->geometry(), backdrop->rect());
        m_window->resize(400, 300);
        QCOMPARE(backdrop->scene()->geometry(), QRect(0, 0, 400, 300));
    }
    // A scene fading in goes with its backdrop.
    MoodBackdrop *next = MoodBackdrop::crossfade(m_window.get(), mood, mood.night, setup);
    if (next->scene()) {
        QCOMPARE(next->scene()->opacity(), 0.0);
        // At half the fade the scene's opacity is 0.5, matching its backdrop's.
        fadeTo(next, MoodBackdrop::fadeMs / 2);
        QVERIFY(qAbs(next->scene()->opacity() - 0.5) < 0.01);
    }
    // Without scenes there is none at all.
    QVERIFY(!MoodBackdrop::crossfade(m_window.get(), mood, mood.day, still())->scene());
}

void TestMoodBackdrop::zeroWidthHasNoLandscape()
{
    const MoodBackdrop::Setup setup{true, true, false, QImage()};
    // make() returns a backdrop without a parent, so the test owns it; a width of 0 must never
    // produce a landscape.
    std::unique_ptr<MoodBackdrop> backdrop(MoodBackdrop::make(Mood::winter(), Mood::winter().day, QSize(0, 100), setup));
    // Gives any worker time to deliver a picture before the check.
    QTest::qWait(300);
    QVERIFY(!backdrop->hasLandscape());
}

QTEST_MAIN(TestMoodBackdrop)
#include "tst_MoodBackdrop.moc"
