/*
 * Exercises PulseVolumeDevice and SystemVolume against a real sound server started by PulseServer,
 * whose null sink the tests set and read back through pactl. Raw channel values count steps of
 * 1/65536 of full level, so 65536 is 100 % and 52429 about 80 %. All tests share that one server
 * and sink, so each first sets the channels it starts from. Some tests point PULSE_SERVER
 * elsewhere for a scope, or stop, freeze or restart the server, to check that calls fail within a
 * bounded time and that the device recovers afterwards.
 */
#include "core/settings/SettingsKey.h"
#include "core/sound/SystemVolume.h"
#include "platform/sound/PulseVolumeDevice.h"
#include "support/PulseServer.h"
#include "support/ScopedDefaults.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <csignal>

using Channels = QList<uint>;

namespace {

// PULSE_SERVER pointed elsewhere for one scope.
class ServerAddress
{
public:
    // Keeps the current value so the destructor can put it back when the scope ends.
    explicit ServerAddress(const QByteArray &address)
        : m_saved(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", address);
    }
    ~ServerAddress() { qputenv("PULSE_SERVER", m_saved); }

private:
    QByteArray m_saved;
};

// The program's volume on whatever server PULSE_SERVER names.
struct Volume
{
    // Declared before system, which is built from device and the store of defaults: members are
    // constructed in this order and destroyed in reverse, so both outlive the SystemVolume.
    PulseVolumeDevice device;
    ScopedDefaults defaults;
    SystemVolume system{device, defaults.store()};
};

// Within a step of 1/65536 of `expected`.
bool isLevel(std::optional<float> level, float expected)
{
    // An empty optional, meaning no reading, never matches any expected level.
    return level && qAbs(*level - expected) < 1e-4f;
}

double seconds(const QElapsedTimer &clock)
{
    // Converts nanoseconds to seconds as a double, so timing checks can compare against fractions
    // such as 0.45.
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

class TestPulseVolumeDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsTheDefaultSink_data();
    void readsTheDefaultSink();
    void setKeepsTheBalance_data();
    void setKeepsTheBalance();
    void setStopsAtFullLevel();
    void fadeChangesTheSinkOncePerStep();
    void followsTheDefaultSink();
    void noServer();
    void serverThatNeverAnswers();
    void serverThatStopsAnswering();
    void reconnectsAfterTheServerRestarted();
    void programKilledMidFadeIsRepairedAtStart();

private:
    Channels channels(const QString &sink = PulseServer::sinkName) const;
    void setChannels(const Channels &raw, const QString &sink = PulseServer::sinkName) const;

    PulseServer m_server;
};

Channels TestPulseVolumeDevice::channels(const QString &sink) const
{
    return m_server.sinkVolume(sink);
}

void TestPulseVolumeDevice::setChannels(const Channels &raw, const QString &sink) const
{
    m_server.setSinkVolume(raw, sink);
    // Reads the value back, so a test fails here if the server did not take the starting volume.
    QCOMPARE(channels(sink), raw);
}

void TestPulseVolumeDevice::initTestCase()
{
    QVERIFY(m_server.start());
    // The balance rows below need a sink with a left and a right channel.
    QCOMPARE(channels().size(), 2);
}

void TestPulseVolumeDevice::readsTheDefaultSink_data()
{
    QTest::addColumn<Channels>("raw");
    QTest::addColumn<float>("level");

    QTest::newRow("80 %") << Channels{52429, 52429} << 0.8f;
    // Left 52429 and right 26214 are about 0.8 and 0.4 of full level; their average, 0.6, is the
    // level reported.
    QTest::newRow("left louder: the average") << Channels{52429, 26214} << 0.6f;
    // 98304 is 1.5 × 65536: levels above full are reported as they are, not capped.
    QTest::newRow("150 %") << Channels{98304, 98304} << 1.5f;
    QTest::newRow("silent") << Channels{0, 0} << 0.0f;
}

void TestPulseVolumeDevice::readsTheDefaultSink()
{
    QFETCH(Channels, raw);
    QFETCH(float, level);
    setChannels(raw);
    PulseVolumeDevice device;
    QVERIFY(isLevel(device.current(), level));
}

void TestPulseVolumeDevice::setKeepsTheBalance_data()
{
    QTest::addColumn<Channels>("before");
    QTest::addColumn<QList<float>>("levels");
    QTest::addColumn<Channels>("after");

    QTest::newRow("even") << Channels{65536, 65536} << QList<float>{0.3f} << Channels{19661, 19661};
    // Bringing the 2:1 pair from an average of 0.6 down to 0.3 halves each channel, 52429/2 and
    // 26214/2, so the ratio stays.
    QTest::newRow("2:1") << Channels{52429, 26214} << QList<float>{0.3f} << Channels{26215, 13107};
    QTest::newRow("2:1 up past full level") << Channels{52429, 26214} << QList<float>{1.2f} << Channels{104858, 52429};
    // Going to silence and back to 0.6 restores the 2:1 pair, so the device keeps the balance
    // across zero instead of losing it when both channels read 0.
    QTest::newRow("2:1 through silence") << Channels{52429, 26214} << QList<float>{0.0f, 0.6f}
                                         << Channels{52429, 26214};
    // A sink found silent, with no earlier set, has no balance to keep, so both channels get 0.5 ×
    // 65536 = 32768.
    QTest::newRow("from silence never set here") << Channels{0, 0} << QList<float>{0.5f} << Channels{32768, 32768};
}

void TestPulseVolumeDevice::setKeepsTheBalance()
{
    QFETCH(Channels, before);
    QFETCH(QList<float>, levels);
    QFETCH(Channels, after);
    setChannels(before);
    PulseVolumeDevice device;
    for (const float level : levels)
        QVERIFY(device.set(level));
    const Channels written = channels();
    QCOMPARE(written.size(), after.size());
    // Rounding may move a channel by one step of 1/65536.
    for (int i = 0; i < after.size(); ++i)
        QVERIFY2(qAbs(int(written[i]) - int(after[i])) <= 1, qPrintable(QString::number(written[i])));
    QVERIFY(isLevel(device.current(), levels.last()));
}

void TestPulseVolumeDevice::setStopsAtFullLevel()
{
    setChannels({32768, 32768});
    Volume volume;
    // SystemVolume caps 1.7 at 65536 and -0.2 at 0; the device alone writes above full, as the 1.2
    // row of setKeepsTheBalance shows.
    QVERIFY(volume.system.set(1.7f));
    QCOMPARE(channels(), (Channels{65536, 65536}));
    QVERIFY(volume.system.set(-0.2f));
    QCOMPARE(channels(), (Channels{0, 0}));
}

void TestPulseVolumeDevice::fadeChangesTheSinkOncePerStep()
{
    setChannels({39322, 39322});
    // "0\tquillmere_test\tmodule-null-sink.c\t…": the index comes first.
    QByteArray sinkIndex;
    // Lines are tab-separated, the sink index in the first field and the name in the second; the
    // index is what the change events name.
    const QByteArray sinks = m_server.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    for (const QByteArray &line : sinks.split('\n')) {
        if (line.split('\t').value(1) == PulseServer::sinkName.toUtf8())
            sinkIndex = line.split('\t').value(0);
    }
    QVERIFY(!sinkIndex.isEmpty());
    // pactl subscribe prints one such line per change to this sink, so counting lines counts
    // writes.
    const QByteArray change = "Event 'change' on sink #" + sinkIndex + '\n';

    QProcess subscriber;
    QByteArray events;
    connect(&subscriber, &QProcess::readyReadStandardOutput, &subscriber,
            [&] { events += subscriber.readAllStandardOutput(); });
    subscriber.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
    QVERIFY(subscriber.waitForStarted());
    // The subscription is live once a change of our own comes through.
    uint nudge = 39322;
    // Each try flips the lowest bit of nudge, between 39322 and 39323, so every set is a real
    // change the server reports; the loop ends once one arrives.
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        if (events.contains(change))
            return true;
        m_server.pactl({QStringLiteral("set-sink-volume"), PulseServer::sinkName, QString::number(nudge ^= 1)});
        return false;
    }(), 10000);
    // Lets late events from the nudges arrive before the count is reset.
    QTest::qWait(200);
    events.clear();

    Volume volume;
    QElapsedTimer clock;
    clock.start();
    // A fade from 0.6 to 0 over 0.45 s must write the sink exactly 27 times, about once every 17
    // ms, and not return before most of that time has passed.
    QCoro::waitFor(volume.system.fade(0.6f, 0.0f, 0.45));
    const double took = seconds(clock);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(change), 27, 10000);
    QTest::qWait(300); // and no more
    QCOMPARE(events.count(change), 27);
    QCOMPARE(channels(), (Channels{0, 0}));
    QVERIFY2(took >= 0.4, qPrintable(QString::number(took)));
    subscriber.kill();
    subscriber.waitForFinished();
}

void TestPulseVolumeDevice::followsTheDefaultSink()
{
    const QString other = QStringLiteral("quillmere_other");
    // load-module prints the new module's index, used at the end to unload it.
    const QString module = QString::fromUtf8(m_server.pactl({QStringLiteral("load-module"),
                                                             QStringLiteral("module-null-sink"),
                                                             QStringLiteral("sink_name=") + other}))
                               .trimmed();
    QVERIFY(!module.isEmpty());
    setChannels({13107, 13107}, other);
    setChannels({52429, 52429});

    PulseVolumeDevice device;
    QVERIFY(isLevel(device.current(), 0.8f));
    // The default changes between two calls on the same connection.
    m_server.pactl({QStringLiteral("set-default-sink"), other});
    QVERIFY(isLevel(device.current(), 0.2f));
    QVERIFY(device.set(0.5f));
    // The write goes to the new default, 32768 = 0.5 × 65536, while the former default stays at
    // 0.8.
    QCOMPARE(channels(other), (Channels{32768, 32768}));
    QCOMPARE(channels(), (Channels{52429, 52429}));

    m_server.pactl({QStringLiteral("set-default-sink"), PulseServer::sinkName});
    m_server.pactl({QStringLiteral("unload-module"), module});
}

void TestPulseVolumeDevice::noServer()
{
    QTemporaryDir dir;
    // A socket path inside an empty temporary folder, so nothing listens there.
    const ServerAddress missing("unix:" + dir.filePath(QStringLiteral("missing")).toUtf8());
    Volume volume;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(volume.system.current(), std::nullopt);
    QVERIFY(!volume.system.set(0.5f));
    // With no listener the connection is refused at once, so both calls return well under half a
    // second.
    QVERIFY2(seconds(clock) < 0.5, qPrintable(QString::number(seconds(clock)))); // refused, not waited for

    clock.restart();
    QCoro::waitFor(volume.system.fade(0.6f, 0.0f, 0.45));
    const double took = seconds(clock);
    // The fade still lasts about its 0.45 s though every step fails, and does not hang.
    QVERIFY2(took >= 0.4 && took < 5, qPrintable(QString::number(took)));
}

void TestPulseVolumeDevice::serverThatNeverAnswers()
{
    QTemporaryDir dir;
    // Accepts the connection but never writes, so the client waits for a reply that never comes.
    QLocalServer mute;
    QVERIFY(mute.listen(dir.filePath(QStringLiteral("mute"))));
    // Held in an optional so the real address can come back midway through reset().
    std::optional<ServerAddress> address(std::in_place, "unix:" + mute.fullServerName().toUtf8());
    Volume volume;

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(volume.system.current(), std::nullopt);
    const double firstCall = seconds(clock);
    // The first call waits out a limit of at least 0.45 s and gives up before 2 s.
    QVERIFY2(firstCall >= 0.45 && firstCall < 2, qPrintable(QString::number(firstCall)));
    clock.restart();
    QVERIFY(!volume.system.set(0.5f));
    QVERIFY2(seconds(clock) < 2, qPrintable(QString::number(seconds(clock))));

    // One wait for the whole fade, not one per step (27 × 0.5 s).
    clock.restart();
    QCoro::waitFor(volume.system.fade(0.6f, 0.0f, 0.45));
    QVERIFY2(seconds(clock) < 4, qPrintable(QString::number(seconds(clock))));

    // A while later the device asks again, and a server that answers now is heard.
    address.reset();
    setChannels({26214, 26214});
    // The device tries again later on its own; QTRY polls until a reading arrives.
    QTRY_VERIFY_WITH_TIMEOUT(volume.device.current().has_value(), 10000);
    QVERIFY(isLevel(volume.device.current(), 0.4f));
}

void TestPulseVolumeDevice::serverThatStopsAnswering()
{
    setChannels({26214, 26214});
    PulseVolumeDevice device;
    QVERIFY(isLevel(device.current(), 0.4f));

    ::kill(pid_t(m_server.processId()), SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    // The server process is frozen by SIGSTOP, so this write is sent but never answered.
    const bool written = device.set(0.5f);
    const double took = seconds(clock);
    ::kill(pid_t(m_server.processId()), SIGCONT);
    // The server was resumed before any check, so a failing check cannot leave it stopped for
    // later tests.
    QVERIFY(!written);
    QVERIFY2(took >= 0.45 && took < 2, qPrintable(QString::number(took)));

    // Once the server runs again, so does the device; the write that ran
    // out of time never reached it.
    QTRY_VERIFY_WITH_TIMEOUT(device.current().has_value(), 10000);
    // Still 0.4: the write that timed out was never applied.
    QVERIFY(isLevel(device.current(), 0.4f));
    QVERIFY(device.set(0.5f));
    QCOMPARE(channels(), (Channels{32768, 32768}));
}

void TestPulseVolumeDevice::reconnectsAfterTheServerRestarted()
{
    PulseVolumeDevice device;
    QVERIFY(device.current());
    m_server.stop();
    QCOMPARE(device.current(), std::nullopt);
    QVERIFY(!device.set(0.5f));
    QVERIFY(m_server.start());
    // A fresh null sink starts at full level.
    QVERIFY(device.set(0.25f));
    // 16384 = 0.25 × 65536; the device reconnected without being recreated.
    QCOMPARE(channels(), (Channels{16384, 16384}));

    // The server goes away between two calls on a working connection.
    m_server.stop();
    QVERIFY(m_server.start());
    // The old connection was never told the server went away; this write must still land, 0.75 ×
    // 65536 = 49152.
    QVERIFY(device.set(0.75f));
    QCOMPARE(channels(), (Channels{49152, 49152}));
}

void TestPulseVolumeDevice::programKilledMidFadeIsRepairedAtStart()
{
    setChannels({45875, 45875}); // 0.7
    ScopedDefaults defaults;
    const QString file = defaults.store().filePath();

    QProcess fader;
    QByteArray said;
    connect(&fader, &QProcess::readyReadStandardOutput, &fader, [&] { said += fader.readAllStandardOutput(); });
    // The helper runs a fade in its own process and notes the volume to restore in the settings
    // file.
    fader.start(QStringLiteral(VOLUME_FADER), {QStringLiteral("fade"), file, QStringLiteral("10")});
    QVERIFY(fader.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(said.contains("fading"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(channels().value(0) < 39322, 10000); // below 0.6: well into the fade
    // kill sends SIGKILL, so the helper gets no chance to restore the volume or clear its note;
    // CrashExit confirms it died that way.
    fader.kill();
    QVERIFY(fader.waitForFinished());
    QCOMPARE(fader.exitStatus(), QProcess::CrashExit);
    const uint left = channels().value(0);
    QVERIFY(left > 0 && left < 39322);
    std::optional<double> noted = UserDefaults(file).number(SettingsKey::volumeToRestore);
    QVERIFY(noted);
    QVERIFY(qAbs(*noted - 0.7) < 1e-4);

    // Runs the helper's repair step against the given server and requires exit code 0 whether or
    // not that server is reachable.
    const auto start = [&](const QString &server) {
        QProcess repair;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server);
        repair.setProcessEnvironment(env);
        repair.start(QStringLiteral(VOLUME_FADER), {QStringLiteral("repair"), file});
        QVERIFY(repair.waitForFinished(10000));
        QCOMPARE(repair.exitCode(), 0);
    };
    // A start before the sound server is up leaves the note for the next one.
    QTemporaryDir dir;
    start(QStringLiteral("unix:") + dir.filePath(QStringLiteral("missing")));
    // An unreachable server leaves the sink and the note as they were.
    QCOMPARE(channels().value(0), left);
    QCOMPARE(UserDefaults(file).number(SettingsKey::volumeToRestore), noted);

    start(m_server.address());
    // With the real server the sink is back at 0.7 and the note is removed, so a later start
    // restores nothing.
    QCOMPARE(channels(), (Channels{45875, 45875}));
    QVERIFY(!UserDefaults(file).contains(SettingsKey::volumeToRestore));
}

QTEST_GUILESS_MAIN(TestPulseVolumeDevice)
#include "tst_PulseVolumeDevice.moc"
