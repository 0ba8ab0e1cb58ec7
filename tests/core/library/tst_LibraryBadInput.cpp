#include "LibraryFixture.h"
#include "core/manuscript/Manuscript.h"

#include <QProcess>
#include <QTest>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

}

// One folder with everything a library meets sooner or later: a symbolic
// link loop, a pipe named like a document, binary and Latin-1 files named
// .md, a file name in Latin-1, a 50 MB document and a folder its user may
// not read.
class TestLibraryBadInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void scanListsWhatItCanAndNeverHangs();
    void aLatin1FileIsNeverOverwritten();
    void cleanupTestCase();

private:
    QByteArray latin1Name() const { return QFile::encodeName(m_tree->path({})) + "/K\xf6ln.md"; }

    QTemporaryDir m_data;
    std::unique_ptr<FileTree> m_tree;
};

void TestLibraryBadInput::initTestCase()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    m_tree = std::make_unique<FileTree>(QStringList{
        "a/a.md=# A",
        "a/zurueck>..",
        "schleife>.",
        "link.md>a/a.md",
        "geheim/g.md=# G",
    });
    m_tree->write("binaer.md", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20).repeated(100));
    m_tree->write("alt.md", "# Gr\xfc\xdf" "e aus K\xf6ln\n");
    QByteArray big = "# Riesig\n";
    big += QByteArray("Ein Wort nach dem anderen, Zeile um Zeile.\n").repeated(50 * 1024 * 1024 / 43);
    m_tree->write("gross.md", big);
    QVERIFY(::mkfifo(QFile::encodeName(m_tree->path("x.md")).constData(), 0644) == 0);
    // A name in Latin-1, which no path in the program can name.
    const int created = ::creat(latin1Name().constData(), 0644);
    QVERIFY(created >= 0);
    ::close(created);
    // The user without privileges must reach the tree, but not into "geheim".
    QVERIFY(QFile::setPermissions(m_tree->path({}), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(::chmod(QFile::encodeName(m_tree->path("geheim")).constData(), 0) == 0);
}

void TestLibraryBadInput::cleanupTestCase()
{
    ::chmod(QFile::encodeName(m_tree->path("geheim")).constData(), 0700);
    // Qt cannot name it to remove it with the tree.
    ::unlink(latin1Name().constData());
}

void TestLibraryBadInput::scanListsWhatItCanAndNeverHangs()
{
    QProcess peer;
    // As root mode 000 closes nothing: the scan runs as nobody then.
    if (::geteuid() == 0) {
        peer.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(126);
        });
    }
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(LIBRARY_SCAN_PEER), {m_tree->path({})});
    QVERIFY2(peer.waitForFinished(60000), "the scan hangs");
    QCOMPARE(peer.exitCode(), 0);
    QStringList lines = QString::fromUtf8(peer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.takeLast(), "done");

    QStringList listed;
    for (const QString &line : std::as_const(lines)) {
        const QStringList fields = line.split(u'\t');
        listed.append(fields.first());
        if (fields.first() == QLatin1String("document gross.md")) {
            QCOMPARE(fields.at(1), "Riesig");
            // The title, a line feed and the first 200,000 bytes (one character each).
            QCOMPARE(fields.at(2).toLongLong(), 6 + 1 + 200000);
        }
        if (fields.first() == QLatin1String("document alt.md"))
            QCOMPARE(fields.at(1), QString::fromUtf16(u"Gr\uFFFD\uFFFDe aus K\uFFFDln"));
    }
    listed.sort();
    // Not the pipe, no link, nothing twice through the loop, nothing behind
    // mode 000, no name it could not open again.
    QCOMPARE(listed, (QStringList{"document a/a.md", "document alt.md", "document binaer.md", "document gross.md",
                                  "folder a", "folder geheim"}));
}

void TestLibraryBadInput::aLatin1FileIsNeverOverwritten()
{
    LibraryFixture f;
    const QByteArray bytes = "# Gr\xfc\xdf" "e aus K\xf6ln\n";
    f.tree.write("alt.md", bytes);

    const std::shared_ptr<Manuscript> buffer = f.library->manuscript(f.url("alt.md"));
    QVERIFY(buffer->readOnly);
    QCOMPARE(buffer->text, QString());
    // Whatever reaches the buffer, from the editor or from outside, stays in it.
    const QString refused = QStringLiteral("Quillmere: %1 is not readable as UTF-8, not saving").arg(f.path("alt.md"));
    QTest::ignoreMessage(QtInfoMsg, qPrintable(refused));
    QTest::ignoreMessage(QtInfoMsg, qPrintable(refused));
    buffer->replaceText(QStringLiteral("Alles neu"));
    QVERIFY(!buffer->store());
    QCOMPARE(f.bytes("alt.md"), bytes);
}

QTEST_GUILESS_MAIN(TestLibraryBadInput)
#include "tst_LibraryBadInput.moc"
