/*
 * Tests FileReveal against a helper file manager on a private dbus-daemon, and against the
 * fallback through the real xdg-open, whose folder handler appends each argument it gets to a
 * record file. The outcomes covered are Shown, FolderOpened after a timeout, with no file manager
 * or with no bus, and Failed when xdg-open cannot be found. init deletes the record, so each test
 * sees only its own openings. Every test opens its own named bus connection.
 */
#include "platform/files/FileReveal.h"
#include "support/FileTree.h"
#include "support/Peer.h"

#include <QProcess>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;

// Reveal against a file manager on a private session bus, and the
// fallback through the real xdg-open, whose handler for folders is a
// desktop entry of ours that records what it was asked to open.
class TestFileReveal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void aFileManagerShowsTheItem();
    void aSilentFileManagerTimesOut();
    void noFileManagerOpensTheFolder();
    void noSessionBusOpensTheFolder();
    void withoutXdgOpenItFails();

private:
    // Qt reuses a connection of the same name, so each test passes its own name.
    QDBusConnection bus(const QString &name) { return QDBusConnection::connectToBus(m_address, name); }
    QStringList recorded() const
    {
        // No record yet means nothing was opened.
        QFile record(m_home.path("opened"));
        if (!record.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(record.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QProcess m_daemon;
    QString m_address;
    FileTree m_home{QStringList{}};
    std::unique_ptr<FileTree> m_files;
};

void TestFileReveal::initTestCase()
{
    // --print-address writes the bus address as the first line; --nofork keeps the daemon a child,
    // so terminate can end it.
    m_daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    QVERIFY(m_daemon.waitForReadyRead(10000));
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    // The peer finds the private bus as its session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());

    // xdg-open as on a desktop it does not know: the handler for folders
    // comes from mimeapps.list and our desktop entry.
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(name);
    const QByteArray record = QFile::encodeName(m_home.path("opened"));
    const QByteArray recorder = QFile::encodeName(m_home.path("recorder"));
    // Appends one line per argument, so openings accumulate until init removes the file.
    m_home.write("recorder", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record + "'\n");
    QVERIFY(QFile::setPermissions(m_home.path("recorder"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // %f passes the folder as a local path.
    m_home.write("data/applications/recorder.desktop",
                 "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder + " %f\nMimeType=inode/directory;\n");
    m_home.write("config/mimeapps.list", "[Default Applications]\ninode/directory=recorder.desktop\n");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path("config")));

    // The space, percent sign and umlaut in the name test how the path is encoded on each route.
    m_files = std::make_unique<FileTree>(QStringList{"Mappe mit Text/50% Über.md=# Inhalt"});
}

void TestFileReveal::cleanupTestCase()
{
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

void TestFileReveal::init()
{
    QFile::remove(m_home.path("opened"));
}

void TestFileReveal::aFileManagerShowsTheItem()
{
    Peer manager(QStringLiteral(FILE_MANAGER_PEER), {});
    // Waits for the helper's "ready" line before revealing.
    QVERIFY(manager.next("ready"));
    FileReveal reveal(bus("shows"));
    const QString item = m_files->path("Mappe mit Text/50% Über.md");
    QCOMPARE(QCoro::waitFor(reveal.reveal(item)), FileReveal::Outcome::Shown);
    // The helper prints the URL that ShowItems received.
    QCOMPARE(manager.next("ShowItems ").value_or(QString()), QUrl::fromLocalFile(item).toString(QUrl::FullyEncoded));
    // Space becomes %20, the percent sign %25 and the umlaut its UTF-8 bytes %C3%9C.
    QVERIFY(QUrl::fromLocalFile(item).toString(QUrl::FullyEncoded).endsWith("/Mappe%20mit%20Text/50%25%20%C3%9Cber.md"));
    // After 300 ms the record must still be empty: the fallback did not run as well.
    QTest::qWait(300);
    QCOMPARE(recorded(), QStringList{});
}

void TestFileReveal::aSilentFileManagerTimesOut()
{
    Peer manager(QStringLiteral(FILE_MANAGER_PEER), {"--silent"});
    QVERIFY(manager.next("ready"));
    // A 300 ms answer timeout: the silent helper takes the call but never replies.
    FileReveal reveal(bus("silent"), 300ms);
    QCOMPARE(QCoro::waitFor(reveal.reveal(m_files->path("Mappe mit Text/50% Über.md"))),
             FileReveal::Outcome::FolderOpened);
    // The call still reached the helper before the fallback opened the folder.
    QVERIFY(manager.next("ShowItems "));
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), QStringList{m_files->path("Mappe mit Text")}, 10000);
}

void TestFileReveal::noFileManagerOpensTheFolder()
{
    FileReveal reveal(bus("nobody"));
    // Revealing a folder opens the folder that contains it.
    QCOMPARE(QCoro::waitFor(reveal.reveal(m_files->path("Mappe mit Text"))), FileReveal::Outcome::FolderOpened);
    // A folder is shown inside the folder that holds it.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), QStringList{m_files->path({})}, 10000);
}

void TestFileReveal::noSessionBusOpensTheFolder()
{
    // No bus lives at this address, so the connection fails.
    FileReveal reveal(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"));
    QCOMPARE(QCoro::waitFor(reveal.reveal(m_files->path("Mappe mit Text/50% Über.md"))),
             FileReveal::Outcome::FolderOpened);
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), QStringList{m_files->path("Mappe mit Text")}, 10000);
}

void TestFileReveal::withoutXdgOpenItFails()
{
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    // With PATH pointing at an empty folder, xdg-open cannot be found.
    qputenv("PATH", QFile::encodeName(empty.path()));
    FileReveal reveal(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Quillmere: opening the folder .* failed"));
    const FileReveal::Outcome outcome = QCoro::waitFor(reveal.reveal(m_files->path("Mappe mit Text/50% Über.md")));
    // PATH is restored before the check, so a failed comparison cannot leave it empty for later
    // tests.
    qputenv("PATH", path);
    QCOMPARE(outcome, FileReveal::Outcome::Failed);
}

QTEST_GUILESS_MAIN(TestFileReveal)
#include "tst_FileReveal.moc"
