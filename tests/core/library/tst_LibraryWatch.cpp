#include "LibraryFixture.h"
#include "core/library/EventLatency.h"
#include "core/manuscript/Manuscript.h"
#include "support/Shell.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestLibraryWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void latencyDeliversTheFirstEventAtOnce();
    void aFileWrittenByAnotherProgramAppears();
    void anAppendInPlaceChangesTheTitle();
    void newAndRenamedFoldersAreWatched();
    void aBurstOfFilesCostsAtMostThreeScans();
    void scanningWakesNoWatch();
    void aSaveEndsInARescan();

private:
    QTemporaryDir m_data;
};

void TestLibraryWatch::initTestCase()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void TestLibraryWatch::latencyDeliversTheFirstEventAtOnce()
{
    EventLatency latency(200ms);
    QSignalSpy delivered(&latency, &EventLatency::delivered);
    latency.event();
    QCOMPARE(delivered.size(), 1);
    latency.event();
    latency.event();
    QCOMPARE(delivered.size(), 1);
    QVERIFY(delivered.wait());
    QCOMPARE(delivered.size(), 2);
    // That delivery opened a window of its own.
    latency.event();
    QCOMPARE(delivered.size(), 2);
    QVERIFY(delivered.wait());
    QCOMPARE(delivered.size(), 3);
    // A quiet window ends without a delivery; the next event goes at once.
    QVERIFY(!delivered.wait(500));
    latency.event();
    QCOMPARE(delivered.size(), 4);
}

void TestLibraryWatch::aFileWrittenByAnotherProgramAppears()
{
    LibraryFixture f({"alt.md=# Alt"});
    // A latency far beyond the wait: only the first event's way through
    // (at once, then the debounce) can make it in time.
    f.library->setWatchTiming(60s, 300ms);
    QElapsedTimer clock;
    clock.start();
    shell(QStringLiteral("printf '# Neu\\n' > \"$1/neu.md\""), f.library->root().toLocalFile());
    QTRY_COMPARE_WITH_TIMEOUT(f.titles(f.library->documents()), (QStringList{"Alt", "Neu"}), 10000);
    qInfo("listed %lld ms after the write", clock.elapsed());
}

void TestLibraryWatch::anAppendInPlaceChangesTheTitle()
{
    LibraryFixture f({"a.md=notiz"});
    QCOMPARE(f.titles(f.library->documents()), QStringList{"notiz"});
    shell(QStringLiteral("printf '\\n# Titel\\n' >> \"$1\""), f.path("a.md"));
    QTRY_COMPARE_WITH_TIMEOUT(f.titles(f.library->documents()), QStringList{"Titel"}, 10000);
}

void TestLibraryWatch::newAndRenamedFoldersAreWatched()
{
    LibraryFixture f({"a/x.md=# X"});
    shell(QStringLiteral("mkdir \"$1/neu\""), f.library->root().toLocalFile());
    QTRY_COMPARE_WITH_TIMEOUT(f.folders(), (QStringList{"a", "neu"}), 10000);
    shell(QStringLiteral("printf '# Drin' > \"$1/neu/drin.md\""), f.library->root().toLocalFile());
    QTRY_COMPARE_WITH_TIMEOUT(f.titles(f.library->documents()), (QStringList{"Drin", "X"}), 10000);

    shell(QStringLiteral("mv \"$1/a\" \"$1/b\""), f.library->root().toLocalFile());
    QTRY_COMPARE_WITH_TIMEOUT(f.folders(), (QStringList{"b", "neu"}), 10000);
    shell(QStringLiteral("printf '# Y' > \"$1/b/y.md\""), f.library->root().toLocalFile());
    QTRY_COMPARE_WITH_TIMEOUT(f.titles(f.library->documents()), (QStringList{"Drin", "X", "Y"}), 10000);
}

void TestLibraryWatch::aBurstOfFilesCostsAtMostThreeScans()
{
    LibraryFixture f;
    // Four times the real intervals, so that a slow machine still makes
    // the 200 files well within one latency.
    f.library->setWatchTiming(2000ms, 1200ms);
    QSignalSpy scans(f.library.get(), &Library::documentsChanged);
    // Not waited for: the events come in while the library listens.
    QProcess writer;
    writer.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("i=0; while [ $i -lt 200 ]; do printf '# %s' $i > \"$1/f$i.md\"; i=$((i+1)); done"),
                  QStringLiteral("sh"), f.library->root().toLocalFile()});
    QTRY_COMPARE_WITH_TIMEOUT(writer.state(), QProcess::NotRunning, 30000);
    QCOMPARE(writer.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.library->documents().size(), 200, 20000);
    // Whatever scan is still due comes within latency and debounce.
    QTest::qWait(3500);
    qInfo("%lld scans", qsizetype(scans.size()));
    QVERIFY(scans.size() <= 3);
}

void TestLibraryWatch::scanningWakesNoWatch()
{
    LibraryFixture f({"a.md=# A", "b/c.md=# C"});
    f.library->setWatchTiming(50ms, 50ms);
    QSignalSpy scans(f.library.get(), &Library::documentsChanged);
    f.library->scan();
    QCOMPARE(scans.size(), 1);
    // A scan that woke the watch would scan again, and again.
    QVERIFY(!scans.wait(1000));
}

void TestLibraryWatch::aSaveEndsInARescan()
{
    LibraryFixture f({"a.md=# Vorher"});
    const std::shared_ptr<Manuscript> a = f.library->manuscript(f.url("a.md"));
    a->text = QStringLiteral("# Nachher");
    QVERIFY(a->store());
    QTRY_COMPARE_WITH_TIMEOUT(f.titles(f.library->documents()), QStringList{"Nachher"}, 10000);
    // The buffer stays: the library knows its own write.
    QCOMPARE(f.library->manuscript(f.url("a.md")), a);
}

QTEST_GUILESS_MAIN(TestLibraryWatch)
#include "tst_LibraryWatch.moc"
