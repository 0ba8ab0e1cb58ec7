/*
 * Tests the inotify-based folder watch through its changed signal. Each test builds a temporary
 * tree with FileTree, starts an InotifyWatch on a list of folders, changes files with a shell
 * command, and waits on a QSignalSpy. A watch covers only the folders named in the latest watch
 * call, not their subfolders, so callers list every folder and call watch again after a rename.
 * Quiet cases wait 500 ms for no signal, and the others wait up to 5000 ms for one.
 */
#include "platform/files/InotifyWatch.h"
#include "support/FileTree.h"
#include "support/Shell.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

// Reads the per-user inotify watch limit from procfs. It returns 0 when the file cannot be opened,
// and toInt also gives 0 when the contents are not a number.
int watchLimit()
{
    QFile limit(QStringLiteral("/proc/sys/user/max_inotify_watches"));
    return limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : 0;
}

}

class TestInotifyWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesAreSignalled_data();
    void changesAreSignalled();
    void readingIsQuiet();
    void onlyListedFoldersAreWatched();
    void aRenamedFolderIsWatchedUnderItsNewName();
    void runningOutOfWatchesIsLogged();
};

void TestInotifyWatch::changesAreSignalled_data()
{
    QTest::addColumn<QString>("command"); // run in the watched folder

    // Each command runs from inside w. "moved in" brings aussen.md from the tree's root, which is
    // not watched, so only its arrival in w can raise the signal.
    QTest::newRow("append in place") << "printf mehr >> alt.md";
    QTest::newRow("overwrite in place") << "printf neu > alt.md";
    QTest::newRow("new file") << "printf x > neu.md";
    QTest::newRow("removed") << "rm alt.md";
    QTest::newRow("renamed") << "mv alt.md neu.md";
    QTest::newRow("moved in") << "mv ../aussen.md .";
    QTest::newRow("new folder") << "mkdir neu";
    QTest::newRow("touched") << "touch -d 2001-01-01 alt.md";
    QTest::newRow("made unreadable") << "chmod 000 alt.md";
}

void TestInotifyWatch::changesAreSignalled()
{
    QFETCH(QString, command);
    FileTree tree({"w/alt.md=alt", "aussen.md"});
    InotifyWatch watch;
    QSignalSpy changed(&watch, &FolderWatch::changed);
    watch.watch({tree.path("w")});
    // The folder is passed as $1, so after the cd each command names its files relative to w.
    shell("cd \"$1\" && " + command, tree.path("w"));
    QVERIFY(changed.wait(5000));
}

void TestInotifyWatch::readingIsQuiet()
{
    FileTree tree({"w/a.md=text", "w/b/"});
    InotifyWatch watch;
    QSignalSpy changed(&watch, &FolderWatch::changed);
    // Both folders are watched, so reading a file or listing either folder must raise nothing
    // within 500 ms.
    watch.watch({tree.path("w"), tree.path("w/b")});
    shell(QStringLiteral("cat \"$1/a.md\" > /dev/null && ls -la \"$1\" \"$1/b\" > /dev/null"), tree.path("w"));
    QVERIFY(!changed.wait(500));
}

void TestInotifyWatch::onlyListedFoldersAreWatched()
{
    FileTree tree({"w/unten/", "w/oben.md"});
    InotifyWatch watch;
    QSignalSpy changed(&watch, &FolderWatch::changed);
    watch.watch({tree.path("w")});
    // unten lies inside w but is not in the list, so a new file in it goes unsignalled.
    shell(QStringLiteral("printf x > \"$1/unten/neu.md\""), tree.path("w"));
    QVERIFY(!changed.wait(500));
    // Calling watch again with a longer list brings unten under watch as well.
    watch.watch({tree.path("w"), tree.path("w/unten")});
    shell(QStringLiteral("printf x > \"$1/unten/neu2.md\""), tree.path("w"));
    QVERIFY(changed.wait(5000));

    // After stop, even the listed w reports nothing; clear empties the spy of the earlier emission
    // first.
    watch.stop();
    changed.clear();
    shell(QStringLiteral("printf x > \"$1/oben.md\""), tree.path("w"));
    QVERIFY(!changed.wait(500));
}

void TestInotifyWatch::aRenamedFolderIsWatchedUnderItsNewName()
{
    FileTree tree({"w/a/"});
    InotifyWatch watch;
    QSignalSpy changed(&watch, &FolderWatch::changed);
    watch.watch({tree.path("w"), tree.path("w/a")});
    // Renaming a listed subfolder is a change to w itself, which is watched, so a signal comes.
    shell(QStringLiteral("mv \"$1/a\" \"$1/b\""), tree.path("w"));
    QVERIFY(changed.wait(5000));
    // As the library does after its scan: the new name in place of the old.
    watch.watch({tree.path("w"), tree.path("w/b")});
    changed.clear();
    shell(QStringLiteral("printf x > \"$1/b/neu.md\""), tree.path("w"));
    QVERIFY(changed.wait(5000));
}

void TestInotifyWatch::runningOutOfWatchesIsLogged()
{
    const int limit = watchLimit();
    // The test only runs with a limit of at most 100, where creating limit + 5 folders stays
    // small.
    if (limit > 100)
        QSKIP("runs as tst_InotifyWatch_few_watches, with the limit lowered in a user namespace");
    QStringList entries;
    QStringList folders;
    // Names are zero-padded to three digits. With a limit of 100 the names run from f000 to f104,
    // so 105 folders are created and five of them cannot get a watch.
    for (int i = 0; i < limit + 5; ++i)
        entries.append(QStringLiteral("f%1/").arg(i, 3, 10, QLatin1Char('0')));
    FileTree tree(entries);
    for (const QString &entry : std::as_const(entries))
        folders.append(tree.path(entry.chopped(1)));

    InotifyWatch watch;
    QSignalSpy changed(&watch, &FolderWatch::changed);
    // The count of five is fixed, while the total comes from folders.size(), for example "5 of
    // 105" with a limit of 100.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(
                                        "^Quillmere: the system's inotify watches are used up .*: changes in 5 of %1 ")
                                                           .arg(folders.size())));
    watch.watch(folders);
    // Told once, not at every scan that tries again.
    watch.watch(folders);
    // f000 is the first folder and was watched before the limit ran out, so a change in it still
    // arrives.
    shell(QStringLiteral("printf x > \"$1/neu.md\""), folders.first());
    QVERIFY(changed.wait(5000));
}

QTEST_GUILESS_MAIN(TestInotifyWatch)
#include "tst_InotifyWatch.moc"
