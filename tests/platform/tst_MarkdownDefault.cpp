/*
 * Runs MarkdownDefault against the real xdg-mime, with HOME and every XDG folder pointed into a
 * temporary tree, then reads the mimeapps.list left behind. init builds the tree, each test writes
 * its files from "path=content" strings, and the test checks isDefault before and after
 * makeDefault. It also checks whether a desktop entry was written to the user's applications.
 * QUILLMERE is the program path that the entry's Exec line must name.
 */
#include "platform/system/MarkdownDefault.h"
#include "support/FileTree.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <qcoro/qcorotask.h>

// The real xdg-mime on a private home: its settings, its applications and
// the system's data folders are all temporary, so nothing of the machine's
// own associations answers.
class TestMarkdownDefault : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void makesItTheDefault_data();
    void makesItTheDefault();
    void unwritableListIsLoggedAndAnswered();

private:
    static QString otherProgram();
    static QString systemDefaultOther();
    void writeFiles(const QStringList &files);
    QByteArray mimeapps() const;
    bool makeDefault();

    std::unique_ptr<FileTree> m_home;
};

void TestMarkdownDefault::init()
{
    // User config, user data, system data and system config each get a folder of their own.
    m_home = std::make_unique<FileTree>(QStringList{"config/", "data/applications/", "system/applications/", "etc/"});
    qputenv("HOME", m_home->path({}).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home->path("config").toUtf8());
    qputenv("XDG_DATA_HOME", m_home->path("data").toUtf8());
    qputenv("XDG_DATA_DIRS", m_home->path("system").toUtf8());
    qputenv("XDG_CONFIG_DIRS", m_home->path("etc").toUtf8());
    // Desktop session variables are removed so the outcome does not depend on the session the test
    // runs in.
    for (const char *desktop : {"XDG_CURRENT_DESKTOP", "KDE_SESSION_VERSION", "KDE_FULL_SESSION"})
        qunsetenv(desktop);
}

void TestMarkdownDefault::cleanup()
{
    m_home.reset();
}

QByteArray TestMarkdownDefault::mimeapps() const
{
    QFile file(m_home->path("config/mimeapps.list"));
    // "(missing)" stands for an absent list, so comparing before and after still works when no
    // list was written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool TestMarkdownDefault::makeDefault()
{
    // waitFor runs the returned coroutine task to completion before returning its result.
    return QCoro::waitFor(MarkdownDefault(QStringLiteral(QUILLMERE)).makeDefault());
}

// Without any association xdg-mime names the first program that takes the
// type, which may be ours: another program keeps the answer honest.
QString TestMarkdownDefault::otherProgram()
{
    return QStringLiteral("data/applications/other.desktop=[Desktop Entry]\nType=Application\nName=Other\n"
                          "Exec=/bin/true %f\nMimeType=text/markdown;\n");
}

QString TestMarkdownDefault::systemDefaultOther()
{
    return QStringLiteral("etc/mimeapps.list=[Default Applications]\ntext/markdown=other.desktop\n");
}

void TestMarkdownDefault::writeFiles(const QStringList &files)
{
    for (const QString &file : files) {
        // The split is at the first '=', so the content may hold more of them. For example,
        // "config/mimeapps.list=[...]\ntext/markdown=other.desktop" writes everything after the
        // path.
        const qsizetype equals = file.indexOf(u'=');
        m_home->write(file.left(equals), file.mid(equals + 1).toUtf8());
    }
}

void TestMarkdownDefault::makesItTheDefault_data()
{
    QTest::addColumn<QStringList>("before"); // files of the private home
    // userEntry is expected only when no entry is installed in the system folders, so the program
    // must write its own.
    QTest::addColumn<bool>("userEntry");     // our entry is put into the user's applications

    QTest::newRow("nothing set") << QStringList{} << true;
    QTest::newRow("another program's association")
        << QStringList{otherProgram(),
                       "config/mimeapps.list=[Added Associations]\ntext/markdown=other.desktop;\n\n[Default "
                       "Applications]\ntext/markdown=other.desktop\ntext/plain=other.desktop\n"}
        << true;
    // With the entry already among the system applications, no user copy is made.
    QTest::newRow("installed, another program the system's default")
        << QStringList{otherProgram(), systemDefaultOther(),
                       "system/applications/app.quillmere.Quillmere.desktop=[Desktop Entry]\nType=Application\n"
                       "Name=Quillmere\nExec=" QUILLMERE " %F\nMimeType=text/markdown;\n"}
        << false;
}

void TestMarkdownDefault::makesItTheDefault()
{
    QFETCH(QStringList, before);
    QFETCH(bool, userEntry);
    writeFiles(before);
    // Kept so the test can check afterwards that unrelated lines such as text/plain survive.
    const QByteArray listBefore = mimeapps();

    const MarkdownDefault markdown(QStringLiteral(QUILLMERE));
    // The default must change from false to true, and makeDefault must report success.
    QVERIFY(!markdown.isDefault());
    QVERIFY(makeDefault());
    QVERIFY(markdown.isDefault());

    const QByteArray list = mimeapps();
    // The association sits under Default Applications, and the other program's markdown default
    // line is gone.
    QVERIFY(list.contains("[Default Applications]\ntext/markdown=app.quillmere.Quillmere.desktop\n"));
    QVERIFY(!list.contains("text/markdown=other.desktop\n"));
    // The rest of the list stays as it was.
    if (listBefore.contains("text/plain"))
        QVERIFY(list.contains("text/plain=other.desktop\n"));

    QFile entry(m_home->path("data/applications/app.quillmere.Quillmere.desktop"));
    QCOMPARE(entry.exists(), userEntry);
    if (userEntry) {
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        QVERIFY(text.contains("\nExec=" QUILLMERE " %F\n"));
        QVERIFY(text.contains("\nMimeType=text/markdown;\n"));
        QVERIFY(text.contains("\nName=Quillmere\n"));
    }
    // Asked again, nothing changes.
    QVERIFY(makeDefault());
    // A second call must leave the list byte for byte as it was.
    QCOMPARE(mimeapps(), list);
}

// A directory where the list belongs stops every user, root included; the
// system's default stays.
void TestMarkdownDefault::unwritableListIsLoggedAndAnswered()
{
    writeFiles({otherProgram(), systemDefaultOther()});
    // A directory at the list's own path makes writing fail, so makeDefault logs and returns
    // false.
    QVERIFY(QDir().mkpath(m_home->path("config/mimeapps.list")));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Quillmere: not the Markdown default: .+"));
    QVERIFY(!makeDefault());
    QVERIFY(!MarkdownDefault(QStringLiteral(QUILLMERE)).isDefault());
}

QTEST_GUILESS_MAIN(TestMarkdownDefault)
#include "tst_MarkdownDefault.moc"
