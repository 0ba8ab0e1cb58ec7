/*
 * Drives SystemVolume against a RecordingVolumeDevice that logs every level written, passing
 * CountingSleep's function as the sleep so fades take no real time. The fade tests check the step
 * count, the first and last writes, and that the last write hits the target exactly. They also
 * check that the equal sleeps add up to the requested duration. Other tests cover set() clamping,
 * a device without output and cancelling. The last ones restore a level noted in the store after
 * an interrupted fade, rereading the store's file as the next start would.
 */
#include "core/settings/SettingsKey.h"
#include "core/sound/SystemVolume.h"
#include "support/RecordingVolumeDevice.h"
#include "support/ScopedDefaults.h"

#include <QJsonValue>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <cmath>

using std::chrono::nanoseconds;

namespace {

// Waits no real time; remembers what it was asked to wait.
struct CountingSleep
{
    // The durations asked for, in call order; one per fade step.
    std::vector<nanoseconds> sleeps;

    SystemVolume::Sleep function()
    {
        // The coroutine records the duration and finishes at once, so a fade completes inside
        // QCoro::waitFor without a real event loop wait.
        return [this](nanoseconds duration) -> QCoro::Task<> {
            sleeps.push_back(duration);
            co_return;
        };
    }
    // In whole microseconds: each step's share is cut to nanoseconds.
    qint64 microseconds() const
    {
        nanoseconds total{0};
        for (const nanoseconds sleep : sleeps)
            total += sleep;
        // Rounding to microseconds makes 0.45 s split into 27 cut shares sum back exactly: 27 ×
        // 16666666 ns = 449999982 ns, which rounds to 450000 µs.
        return std::chrono::round<std::chrono::microseconds>(total).count();
    }
};

// Every write when there are four at most, else "first … last".
QString writesText(const std::vector<float> &writes)
{
    QStringList shown;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // For example, 27 writes show as "0.597592 … 0"; each value is printed with six
        // significant digits.
        if (writes.size() > 4 && i == 1)
            shown << QStringLiteral("…");
        if (writes.size() <= 4 || i == 0 || i + 1 == writes.size())
            shown << QString::number(writes[i], 'g', 6);
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace

class TestSystemVolume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fade_data();
    void fade();
    void fadeWithoutOutputTakesItsTime();
    void cancelledFadeRunsOutWithoutWaiting();
    void setClamps_data();
    void setClamps();
    void repair_data();
    void repair();
    void notedLevelComesBackExactly();
};

void TestSystemVolume::fade_data()
{
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("to");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("writes");

    // The rows imply 60 steps per second: 0.45 s gives 27 steps, 0.9 s gives 54, 0.05 s gives 3,
    // and 0.02 s gives 1.2, which becomes 1.
    QTest::newRow("down before a pause") << 0.6f << 0.0f << 0.45 << 27 << "0.597592 … 0";
    QTest::newRow("up after a resume") << 0.0f << 0.6f << 0.9 << 54 << "0.000609663 … 0.6";
    QTest::newRow("three steps") << 0.6f << 0.0f << 0.05 << 3 << "0.444444 0.155556 0";
    // The steps are not evenly spaced: 0.6 to 0 in three steps writes 0.444444 and 0.155556 rather
    // than 0.4 and 0.2.
    QTest::newRow("1.2 steps are one") << 0.6f << 0.0f << 0.02 << 1 << "0";
    // A zero or NaN duration gives one step that writes the target directly, with a total sleep of
    // zero.
    QTest::newRow("no time") << 0.3f << 0.8f << 0.0 << 1 << "0.8";
    QTest::newRow("not a duration") << 0.3f << 0.8f << qQNaN() << 1 << "0.8";
    // A target below 0 is floored at 0 in every write.
    QTest::newRow("below silence is silence") << 0.2f << -0.2f << 0.05 << 3 << "0.0962963 0 0";
    // During a fade, levels above 1 pass through unclamped, unlike set().
    QTest::newRow("above full level stays") << 1.5f << 0.3f << 0.05 << 3 << "1.18889 0.611111 0.3";
    QTest::newRow("up past full level") << 0.5f << 1.4f << 0.05 << 3 << "0.733333 1.16667 1.4";
}

void TestSystemVolume::fade()
{
    QFETCH(float, from);
    QFETCH(float, to);
    QFETCH(double, seconds);
    QFETCH(int, steps);
    QFETCH(QString, writes);

    RecordingVolumeDevice device;
    CountingSleep sleep;
    ScopedDefaults defaults;
    SystemVolume volume(device, defaults.store(), sleep.function());
    QCoro::waitFor(volume.fade(from, to, seconds));

    QCOMPARE(int(device.writes.size()), steps);
    QCOMPARE(writesText(device.writes), writes);
    QCOMPARE(device.writes.back(), std::max(to, 0.0f)); // exactly, not nearly
    QCOMPARE(int(sleep.sleeps.size()), steps);
    // NaN is not finite, so it expects 0 µs; qRound64 of NaN * 1e6 would not give a usable number.
    QCOMPARE(sleep.microseconds(), std::isfinite(seconds) ? qRound64(seconds * 1e6) : 0);
    QVERIFY(std::all_of(sleep.sleeps.begin(), sleep.sleeps.end(),
                        [&](nanoseconds d) { return d == sleep.sleeps.front(); }));
}

void TestSystemVolume::fadeWithoutOutputTakesItsTime()
{
    RecordingVolumeDevice device;
    // With no output, current() has no level and set() reports failure, but a fade still writes
    // all its steps and waits its full time.
    device.present = false;
    CountingSleep sleep;
    ScopedDefaults defaults;
    SystemVolume volume(device, defaults.store(), sleep.function());
    QCOMPARE(volume.current(), std::nullopt);
    QVERIFY(!volume.set(0.5f));

    // Clears whatever the refused set() may have logged, so only the fade's writes are counted.
    device.writes.clear();
    QCoro::waitFor(volume.fade(0.6f, 0.0f, 0.45));
    QCOMPARE(int(device.writes.size()), 27);
    QCOMPARE(sleep.microseconds(), 450000);
}

void TestSystemVolume::cancelledFadeRunsOutWithoutWaiting()
{
    RecordingVolumeDevice device;
    CountingSleep sleep;
    ScopedDefaults defaults;
    SystemVolume volume(device, defaults.store(), sleep.function());
    // The cancel check turns true after 5 writes. The remaining steps are still written, down to
    // the target, but without waiting.
    QCoro::waitFor(volume.fade(0.6f, 0.0f, 0.45, [&] { return device.writes.size() >= 5; }));
    QCOMPARE(int(device.writes.size()), 27);
    QCOMPARE(device.writes.back(), 0.0f);
    // Only four sleeps happen before the cancel takes effect.
    QCOMPARE(int(sleep.sleeps.size()), 4);
}

void TestSystemVolume::setClamps_data()
{
    QTest::addColumn<float>("asked");
    QTest::addColumn<float>("written");

    // set() clamps to the range 0 to 1 and returns true while the device is present.
    QTest::newRow("above full level") << 1.7f << 1.0f;
    QTest::newRow("below silence") << -0.2f << 0.0f;
    QTest::newRow("within") << 0.35f << 0.35f;
}

void TestSystemVolume::setClamps()
{
    QFETCH(float, asked);
    QFETCH(float, written);
    RecordingVolumeDevice device;
    ScopedDefaults defaults;
    SystemVolume volume(device, defaults.store());
    QVERIFY(volume.set(asked));
    QCOMPARE(device.writes, std::vector<float>{written});
}

void TestSystemVolume::repair_data()
{
    QTest::addColumn<QJsonValue>("noted");
    QTest::addColumn<bool>("outputPresent");
    QTest::addColumn<QString>("writes");
    QTest::addColumn<bool>("noteKept");

    // The noted level is written and the note is removed.
    QTest::newRow("noted level") << QJsonValue(0.5) << true << "0.5" << false;
    // With no output, the level is still written but the note stays for a later try.
    QTest::newRow("sound server not up yet") << QJsonValue(0.5) << false << "0.5" << true;
    // The restore writes 1.3 as noted, with no upper clamp; a negative level becomes 0.
    QTest::newRow("above full level") << QJsonValue(1.3) << true << "1.3" << false;
    QTest::newRow("below silence") << QJsonValue(-0.2) << true << "0" << false;
    // A note that is not a number is neither written nor removed.
    QTest::newRow("text") << QJsonValue(QStringLiteral("0.5")) << true << "" << true;
    QTest::newRow("Boolean") << QJsonValue(true) << true << "" << true;
    QTest::newRow("nothing noted") << QJsonValue(QJsonValue::Undefined) << true << "" << false;
}

void TestSystemVolume::repair()
{
    QFETCH(QJsonValue, noted);
    QFETCH(bool, outputPresent);
    QFETCH(QString, writes);
    QFETCH(bool, noteKept);

    RecordingVolumeDevice device;
    device.present = outputPresent;
    ScopedDefaults defaults;
    // Writes the note only when the row has one, so "nothing noted" finds no key at all.
    if (!noted.isUndefined())
        defaults.store().setValue(SettingsKey::volumeToRestore, noted);
    SystemVolume volume(device, defaults.store());
    volume.repairInterruptedFade();

    QCOMPARE(writesText(device.writes), writes);
    // What the next start finds on disk.
    UserDefaults reread(defaults.store().filePath());
    QCOMPARE(reread.contains(SettingsKey::volumeToRestore), noteKept);
    if (noteKept)
        QCOMPARE(reread.value(SettingsKey::volumeToRestore), noted);
}

void TestSystemVolume::notedLevelComesBackExactly()
{
    RecordingVolumeDevice device;
    ScopedDefaults defaults;
    {
        // The inner scope destroys this SystemVolume before the file is reread, so the note must
        // already be on disk.
        SystemVolume volume(device, defaults.store());
        volume.noteOriginal(0.6f);
        volume.noteOriginal(qQNaN()); // not a level: the note stays as it was
    }
    UserDefaults reread(defaults.store().filePath());
    SystemVolume volume(device, reread);
    volume.repairInterruptedFade();
    // 0.6f must come back bit-exact after the round trip through the store, and the repair then
    // removes the note.
    QCOMPARE(device.writes, std::vector<float>{0.6f});
    QVERIFY(!reread.contains(SettingsKey::volumeToRestore));
}

QTEST_GUILESS_MAIN(TestSystemVolume)
#include "tst_SystemVolume.moc"
