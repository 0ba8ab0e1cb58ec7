#include "core/editor/CaretPulse.h"

#include <QTest>

class TestCaretPulse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cycle_data();
    void cycle();
};

void TestCaretPulse::cycle_data()
{
    QTest::addColumn<int>("halfMs");
    QTest::addColumn<qreal>("low");
    QTest::addColumn<int>("levels");
    QTest::newRow("the caret's") << 700 << 0.15 << 6;
    QTest::newRow("finer") << 700 << 0.15 << 10;
    QTest::newRow("odd half") << 333 << 0.2 << 5;
}

// A cycle lasts exactly two halves, passes every level one step at a time
// down to `low` and back, and falls as it rises (to the millisecond).
void TestCaretPulse::cycle()
{
    QFETCH(int, halfMs);
    QFETCH(qreal, low);
    QFETCH(int, levels);
    const CaretPulse pulse(halfMs, low, levels);
    QCOMPARE(pulse.stepCount(), 2 * levels);
    QCOMPARE(pulse.opacity(0), 1.0);
    QCOMPARE(pulse.opacity(levels), low);
    int total = 0;
    for (int step = 0; step < pulse.stepCount(); ++step) {
        total += pulse.durationMs(step);
        const int next = pulse.level((step + 1) % pulse.stepCount());
        QCOMPARE(qAbs(next - pulse.level(step)), 1);
        if (step > 0 && step < levels)
            QVERIFY(qAbs(pulse.durationMs(step) - pulse.durationMs(2 * levels - step)) <= 1);
    }
    QCOMPARE(total, 2 * halfMs);
}

QTEST_APPLESS_MAIN(TestCaretPulse)
#include "tst_CaretPulse.moc"
