/*
 * Sends the feedback mail through the real xdg-open: a desktop entry in a temporary home makes a
 * recorder script the mailto handler, and the script stores the URL it receives. The test then
 * splits and percent-decodes that URL as a mail program would and checks subject and body.
 * initTestCase must set up the environment before Feedback::compose runs. The data-driven test
 * covers how machineModel reads a product-name file.
 */
#include "platform/system/Feedback.h"
#include "support/FileTree.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTest>

// The feedback mail through the real xdg-open and QDesktopServices, on a
// desktop xdg-open does not know: the mail program is a desktop entry of
// ours that records the address it was asked to open.
class TestFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theMailProgramGetsTheMessage();
    void machineModel_data();
    void machineModel();

private:
    // A FileTree without entries serves as the temporary home for the script, the desktop entry
    // and the config.
    FileTree m_home{QStringList{}};
};

void TestFeedback::initTestCase()
{
    // With these unset, xdg-open takes its generic path, which reads mimeapps.list from the XDG
    // directories set below.
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(name);
    const QByteArray record = QFile::encodeName(m_home.path("opened"));
    const QByteArray recorder = QFile::encodeName(m_home.path("recorder"));
    // The script writes to a ".part" file and renames it, so the test never reads a half-written
    // record.
    m_home.write("recorder", "#!/bin/sh\nprintf '%s' \"$1\" > '" + record + ".part' && mv '" + record + ".part' '"
                                 + record + "'\n");
    QVERIFY(QFile::setPermissions(m_home.path("recorder"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // %u hands the mailto URL to the script as its single argument.
    m_home.write("data/applications/mail.desktop", "[Desktop Entry]\nType=Application\nName=Mail\nExec=" + recorder
                                                       + " %u\nMimeType=x-scheme-handler/mailto;\n");
    m_home.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=mail.desktop\n");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path("config")));
    // The version appears both in the subject and in the body.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2"));
}

void TestFeedback::theMailProgramGetsTheMessage()
{
    QVERIFY(Feedback::compose());

    QFile record(m_home.path("opened"));
    // The handler runs outside this process, so the file may appear only after a while.
    QTRY_VERIFY_WITH_TIMEOUT(record.exists(), 15000);
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray opened = record.readAll();

    QVERIFY2(opened.startsWith("mailto:feedback@quillmere.app?"), opened.constData());
    // Spaces must arrive percent-encoded; the decoding below would keep '+' as a literal plus.
    QVERIFY2(!opened.contains('+') && !opened.contains(' '), opened.constData());
    // Decoded as a mail program does: split, then percent-decode each value.
    QMap<QByteArray, QString> values;
    // Splits at '&', takes the key up to the first '=' and decodes only the value.
    for (const QByteArray &item : opened.mid(opened.indexOf('?') + 1).split('&'))
        values.insert(item.left(item.indexOf('=')), QUrl::fromPercentEncoding(item.mid(item.indexOf('=') + 1)));
    // QMap orders its keys, so body comes before subject.
    QCOMPARE(values.keys(), (QList<QByteArray>{"body", "subject"}));
    QCOMPARE(values.value("subject"), QStringLiteral("Feedback zu Quillmere 1.2"));
    const QString model = Feedback::machineModel();
    QCOMPARE(values.value("body"), QStringLiteral("\n\n\u2013\u2013\nQuillmere 1.2 (?) \u00B7 ")
                                       + QSysInfo::prettyProductName() + QStringLiteral(" \u00B7 ")
                                       + (model.isEmpty() ? QStringLiteral("?") : model));
}

void TestFeedback::machineModel_data()
{
    // The entry creates the product_name file with the given text.
    QTest::addColumn<QString>("file"); // entry of a FileTree; empty: no file
    QTest::addColumn<QString>("model");

    // A trailing newline and surrounding spaces are trimmed; an empty or missing file gives an
    // empty model.
    QTest::newRow("with line break") << "product_name=Standard PC (Q35 + ICH9, 2009)\n"
                                     << "Standard PC (Q35 + ICH9, 2009)";
    QTest::newRow("padded") << "product_name=  ThinkPad X1  \n" << "ThinkPad X1";
    QTest::newRow("empty") << "product_name=" << "";
    QTest::newRow("missing") << "" << "";
}

void TestFeedback::machineModel()
{
    QFETCH(QString, file);
    QFETCH(QString, model);
    const FileTree tree(file.isEmpty() ? QStringList{} : QStringList{file});
    QCOMPARE(Feedback::machineModel(tree.path("product_name")), model);
}

QTEST_MAIN(TestFeedback)
#include "tst_Feedback.moc"
