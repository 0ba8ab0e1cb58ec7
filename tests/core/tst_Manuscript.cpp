/*
 * Tests the draft file and the Manuscript model that edits it; init gives each test a fresh
 * temporary XDG_DATA_HOME. Draft saves text as UTF-8 in a folder under the data directory, deletes
 * the file when the text is empty, and logs failures instead of throwing. A draft that is not
 * valid UTF-8 is moved aside under a numbered name, and the editor starts empty. Manuscript puts
 * the caret at the end of its text and passes changed text to the save callback it is given.
 * SaveSchedule picks the save time after typing: after a pause, but no later than a bound counted
 * from the first unsaved change.
 */
#include "core/manuscript/Draft.h"
#include "core/manuscript/Manuscript.h"
#include "core/manuscript/SaveSchedule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestManuscript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void draftLivesInDataFolder();
    void saveAndLoad_data();
    void saveAndLoad();
    void emptySaveDeletesAndIsSilentWithoutFile();
    void unreadableDraftIsKeptAside_data();
    void unreadableDraftIsKeptAside();
    void failedSaveIsLoggedAndHarmsNothing();
    void caretOfNewManuscript_data();
    void caretOfNewManuscript();
    void replaceText();
    void saveScheduleWaitsForAPause_data();
    void saveScheduleWaitsForAPause();

private:
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestManuscript::init()
{
    // Each test gets a new folder, so no test sees a draft left by another; the old folder is
    // deleted when the pointer is replaced.
    m_data = std::make_unique<QTemporaryDir>();
    // Set before any Draft call, so that Draft::path resolves inside the temporary folder.
    qputenv("XDG_DATA_HOME", m_data->path().toUtf8());
}

void TestManuscript::draftLivesInDataFolder()
{
    QCOMPARE(Draft::path(), m_data->filePath(QStringLiteral("Quillmere/Entwurf.txt")));
}

void TestManuscript::saveAndLoad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("abc") << "abc" << QByteArray("abc");
    // The file holds plain UTF-8: the emoji takes four bytes, the umlaut and the sharp s two each.
    QTest::newRow("umlaut and emoji") << "Grüße \U0001F600" << QByteArray("Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80");
    // Saving adds no trailing newline; the file bytes are exactly the text.
    QTest::newRow("no newline added") << "zwei\nZeilen" << QByteArray("zwei\nZeilen");
}

void TestManuscript::saveAndLoad()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The folder does not exist yet, so save has to create it.
    QVERIFY(!QDir(m_data->filePath(QStringLiteral("Quillmere"))).exists());
    Draft::save(text);
    QFile file(Draft::path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QCOMPARE(Draft::load(), text);
    // pasteDraft opens a Manuscript whose text comes from the same file.
    QCOMPARE(Manuscript::pasteDraft()->text, text);
}

void TestManuscript::emptySaveDeletesAndIsSilentWithoutFile()
{
    Draft::save(QStringLiteral("abc"));
    QVERIFY(QFile::exists(Draft::path()));
    Draft::save(QString());
    QVERIFY(!QFile::exists(Draft::path()));
    // A second empty save with no file present must neither fail nor recreate the file.
    Draft::save(QString());
    QVERIFY(!QFile::exists(Draft::path()));
    QCOMPARE(Draft::load(), QString());
}

void TestManuscript::unreadableDraftIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // earlier is how many aside files already exist; aside is the name the new one must get.
    QTest::addColumn<int>("earlier");
    QTest::addColumn<QString>("aside");

    QTest::newRow("Latin-1") << QByteArray("Gr\xfc\xdf") + QByteArray("e") << 0 << "Entwurf.txt.unreadable";
    QTest::newRow("broken sequence") << QByteArray("ok \xff\xfe broken") << 0 << "Entwurf.txt.unreadable";
    // With .unreadable and .unreadable-2 already taken, the next free name is .unreadable-3;
    // numbering starts at 2 after the plain name.
    QTest::newRow("earlier ones stay") << QByteArray("\xe4") << 2 << "Entwurf.txt.unreadable-3";
}

void TestManuscript::unreadableDraftIsKeptAside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, earlier);
    QFETCH(QString, aside);

    const QDir folder(QFileInfo(Draft::path()).absolutePath());
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    // QVERIFY inside the lambda returns only from the lambda, so a failed open ends that write
    // while the test carries on.
    auto write = [](const QString &path, const QByteArray &content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // Each earlier aside file gets its number as content, so the test can later prove none was
    // overwritten.
    for (int n = 1; n <= earlier; ++n)
        write(Draft::path() + (n == 1 ? QStringLiteral(".unreadable") : QStringLiteral(".unreadable-%1").arg(n)),
              QByteArray::number(n));
    write(Draft::path(), bytes);

    // The log message must name the aside file, and the ignore fails the test if the message is
    // never logged.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Quillmere: the draft .* is unreadable \\(not "
                                                                      "UTF-8\\); kept as .*%1$")
                                                           .arg(QRegularExpression::escape(aside))));
    const auto draft = Manuscript::pasteDraft();
    QCOMPARE(draft->text, QString());
    // The writer closes the empty surface: the kept file is untouched.
    draft->store();
    QVERIFY(!QFile::exists(Draft::path()));
    QFile kept(folder.filePath(aside));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The kept file still holds the original bytes unchanged.
    QCOMPARE(kept.readAll(), bytes);
    for (int n = 1; n <= earlier; ++n) {
        QFile old(Draft::path() + (n == 1 ? QStringLiteral(".unreadable") : QStringLiteral(".unreadable-%1").arg(n)));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray::number(n));
    }
    // The next text is a draft of its own again.
    draft->text = QStringLiteral("neu");
    draft->store();
    QCOMPARE(Draft::load(), QStringLiteral("neu"));
}

void TestManuscript::failedSaveIsLoggedAndHarmsNothing()
{
    // A file where the draft's folder belongs makes the save fail.
    QFile blocker(m_data->filePath(QStringLiteral("Quillmere")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("someone else's file");
    blocker.close();
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Quillmere: saving the draft failed: ")));
    // save reports the failure through its return value as well as through the log.
    QVERIFY(!Draft::save(QStringLiteral("Text")));
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    // The blocking file is left as it was: save neither deletes nor overwrites it.
    QCOMPARE(blocker.readAll(), QByteArray("someone else's file"));
    // load on a missing draft gives an empty string.
    QCOMPARE(Draft::load(), QString());
}

void TestManuscript::caretOfNewManuscript_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("five letters") << "Hallo" << 5;
    // The caret counts UTF-16 units: one for ä and two for the emoji, giving 3.
    QTest::newRow("one BMP and one astral character") << "\u00e4\U0001F600" << 3;
    QTest::newRow("empty") << "" << 0;
}

void TestManuscript::caretOfNewManuscript()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    // The save callback always reports success.
    Manuscript manuscript(QStringLiteral("x"), text, [](const QString &) { return true; });
    QCOMPARE(manuscript.selection.location, caret);
    QCOMPARE(manuscript.selection.length, 0);
}

void TestManuscript::replaceText()
{
    QStringList stored;
    Manuscript manuscript(QStringLiteral("/doc.md"), QStringLiteral("- [ ] a"), [&](const QString &t) {
        stored << t;
        return true;
    });
    // One recorded edit, so that canUndo shows whether replaceText clears the history.
    manuscript.history().record({0, "", "x"}, QStringLiteral("Tippen"), UndoHistory::Joining::Typing, 0);

    // Replacing with identical text does nothing: nothing is stored and the history is kept.
    manuscript.replaceText(QStringLiteral("- [ ] a"));
    QVERIFY(stored.isEmpty());
    QVERIFY(manuscript.history().canUndo());

    // A real change goes to the save callback once, becomes the text and empties the undo history.
    manuscript.replaceText(QStringLiteral("- [x] a"));
    QCOMPARE(stored, QStringList{"- [x] a"});
    QCOMPARE(manuscript.text, QStringLiteral("- [x] a"));
    QVERIFY(!manuscript.history().canUndo());
}

void TestManuscript::saveScheduleWaitsForAPause_data()
{
    QTest::addColumn<QList<qint64>>("changes");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("due");
    QTest::addColumn<qint64>("wait");

    // A pause of 300 ms, and 1 s at the latest.
    QTest::newRow("one key") << QList<qint64>{1000} << qint64(1000) << qint64(1300) << qint64(300);
    // Each change within 300 ms moves the due time: the last change at 360 plus 300 is 660, still
    // under the bound of 0 plus 1000.
    QTest::newRow("a short burst moves it on") << QList<qint64>{0, 120, 240, 360} << qint64(360) << qint64(660)
                                               << qint64(300);
    // The pause would end at 950 plus 300, but the bound from the first change at 0 is 1000, so
    // the save is due at 1000 and 50 ms remain.
    QTest::newRow("a long burst is bounded") << QList<qint64>{0, 200, 400, 600, 800, 950} << qint64(950)
                                             << qint64(1000) << qint64(50);
    // The wait is the due time minus now: 300 minus 200 is 100.
    QTest::newRow("asked late") << QList<qint64>{0} << qint64(200) << qint64(300) << qint64(100);
    // Past the due time the wait is clamped to 0 rather than going negative.
    QTest::newRow("overdue saves at once") << QList<qint64>{0} << qint64(900) << qint64(300) << qint64(0);
}

void TestManuscript::saveScheduleWaitsForAPause()
{
    QFETCH(QList<qint64>, changes);
    QFETCH(qint64, now);
    QFETCH(qint64, due);
    QFETCH(qint64, wait);
    SaveSchedule schedule(300, 1000);
    QVERIFY(!schedule.isPending());
    // With no pending change there is nothing to wait for.
    QCOMPARE(schedule.waitFrom(0), std::nullopt);
    for (qint64 at : changes)
        schedule.changed(at);
    QCOMPARE(schedule.dueAt(), std::optional<qint64>(due));
    QCOMPARE(schedule.waitFrom(now), std::optional<qint64>(wait));
    schedule.saved();
    QVERIFY(!schedule.isPending());
    // After a save the bound counts from the next change.
    schedule.changed(5000);
    schedule.changed(5200);
    // 5200 plus 300 is 5500, under the new bound of 6000; a bound still counted from the earlier
    // burst would make the save due much sooner.
    QCOMPARE(schedule.dueAt(), std::optional<qint64>(5500));
}

QTEST_GUILESS_MAIN(TestManuscript)
#include "tst_Manuscript.moc"
