/*
 * Tests NowPlaying, which runs a helper through an interpreter to load a bridge library and query,
 * pause or play a media player, turning every failure into an empty answer plus one log line.
 * asksThePlayer uses one mpv on a private bus and the built bridge. The other cases load odd
 * bridges that are missing, built without D-Bus, hanging, deaf to SIGTERM or printing their
 * environment, and they check the log text. The expected strings show that text's form: "helper
 * gave no answer (code): ", then standard output, a newline, a space and standard error.
 */
#include "platform/media/NowPlaying.h"
#include "support/MediaBus.h"
#include "support/MediaLog.h"
#include "support/ScopedVariable.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

Q_DECLARE_METATYPE(std::optional<NowPlayingState>)

class TestNowPlaying : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asksThePlayer();
    void aMissingHelperIsNoAnswer();
    void anUnavailableBridgeIsNoAnswer();
    void withoutPerlNoAnswer();
    void aHangingHelperIsEnded_data();
    void aHangingHelperIsEnded();
    void theChildSeesOnlyItsVariables_data();
    void theChildSeesOnlyItsVariables();
};

void TestNowPlaying::asksThePlayer()
{
    // The tests run from build/tests, beside build/bin: the installed
    // layout's path reaches the built bridge.
    QCOMPARE(QFileInfo(NowPlaying::installedLibrary()).canonicalFilePath(),
             QFileInfo(QStringLiteral(MEDIABRIDGE)).canonicalFilePath());
    MediaBus bus;
    QVERIFY(bus.start());
    const qint64 pid = bus.startPlayer();
    QVERIFY(pid != 0);
    NowPlaying nowPlaying;
    using State = std::optional<NowPlayingState>;
    // Reading the state leaves the third field false, while Pause and Play set it; the second
    // field follows the player's status after the query, as the bus status checks confirm.
    QCOMPARE(QCoro::waitFor(nowPlaying.query(NowPlayingMode::State)), State(NowPlayingState{qint32(pid), true, false}));
    QCOMPARE(QCoro::waitFor(nowPlaying.query(NowPlayingMode::Pause)), State(NowPlayingState{qint32(pid), false, true}));
    QCOMPARE(bus.status(pid), QStringLiteral("Paused"));
    // Play is given the player's pid, so it acts on that player.
    QCOMPARE(QCoro::waitFor(nowPlaying.query(NowPlayingMode::Play, qint32(pid))),
             State(NowPlayingState{qint32(pid), true, true}));
    QCOMPARE(bus.status(pid), QStringLiteral("Playing"));
}

void TestNowPlaying::aMissingHelperIsNoAnswer()
{
    QTemporaryDir lib;
    MediaLog log;
    // A library path in an empty temporary folder; the log names the folder, not the file.
    NowPlaying nowPlaying(lib.filePath(QStringLiteral("mediabridge.so")));
    QCOMPARE(QCoro::waitFor(nowPlaying.query(NowPlayingMode::State)), std::optional<NowPlayingState>());
    QCOMPARE(log.lines(), QStringList{QStringLiteral("helper missing at ") + lib.path()});
}

void TestNowPlaying::anUnavailableBridgeIsNoAnswer()
{
    MediaBus bus;
    QVERIFY(bus.start());
    MediaLog log;
    NowPlaying nowPlaying(QStringLiteral(MEDIABRIDGE_WITHOUT_DBUS));
    QCOMPARE(QCoro::waitFor(nowPlaying.query(NowPlayingMode::State)), std::optional<NowPlayingState>());
    // The code in brackets is the helper's exit code; standard output holds only the bridge's
    // word, and standard error is empty.
    QCOMPARE(log.lines(), QStringList{QStringLiteral("helper gave no answer (1): unavailable\n ")});
}

void TestNowPlaying::withoutPerlNoAnswer()
{
    // With the interpreter executable the failure cannot be produced, so the assertions only run
    // in the other setup.
    if (QFileInfo(NowPlaying::interpreter).isExecutable())
        QSKIP("runs as tst_NowPlaying_without_perl, with perl hidden in a mount namespace");
    MediaLog log;
    NowPlaying nowPlaying(QStringLiteral(MEDIABRIDGE));
    QCOMPARE(QCoro::waitFor(nowPlaying.query(NowPlayingMode::State)), std::optional<NowPlayingState>());
    QCOMPARE(log.lines().size(), 1);
    // Only the beginning is compared, because the start error may carry more text.
    QVERIFY2(log.lines().constFirst().startsWith(QStringLiteral("perl failed to start: execve: Permission denied")),
             qPrintable(log.lines().constFirst()));
}

void TestNowPlaying::aHangingHelperIsEnded_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("atLeastMs");
    // The helper that hangs is ended with SIGTERM no earlier than 3 s; the one deaf to it is
    // killed no earlier than 4 s.
    QTest::newRow("terminated") << QStringLiteral(ODD_BRIDGE_HANGING) << int(SIGTERM) << 3000;
    QTest::newRow("deaf to it: killed") << QStringLiteral(ODD_BRIDGE_DEAF) << int(SIGKILL) << 4000;
}

void TestNowPlaying::aHangingHelperIsEnded()
{
    QFETCH(QString, library);
    QFETCH(int, signal);
    QFETCH(int, atLeastMs);
    MediaLog log;
    NowPlaying nowPlaying(library);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(QCoro::waitFor(nowPlaying.query(NowPlayingMode::State)), std::optional<NowPlayingState>());
    const qint64 ms = timer.elapsed();
    // The window is 5 s wide, e.g. the terminated row accepts 3000 to 7999 ms.
    QVERIFY2(ms >= atLeastMs && ms < atLeastMs + 5000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    // The signal number takes the place of the exit code, and both output and error are empty.
    QCOMPARE(log.lines(), QStringList{QStringLiteral("helper gave no answer (%1):  ").arg(signal)});
}

void TestNowPlaying::theChildSeesOnlyItsVariables_data()
{
    QTest::addColumn<QString>("bus"); // "own", "runtime socket" or "none"
    QTest::addColumn<qint32>("playerPid");
    // A pid of 0 means the query names no player, so no QM_PID is expected.
    QTest::newRow("the program's bus") << "own" << 0;
    QTest::newRow("the program's bus, a player paused before") << "own" << 4242;
    QTest::newRow("the runtime folder's socket") << "runtime socket" << 0;
    QTest::newRow("no bus") << "none" << 17;
}

void TestNowPlaying::theChildSeesOnlyItsVariables()
{
    QFETCH(QString, bus);
    QFETCH(qint32, playerPid);
    QTemporaryDir runtime;
    QLocalServer socket;
    if (bus == QStringLiteral("runtime socket"))
        QVERIFY(socket.listen(runtime.filePath(QStringLiteral("bus"))));
    else
        QVERIFY(QDir(runtime.path()).mkpath(QStringLiteral("bus"))); // not a socket
    const QByteArray ownBus = "unix:path=/run/user/1000/bus-of-the-program";
    // The last argument ties this variable to the own row; the other rows expect no address from
    // it.
    ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", ownBus, bus == QStringLiteral("own"));
    ScopedVariable runtimeDir("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Both variables are set in the test's environment but are absent from every expected list, so
    // the child must not inherit them.
    ScopedVariable perlOptions("PERL5OPT", "-Mstrict");
    ScopedVariable preload("LD_PRELOAD", "/nonexistent/preload.so");

    MediaLog log;
    NowPlaying nowPlaying(QStringLiteral(ODD_BRIDGE_ENVIRONMENT));
    // This bridge prints its environment instead of an answer, so the query yields nothing and the
    // environment lands in the log.
    QCOMPARE(QCoro::waitFor(nowPlaying.query(NowPlayingMode::Pause, playerPid)), std::optional<NowPlayingState>());
    QCOMPARE(log.lines().size(), 1);
    const QString prefix = QStringLiteral("helper gave no answer (0): ");
    QVERIFY(log.lines().constFirst().startsWith(prefix));
    // Lines after the prefix are the child's variables; the last piece holds the space and
    // standard error.
    QStringList seen = log.lines().constFirst().mid(prefix.size()).split(u'\n');
    QCOMPARE(seen.takeLast(), QStringLiteral(" ")); // the empty standard error
    // Both lists are sorted, so the order of the child's environment does not matter.
    seen.sort();

    // QM_LIB is the absolute library path and QM_MODE the lower-case mode name, here pause.
    QStringList expected{QStringLiteral("QM_LIB=") + QFileInfo(QStringLiteral(ODD_BRIDGE_ENVIRONMENT)).absoluteFilePath(),
                         QStringLiteral("QM_MODE=pause")};
    if (bus == QStringLiteral("own"))
        expected << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + QString::fromUtf8(ownBus);
    if (bus == QStringLiteral("runtime socket"))
        expected << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + runtime.filePath(QStringLiteral("bus"));
    if (playerPid != 0)
        expected << QStringLiteral("QM_PID=%1").arg(playerPid);
    expected.sort();
    QCOMPARE(seen, expected);
}

QTEST_GUILESS_MAIN(TestNowPlaying)
#include "tst_NowPlaying.moc"
