/*
 * Checks LandscapeImages, a process-wide cache of painted landscapes keyed by landscape, size and
 * the dark flag. It is reached three ways: image paints or returns the kept picture, cached only
 * looks, and request hands a picture to a callback on the thread of a context object. Identity is
 * checked through QImage::cacheKey, which differs between separately made images, so equal keys
 * prove a picture was rendered once and then handed out again.
 */
#include "core/moods/LandscapeImages.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <memory>

// The cache is process-wide, so each case uses sizes no other case asks for.
class TestLandscapeImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptySizeGivesNothing_data();
    void emptySizeGivesNothing();
    void keptPerLandscapeSizeAndAppearance();
    void thirteenthPictureEmptiesTheCache();
    void twoThreadsAskingAtOnceRenderOnce();
    void requestArrivesOnTheContextsThread();
    void requestForAGoneContextNeverArrives();
};

void TestLandscapeImages::emptySizeGivesNothing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("zero width") << QSize(0, 900);
    QTest::newRow("zero height") << QSize(1440, 0);
    QTest::newRow("negative") << QSize(-3, 40);
}

void TestLandscapeImages::emptySizeGivesNothing()
{
    QFETCH(QSize, size);
    QVERIFY(!LandscapeImages::image(Landscape::SnowyForest, size, false));
    QVERIFY(!LandscapeImages::cached(Landscape::SnowyForest, size, false));
    bool arrived = false;
    QObject context;
    LandscapeImages::request(Landscape::SnowyForest, size, false, &context, [&](const QImage &) { arrived = true; });
    // Fifty milliseconds let any queued or background delivery run; the callback must still not
    // have fired for an empty size.
    QTest::qWait(50);
    QVERIFY(!arrived);
}

void TestLandscapeImages::keptPerLandscapeSizeAndAppearance()
{
    const QSize size(96, 60);
    QVERIFY(!LandscapeImages::cached(Landscape::MistyLake, size, true));
    const std::optional<QImage> picture = LandscapeImages::image(Landscape::MistyLake, size, true);
    QVERIFY(picture);
    QCOMPARE(picture->size(), size);
    QCOMPARE(picture->format(), QImage::Format_ARGB32_Premultiplied);

    QCOMPARE(LandscapeImages::cached(Landscape::MistyLake, size, true)->cacheKey(), picture->cacheKey());
    QCOMPARE(LandscapeImages::image(Landscape::MistyLake, size, true)->cacheKey(), picture->cacheKey());
    // Landscape, size and the dark flag are each part of the key: changing any one, even the
    // height by a pixel, finds nothing.
    QVERIFY(!LandscapeImages::cached(Landscape::MistyLake, size, false));
    QVERIFY(!LandscapeImages::cached(Landscape::SummerMeadow, size, true));
    QVERIFY(!LandscapeImages::cached(Landscape::MistyLake, QSize(96, 61), true));
}

void TestLandscapeImages::thirteenthPictureEmptiesTheCache()
{
    int width = 40;
    auto next = [&] {
        const QSize size(width++, 25);
        // Each call asks for a size one pixel wider, so every picture is new to the cache; a
        // failed image yields an invalid size, which the later cached checks reject.
        return LandscapeImages::image(Landscape::SummerMeadow, size, false) ? size : QSize();
    };
    // Whatever earlier cases left, adding pictures empties the cache within
    // thirteen; the picture that did so is then the only one.
    const QSize first = next();
    QList<QSize> kept{next()};
    // Loops until the first picture has been dropped; the last one added then emptied the cache
    // and is the only one kept. The width bound fails the test if that does not happen within
    // fourteen sizes.
    while (LandscapeImages::cached(Landscape::SummerMeadow, first, false)) {
        QVERIFY(width < 40 + 14);
        kept = {next()};
    }
    // Eleven more fill the cache to twelve, all of which must still be there.
    while (kept.size() < 12)
        kept << next();
    for (const QSize &size : kept)
        QVERIFY(LandscapeImages::cached(Landscape::SummerMeadow, size, false));

    const QSize thirteenth = next();

    // Adding the thirteenth leaves only itself in the cache.
    QVERIFY(LandscapeImages::cached(Landscape::SummerMeadow, thirteenth, false));
    for (const QSize &size : kept)
        QVERIFY(!LandscapeImages::cached(Landscape::SummerMeadow, size, false));
}

// Both get the very same image: a second render would hand out another one.
void TestLandscapeImages::twoThreadsAskingAtOnceRenderOnce()
{
    const QSize size(720, 450);
    // ready confirms both threads are running; go then lets them loose together so both calls to
    // image overlap as closely as the scheduler allows.
    QSemaphore ready;
    QSemaphore go;
    std::optional<QImage> results[2];
    std::unique_ptr<QThread> threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i].reset(QThread::create([&, i] {
            ready.release();
            go.acquire();
            results[i] = LandscapeImages::image(Landscape::SnowyForest, size, true);
        }));
        threads[i]->start();
    }
    ready.acquire(2);
    go.release(2);
    for (auto &thread : threads)
        QVERIFY(thread->wait(60000));

    QVERIFY(results[0] && results[1]);
    QCOMPARE(results[0]->cacheKey(), results[1]->cacheKey());
}

void TestLandscapeImages::requestArrivesOnTheContextsThread()
{
    const QSize size(150, 94);
    QObject context;
    QThread *arrivedOn = nullptr;
    QImage arrived;
    LandscapeImages::request(Landscape::SnowyForest, size, false, &context, [&](const QImage &picture) {
        arrivedOn = QThread::currentThread();
        arrived = picture;
    });
    // Not yet cached, so request returns before painting and the callback has not run.
    QVERIFY(arrived.isNull());   // painted on a worker, never while asking
    QTRY_VERIFY_WITH_TIMEOUT(!arrived.isNull(), 30000);
    // The callback runs on the test's thread, which owns context, not on the worker that painted.
    QCOMPARE(arrivedOn, QThread::currentThread());
    QCOMPARE(arrived.cacheKey(), LandscapeImages::cached(Landscape::SnowyForest, size, false)->cacheKey());

    // Kept now: it arrives at once.
    bool again = false;
    LandscapeImages::request(Landscape::SnowyForest, size, false, &context, [&](const QImage &) { again = true; });
    QVERIFY(again);
}

void TestLandscapeImages::requestForAGoneContextNeverArrives()
{
    const QSize size(151, 94);
    bool arrived = false;
    auto *context = new QObject;
    LandscapeImages::request(Landscape::MistyLake, size, false, context, [&](const QImage &) { arrived = true; });
    // The context is gone before the picture is ready; waiting until it is cached and 100 ms more
    // gives any delivery the chance to run.
    delete context;
    QTRY_VERIFY_WITH_TIMEOUT(LandscapeImages::cached(Landscape::MistyLake, size, false), 30000);
    QTest::qWait(100);
    QVERIFY(!arrived);
}

QTEST_GUILESS_MAIN(TestLandscapeImages)
#include "tst_LandscapeImages.moc"
