/*
 * Runs the media bridge library exactly as NowPlaying does: its interpreter is started with
 * NowPlaying's environment and arguments, the mode is passed in QM_MODE, and the answer is one
 * line on standard output. MediaBus supplies a private session bus whose mpv players can be
 * started playing or paused, frozen or stopped. Peer runs a scripted MPRIS player that reports
 * each call it receives. Tests compare the line's pid, playing and sent fields with the players'
 * status read from the bus afterwards.
 */
#include "platform/media/NowPlaying.h"
#include "support/MediaBus.h"
#include "support/Peer.h"
#include "support/ScopedVariable.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The bridge library run by perl exactly as the now-playing query runs it,
// against mpv players on a private session bus.
class TestMediaBridge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksOnlyTheCLibrary();
    void commandsOnlyWhereTheyApply_data();
    void commandsOnlyWhereTheyApply();
    void playerctldIsSeenThrough_data();
    void playerctldIsSeenThrough();
    void aFrozenPlayerHidesNoPlayingOne();
    void oneProcessWithTwoNamesIsOnePlayer();
    void aPlayerThatCannotPauseIsLeftAlone();
    void thePlayerPausedBefore_data();
    void thePlayerPausedBefore();
    void unavailable_data();
    void unavailable();

private:
    // Result of one run. line and exitCode keep their defaults, an empty line and -1, when the
    // child fails to finish normally within 15 s, and ms is the elapsed time.
    struct Answer
    {
        QString line;
        int exitCode = -1;
        qint64 ms = 0;
    };

    // Runs the bridge; `mode` is QM_MODE as it is given (null: unset).
    static Answer run(const QString &mode, qint32 playerPid = 0, const QString &library = QStringLiteral(MEDIABRIDGE))
    {
        // The environment is built for State mode, then QM_MODE is overwritten or removed, so odd
        // values reach the bridge exactly as given.
        QProcessEnvironment environment = NowPlaying::environment(library, NowPlayingMode::State, playerPid);
        if (mode.isNull())
            environment.remove(QStringLiteral("QM_MODE"));
        else
            environment.insert(QStringLiteral("QM_MODE"), mode);
        QProcess child;
        child.setProcessEnvironment(environment);
        // The child's errors go to the test's own stderr, leaving stdout to the answer line.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        child.start(NowPlaying::interpreter, NowPlaying::arguments());
        if (!child.waitForFinished(15000) || child.exitStatus() != QProcess::NormalExit)
            return {};
        return {QString::fromUtf8(child.readAllStandardOutput()), child.exitCode(), timer.elapsed()};
    }

    static QString line(qint64 pid, int playing, int sent)
    {
        // Expected answer line. For example, line(1234, 0, 1) gives "pid=1234 playing=0 sent=1\n".
        return QStringLiteral("pid=%1 playing=%2 sent=%3\n").arg(pid).arg(playing).arg(sent);
    }
};

void TestMediaBridge::linksOnlyTheCLibrary()
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(MEDIABRIDGE)});
    QVERIFY(ldd.waitForFinished(10000));
    QStringList libraries;
    // ldd prints one library per line, and the first word of each line is the library's name.
    for (const QString &entry : QString::fromUtf8(ldd.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        libraries << entry.trimmed().section(u' ', 0, 0);
    // The vdso and the dynamic loader are dropped, so libc must be the only library left.
    libraries.removeIf([](const QString &library) {
        return library.startsWith(QStringLiteral("linux-vdso")) || library.contains(QStringLiteral("/ld-linux"));
    });
    QCOMPARE(libraries, QStringList{QStringLiteral("libc.so.6")});

    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(MEDIABRIDGE)});
    QVERIFY(nm.waitForFinished(10000));
    QStringList exported;
    for (const QString &entry : QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        exported << entry.section(u' ', 2);
    QCOMPARE(exported, QStringList{QStringLiteral("qm_media_remote")});
}

void TestMediaBridge::commandsOnlyWhereTheyApply_data()
{
    QTest::addColumn<QString>("player"); // "playing", "paused" or "none"
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("playing");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("after");

    // Modes are matched case-sensitively: "PAUSE", "PLAY" and an unknown mode act like state. Play
    // on a playing player and pause on a paused one send nothing, and with no player every field
    // is 0.
    QTest::newRow("playing: state") << "playing" << "state" << 1 << 0 << "Playing";
    QTest::newRow("playing: no mode") << "playing" << QString() << 1 << 0 << "Playing";
    // Asked again 0.4 s after the command: it has paused by then.
    QTest::newRow("playing: pause") << "playing" << "pause" << 0 << 1 << "Paused";
    QTest::newRow("playing: play") << "playing" << "play" << 1 << 0 << "Playing";
    QTest::newRow("playing: PAUSE") << "playing" << "PAUSE" << 1 << 0 << "Playing";
    QTest::newRow("playing: unknown mode") << "playing" << "toggle" << 1 << 0 << "Playing";
    QTest::newRow("paused: state") << "paused" << "state" << 0 << 0 << "Paused";
    QTest::newRow("paused: pause") << "paused" << "pause" << 0 << 0 << "Paused";
    QTest::newRow("paused: play") << "paused" << "play" << 1 << 1 << "Playing";
    QTest::newRow("paused: PLAY") << "paused" << "PLAY" << 0 << 0 << "Paused";
    QTest::newRow("none: state") << "none" << "state" << 0 << 0 << "";
    QTest::newRow("none: pause") << "none" << "pause" << 0 << 0 << "";
    QTest::newRow("none: play") << "none" << "play" << 0 << 0 << "";
}

void TestMediaBridge::commandsOnlyWhereTheyApply()
{
    QFETCH(QString, player);
    QFETCH(QString, mode);
    QFETCH(int, playing);
    QFETCH(int, sent);
    QFETCH(QString, after);

    MediaBus bus;
    QVERIFY(bus.start());
    // pid 0 stands for no player, matching the pid field of the line when none is found.
    qint64 pid = 0;
    if (player != QStringLiteral("none")) {
        pid = bus.startPlayer(player == QStringLiteral("playing") ? MediaBus::Start::Playing : MediaBus::Start::Paused);
        QVERIFY(pid != 0);
    }
    const Answer answer = run(mode);
    QCOMPARE(answer.line, line(pid, playing, sent));
    QCOMPARE(answer.exitCode, 0);
    if (pid != 0)
        QCOMPARE(bus.status(pid), after);
}

void TestMediaBridge::playerctldIsSeenThrough_data()
{
    QTest::addColumn<QString>("player");
    QTest::newRow("mpv") << "mpv";
    // A name after the proxy's: asked in name order, the proxy comes first.
    QTest::newRow("a player named after the proxy") << "org.mpris.MediaPlayer2.tapedeck";
}

void TestMediaBridge::playerctldIsSeenThrough()
{
    QFETCH(QString, player);
    MediaBus bus;
    QVERIFY(bus.start());
    std::unique_ptr<Peer> peer;
    qint64 pid = 0;
    if (player == QStringLiteral("mpv")) {
        pid = bus.startPlayer();
    } else {
        peer = std::make_unique<Peer>(QStringLiteral(MPRIS_PEER), QStringList{player});
        QVERIFY(peer->next(QStringLiteral("ready")));
        pid = peer->pid();
    }
    QVERIFY(pid != 0);
    // The proxy runs as a separate process on the bus and, once it reports Playing, mirrors the
    // player.
    const qint64 proxy = bus.startProcess(QStringLiteral("playerctld"), {});
    QVERIFY(proxy != 0);
    // The proxy tells the player's state as its own.
    QVERIFY(bus.waitForStatus(proxy, QStringLiteral("Playing")));

    // Both runs must name the real player's pid, not the proxy's, and the pause must count as
    // sent.
    QCOMPARE(run(QStringLiteral("state")).line, line(pid, 1, 0));
    QCOMPARE(run(QStringLiteral("pause")).line, line(pid, 0, 1));
}

void TestMediaBridge::aFrozenPlayerHidesNoPlayingOne()
{
    MediaBus bus;
    QVERIFY(bus.start());
    // The frozen ones come first in name order, and there are two of them:
    // asked one after the other, they would take a second each.
    const qint64 first = bus.startPlayer();
    const qint64 second = bus.startPlayer();
    const qint64 playing = bus.startPlayer();
    QVERIFY(first && second && playing);
    // Both frozen players sort before the playing one by name, so they are met first.
    QVERIFY(bus.namesOf(first).constFirst() < bus.namesOf(playing).constFirst());
    QVERIFY(bus.namesOf(second).constFirst() < bus.namesOf(playing).constFirst());
    bus.freeze(first);
    bus.freeze(second);

    const Answer answer = run(QStringLiteral("state"));
    QCOMPARE(answer.line, line(playing, 1, 0));
    // The run must take under 1.5 s, so the two frozen players cannot be waited on one after the
    // other.
    QVERIFY2(answer.ms < 1500, qPrintable(QStringLiteral("%1 ms").arg(answer.ms)));
}

void TestMediaBridge::oneProcessWithTwoNamesIsOnePlayer()
{
    MediaBus bus;
    QVERIFY(bus.start());
    Peer player(QStringLiteral(MPRIS_PEER),
                {QStringLiteral("org.mpris.MediaPlayer2.tapedeck"), QStringLiteral("org.mpris.MediaPlayer2.tapedeck.second")});
    QVERIFY(player.next(QStringLiteral("ready")));
    QCOMPARE(bus.namesOf(player.pid()).size(), 2);

    // The process owns two names, yet the pause is sent only once.
    QCOMPARE(run(QStringLiteral("pause")).line, line(player.pid(), 0, 1));
    // Asked once before the command and once after it, paused once.
    ::kill(pid_t(player.pid()), SIGTERM);
    // finish gives the calls the peer received in order.
    QCOMPARE(player.finish(), (QStringList{"ready", "PlaybackStatus", "Pause", "PlaybackStatus"}));
}

void TestMediaBridge::aPlayerThatCannotPauseIsLeftAlone()
{
    MediaBus bus;
    QVERIFY(bus.start());
    Peer player(QStringLiteral(MPRIS_PEER), {QStringLiteral("--cannot-pause"), QStringLiteral("org.mpris.MediaPlayer2.tapedeck")});
    QVERIFY(player.next(QStringLiteral("ready")));

    // The pause is not sent because the player cannot pause, so playing stays 1 and only the
    // status was read.
    QCOMPARE(run(QStringLiteral("pause")).line, line(player.pid(), 1, 0));
    ::kill(pid_t(player.pid()), SIGTERM);
    QCOMPARE(player.finish(), (QStringList{"ready", "PlaybackStatus"}));
}

void TestMediaBridge::thePlayerPausedBefore_data()
{
    QTest::addColumn<QString>("case_");
    QTest::newRow("ours, though another paused one comes first") << "ours";
    QTest::newRow("another one plays") << "other plays";
    QTest::newRow("ours is gone") << "gone";
}

void TestMediaBridge::thePlayerPausedBefore()
{
    QFETCH(QString, case_);
    MediaBus bus;
    QVERIFY(bus.start());
    // other is started first so its name sorts before ours.
    const qint64 other = bus.startPlayer(case_ == QStringLiteral("other plays") ? MediaBus::Start::Playing
                                                                                : MediaBus::Start::Paused);
    const qint64 ours = bus.startPlayer(MediaBus::Start::Paused);
    QVERIFY(other && ours);
    QVERIFY(bus.namesOf(other).constFirst() < bus.namesOf(ours).constFirst());

    if (case_ == QStringLiteral("ours")) {
        // Given ours's pid, play resumes ours even though other, also paused, comes first by name.
        QCOMPARE(run(QStringLiteral("play"), qint32(ours)).line, line(ours, 1, 1));
        QCOMPARE(bus.status(ours), QStringLiteral("Playing"));
        QCOMPARE(bus.status(other), QStringLiteral("Paused"));
    } else if (case_ == QStringLiteral("other plays")) {
        // When another player is playing, nothing is sent, and that player's pid is reported.
        QCOMPARE(run(QStringLiteral("play"), qint32(ours)).line, line(other, 1, 0));
        QCOMPARE(bus.status(ours), QStringLiteral("Paused"));
    } else {
        bus.stop(ours);
        QVERIFY(QTest::qWaitFor([&] { return bus.namesOf(ours).isEmpty(); }, MediaBus::waitMs));
        // With the given pid's player gone, nothing is sent and every field is 0; other is not
        // resumed in its place.
        QCOMPARE(run(QStringLiteral("play"), qint32(ours)).line, line(0, 0, 0));
        QCOMPARE(bus.status(other), QStringLiteral("Paused"));
    }
}

void TestMediaBridge::unavailable_data()
{
    QTest::addColumn<QString>("case_");
    QTest::newRow("no bus address") << "no address";
    QTest::newRow("an address where no bus listens") << "refused";
    QTest::newRow("no libdbus") << "no libdbus";
}

void TestMediaBridge::unavailable()
{
    QFETCH(QString, case_);
    MediaBus bus;
    QVERIFY(bus.start());
    QVERIFY(bus.startPlayer());
    QTemporaryDir runtime;
    // XDG_RUNTIME_DIR points at an empty temporary folder for all three cases.
    ScopedVariable runtimeDir("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    std::optional<ScopedVariable> address;
    QString library = QStringLiteral(MEDIABRIDGE);
    if (case_ == QStringLiteral("no address"))
        address.emplace("DBUS_SESSION_BUS_ADDRESS", QByteArray(), false);
    else if (case_ == QStringLiteral("refused"))
        address.emplace("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(runtime.filePath(QStringLiteral("bus"))));
    else
        library = QStringLiteral(MEDIABRIDGE_WITHOUT_DBUS);

    const Answer answer = run(QStringLiteral("state"), 0, library);
    // In every case the answer is "unavailable" with exit code 1, although a player is running on
    // the private bus.
    QCOMPARE(answer.line, QStringLiteral("unavailable\n"));
    QCOMPARE(answer.exitCode, 1);
}

QTEST_GUILESS_MAIN(TestMediaBridge)
#include "tst_MediaBridge.moc"
