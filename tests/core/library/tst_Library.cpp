/*
 * Tests a Library of markdown files against real folders: search that folds case, diacritics and
 * sharp s, which folders and documents a scan lists, unique naming, and creating, renaming,
 * moving, adopting and trashing files. Other tests cover shared edit buffers (Manuscript) and when
 * they are kept or replaced, the list of opened outside files, the sort order kept in settings,
 * rescans that reopen only changed files, the one-time welcome document and moving the root. Each
 * test builds its own LibraryFixture after initTestCase has pointed the data and home folders at
 * temporary directories. A row whose expected result is none marks a call that returns no URL.
 */
#include "core/library/Library.h"
#include "core/manuscript/Manuscript.h"
#include "core/settings/SettingsKey.h"
#include "LibraryFixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Files of a folder opened while `action` runs, as inotify saw them.
QStringList filesOpened(const QString &folder, const std::function<void()> &action)
{
    // Non-blocking, so the read loop below ends once the queued events are drained instead of
    // waiting for more.
    const int inotify = inotify_init1(IN_NONBLOCK);
    // IN_OPEN on the folder reports files opened directly inside it, by name; inotify watches are
    // not recursive, so sub-folders are not seen.
    inotify_add_watch(inotify, QFile::encodeName(folder).constData(), IN_OPEN);
    // Events queue up while the action runs and are only read afterwards.
    action();
    QStringList opened;
    // Aligned for inotify_event so the casts below are valid; if more events are queued than fit,
    // the loop simply reads again.
    alignas(inotify_event) char buffer[8192];
    // With IN_NONBLOCK, read returns -1 once the queue is empty, which ends the loop.
    for (ssize_t length; (length = read(inotify, buffer, sizeof buffer)) > 0;) {
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // Events without a name (len 0) or about directories are skipped, so only file names
            // are collected.
            if (event->len > 0 && !(event->mask & IN_ISDIR))
                opened.append(QString::fromUtf8(event->name));
            // Each record is the fixed header plus len bytes of padded name, so this steps to the
            // next record.
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    close(inotify);
    // A file opened twice counts once, and sorting makes the result independent of event order.
    opened.sort();
    opened.removeDuplicates();
    return opened;
}

// A failing QVERIFY here only returns from this helper; the calling test carries on.
void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

}

// Qt Test runs the slots in declaration order, with initTestCase once before them all.
class TestLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void search_data();
    void search();
    void folders_data();
    void folders();

    void unique_data();
    void unique();
    void createNumbersNewDocuments();
    void createFolder_data();
    void createFolder();
    void rename_data();
    void rename();
    void nameAfterTitle_data();
    void nameAfterTitle();
    void move_data();
    void move();
    void adoptCopiesAndLeavesTheOpenedList();
    void trashRescansAndDropsTheBuffer();

    void buffersAreSharedWhileTheFileIsUnchanged();
    void renamedFolderCarriesItsOpenBuffers();
    void savingAGoneFileLogsAndNeverRecreatesIt();
    void unreadableFilesGetReadOnlyBuffers_data();
    void unreadableFilesGetReadOnlyBuffers();
    void savingTheSameTextLeavesTheFileAlone();

    void openedDocuments();
    void sortOrderIsStoredAndStable();
    void rescanReadsOnlyChangedFiles();
    void welcomeIsWrittenOnceIntoAnEmptyLibrary();
    void moveRootStartsOverInTheNewFolder();
    void displayPath();

private:
    // Data folder for the run; the trash lands in its Trash subfolder, as
    // trashRescansAndDropsTheBuffer checks.
    QTemporaryDir m_data;
    // Home folder that displayPath abbreviates as ~.
    QTemporaryDir m_home;
};

// The environment stays set for the whole run; both temporary folders are removed when the test
// object is destroyed.
void TestLibrary::initTestCase()
{
    // The trash goes into a private data folder; the home decides "~".
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

// Entries are name=content and the first heading is the title. Matching folds case and diacritics
// (ÜBER finds uber and Über) and ß against ss, splits the query on whitespace and needs every word
// somewhere in title or text, in any order.
void TestLibrary::search_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found"); // titles, in name order

    const QStringList notes{"a.md=# Äpfel\nÜber den Garten", "b.md=# Birnen\nuber alles", "c.md=# Kirschen\nSTRASSE",
                            "d.md=# Dörfer\nStraße und Garten"};
    QTest::newRow("diacritics in the text") << notes << "uber" << QStringList{"Äpfel", "Birnen"};
    QTest::newRow("diacritics in the query") << notes << "ÜBER" << QStringList{"Äpfel", "Birnen"};
    QTest::newRow("sharp s either side") << notes << "strasse" << QStringList{"Dörfer", "Kirschen"};
    QTest::newRow("sharp s in the query") << notes << "Straße" << QStringList{"Dörfer", "Kirschen"};
    // Two spaces between the words: extra whitespace adds no empty term.
    QTest::newRow("both words") << notes << "garten  straße" << QStringList{"Dörfer"};
    QTest::newRow("word order free") << notes << "garten über" << QStringList{"Äpfel"};
    QTest::newRow("the title counts") << notes << "kirschen" << QStringList{"Kirschen"};
    // A query of only whitespace has no terms and lists every document.
    QTest::newRow("blank query") << notes << " \t " << QStringList{"Äpfel", "Birnen", "Dörfer", "Kirschen"};
    QTest::newRow("nothing") << notes << "pflaume" << QStringList{};
    // An empty file has no heading, so the title falls back to the file name without extension.
    QTest::newRow("file-name title") << QStringList{"Reiseplan.md="} << "reiseplan" << QStringList{"Reiseplan"};
}

void TestLibrary::search()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    LibraryFixture f(entries);
    // Results are in name order because the fixture chose that order.
    QCOMPARE(f.titles(f.library->search(query)), found);
}

// Entries ending in / are empty folders. A folder is listed when it is empty, holds only folders,
// or leads to a markdown file at any depth; a folder whose files are all other kinds is hidden.
void TestLibrary::folders_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("documents"); // titles

    QTest::newRow("images only: hidden") << QStringList{"Bilder/a.png", "a.md=# A"} << QStringList{}
                                         << QStringList{"A"};
    QTest::newRow("empty folder: shown") << QStringList{"Neu/"} << QStringList{"Neu"} << QStringList{};
    QTest::newRow("only sub-folders: shown") << QStringList{"a/b/"} << QStringList{"a", "a/b"} << QStringList{};
    QTest::newRow("markdown two levels down")
        << QStringList{"a/b/c.md=# C", "a/x.png"} << QStringList{"a", "a/b"} << QStringList{"C"};
    QTest::newRow("markdown beside images")
        << QStringList{"Reise/Bilder/foto.jpg", "Reise/Bericht.markdown=# Bericht"} << QStringList{"Reise"}
        << QStringList{"Bericht"};
    // Extension matching ignores case, and .markdown counts as well as .md.
    QTest::newRow("extension in capitals") << QStringList{"x/NOTIZ.MD=# Notiz"} << QStringList{"x"}
                                           << QStringList{"Notiz"};
    // Natural order ignores case and compares digit runs as numbers, so 2 comes before 10.
    QTest::newRow("natural order")
        << QStringList{"Kapitel 10/", "Kapitel 2/", "kapitel 1/", "Anhang/"}
        << QStringList{"Anhang", "kapitel 1", "Kapitel 2", "Kapitel 10"} << QStringList{};
    // Names starting with a dot are skipped, folders and files alike.
    QTest::newRow("hidden items skipped")
        << QStringList{".git/x.md=# Versteckt", ".notiz.md=# Auch", "sichtbar.md=# Da"} << QStringList{}
        << QStringList{"Da"};
    QTest::newRow("other text files hide a folder") << QStringList{"Code/main.cpp", "Code/README"} << QStringList{}
                                                    << QStringList{};
}

void TestLibrary::folders()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, documents);
    LibraryFixture f(entries);
    QCOMPARE(f.folders(), folders);
    QCOMPARE(f.titles(f.library->documents()), documents);
}

// unique gives Bild plus the extension if nothing of that name exists, otherwise the first free
// number from 2 up, placed before the extension. Any existing entry blocks a name, a folder or a
// dangling link included.
void TestLibrary::unique_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("name");

    QTest::newRow("free") << QStringList{} << "png" << "Bild.png";
    QTest::newRow("taken") << QStringList{"Bild.png"} << "png" << "Bild 2.png";
    QTest::newRow("taken twice") << QStringList{"Bild.png", "Bild 2.png"} << "png" << "Bild 3.png";
    // Only the plain name decides whether numbering starts; a taken numbered name alone does not.
    QTest::newRow("only the numbered one taken") << QStringList{"Bild 2.png"} << "png" << "Bild.png";
    QTest::newRow("other extension") << QStringList{"Bild.jpg"} << "png" << "Bild.png";
    QTest::newRow("a folder of that name") << QStringList{"Bild.png/"} << "png" << "Bild 2.png";
    // A link whose target is absent; QFileInfo::exists follows links and would report it free, yet
    // the name counts as taken.
    QTest::newRow("a dangling link") << QStringList{"Bild.png>nirgends"} << "png" << "Bild 2.png";
    // With an empty extension no dot is added; folder Bild takes the plain name, so 2 is used.
    QTest::newRow("no extension") << QStringList{"Bild/", "Bild.png"} << "" << "Bild 2";
}

void TestLibrary::unique()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, extension);
    QFETCH(QString, name);
    FileTree tree(existing);
    QCOMPARE(Library::unique(QStringLiteral("Bild"), extension, QUrl::fromLocalFile(tree.path({}))).toLocalFile(),
             tree.path(name));
}

// New documents start empty under the untitled base name, numbered like unique; removing the first
// frees its name for reuse.
void TestLibrary::createNumbersNewDocuments()
{
    LibraryFixture f;
    QCOMPARE(f.relative(f.library->create()), "Ohne Titel.md");
    QCOMPARE(f.relative(f.library->create()), "Ohne Titel 2.md");
    // create updates the document list without an explicit scan.
    QCOMPARE(f.library->documents().size(), 2);
    QVERIFY(QFile::remove(f.path("Ohne Titel.md")));
    QCOMPARE(f.relative(f.library->create()), "Ohne Titel.md");
    QCOMPARE(f.bytes("Ohne Titel.md"), QByteArray());
}

// Folder names are cleaned: slashes and colons become spaces, surrounding spaces and dots are
// trimmed, and nothing left gives none.
void TestLibrary::createFolder_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("created");

    QTest::newRow("plain") << QStringList{} << "Projekte" << "" << "Projekte";
    // Folder Projekte is taken; the file Projekte 2.md does not block the folder name Projekte 2,
    // since a folder has no extension.
    QTest::newRow("taken") << QStringList{"Projekte/", "Projekte 2.md"} << "Projekte" << "" << "Projekte 2";
    QTest::newRow("inside another") << QStringList{"a/"} << "b" << "a" << "a/b";
    // Trace: trimmed to 2024/25: Plan, the slash becomes a space and the colon another, giving
    // 2024 25 followed by two spaces and Plan.
    QTest::newRow("slashes and colons") << QStringList{} << " 2024/25: Plan " << "" << "2024 25  Plan";
    QTest::newRow("dots trimmed") << QStringList{} << "..versteckt." << "" << "versteckt";
    // The slash becomes a space, leaving . . between spaces, and trimming spaces and dots removes
    // everything.
    QTest::newRow("nothing left") << QStringList{} << " ./. " << "" << "none";
}

void TestLibrary::createFolder()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, created);
    LibraryFixture f(entries);
    // No parent means the library root.
    const std::optional<QUrl> url
        = f.library->createFolder(name, parent.isEmpty() ? std::nullopt : std::optional<QUrl>(f.url(parent)));
    QCOMPARE(f.relative(url), created);
    if (url) {
        // Checked on disk and in the listing, so the folder list is refreshed after creation.
        QVERIFY(QFileInfo(url->toLocalFile()).isDir());
        QVERIFY(f.folders().contains(created));
    }
}

// rename takes a bare name: a file keeps its extension and a typed .md becomes part of the name,
// slashes become spaces, a clash gets a number. Folders take the name as given, dots included. A
// name with nothing left, or an item that does not exist, gives none.
void TestLibrary::rename_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("renamed");

    QTest::newRow("file") << QStringList{"a.md=# A"} << "a.md" << "Neu" << "Neu.md";
    QTest::newRow("extension kept") << QStringList{"a.markdown"} << "a.markdown" << "b" << "b.markdown";
    QTest::newRow("typed extension is part of the name") << QStringList{"a.md"} << "a.md" << "b.md" << "b.md.md";
    QTest::newRow("slash") << QStringList{"a.md"} << "a.md" << "a/b" << "a b.md";
    QTest::newRow("taken") << QStringList{"a.md", "b.md"} << "a.md" << "b" << "b 2.md";
    // A change of case alone is a real rename, not a clash with the file itself.
    QTest::newRow("case only") << QStringList{"notiz.md"} << "notiz.md" << "Notiz" << "Notiz.md";
    // Spaces and the trailing dot are trimmed, leaving a, so the name is unchanged and the file is
    // left alone.
    QTest::newRow("same name") << QStringList{"a.md"} << "a.md" << " a. " << "a.md";
    QTest::newRow("folder") << QStringList{"alt/x.md"} << "alt" << "neu.v2" << "neu.v2";
    QTest::newRow("folder, same name") << QStringList{"alt.d/x.md"} << "alt.d" << "alt.d" << "alt.d";
    QTest::newRow("empty") << QStringList{"a.md"} << "a.md" << " / " << "none";
    QTest::newRow("gone") << QStringList{} << "a.md" << "b" << "none";
}

void TestLibrary::rename()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, item);
    QFETCH(QString, name);
    QFETCH(QString, renamed);
    LibraryFixture f(entries);
    // Renaming a missing item logs an info line; ignoreMessage silences it and fails the row if it
    // never comes.
    if (!QFileInfo::exists(f.path(item)))
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Quillmere: moving .* failed"));
    // For a missing item this is an invalid time, not used in that case.
    const QDateTime before = QFileInfo(f.path(item)).lastModified();
    QCOMPARE(f.relative(f.library->rename(f.url(item), name)), renamed);
    // An unchanged name must leave the modification time alone; a real rename must remove the old
    // path.
    if (renamed == item)
        QCOMPARE(QFileInfo(f.path(item)).lastModified(), before);
    else if (renamed != QLatin1String("none"))
        QVERIFY(!QFileInfo::exists(f.path(item)));
}

// Only a file still named Ohne Titel, numbered or not, is renamed after its title, and its
// extension is kept. The title is cut to 80 characters, and a leading dot is dropped so the file
// stays visible. When the title cleans to nothing, or to the current name, or the file is not
// UTF-8, the name stays.
void TestLibrary::nameAfterTitle_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("named");

    // Trace: the colon becomes a space after Reise, giving two spaces, the slash with its
    // neighbours gives three, and the question mark becomes a space that is trimmed off the end.
    QTest::newRow("forbidden characters become spaces")
        << QStringList{"Ohne Titel 3.md=# Reise: Rom / Neapel?\n"} << "Ohne Titel 3.md" << "Reise  Rom   Neapel.md";
    // Three question marks become three spaces, which trim to nothing, so the name stays.
    QTest::newRow("only question marks") << QStringList{"Ohne Titel.md=# ???"} << "Ohne Titel.md" << "Ohne Titel.md";
    QTest::newRow("not untitled") << QStringList{"Notizen.md=# Ganz anders"} << "Notizen.md" << "Notizen.md";
    QTest::newRow("no title") << QStringList{"Ohne Titel.md= \n"} << "Ohne Titel.md" << "Ohne Titel.md";
    QTest::newRow("already its title") << QStringList{"Ohne Titel.md=# Ohne Titel"} << "Ohne Titel.md"
                                       << "Ohne Titel.md";
    // Without a heading the first line, Plan, is the title; Plan.md exists, so the name is
    // numbered.
    QTest::newRow("taken") << QStringList{"Plan.md", "Ohne Titel.md=Plan"} << "Ohne Titel.md" << "Plan 2.md";
    // Twenty words make a long first line; the expected name keeps twelve words and carries no
    // ellipsis.
    QTest::newRow("ellipsis of a long line dropped")
        << QStringList{"Ohne Titel.md=" + QStringLiteral("Wort ").repeated(20)} << "Ohne Titel.md"
        << QStringLiteral("Wort ").repeated(12).trimmed() + ".md";
    QTest::newRow("cut at 80") << QStringList{"Ohne Titel.md=# " + QStringLiteral("x").repeated(100)}
                               << "Ohne Titel.md" << QStringLiteral("x").repeated(80) + ".md";
    QTest::newRow("leading dot would hide it") << QStringList{"Ohne Titel.md=# .profile lesen"} << "Ohne Titel.md"
                                               << "profile lesen.md";
    QTest::newRow("extension kept") << QStringList{"Ohne Titel.markdown=# Liste"} << "Ohne Titel.markdown"
                                    << "Liste.markdown";
    // No entry: the test body writes bytes here that are not valid UTF-8, so no title is read.
    QTest::newRow("not UTF-8") << QStringList{} << "Ohne Titel.md" << "Ohne Titel.md";
}

void TestLibrary::nameAfterTitle()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, file);
    QFETCH(QString, named);
    LibraryFixture f(entries);
    // Only the not-UTF-8 row gets here, since it lists no entries.
    if (!QFileInfo::exists(f.path(file)))
        f.tree.write(file, "# Gr\xfc\xdf" "e");
    QCOMPARE(f.relative(f.library->nameAfterTitle(f.url(file))), named);
    // The returned name must exist on disk, the unchanged cases included.
    QVERIFY(QFileInfo::exists(f.path(named)));
}

// move puts an item into a folder, or the root when into is empty. Moving to where it already is
// returns the same path, and a clash gets a number.
void TestLibrary::move_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("into"); // empty: the root
    QTest::addColumn<QString>("moved");

    QTest::newRow("into its own folder") << QStringList{"a/x.md"} << "a/x.md" << "a" << "a/x.md";
    QTest::newRow("into the root, already there") << QStringList{"x.md"} << "x.md" << "" << "x.md";
    QTest::newRow("into a folder") << QStringList{"x.md", "a/"} << "x.md" << "a" << "a/x.md";
    QTest::newRow("to the root") << QStringList{"a/x.md"} << "a/x.md" << "" << "x.md";
    QTest::newRow("name taken") << QStringList{"x.md", "a/x.md"} << "x.md" << "a" << "a/x 2.md";
    QTest::newRow("folder into folder") << QStringList{"a/x.md", "b/"} << "a" << "b" << "b/a";
    // A folder can not go into its own sub-folder; the call returns none and logs a failure.
    QTest::newRow("folder into itself") << QStringList{"a/b/"} << "a" << "a/b" << "none";
}

void TestLibrary::move()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, item);
    QFETCH(QString, into);
    QFETCH(QString, moved);
    LibraryFixture f(entries);
    if (moved == QLatin1String("none"))
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Quillmere: moving .* failed"));
    // Content before the move, compared afterwards to show the file arrived intact.
    const QByteArray before = f.bytes(item);
    QCOMPARE(f.relative(f.library->move(f.url(item), into.isEmpty() ? std::nullopt : std::optional<QUrl>(f.url(into)))),
             moved);
    // Only files are compared; for a folder bytes gives the (missing) marker.
    if (moved != QLatin1String("none") && QFileInfo(f.path(moved)).isFile())
        QCOMPARE(f.bytes(moved), before);
}

// Adopting an outside file copies it into the root under a unique name, leaves the original in
// place, drops it from the opened list and lists the copy at once.
void TestLibrary::adoptCopiesAndLeavesTheOpenedList()
{
    LibraryFixture f({"Brief.md=# Vorhanden"});
    FileTree outside({"Brief.md=# Brief von draußen"});
    const QUrl source = QUrl::fromLocalFile(outside.path("Brief.md"));
    f.library->open(source);
    QCOMPARE(f.library->opened().size(), 1);

    // Brief.md already exists in the library, so the copy becomes Brief 2.md.
    QCOMPARE(f.relative(f.library->adopt(source)), "Brief 2.md");
    QCOMPARE(f.bytes("Brief 2.md"), "# Brief von draußen");
    QVERIFY(QFileInfo::exists(source.toLocalFile()));
    QVERIFY(f.library->opened().isEmpty());
    // Name order sorts by title, so Brief von draußen comes before Vorhanden.
    QCOMPARE(f.titles(f.library->documents()), (QStringList{"Brief von draußen", "Vorhanden"}));

    // Moving an outside file in copies it the same way.
    FileTree another({"Liste.md=# Liste"});
    const QUrl list = QUrl::fromLocalFile(another.path("Liste.md"));
    f.library->open(list);
    // With no parent given, the folder goes into the root.
    QVERIFY(f.library->createFolder(QStringLiteral("Post")));
    // The copy keeps the outside file's own name inside the target folder.
    QCOMPARE(f.relative(f.library->move(list, f.url("Post"))), "Post/Liste.md");
    QVERIFY(QFileInfo::exists(list.toLocalFile()));
    QVERIFY(f.library->opened().isEmpty());
}

// Trashing moves the file into the trash under the data folder and rescans at once.
void TestLibrary::trashRescansAndDropsTheBuffer()
{
    LibraryFixture f({"weg.md=# Weg", "bleibt.md=# Bleibt"});
    const std::shared_ptr<Manuscript> buffer = f.library->manuscript(f.url("weg.md"));
    f.library->trash(f.url("weg.md"));
    QCOMPARE(f.titles(f.library->documents()), QStringList{"Bleibt"});
    QVERIFY(QFileInfo::exists(QDir(m_data.path()).filePath("Trash/files/weg.md")));

    // The editor may still hold it: its saves never bring the file back.
    buffer->text = QStringLiteral("noch getippt");
    // The log line names the full path; its absence fails the test.
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("Quillmere: %1 is gone, not saving").arg(f.path("weg.md"))));
    // store reports failure instead of writing.
    QVERIFY(!buffer->store());
    QVERIFY(!QFileInfo::exists(f.path("weg.md")));
}

// manuscript hands out one shared buffer per file while the file is unchanged since it was read or
// last stored by the library. A change from outside yields a fresh buffer with the new text.
void TestLibrary::buffersAreSharedWhileTheFileIsUnchanged()
{
    LibraryFixture f({"a.md=# A"});
    const std::shared_ptr<Manuscript> first = f.library->manuscript(f.url("a.md"));
    QCOMPARE(first->text, "# A");
    // The buffer's id is the file's local path.
    QCOMPARE(first->id, f.path("a.md"));
    QVERIFY(!first->readOnly);
    QCOMPARE(f.library->manuscript(f.url("a.md")), first);

    // The library's own save is no outside change.
    first->text = QStringLiteral("# A\n\nmehr");
    QVERIFY(first->store());
    QCOMPARE(f.bytes("a.md"), "# A\n\nmehr");
    QCOMPARE(f.library->manuscript(f.url("a.md")), first);

    // Another program's is.
    f.tree.write("a.md", "# Von draußen");
    // The newer time marks the outside write as a change even where the timestamps are coarse.
    setModified(f.path("a.md"), QDateTime::currentDateTime().addSecs(5));
    const std::shared_ptr<Manuscript> second = f.library->manuscript(f.url("a.md"));
    // A different object, not merely different text.
    QVERIFY(second != first);
    QCOMPARE(second->text, "# Von draußen");
}

// Renaming a folder repoints open buffers of files beneath it, at any depth, so their stores land
// at the new paths. Projektplan.md shares the prefix Projekt but lies outside the folder, so its
// buffer must keep its path.
void TestLibrary::renamedFolderCarriesItsOpenBuffers()
{
    LibraryFixture f({"Projekt/Kapitel/a.md=# A", "Projekt/b.md=# B", "Projektplan.md=# Plan"});
    const std::shared_ptr<Manuscript> a = f.library->manuscript(f.url("Projekt/Kapitel/a.md"));
    const std::shared_ptr<Manuscript> b = f.library->manuscript(f.url("Projekt/b.md"));
    const std::shared_ptr<Manuscript> plan = f.library->manuscript(f.url("Projektplan.md"));

    QCOMPARE(f.relative(f.library->rename(f.url("Projekt"), QStringLiteral("Archiv"))), "Archiv");
    a->text = QStringLiteral("# A neu");
    b->text = QStringLiteral("# B neu");
    plan->text = QStringLiteral("# Plan neu");
    QVERIFY(a->store());
    QVERIFY(b->store());
    QVERIFY(plan->store());
    QCOMPARE(f.bytes("Archiv/Kapitel/a.md"), "# A neu");
    QCOMPARE(f.bytes("Archiv/b.md"), "# B neu");
    QCOMPARE(f.bytes("Projektplan.md"), "# Plan neu");
    // No store recreates the old folder.
    QVERIFY(!QFileInfo::exists(f.path("Projekt")));
    // Asked by the new name, the same buffers.
    QCOMPARE(f.library->manuscript(f.url("Archiv/Kapitel/a.md")), a);

    // And a move carries a file's buffer.
    QCOMPARE(f.relative(f.library->move(f.url("Archiv/b.md"))), "b.md");
    // The move to the root carried b's buffer, so this store lands in b.md at the root.
    b->text = QStringLiteral("# B oben");
    QVERIFY(b->store());
    QCOMPARE(f.bytes("b.md"), "# B oben");
}

// A buffer whose file was deleted from outside refuses to store and logs instead of creating a new
// file.
void TestLibrary::savingAGoneFileLogsAndNeverRecreatesIt()
{
    LibraryFixture f({"a.md=# A"});
    const std::shared_ptr<Manuscript> a = f.library->manuscript(f.url("a.md"));
    QVERIFY(QFile::remove(f.path("a.md")));
    a->text = QStringLiteral("getippt");
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("Quillmere: %1 is gone, not saving").arg(f.path("a.md"))));
    QVERIFY(!a->store());
    QVERIFY(!QFileInfo::exists(f.path("a.md")));
}

// Three ways a file can not be read as UTF-8 text: Latin-1 bytes, binary data and mode 000.
void TestLibrary::unreadableFilesGetReadOnlyBuffers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lock");

    QTest::newRow("Latin-1") << QByteArray("# Gr\xfc\xdf" "e aus K\xf6ln\n") << false;
    // The explicit length keeps the zero bytes, which would end a plain C string.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << false;
    QTest::newRow("no permission") << QByteArray("# Geheim") << true;
}

void TestLibrary::unreadableFilesGetReadOnlyBuffers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lock);
    LibraryFixture f;
    f.tree.write("x.md", bytes);
    // lock returns false when mode 000 blocks nothing, as for root, and that row is skipped.
    if (lock && !f.tree.lock("x.md"))
        QSKIP("mode 000 blocks nothing for root");

    const std::shared_ptr<Manuscript> buffer = f.library->manuscript(f.url("x.md"));
    // The buffer is read-only and empty, so nothing is shown that could not be saved back.
    QVERIFY(buffer->readOnly);
    QCOMPARE(buffer->text, QString());
    buffer->text = QStringLiteral("darf nie hinein");
    // All three causes log the same line, a lack of permission included.
    QTest::ignoreMessage(QtInfoMsg,
                         qPrintable(QStringLiteral("Quillmere: %1 is not readable as UTF-8, not saving").arg(f.path("x.md"))));
    QVERIFY(!buffer->store());
    // Permissions are restored so the bytes can be read back; they must be unchanged.
    QFile::setPermissions(f.path("x.md"), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(f.bytes("x.md"), bytes);
}

// Storing text equal to the file skips the write, so the modification time set three days back
// survives.
void TestLibrary::savingTheSameTextLeavesTheFileAlone()
{
    LibraryFixture f({"a.md=# A"});
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    setModified(f.path("a.md"), past);
    const std::shared_ptr<Manuscript> a = f.library->manuscript(f.url("a.md"));
    QVERIFY(a->store());
    // Compared in whole seconds, since the file system may not keep the sub-second part.
    QCOMPARE(QFileInfo(f.path("a.md")).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
}

// Files inside the library open under their listed URL and stay off the opened list. Outside files
// go to its front, and a link resolves to its target, listed once. The list keeps at most 20
// entries, drops gone files at refreshOpened and is stored in settings.
void TestLibrary::openedDocuments()
{
    LibraryFixture f({"innen.md=# Innen"});
    FileTree outside({"Briefe/a.md=# Brief A", "Briefe/b.md=# Brief B", "link.md>Briefe/a.md"});
    const QUrl a = QUrl::fromLocalFile(outside.path("Briefe/a.md"));
    const QUrl b = QUrl::fromLocalFile(outside.path("Briefe/b.md"));

    // Inside the library: its listed URL, the opened list untouched.
    QCOMPARE(f.library->open(f.url("innen.md")), f.url("innen.md"));
    QVERIFY(f.library->opened().isEmpty());

    QCOMPARE(f.library->open(a), a);
    QCOMPARE(f.library->open(b), b);
    // Through a link: the file itself, moved to the front, listed once.
    QCOMPARE(f.library->open(QUrl::fromLocalFile(outside.path("link.md"))), a);
    QCOMPARE(f.titles(f.library->opened()), (QStringList{"Brief A", "Brief B"}));
    QCOMPARE(f.library->opened().first().folder, "Briefe");
    // Outside documents carry no search text, and their folder is the parent folder's name.
    QCOMPARE(f.library->opened().first().searchText, QString());
    // contains also covers opened outside files; isInLibrary covers only files under the root.
    QVERIFY(f.library->contains(a));
    QVERIFY(!f.library->isInLibrary(a));
    QVERIFY(f.library->isInLibrary(f.url("innen.md")));

    // At most 20, newest first.
    for (int i = 0; i < 21; ++i) {
        outside.write(QStringLiteral("viele/%1.md").arg(i), QByteArray::number(i));
        f.library->open(QUrl::fromLocalFile(outside.path(QStringLiteral("viele/%1.md").arg(i))));
    }
    // Files 0 to 20 make 21 opens; each new one goes to the front, so 0 falls off and the list
    // runs from 20 down to 1.
    QCOMPARE(f.library->opened().size(), 20);
    QCOMPARE(f.library->opened().first().title, "20");
    QCOMPARE(f.library->opened().last().title, "1");

    // A file gone is dropped at the next refresh, and the list stored so.
    QVERIFY(QFile::remove(outside.path("viele/20.md")));
    // viele/20.md is gone, so the refresh drops it.
    f.library->refreshOpened();
    QCOMPARE(f.library->opened().size(), 19);
    // The stored list shrinks with it, to 19 entries.
    QCOMPARE(f.defaults.store().stringList(SettingsKey::docsOpened)->size(), 19);

    // Removing the front entry, 19, makes 18 the newest.
    f.library->removeFromOpened(QUrl::fromLocalFile(outside.path("viele/19.md")));
    QCOMPARE(f.library->opened().first().title, "18");
}

// Name order is natural and ignores case: apfel, Kapitel 2, Kapitel 10, Zebra. Date order puts the
// newest first; c and d share a time and keep the order they had by name.
void TestLibrary::sortOrderIsStoredAndStable()
{
    LibraryFixture f({"a.md=# Zebra", "b.md=# apfel", "c.md=# Kapitel 10", "d.md=# Kapitel 2"});
    const QDateTime now = QDateTime::currentDateTime();
    setModified(f.path("a.md"), now.addSecs(-100));
    setModified(f.path("b.md"), now.addSecs(-50));
    setModified(f.path("c.md"), now.addSecs(-10));
    setModified(f.path("d.md"), now.addSecs(-10));
    // Rescanned so the changed times are read.
    f.library->scan();
    QCOMPARE(f.titles(f.library->documents()), (QStringList{"apfel", "Kapitel 2", "Kapitel 10", "Zebra"}));
    // The fixture's choice is already stored as name.
    QCOMPARE(f.defaults.store().string(SettingsKey::docsSort), "name");

    QSignalSpy changed(f.library.get(), &Library::documentsChanged);
    f.library->setSortOrder(Library::SortOrder::Modified);
    // Exactly one documentsChanged per change of order.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f.defaults.store().string(SettingsKey::docsSort), "modified");
    // Equal dates keep the order they had.
    QCOMPARE(f.titles(f.library->documents()), (QStringList{"Kapitel 2", "Kapitel 10", "apfel", "Zebra"}));

    // A new library reads the choice; an unknown value means by date.
    f.defaults.store().setValue(SettingsKey::docsSort, QStringLiteral("größe"));
    // A second library on the same settings reads the stored value; größe is no known order.
    FreedesktopTrash trash;
    Library again(f.defaults.store(), trash, new InotifyWatch, f.library->root());
    QCOMPARE(again.sortOrder(), Library::SortOrder::Modified);
}

// A fresh library opens every markdown file once and no image; the same library, rescanning after
// one file changed, opens only that file.
void TestLibrary::rescanReadsOnlyChangedFiles()
{
    LibraryFixture f({"a.md=# A", "b.md=# B", "c.md=# C", "bild.png"});
    // The fresh library is built inside the action so its first scan's opens are captured.
    const QStringList first = filesOpened(f.library->root().toLocalFile(), [&] {
        FreedesktopTrash trash;
        Library fresh(f.defaults.store(), trash, new InotifyWatch, f.library->root());
        fresh.scan();
    });
    // bild.png is never opened, since only markdown files are read.
    QCOMPARE(first, (QStringList{"a.md", "b.md", "c.md"}));

    f.tree.write("b.md", "# B, länger");
    // Only b.md was rewritten, so only b.md is read again.
    const QStringList again = filesOpened(f.library->root().toLocalFile(), [&] { f.library->scan(); });
    QCOMPARE(again, QStringList{"b.md"});
    QCOMPARE(f.titles(f.library->documents()), (QStringList{"A", "B, länger", "C"}));
}

void TestLibrary::welcomeIsWrittenOnceIntoAnEmptyLibrary()
{
    LibraryFixture f;
    // Written only into an empty library and only once per settings store; the key passed in
    // appears in the text as Alt+M.
    f.library->welcomeIfNew(QString::fromUtf16(u"⌥M"));
    QCOMPARE(f.titles(f.library->documents()), QStringList{"Willkommen in Quillmere Docs"});
    QCOMPARE(f.defaults.store().boolean(SettingsKey::docsWelcomed), true);
    const QString text = QString::fromUtf8(f.bytes("Willkommen.md"));
    QVERIFY(text.contains(QString::fromUtf16(u"Mit **Alt+M** öffnet sich dieses Dokument in Fokus")));
    QVERIFY(text.contains(QString::fromUtf16(u"| Vorschau, so wie gesetzt | Augen-Knopf oder **Strg+⇧+P** |")));
    QVERIFY(text.contains(QString::fromUtf16(u"| Gliederung und Wortzahl | **Strg+Alt+I** |")));
    QVERIFY(text.contains(QString::fromUtf16(u"| Nur das Dokument, ohne Bibliothek | **Strg+Super+S** |")));
    QVERIFY(text.contains(QString::fromUtf16(u"| Einen Link öffnen | **Strg**-Klick |")));
    QVERIFY(text.contains(QString::fromUtf16(u"Screenshot mit **Strg+V**, hineinziehen")));
    QVERIFY(text.contains(QString::fromUtf16(u"**Esc** bringt dich zurück")));
    QVERIFY(text.contains(QString::fromUtf16(u"den du im Dateimanager findest")));
    QVERIFY(text.contains(QString::fromUtf16(u"Markdown-Dateien aus dem Dateimanager öffnest du")));
    // Platform symbols like ⌘ must not reach the text.
    QVERIFY(!text.contains(QString::fromUtf16(u"Finder")));
    QVERIFY(!text.contains(QString::fromUtf16(u"⌘")));
    QVERIFY(text.endsWith(QString::fromUtf16(u"wie du magst.")));

    // Once: deleted, it does not come back; a second copy is numbered.
    QVERIFY(QFile::remove(f.path("Willkommen.md")));
    // After the delete and a rescan, welcomeIfNew writes nothing, since the settings say welcomed.
    f.library->scan();
    f.library->welcomeIfNew(QStringLiteral("Alt+M"));
    QVERIFY(f.library->documents().isEmpty());
    f.tree.write("Willkommen.md", "meins");
    // writeWelcome writes regardless, numbering past an existing Willkommen.md.
    QCOMPARE(f.relative(f.library->writeWelcome(QStringLiteral("Alt+M"))), "Willkommen 2.md");

    // A library with documents gets none, but counts as welcomed.
    LibraryFixture full({"a.md"});
    // The library already holds a document, so nothing is written, yet it is marked welcomed.
    full.library->welcomeIfNew(QStringLiteral("Alt+M"));
    QCOMPARE(full.library->documents().size(), 1);
    QCOMPARE(full.defaults.store().boolean(SettingsKey::docsWelcomed), true);
}

// moveRoot stores the new path, creates the folder when missing, emits rootChanged once and lists
// the new folder. Buffers of the old root are dropped, and a later Library built without a root
// takes the stored path.
void TestLibrary::moveRootStartsOverInTheNewFolder()
{
    LibraryFixture f({"a.md=# A"});
    const std::shared_ptr<Manuscript> a = f.library->manuscript(f.url("a.md"));
    FileTree other({"b.md=# B"});
    QSignalSpy rootChanged(f.library.get(), &Library::rootChanged);
    f.library->moveRoot(QUrl::fromLocalFile(other.path("neu")));
    QCOMPARE(rootChanged.size(), 1);
    QCOMPARE(f.defaults.store().string(SettingsKey::libraryPath), other.path("neu"));
    // neu did not exist; moveRoot created it.
    QVERIFY(QFileInfo(other.path("neu")).isDir());
    QVERIFY(f.library->documents().isEmpty());

    f.library->moveRoot(QUrl::fromLocalFile(other.path({})));
    QCOMPARE(f.titles(f.library->documents()), QStringList{"B"});
    // The buffers of the old library are forgotten: a new one for the same file.
    f.library->moveRoot(QUrl::fromLocalFile(f.tree.path({})));
    // Same file, new buffer: the cache was cleared when the root changed.
    QVERIFY(f.library->manuscript(f.url("a.md")) != a);

    // A new library without a root takes the stored one.
    FreedesktopTrash trash;
    // No root argument, so the stored path is used.
    Library stored(f.defaults.store(), trash, new InotifyWatch);
    QCOMPARE(stored.root(), f.library->root());
}

// Under the home folder the path starts with ~ and its parts are joined by ›; elsewhere the full
// path is shown without ~.
void TestLibrary::displayPath()
{
    FileTree tree({});
    ScopedDefaults defaults;
    FreedesktopTrash trash;
    const Library inHome(defaults.store(), trash, new InotifyWatch,
                         QUrl::fromLocalFile(QDir(m_home.path()).filePath("Dokumente/Quillmere")));
    QCOMPARE(inHome.displayPath(), QString::fromUtf16(u"~ › Dokumente › Quillmere"));
    // m_home plus x/Texte has no slash between them, so this is a sibling whose name merely starts
    // with the home path and must not be shortened to ~.
    const Library elsewhere(defaults.store(), trash, new InotifyWatch, QUrl::fromLocalFile(m_home.path() + "x/Texte"));
    QVERIFY(elsewhere.displayPath().endsWith(QString::fromUtf16(u"x › Texte")));
    QVERIFY(!elsewhere.displayPath().contains(u'~'));
    // Without a root or a stored one: the documents folder.
    const Library plain(defaults.store(), trash, new InotifyWatch);
    // This fresh settings store holds no path, so the default root is used.
    QCOMPARE(plain.root(), Library::defaultRoot());
}

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_Library.moc"
