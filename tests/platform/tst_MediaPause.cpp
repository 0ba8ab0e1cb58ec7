#include "core/media/MediaPause.h"
#include "core/settings/SettingsKey.h"
#include "core/sound/SystemVolume.h"
#include "platform/media/NowPlaying.h"
#include "platform/sound/PulseVolumeDevice.h"
#include "support/MediaBus.h"
#include "support/MediaLog.h"
#include "support/PulseServer.h"
#include "support/ScopedDefaults.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <algorithm>

namespace {

// 0.7 on both channels.
const QList<uint> userLevel{45875, 45875};
// mpv plays into the test's sound server, so the sink's volume is what it sounds at.
const QStringList intoTheSink{QStringLiteral("--ao=pulse")};
const QString notResumed = QStringLiteral("not resumed: already playing or nothing to play");

// The program's media pause: the bridge as built, the sound server's
// default sink.
struct Program
{
    MediaLog log;
    NowPlaying nowPlaying{QStringLiteral(MEDIABRIDGE)};
    PulseVolumeDevice device;
    ScopedDefaults defaults;
    SystemVolume volume{device, defaults.store()};
    MediaPause media{defaults.store(), nowPlaying, volume};
};

// One mpv on a private session bus, playing into the sink or standing paused.
struct OnePlayer
{
    MediaBus bus;
    qint64 pid = 0;

    bool start(MediaBus::Start state)
    {
        pid = bus.start() ? bus.startPlayer(state, intoTheSink) : 0;
        return pid != 0;
    }
    QString status() { return bus.status(pid); }
};

// The loudest sample of each 10 ms of a recording.
std::vector<float> peaks(const std::vector<float> &samples, qsizetype from = 0, qsizetype to = -1)
{
    constexpr qsizetype window = PulseServer::recordRate / 100;
    const qsizetype end = to < 0 ? qsizetype(samples.size()) : std::min(to, qsizetype(samples.size()));
    std::vector<float> result;
    for (qsizetype start = from; start + window <= end; start += window) {
        float peak = 0;
        for (qsizetype i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(samples[std::size_t(i)]));
        result.push_back(peak);
    }
    return result;
}

qsizetype count(const std::vector<float> &peaks, float above, float below)
{
    return std::count_if(peaks.begin(), peaks.end(), [&](float peak) { return peak > above && peak < below; });
}

} // namespace

class TestMediaPause : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void pausedForTheSessionPlayedAfterIt();
    void soundFadesAroundPauseAndPlay();
    void aPlayerPausedBeforeStaysPaused();
    void twoPlayers_data();
    void twoPlayers();

private:
    PulseServer m_server;
};

void TestMediaPause::initTestCase()
{
    QVERIFY(m_server.start());
}

void TestMediaPause::init()
{
    m_server.setSinkVolume(userLevel);
    QCOMPARE(m_server.sinkVolume(), userLevel);
}

void TestMediaPause::pausedForTheSessionPlayedAfterIt()
{
    OnePlayer player;
    QVERIFY(player.start(MediaBus::Start::Playing));
    Program program;

    QCoro::waitFor(program.media.pauseIfPlaying());
    QCOMPARE(player.status(), QStringLiteral("Paused"));
    QVERIFY(program.media.isHolding());
    QCOMPARE(m_server.sinkVolume(), userLevel);
    QVERIFY(!program.defaults.store().contains(SettingsKey::volumeToRestore));
    QCOMPARE(program.log.lines(), QStringList{QStringLiteral("paused: true")});

    QSignalSpy finished(&program.media, &MediaPause::resumeFinished);
    QElapsedTimer clock;
    clock.start();
    program.media.resume();
    QTRY_COMPARE_WITH_TIMEOUT(player.status(), QStringLiteral("Playing"), 15000);
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    // The delay and the fade up, at least.
    QVERIFY2(clock.elapsed() >= 1350, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_server.sinkVolume(), userLevel);
    QVERIFY(!program.defaults.store().contains(SettingsKey::volumeToRestore));
    QVERIFY(!program.media.isHolding());
    QCOMPARE(program.log.lines(), (QStringList{QStringLiteral("paused: true"), QStringLiteral("resumed: true")}));
}

// What the sink plays: the tone fades out rather than stops, stays silent
// once the level is back (the player is paused by then), and comes back
// softly after the session.
void TestMediaPause::soundFadesAroundPauseAndPlay()
{
    OnePlayer player;
    QVERIFY(player.start(MediaBus::Start::Playing));
    Program program;

    QVERIFY(m_server.startRecording());
    QTest::qWait(300);
    const qsizetype asked = m_server.recordedSamples();
    QCoro::waitFor(program.media.pauseIfPlaying());
    const qsizetype returned = m_server.recordedSamples();
    QTest::qWait(400);
    std::vector<float> pausing = m_server.stopRecording();

    const std::vector<float> before = peaks(pausing, 0, asked);
    QVERIFY(!before.empty());
    const float full = *std::max_element(before.begin(), before.end());
    QVERIFY2(full > 0.01f, qPrintable(QString::number(full)));
    const std::vector<float> fading = peaks(pausing, asked, returned);
    // A 0.45 s fade leaves many 10 ms windows between loud and silent.
    const qsizetype between = count(fading, 0.1f * full, 0.9f * full);
    QVERIFY2(between >= 5, qPrintable(QString::number(between)));
    QVERIFY2(count(fading, -1, 0.01f * full) > 0, "never silent");
    // Level back, player paused: silence.
    const std::vector<float> after = peaks(pausing, returned);
    QVERIFY(after.size() >= 30);
    QCOMPARE(count(after, 0.01f * full, 2), 0);
    QCOMPARE(player.status(), QStringLiteral("Paused"));

    QSignalSpy finished(&program.media, &MediaPause::resumeFinished);
    QVERIFY(m_server.startRecording());
    program.media.resume();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    QTest::qWait(200);
    const std::vector<float> resuming = peaks(m_server.stopRecording());
    // Nothing within the delay; then the tone comes up from quiet to where it was.
    QVERIFY(resuming.size() > 150);
    QCOMPARE(count(std::vector<float>(resuming.begin(), resuming.begin() + 40), 0.01f * full, 2), 0);
    const auto audible = std::find_if(resuming.begin(), resuming.end(), [&](float peak) { return peak > 0.01f * full; });
    QVERIFY(audible != resuming.end());
    QVERIFY2(*audible < 0.5f * full, qPrintable(QString::number(*audible / full)));
    QVERIFY2(count(std::vector<float>(audible, resuming.end()), 0.1f * full, 0.9f * full) >= 5, "no fade up");
    const float end = *std::max_element(resuming.end() - 10, resuming.end());
    QVERIFY2(end > 0.9f * full && end < 1.1f * full, qPrintable(QString::number(end / full)));
    QCOMPARE(m_server.sinkVolume(), userLevel);
}

void TestMediaPause::aPlayerPausedBeforeStaysPaused()
{
    OnePlayer player;
    QVERIFY(player.start(MediaBus::Start::Paused));
    Program program;
    QSignalSpy noted(&program.defaults.store(), &UserDefaults::changed);

    QCoro::waitFor(program.media.pauseIfPlaying());
    QVERIFY(!program.media.isHolding());
    program.media.resume();
    // Past the resume's delay and a query: nothing may come of it.
    QTest::qWait(1500);
    QCOMPARE(player.status(), QStringLiteral("Paused"));
    QCOMPARE(program.log.lines(), QStringList{});
    QCOMPARE(noted.count(), 0);
    QCOMPARE(m_server.sinkVolume(), userLevel);
}

void TestMediaPause::twoPlayers_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("ours");  // its status after the session; empty: gone
    QTest::addColumn<QString>("other"); // the one the user paused before
    QTest::addColumn<QStringList>("log");

    QTest::newRow("only ours plays again")
        << "" << "Playing" << "Paused" << QStringList{"paused: true", "resumed: true"};
    QTest::newRow("the user plays the other one: ours stays paused")
        << "play the other" << "Paused" << "Playing" << QStringList{"paused: true", notResumed};
    QTest::newRow("ours has quit: the other stays paused")
        << "quit ours" << "" << "Paused" << QStringList{"paused: true", notResumed};
}

// A paused player beside the one we pause: the resume asks about ours by
// its pid, so the other one, which the user paused, stays paused.
void TestMediaPause::twoPlayers()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, ours);
    QFETCH(QString, other);
    QFETCH(QStringList, log);

    MediaBus bus;
    QVERIFY(bus.start());
    // Started first, its name comes first: of two paused players, the
    // bridge names this one unless told which.
    const qint64 paused = bus.startPlayer(MediaBus::Start::Paused, intoTheSink);
    QVERIFY(paused != 0);
    const qint64 playing = bus.startPlayer(MediaBus::Start::Playing, intoTheSink);
    QVERIFY(playing != 0);
    Program program;

    QCoro::waitFor(program.media.pauseIfPlaying());
    QCOMPARE(bus.status(playing), QStringLiteral("Paused"));
    QCOMPARE(bus.status(paused), QStringLiteral("Paused"));
    const std::optional<NowPlayingState> unspecific = QCoro::waitFor(program.nowPlaying.query(NowPlayingMode::State));
    QVERIFY(unspecific);
    QCOMPARE(unspecific->pid, qint32(paused));

    if (meanwhile == QStringLiteral("play the other")) {
        QVERIFY(bus.control(paused, QStringLiteral("Play")));
        QVERIFY(bus.waitForStatus(paused, QStringLiteral("Playing")));
    } else if (meanwhile == QStringLiteral("quit ours")) {
        bus.stop(playing);
    }

    QSignalSpy finished(&program.media, &MediaPause::resumeFinished);
    program.media.resume();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    QCOMPARE(bus.status(playing), ours);
    QCOMPARE(bus.status(paused), other);
    QCOMPARE(program.log.lines(), log);
    QCOMPARE(m_server.sinkVolume(), userLevel);
}

QTEST_GUILESS_MAIN(TestMediaPause)
#include "tst_MediaPause.moc"
