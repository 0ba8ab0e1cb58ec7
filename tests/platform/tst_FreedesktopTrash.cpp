/*
 * Tests FreedesktopTrash against the freedesktop trash layout. XDG_DATA_HOME points at a temporary
 * folder, so the home trash is its Trash folder with files and info inside. The tests check the
 * moved item, the .trashinfo contents, numbering of equal names, links moved as links, failure on
 * a missing item, and the per-user trash at the top of another device. readInfo parses a
 * .trashinfo strictly.
 */
#include "platform/files/FreedesktopTrash.h"
#include "support/FileTree.h"

#include <QRegularExpression>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TrashInfo
{
    // Still percent-encoded; tests decode it themselves.
    QByteArray path; // as written
    QByteArray deletionDate;
};

std::optional<TrashInfo> readInfo(const QString &file)
{
    QFile info(file);
    if (!info.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Exactly three lines and a final newline: "a\nb\nc\n" splits into four parts, the last one
    // empty; any other shape yields nullopt.
    const QList<QByteArray> lines = info.readAll().split('\n');
    if (lines.size() != 4 || lines.at(0) != "[Trash Info]" || !lines.at(1).startsWith("Path=")
        || !lines.at(2).startsWith("DeletionDate=") || !lines.at(3).isEmpty())
        return std::nullopt;
    // 5 and 13 are the lengths of "Path=" and "DeletionDate=".
    return TrashInfo{lines.at(1).mid(5), lines.at(2).mid(13)};
}

dev_t deviceOf(const QString &path)
{
    struct stat info {};
    // dev_t(-1) when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(-1);
}

}

class TestFreedesktopTrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void itemsGoToTheHomeTrash_data();
    void itemsGoToTheHomeTrash();
    void equalNamesAreNumbered();
    void aLinkGoesNotWhatItPointsTo();
    void aMissingItemFails();
    void anotherDeviceHasItsOwnTrash();

private:
    QString trash(const QString &relative) const { return QDir(m_data.path()).filePath("Trash/" + relative); }

    QTemporaryDir m_data;
};

void TestFreedesktopTrash::initTestCase()
{
    // Set before any move, so every home-trash item lands under m_data.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void TestFreedesktopTrash::itemsGoToTheHomeTrash_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("recorded"); // the end of Path=

    // A file manager decodes Path= once: an unescaped "%41" would come back as "A".
    QTest::newRow("percent and umlaut") << "50%41 Über.md" << QByteArray("/50%2541%20%C3%9Cber.md");
    // Characters that would split a URL are encoded too.
    QTest::newRow("URL characters") << "a#b?c&d;e.md" << QByteArray("/a%23b%3Fc%26d%3Be.md");
    // A trailing slash marks a folder; Path= ends without it.
    QTest::newRow("folder") << "Ordner mit Text/" << QByteArray("/Ordner%20mit%20Text");
}

void TestFreedesktopTrash::itemsGoToTheHomeTrash()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, recorded);
    const bool folder = name.endsWith(u'/');
    // A folder gets one file inside, so moving its contents along can be checked.
    FileTree tree({folder ? name + "drin.md=# Drin" : name + "=# Inhalt"});
    const QString item = tree.path(folder ? name.chopped(1) : name);
    const QString trashed = folder ? name.chopped(1) : name;

    QString error;
    QVERIFY2(FreedesktopTrash().moveToTrash(item, &error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(item));
    QVERIFY(QFileInfo::exists(trash("files/" + trashed + (folder ? "/drin.md" : ""))));

    const std::optional<TrashInfo> info = readInfo(trash("info/" + trashed + ".trashinfo"));
    QVERIFY(info);
    // Path= is absolute: the encoded tree path, keeping '/', followed by the expected tail.
    QCOMPARE(info->path, QFile::encodeName(tree.path({})).toPercentEncoding("/") + recorded);
    // Decoding once gives back exactly the original path.
    QCOMPARE(QFile::decodeName(QByteArray::fromPercentEncoding(info->path)), item);
    const QDateTime deleted = QDateTime::fromString(QString::fromLatin1(info->deletionDate), Qt::ISODate);
    QVERIFY(deleted.isValid());
    // The date must be within two minutes of now.
    QVERIFY(qAbs(deleted.secsTo(QDateTime::currentDateTime())) < 120);
    // Local time without zone or fractions, e.g. 2000-01-01T12:00:00.
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$").match(info->deletionDate).hasMatch());
}

void TestFreedesktopTrash::equalNamesAreNumbered()
{
    FileTree tree({"a/Notiz.md=# A", "b/Notiz.md=# B", "c/Notiz.md=# C"});
    QString error;
    for (const char *folder : {"a", "b", "c"})
        QVERIFY2(FreedesktopTrash().moveToTrash(tree.path(QString::fromLatin1(folder) + "/Notiz.md"), &error),
                 qPrintable(error));
    // Earlier cases may have left their own; these three follow each other.
    const QStringList names = QDir(trash("files")).entryList({"Notiz*.md"}, QDir::Files, QDir::Name);
    // Sorted by name, ' ' comes before '.', so "Notiz 2.md" and "Notiz 3.md" precede "Notiz.md".
    QCOMPARE(names, (QStringList{"Notiz 2.md", "Notiz 3.md", "Notiz.md"}));
    // The third move got the name "Notiz 3.md" and its info points at c/Notiz.md.
    QCOMPARE(QByteArray::fromPercentEncoding(readInfo(trash("info/Notiz 3.md.trashinfo"))->path),
             QFile::encodeName(tree.path("c/Notiz.md")));
}

void TestFreedesktopTrash::aLinkGoesNotWhatItPointsTo()
{
    // "name>target" creates a symbolic link.
    FileTree tree({"ziel.md=# Ziel", "verweis.md>ziel.md"});
    QString error;
    QVERIFY2(FreedesktopTrash().moveToTrash(tree.path("verweis.md"), &error), qPrintable(error));
    // The link itself is in the trash and its target stays in place.
    QVERIFY(QFileInfo(trash("files/verweis.md")).isSymLink());
    QVERIFY(QFileInfo(tree.path("ziel.md")).isFile());
}

void TestFreedesktopTrash::aMissingItemFails()
{
    FileTree tree({});
    QString error;
    QVERIFY(!FreedesktopTrash().moveToTrash(tree.path("nie-da.md"), &error));
    // The error message names the missing item, and no info file is left behind.
    QVERIFY(error.contains("nie-da.md"));
    QVERIFY(!QFileInfo::exists(trash("info/nie-da.md.trashinfo")));
}

void TestFreedesktopTrash::anotherDeviceHasItsOwnTrash()
{
    const QString shm = QStringLiteral("/dev/shm");
    // On the same device as the home trash, the home trash would be used and nothing here would be
    // tested.
    if (!QFileInfo(shm).isWritable() || deviceOf(shm) == deviceOf(m_data.path()))
        QSKIP("needs a writable /dev/shm on a device of its own");
    // The per-user trash at the top of that device, named after the user id.
    const QString own = shm + "/.Trash-" + QString::number(::getuid());
    // Only a trash folder this test created is removed afterwards.
    const bool existed = QFileInfo::exists(own);
    QTemporaryDir folder(shm + "/quillmere-trash-XXXXXX");
    QFile file(folder.filePath("fern.md"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QString error;
    QVERIFY2(FreedesktopTrash().moveToTrash(file.fileName(), &error), qPrintable(error));
    const QString name = QFileInfo(folder.path()).fileName();
    // Everything is read and cleaned up before the checks, so a failed check leaves nothing behind
    // in /dev/shm.
    const std::optional<TrashInfo> info = readInfo(own + "/info/fern.md.trashinfo");
    const bool there = QFileInfo::exists(own + "/files/fern.md");
    QFile::remove(own + "/files/fern.md");
    QFile::remove(own + "/info/fern.md.trashinfo");
    if (!existed)
        QDir(own).removeRecursively();
    QVERIFY(there);
    QVERIFY(info);
    // Relative to the top of that device, so the trash travels with it.
    QCOMPARE(info->path, QFile::encodeName(name + "/fern.md"));
    QVERIFY(!QFileInfo::exists(trash("files/fern.md")));
}

QTEST_GUILESS_MAIN(TestFreedesktopTrash)
#include "tst_FreedesktopTrash.moc"
