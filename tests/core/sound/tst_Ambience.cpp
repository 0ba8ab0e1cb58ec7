/*
 * Drives Ambience, a looping background sound plus key clicks, against JournalEngine, which logs
 * each engine and voice action as a text line in the shared Journal. init lays out a fresh
 * resource folder, and each test builds an Ambience on it. It then calls start, stop, click or a
 * setter, takes the journal and compares the lines in order. ScriptedRandom supplies the draws,
 * which alternate between a click's index and its volume. Work that happens after a fade, such as
 * pausing or stopping an old loop, arrives later, so tests wait with qWait, QTRY_COMPARE or settle
 * before reading it.
 */
#include "core/sound/Ambience.h"
#include "support/JournalSound.h"
#include "support/ScriptedRandom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// sounds/<name>.ogg for each name, keys/<set>/<file> for each click file.
void writeResources(const QString &root, const QStringList &sounds, const QStringList &clickFiles)
{
    QDir dir(root);
    dir.mkpath(QStringLiteral("sounds"));
    for (const QString &sound : sounds) {
        QFile file(dir.filePath(QStringLiteral("sounds/%1.ogg").arg(sound)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const QString &click : clickFiles) {
        const QString path = dir.filePath(QStringLiteral("keys/") + click);
        // Creates each click set's folder, such as keys/klick, before the file inside it.
        dir.mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// Waits out the delayed work that the longest fade leaves behind.
void settle()
{
    // stopOldLoopMs plus a 200 ms margin, so the later events of any fade are already logged.
    QTest::qWait(Ambience::stopOldLoopMs + 200);
}

} // namespace

class TestAmbience : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void sessionFadesTheLoopInAndOut();
    void startSoonAfterStopKeepsPlaying();
    void volumeZeroKeepsTheEngine();
    void duckingLowersTheLoop();
    void soundChangeCrossFades();
    void soundChangeOutsideSessionWaits();
    void missingOrSilentLoopPlaysNothing();
    void clicksLoadSortedAndSkipBrokenFiles();
    void clickChoice_data();
    void clickChoice();
    void clicksCycleThroughTheVoices();
    void noClicksNoEngine();
    void failedEngineStartsAgainOnTheNextClick();

private:
    // Replaced in init, so each test starts from the same files; replacing it destroys the
    // previous folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared by every JournalEngine a test builds; take() returns the lines logged so far and
    // empties the list.
    Journal m_journal;
};

void TestAmbience::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Click files are written out of order, together with a broken.wav and a text file, to test
    // sorting and skipping.
    writeResources(m_dir->path(), {QStringLiteral("winter"), QStringLiteral("rain"), QStringLiteral("broken")},
                   {QStringLiteral("klick/b.wav"), QStringLiteral("klick/a.wav"), QStringLiteral("klick/c.wav"),
                    QStringLiteral("klick/broken.wav"), QStringLiteral("klick/notes.txt"),
                    QStringLiteral("soft/one.wav")});
    // Drops any lines left over from the previous test.
    m_journal.take();
}

void TestAmbience::sessionFadesTheLoopInAndOut()
{
    JournalEngine engine(m_journal);
    ScriptedRandom random({0.0});
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.25f);
    // Construction alone neither starts the engine nor plays anything.
    QVERIFY(m_journal.take().isEmpty()); // loaded, silent

    ambience.start();
    // The loop starts at volume 0 and fades to 0.25 over 1.5 s, so it never begins at full level.
    QCOMPARE(m_journal.take(), (QStringList{"engine: start", "winter: volume 0", "winter: play",
                                            "winter: volume 0.25 over 1.5"}));
    ambience.stop();
    QCOMPARE(m_journal.take(), QStringList{"winter: volume 0 over 0.6"});
    // Paused once the fade is over, not before.
    QTest::qWait(Ambience::pauseAfterFadeOutMs / 2);
    QVERIFY(m_journal.lines.isEmpty());
    QTRY_COMPARE(m_journal.lines, (QStringList{"winter: pause", "engine: pause"}));
}

void TestAmbience::startSoonAfterStopKeepsPlaying()
{
    JournalEngine engine(m_journal);
    ScriptedRandom random({0.0});
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.25f);
    ambience.start();
    ambience.stop();
    // A start soon after stop must cancel the pending pause, leaving nothing to log after settle.
    ambience.start();
    m_journal.take();
    settle();
    QVERIFY2(m_journal.lines.isEmpty(), qPrintable(m_journal.lines.join(u'\n')));

    // Two stops: only the later one pauses.
    ambience.stop();
    // Each stop logs its own fade-out, but the delayed pause runs only once.
    ambience.stop();
    settle();
    QCOMPARE(m_journal.take(), (QStringList{"winter: volume 0 over 0.6", "winter: volume 0 over 0.6", "winter: pause",
                                            "engine: pause"}));
}

void TestAmbience::volumeZeroKeepsTheEngine()
{
    JournalEngine engine(m_journal);
    ScriptedRandom random({0.0});
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.25f);
    ambience.start();
    m_journal.take();

    // Level 0 inside a session fades and pauses the loop but leaves the engine running.
    ambience.setVolume(0);
    settle();
    QCOMPARE(m_journal.take(), (QStringList{"winter: volume 0 over 0.6", "winter: pause"}));
    ambience.click();
    // Click volume does not follow the loop level: a volume draw of 0 gives 0.35.
    QCOMPARE(m_journal.take(), QStringList{"voice 0: a at 0.35"}); // the engine still runs

    ambience.setDucked(true);
    // Ducked, the new level 0.25 becomes 0.25 × 0.3 = 0.075, and the paused loop restarts from 0.
    ambience.setVolume(0.25f);
    QCOMPARE(m_journal.take(), (QStringList{"winter: volume 0", "winter: play", "winter: volume 0.075 over 1.5"}));

    // Outside a session a new level is only remembered.
    ambience.stop();
    settle();
    m_journal.take();
    ambience.setVolume(0.1f);
    QVERIFY(m_journal.take().isEmpty());
}

void TestAmbience::duckingLowersTheLoop()
{
    JournalEngine engine(m_journal);
    ScriptedRandom random({0.0});
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.25f);

    // Outside a session it is remembered for the next fade-in.
    ambience.setDucked(true);
    QVERIFY(m_journal.take().isEmpty());
    ambience.start();
    QCOMPARE(m_journal.take().last(), QStringLiteral("winter: volume 0.075 over 1.5"));

    // Inside a session, ducking changes fade over 0.5 s, between 0.25 and 0.075.
    ambience.setDucked(false);
    QCOMPARE(m_journal.take(), QStringList{"winter: volume 0.25 over 0.5"});
    ambience.setDucked(true);
    QCOMPARE(m_journal.take(), QStringList{"winter: volume 0.075 over 0.5"});
}

void TestAmbience::soundChangeCrossFades()
{
    JournalEngine engine(m_journal);
    ScriptedRandom random({0.0});
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.25f);
    ambience.start();
    m_journal.take();

    // The old loop fades out over 0.8 s while the new one fades in over the usual 1.5 s.
    ambience.setSound(QStringLiteral("rain"));
    QCOMPARE(m_journal.take(), (QStringList{"winter: volume 0 over 0.8", "rain: volume 0", "rain: play",
                                            "rain: volume 0.25 over 1.5"}));
    // The old loop is stopped however the session goes on, then let go.
    ambience.stop();
    // A stop and start in between do not cancel the delayed stop and release of winter.
    ambience.start();
    m_journal.take();
    settle();
    QCOMPARE(m_journal.take(), (QStringList{"winter: stop", "winter: released"}));
}

void TestAmbience::soundChangeOutsideSessionWaits()
{
    JournalEngine engine(m_journal);
    ScriptedRandom random({0.0});
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.25f);
    ambience.setSound(QStringLiteral("rain"));
    // Outside a session the old loop is released at once, and nothing plays until start.
    QCOMPARE(m_journal.take(), QStringList{"winter: released"});
    ambience.start();
    QCOMPARE(m_journal.take(), (QStringList{"engine: start", "rain: volume 0", "rain: play",
                                            "rain: volume 0.25 over 1.5"}));
}

void TestAmbience::missingOrSilentLoopPlaysNothing()
{
    JournalEngine engine(m_journal);
    ScriptedRandom random({0.0});
    // The missing file is reported at construction as an info message; ignoreMessage also fails
    // the test if that message never comes.
    QTest::ignoreMessage(QtInfoMsg, "Quillmere: sound sun.ogg missing from bundle");
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("sun"), QStringLiteral("klick"), 0.25f);
    ambience.start();
    // The engine still starts for the clicks, even without a loop.
    QCOMPARE(m_journal.take(), QStringList{"engine: start"});
    ambience.click();
    QCOMPARE(m_journal.take().size(), 1); // clicks work without a loop

    // A file that cannot be opened: no loop, no message.
    ambience.setSound(QStringLiteral("broken"));
    QVERIFY(m_journal.take().isEmpty());

    // Level "off" never plays the loop.
    ambience.stop();
    // quiet is built before settle, so the first Ambience's delayed pause is drained by the take()
    // that follows.
    Ambience quiet(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.0f);
    settle();
    m_journal.take();
    quiet.start();
    QCOMPARE(m_journal.take(), QStringList{"engine: start"});
}

void TestAmbience::clicksLoadSortedAndSkipBrokenFiles()
{
    JournalEngine engine(m_journal);
    // Index draws 0, 0.4 and 0.9 pick a, b and c; volume draws of 0 give 0.35.
    ScriptedRandom random({0.0, 0.0, 0.4, 0.0, 0.9, 0.0});
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.25f);
    // klick holds five files, but only a, b and c count; broken.wav and notes.txt are left out,
    // and the rest are ordered a, b, c though written b, a, c.
    QCOMPARE(ambience.clickCount(), 3);
    for (int i = 0; i < 3; ++i)
        ambience.click();
    QCOMPARE(m_journal.take(), (QStringList{"engine: start", "voice 0: a at 0.35", "voice 1: b at 0.35",
                                            "voice 2: c at 0.35"}));

    ambience.setKeySound(QStringLiteral("soft"));
    QCOMPARE(ambience.clickCount(), 1);
    // "off" leaves no clicks, so click logs nothing.
    ambience.setKeySound(QStringLiteral("off"));
    QCOMPARE(ambience.clickCount(), 0);
    ambience.click();
    QVERIFY(m_journal.take().isEmpty());
}

void TestAmbience::clickChoice_data()
{
    QTest::addColumn<QString>("keySound");
    QTest::addColumn<std::vector<double>>("draws"); // index, volume, index, volume, …
    QTest::addColumn<QStringList>("played");

    // Index draws 0.5 and 0.5 would repeat b, yet the second click plays c; 0.99 twice gives c and
    // then a, so a click never repeats the one before.
    QTest::newRow("never the same twice")
        << "klick" << std::vector<double>{0.5, 0.0, 0.5, 0.0, 0.5, 0.0, 0.0, 0.0, 0.99, 0.0, 0.99, 0.0}
        << QStringList{"b", "c", "b", "a", "c", "a"};
    // With a single file, every draw plays it.
    QTest::newRow("one click, always that one")
        << "soft" << std::vector<double>{0.9, 0.0, 0.9, 0.0, 0.0, 0.0} << QStringList{"one", "one", "one"};
}

void TestAmbience::clickChoice()
{
    QFETCH(QString, keySound);
    QFETCH(std::vector<double>, draws);
    QFETCH(QStringList, played);
    JournalEngine engine(m_journal);
    ScriptedRandom random(draws);
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), keySound, 0.25f);
    m_journal.take();
    QStringList names;
    for (int i = 0; i < played.size(); ++i) {
        ambience.click();
        // The third word of a line such as "voice 0: a at 0.35".
        names << m_journal.take().last().section(u' ', 2, 2);
    }
    QCOMPARE(names, played);
}

void TestAmbience::clicksCycleThroughTheVoices()
{
    JournalEngine engine(m_journal);
    // Volumes at both ends of their range and between.
    ScriptedRandom random({0.0, 0.0, 0.0, 0.5, 0.0, 0.999999});
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.25f);
    m_journal.take();
    QStringList voices, volumes;
    for (int i = 0; i < 9; ++i) {
        ambience.click();
        const QString line = m_journal.take().last();
        voices << line.section(u':', 0, 0);
        // The fifth word, the volume.
        volumes << line.section(u' ', 4, 4);
    }
    // Eight voices are used in turn, and the ninth click reuses voice 0.
    QCOMPARE(voices, (QStringList{"voice 0", "voice 1", "voice 2", "voice 3", "voice 4", "voice 5", "voice 6",
                                  "voice 7", "voice 0"}));
    QCOMPARE(volumes.mid(0, 3), (QStringList{"0.35", "0.425", "0.5"}));
}

void TestAmbience::noClicksNoEngine()
{
    JournalEngine engine(m_journal);
    ScriptedRandom random({0.0});
    // Neither loop nor clicks: the engine stays off.
    Ambience silent(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("off"), 0.0f);
    silent.start();
    silent.click();
    QVERIFY(m_journal.take().isEmpty());

    // The loop alone needs the engine.
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("off"), 0.25f);
    ambience.start();
    ambience.click();
    QCOMPARE(m_journal.take(), (QStringList{"engine: start", "winter: volume 0", "winter: play",
                                            "winter: volume 0.25 over 1.5"}));
    ambience.stop();
    settle();
    m_journal.take();

    // Once clicks were loaded, the engine stays wanted even when they are off again.
    ambience.setVolume(0);
    ambience.setKeySound(QStringLiteral("klick"));
    ambience.setKeySound(QStringLiteral("off"));
    ambience.start();
    QCOMPARE(m_journal.take(), QStringList{"engine: start"});
}

void TestAmbience::failedEngineStartsAgainOnTheNextClick()
{
    JournalEngine engine(m_journal);
    ScriptedRandom random({0.0});
    Ambience ambience(engine, random, m_dir->path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.25f);
    // Told once, however often it fails again within the session.
    static QStringList told;
    told.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { told << text; });
    // A failed start is tried again on the next click, and the click still plays.
    engine.m_failNextStart = true;
    ambience.click();
    engine.m_failNextStart = true;
    ambience.click();
    ambience.click();
    // Voices alternate between a and b because a click never repeats the one before.
    QCOMPARE(m_journal.take(), (QStringList{"engine: start", "voice 0: a at 0.35", "engine: start",
                                            "voice 1: b at 0.35", "engine: start", "voice 2: a at 0.35"}));
    ambience.click();
    // The third start succeeded, so the fourth click does not start the engine.
    QCOMPARE(m_journal.take(), QStringList{"voice 3: b at 0.35"});

    // The next session tells it again.
    ambience.stop();
    settle();
    engine.m_failNextStart = true;
    ambience.start();
    qInstallMessageHandler(previous);
    // Two messages: one for the first session's two failures, one for the failure in the new
    // session.
    QCOMPARE(told, QStringList(2, QStringLiteral("Quillmere: audio engine failed to start: Connection refused")));
}

QTEST_GUILESS_MAIN(TestAmbience)
#include "tst_Ambience.moc"
