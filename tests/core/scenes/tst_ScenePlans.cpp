/*
 * Checks the plans that the snowfall, rain, code-rain and sunbeam scenes build from a screen size,
 * a reduce-motion flag and a random source, without drawing anything. SeededRandom gives
 * repeatable but varied draws for the counting tests. ScriptedRandom feeds fixed values such as
 * 0.5, so positions, lifetimes and periods can be worked out by hand and compared exactly. Each
 * scene is built once per test and then queried as a function of time through centre, trailRect,
 * turn, dropOpacity and the like. Rain is the one scene these tests step forward, through advance,
 * which adds and removes drops.
 */
#include "core/scenes/CodeRain.h"
#include "core/scenes/Rain.h"
#include "core/scenes/SceneTiming.h"
#include "core/scenes/Snowfall.h"
#include "core/scenes/Sunbeams.h"
#include "support/ScriptedRandom.h"

#include <QEasingCurve>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {
// A 1440 by 900 view, area 1,296,000, shared by the counting, reduce-motion and clock tests.
const QSizeF kScreen(1440, 900);
const Rgba kWhite{1, 1, 1, 1};

// Counts the items whose level field equals level; being a generic lambda-style template, it
// serves flakes and streaks alike.
int countLevel(const auto &items, int level)
{
    return int(std::count_if(items.begin(), items.end(), [level](const auto &item) { return item.level == level; }));
}
}

class TestScenePlans : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void easeInOutIsTheWrittenCurve_data();
    void easeInOutIsTheWrittenCurve();
    void countsScaleWithTheArea_data();
    void countsScaleWithTheArea();
    void reduceMotionHoldsEverySceneStill();
    void glyphColumnsAreCentredAsABlock_data();
    void glyphColumnsAreCentredAsABlock();
    void finePeaksAreCappedAtOne_data();
    void finePeaksAreCappedAtOne();
    void biggerDropsRunMoreOften();
    void dropPopulationStaysNearN();
    void dropsLiveTheirLifeAndGo();
    void positionsFollowTheClock_data();
    void positionsFollowTheClock();
    void sunSwaysBetweenItsEnds_data();
    void sunSwaysBetweenItsEnds();
    void glyphTrailsFallPauseAndFlicker();
};

// Progress points spread over both halves of the curve, so an error near either end or the middle
// shows.
void TestScenePlans::easeInOutIsTheWrittenCurve_data()
{
    QTest::addColumn<double>("x");
    for (const double x : {0.1, 0.25, 0.5, 0.7, 0.95})
        QTest::addRow("%.2f", x) << x;
}

// Both easings must match Qt's cubic Bézier with the same control points to within 0.001; easeIn
// differs only in its second control point, (1, 1) instead of (0.58, 1).
void TestScenePlans::easeInOutIsTheWrittenCurve()
{
    QFETCH(double, x);
    QEasingCurve written(QEasingCurve::BezierSpline);
    written.addCubicBezierSegment({0.42, 0}, {0.58, 1}, {1, 1});
    QVERIFY(qAbs(SceneTiming::easeInOut(x) - written.valueForProgress(x)) < 1e-3);
    QEasingCurve easeIn(QEasingCurve::BezierSpline);
    easeIn.addCubicBezierSegment({0.42, 0}, {1, 1}, {1, 1});
    QVERIFY(qAbs(SceneTiming::easeIn(x) - easeIn.valueForProgress(x)) < 1e-3);
}

void TestScenePlans::countsScaleWithTheArea_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QList<int>>("flakes");   // far, near
    QTest::addColumn<QList<int>>("streaks");  // far, middle, near
    QTest::addColumn<int>("drops");
    QTest::addColumn<double>("interval");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("floaters"); // haze, motes
    // At 1440 by 900 there are 51 drops and one new drop every 16/51 s, so 51 arrivals take 16 s;
    // 1440 / 20 gives 72 glyph columns.
    QTest::newRow("1440x900") << kScreen << QList<int>{15, 8} << QList<int>{36, 19, 10} << 51 << 16.0 / 51 << 72
                              << QList<int>{3, 32};
    // A 100 by 200 view gets no flakes and no drops but still one far streak, one haze and one
    // mote; with zero drops the interval is 16 rather than a division by zero.
    QTest::newRow("tiny") << QSizeF(100, 200) << QList<int>{0, 0} << QList<int>{1, 0, 0} << 0 << 16.0 << 5
                          << QList<int>{1, 1};
    // 700 by 450 is 315,000, below the 350,000 named in the row; 700 / 20 gives 35 columns.
    QTest::newRow("under 350000") << QSizeF(700, 450) << QList<int>{4, 2} << QList<int>{9, 5, 2} << 12 << 16.0 / 12
                                  << 35 << QList<int>{1, 7};
}

void TestScenePlans::countsScaleWithTheArea()
{
    QFETCH(QSizeF, size);
    QFETCH(QList<int>, flakes);
    QFETCH(QList<int>, streaks);
    // One random source is shared by all four scenes in turn, so each scene draws from wherever
    // the previous one left the sequence.
    SeededRandom random(7);
    const Snowfall snow(size, false, random);
    QCOMPARE((QList<int>{countLevel(snow.flakes(), 0), countLevel(snow.flakes(), 1)}), flakes);

    const Rain rain(size, kWhite, false, random);
    QCOMPARE((QList<int>{countLevel(rain.streaks(), 0), countLevel(rain.streaks(), 1), countLevel(rain.streaks(), 2)}),
             streaks);
    // Both seeded() and the actual drop list are checked against the same column, so every seeded
    // drop is present right after construction.
    QTEST(rain.seeded(), "drops");
    QTEST(int(rain.drops().size()), "drops");
    QTEST(rain.interval(), "interval");

    const CodeRain code(size, false, random);
    QTEST(code.columns(), "columns");
    // One or two streams a column.
    QVERIFY(int(code.streams().size()) >= code.columns() && int(code.streams().size()) <= 2 * code.columns());

    // Six beams in every row whatever the size; floaters are tallied by population, 0 for haze and
    // 1 for motes.
    const Sunbeams sun(size, kWhite, false, random);
    QCOMPARE(sun.beams().size(), std::size_t(6));
    QList<int> floaters{0, 0};
    for (const Sunbeams::Floater &floater : sun.floaters())
        ++floaters[floater.population];
    QTEST(floaters, "floaters");
}

// With reduce motion on, each scene must give the same picture at any time: flakes, streaks and
// floaters are absent, while drops and streams are kept but frozen.
void TestScenePlans::reduceMotionHoldsEverySceneStill()
{
    SeededRandom random(3);
    QVERIFY(Snowfall(kScreen, true, random).flakes().empty());

    Rain rain(kScreen, kWhite, true, random);
    QVERIFY(rain.streaks().empty());
    // The full 51 drops of a 1440 by 900 view are still seeded, so the rain becomes a still
    // picture rather than an empty one.
    QCOMPARE(rain.drops().size(), std::size_t(51));
    const std::vector<Rain::Drop> seeded = rain.drops();
    // Advancing well past a drop's life must neither spawn nor remove drops.
    rain.advance(600);
    QCOMPARE(rain.drops().size(), seeded.size());  // no new drops, none dried
    for (const Rain::Drop &drop : rain.drops()) {
        QCOMPARE(rain.dropOpacity(drop, 0), 1.0f);
        QCOMPARE(rain.dropOpacity(drop, 300), 1.0f);
        QCOMPARE(rain.dropCentre(drop, 0), rain.dropCentre(drop, 300));
    }

    const Sunbeams sun(kScreen, kWhite, true, random);
    QVERIFY(sun.floaters().empty());
    // Times at the start, inside and well past a 60 s sway cycle; the turn stays at the middle
    // value 35, and beams keep their planned x and opacity.
    for (const double t : {0.0, 7.5, 40.0}) {
        QCOMPARE(sun.turn(t), 35.0);
        for (const Sunbeams::Beam &beam : sun.beams()) {
            QCOMPARE(sun.beamLeft(beam, t), beam.x);
            QCOMPARE(sun.beamOpacity(beam, t), beam.opacity);
        }
    }

    // Code rain keeps its streams, each parked at a fixed trail position showing frame 0.
    const CodeRain code(kScreen, true, random);
    QVERIFY(!code.streams().empty());
    bool heightsDiffer = false;
    for (const CodeRain::Stream &stream : code.streams()) {
        const QRectF still = code.trailRect(stream, 0);
        QCOMPARE(code.trailRect(stream, 9.3), still);
        QCOMPARE(code.frame(stream, 0.7), 0);
        QVERIFY(still.bottom() >= 0 && still.bottom() <= kScreen.height());
        // Compares each parked bottom with the first stream's, so the still picture must not line
        // every trail up at one height.
        heightsDiffer = heightsDiffer || still.bottom() != code.trailRect(code.streams().front(), 0).bottom();
    }
    QVERIFY(heightsDiffer);
}

void TestScenePlans::glyphColumnsAreCentredAsABlock_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("firstLeft");
    // 1430 / 20 = 71.5 gives 71 columns and 10 spare points, split 5 on each side.
    QTest::newRow("1430") << 1430.0 << 71 << 5.0;
    // 1440 fits 72 columns exactly, so the block starts at 0.
    QTest::newRow("1440") << 1440.0 << 72 << 0.0;
    // Below one 20 point column there are no columns, and the test returns before touching
    // streams().front().
    QTest::newRow("narrower than a column") << 19.0 << 0 << 0.0;
}

void TestScenePlans::glyphColumnsAreCentredAsABlock()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    SeededRandom random(11);
    const CodeRain code(QSizeF(width, 900), false, random);
    QCOMPARE(code.columns(), columns);
    if (columns == 0) {
        QVERIFY(code.streams().empty());
        return;
    }
    QTEST(code.trailRect(code.streams().front(), 0).left(), "firstLeft");
    // The last trail's right edge mirrors the first's left edge, so the spare width is split
    // evenly; at 1430 that is 1430 − 5 = 1425.
    QCOMPARE(code.trailRect(code.streams().back(), 0).right(), width - code.trailRect(code.streams().front(), 0).left());
}

void TestScenePlans::finePeaksAreCappedAtOne_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<float>("peak");
    // Row names record the products: 0.55 × 2.1 = 1.155 is capped at 1, while 0.55 × 1.3 = 0.715
    // stays as it is.
    QTest::newRow("0.55 × 2.1 capped") << 0.9 << 1.0f;
    QTest::newRow("0.55 × 1.3") << 0.1 << 0.715f;
}

void TestScenePlans::finePeaksAreCappedAtOne()
{
    QFETCH(double, draw);
    // A single scripted value answers every draw, so every mote gets the same factor on the
    // colour's 0.55 alpha.
    ScriptedRandom random({draw});
    const Sunbeams sun(QSizeF(400, 300), Rgba{1, 0.9f, 0.6f, 0.55f}, false, random);
    for (const Sunbeams::Floater &floater : sun.floaters()) {
        if (floater.population == 1)
            QTEST(floater.peak, "peak");
    }
    // The peak is reached at 0.35 of the first half.
    const Sunbeams::Floater &mote = sun.floaters().back();
    // At time 0 a mote's opacity must not exceed its peak.
    QVERIFY(sun.floaterOpacity(mote, 0) <= mote.peak);
}

// A 4000 by 4000 view yields enough drops to measure how often each of the six drop images runs.
void TestScenePlans::biggerDropsRunMoreOften()
{
    SeededRandom random(5);
    Rain rain(QSizeF(4000, 4000), kWhite, false, random);  // 640 drops, 40 new ones a second
    // Per image index: how many drops ran, and how many were seen at all.
    std::vector<int> running(6), all(6);
    // Highest drop id tallied so far; a drop that survives many advance calls is counted only
    // once, which relies on new drops getting larger ids.
    int seen = -1;
    for (double t = 1; t <= 400; t += 1) {
        rain.advance(t);
        for (const Rain::Drop &drop : rain.drops()) {
            if (drop.id <= seen)
                continue;
            seen = drop.id;
            ++all[drop.image];
            running[drop.image] += drop.running;
        }
    }
    for (int i = 0; i < 6; ++i) {
        // runOdds rises by 0.05 per size: size 0 runs with odds 0.05, size 5 with 0.30.
        const double odds = 0.05 * (i + 1);
        QCOMPARE(Rain::runOdds(i, 6), odds);
        const double share = double(running[i]) / all[i];
        // The measured share of running drops must come within 0.03 of those odds.
        QVERIFY2(qAbs(share - odds) < 0.03,
                 qPrintable(QStringLiteral("size %1: %2 of %3 run").arg(i).arg(running[i]).arg(all[i])));
    }
}

void TestScenePlans::dropPopulationStaysNearN()
{
    SeededRandom random(17);
    Rain rain(kScreen, kWhite, false, random);
    double sum = 0;
    int samples = 0, fewest = 1000, most = 0;
    // One advance a second for ten minutes, sampling the drop count after each.
    for (double t = 1; t <= 600; t += 1) {
        rain.advance(t);
        const int now = int(rain.drops().size());
        sum += now;
        ++samples;
        fewest = std::min(fewest, now);
        most = std::max(most, now);
    }
    const double mean = sum / samples;
    QVERIFY2(qAbs(mean - 51) < 4, qPrintable(QString::number(mean)));
    // The count must stay between 31 and 74 throughout.
    QVERIFY2(fewest > 30 && most < 75, qPrintable(QStringLiteral("%1 … %2").arg(fewest).arg(most)));
}

void TestScenePlans::dropsLiveTheirLifeAndGo()
{
    // Every draw 0.5: life 16 s, age 0.5 for the seeded, no runs for the smallest size.
    ScriptedRandom random({0.5});
    Rain rain(QSizeF(250, 100), kWhite, false, random);  // one drop, one more every 16 s
    QCOMPARE(rain.drops().size(), std::size_t(1));
    const Rain::Drop seeded = rain.drops().front();
    // Age 0.5 of a 16 s life puts the birth at −8, so the drop dies at −8 + 16 = 8.
    QCOMPARE(seeded.born, -8.0);
    QCOMPARE(rain.dropOpacity(seeded, 0), 1.0f);
    QCOMPARE(rain.dropOpacity(seeded, 8 - 16 * 0.075), 0.5f);  // halfway through the fade out
    // At 7.9 the drop still lives; at exactly 8 it is removed, so the end of life is inclusive.
    rain.advance(7.9);
    QCOMPARE(rain.drops().size(), std::size_t(1));
    rain.advance(8);
    QCOMPARE(rain.drops().size(), std::size_t(0));
    // The next drop comes at 16 s, one interval after start; until then the view stays empty.
    rain.advance(16);
    QCOMPARE(rain.drops().size(), std::size_t(1));
    QCOMPARE(rain.drops().front().born, 16.0);
    QCOMPARE(rain.dropOpacity(rain.drops().front(), 16 + 16 * 0.02), 0.5f);  // halfway through the fade in
}

void TestScenePlans::positionsFollowTheClock_data()
{
    // With every draw 0.5: a flake 16.8 points wide falls straight down
    // the middle, taking (900 + 33.6) / 16 s, starting halfway.
    const double fall = (900 + 2 * 16.8) / 16;
    QTest::addColumn<double>("t");
    QTest::addColumn<QPointF>("flake");
    QTest::newRow("start") << 0.0 << QPointF(720, 450);
    // Half a fall later it has reached the bottom and wrapped to its start just above the view.
    QTest::newRow("above the top") << fall / 2 << QPointF(720, -16.8);
    // A quarter fall further on: −16.8 + 933.6 / 4 = 216.6.
    QTest::newRow("a quarter fall on") << fall * 3 / 4 << QPointF(720, -16.8 + (900 + 33.6) / 4);
    // A whole fall brings it back to 450, so centre repeats with that period.
    QTest::newRow("one fall later") << fall << QPointF(720, 450);
}

void TestScenePlans::positionsFollowTheClock()
{
    QFETCH(double, t);
    QFETCH(QPointF, flake);
    // With every draw 0.5, the first flake's path is fully determined.
    ScriptedRandom random({0.5});
    const Snowfall snow(kScreen, false, random);
    const QPointF at = snow.centre(snow.flakes().front(), t);
    QVERIFY2(qAbs(at.x() - flake.x()) < 1e-6 && qAbs(at.y() - flake.y()) < 1e-6,
             qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
}

void TestScenePlans::sunSwaysBetweenItsEnds_data()
{
    // 30 s each way, starting in the middle.
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("turn");
    QTest::newRow("start") << 0.0 << 35.0;
    // 15 s after starting in the middle, the turn reaches 35 − 1.5 = 33.5; at 45 s it is 35 + 1.5
    // = 36.5.
    QTest::newRow("one end") << 15.0 << 33.5;
    QTest::newRow("middle again") << 30.0 << 35.0;
    QTest::newRow("other end") << 45.0 << 36.5;
    // 75 = 60 + 15 lands on the same end as 15 s, one full 60 s cycle later.
    QTest::newRow("a cycle later") << 75.0 << 33.5;
}

void TestScenePlans::sunSwaysBetweenItsEnds()
{
    QFETCH(double, t);
    QFETCH(double, turn);
    SeededRandom random(2);
    const Sunbeams sun(kScreen, kWhite, false, random);
    QVERIFY2(qAbs(sun.turn(t) - turn) < 1e-6, qPrintable(QString::number(sun.turn(t))));
    // The beams turn about the container's centre, S = 1.4 × the diagonal.
    QCOMPARE(sun.centre(), QPointF(792, 450));
    // At 1440 by 900 the side is 1.4 × 1698.1, about 2377.3.
    QVERIFY(qAbs(sun.side() - 1.4 * std::hypot(1440.0, 900.0)) < 1e-9);
}

void TestScenePlans::glyphTrailsFallPauseAndFlicker()
{
    // Every draw 0.5: trails of 17 glyphs (374 points) at 120 points/s,
    // pausing 1.25 s, half way through their fall at the start.
    ScriptedRandom random({0.5});
    const CodeRain code(QSizeF(40, 900), false, random);
    const CodeRain::Stream &stream = code.streams().front();
    // 17 glyphs of 22 points each make the 374 point trail.
    QCOMPARE(stream.length(), 17);
    // A trail begins wholly above the view and ends wholly below it: 374 + 900 + 374 = 1648 points
    // at 120 points/s, 13.73 s, and the period adds the 1.25 s pause.
    const double fall = (2 * 374 + 900) / 120.0;
    QCOMPARE(stream.period, fall + 1.25);
    // 7.49 / 13.73, about 0.546.
    const double startAt = stream.period / 2 / fall;  // the fraction of the fall passed at t = 0
    const QRectF start = code.trailRect(stream, 0);
    QCOMPARE(start.size(), QSizeF(20, 374));
    // startAt × 1648 = (period / 2) × 120 = 899, so the bottom starts at 899 − 374 = 525.
    QVERIFY(qAbs(start.bottom() - (-374 + startAt * (2 * 374 + 900))) < 1e-9);
    // Pausing, the trail waits wholly below the view.
    QVERIFY(code.trailRect(stream, fall - stream.period / 2 + 0.5).top() >= 900);
    // Three frames, each a third of the flicker; the frames differ where glyphs changed.
    QCOMPARE(code.frame(stream, 0), 0);
    // 0.475 lies in the second third of a 0.95 s flicker, and 0.855 in the last.
    QCOMPARE(code.frame(stream, 0.95 * 0.5), 1);
    QCOMPARE(code.frame(stream, 0.95 * 0.9), 2);
    // Every frame is built only from the glyph set.
    for (const QString &frame : stream.frames)
        QVERIFY(std::all_of(frame.begin(), frame.end(), [](QChar c) { return CodeRain::glyphs.contains(c); }));
}

QTEST_GUILESS_MAIN(TestScenePlans)
#include "tst_ScenePlans.moc"
