/*
 * Tests the sidebar's helpers that run without a window. SidebarRows turns a library, a search
 * query, the collapsed folders and an optional drop target into a flat list of rows, and lists the
 * folders a document can move to. SidebarSettings reads and clamps the stored width, clamps a
 * drag, and keeps the collapsed folders in the settings store. Rows are compared as text lines
 * from described(), so each expected list reads like the sidebar itself. The library is always
 * kTree, and some rows add one document opened from outside it.
 */
#include "core/docs/SidebarRows.h"
#include "core/docs/SidebarSettings.h"
#include "core/library/LibraryFixture.h"
#include "core/settings/SettingsKey.h"

#include <QJsonArray>
#include <QTest>

class TestSidebarRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void moveTargets_data();
    void moveTargets();
    void width_data();
    void width();
    void dragged_data();
    void dragged();
    void collapsedSurvives();
};

namespace {

// In "path=text" entries a file gets its text, and a trailing slash makes a folder. The query
// "mond" finds Mondnacht and Mondlandung, and also Reise, through the words in its body.
const QStringList kTree{
    QStringLiteral("Notizen.md=# Notizen\n"),
    QStringLiteral("Mondnacht.md=# Mondnacht\nStill.\n"),
    QStringLiteral("Projekte/Mondlandung.md=# Mondlandung\n"),
    QStringLiteral("Projekte/Reise.md=# Reise\nDer Mond geht auf.\n"),
    QStringLiteral("Projekte/2024/Plan.md=# Plan\n"),
    QStringLiteral("Leer/"),
};

// One row as a line a reader can check: kind, text, detail, indent, and
// where a drop onto it goes.
QString described(const SidebarRows::Row &row, const LibraryFixture &fixture)
{
    using SidebarRows::Kind;
    // A drop target names its folder relative to the library, or "root" when the folder is empty.
    // Rows that take no drop get no arrow.
    const QString drop = row.dropTarget
        ? QStringLiteral(" → ") + (row.dropFolder ? fixture.relative(row.dropFolder) : QStringLiteral("root"))
        : QString();
    const QString active = row.dropActive ? QStringLiteral(" [drop]") : QString();
    switch (row.kind) {
    case Kind::SectionTitle:
        return QStringLiteral("== ") + row.text;
    case Kind::Heading:
        return QStringLiteral("# ") + row.text + drop + active;
    case Kind::Document: {
        // Indent is counted in kFolderIndent steps, each step giving two spaces; a document inside
        // a folder is one step in.
        QString line = QString(row.indent / SidebarRows::kFolderIndent * 2, u' ') + QStringLiteral("doc ") + row.text;
        if (!row.detail.isEmpty())
            line += QStringLiteral(" (") + row.detail + u')';
        if (row.origin == SidebarRows::Origin::Opened)
            line += QStringLiteral(" [opened]");
        return line + drop;
    }
    case Kind::Folder:
        return (row.expanded ? QStringLiteral("v ") : QStringLiteral("> ")) + row.text + drop + active;
    case Kind::EmptyFolder:
        return QStringLiteral("  ") + row.text + drop;
    case Kind::Gap:
        return QStringLiteral("---");
    }
    return {};
}

}

// The plain library shows the heading, the root documents, and then each folder with its
// documents, with sub-folders listed flat under a "›" name. A gap closes the list. Each row's drop
// goes to its own folder, or to the root for the heading and root documents.
void TestSidebarRows::rows_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("collapsed");
    QTest::addColumn<QString>("dropTarget"); // relative to the root; "." the root
    QTest::addColumn<bool>("withOpened");
    QTest::addColumn<QStringList>("rows");

    // An empty folder gets one placeholder row under it. A folder shows "v" unless its path is
    // among the collapsed ones.
    const QStringList library{
        "# Bibliothek → root",
        "doc Mondnacht → root",
        "doc Notizen → root",
        "v Leer → Leer",
        "  Leer – zieh Dokumente hierher → Leer",
        "v Projekte → Projekte",
        "  doc Mondlandung → Projekte",
        "  doc Reise → Projekte",
        "v Projekte › 2024 → Projekte/2024",
        "  doc Plan → Projekte/2024",
        "---",
    };
    QTest::newRow("library") << "" << QStringList() << "" << false << library;
    QTest::newRow("search") << "mond" << QStringList() << "" << false
                            << QStringList{"== Treffer", "doc Mondlandung (Projekte)", "doc Mondnacht",
                                           "doc Reise (Projekte)"};
    QTest::newRow("search, nothing found") << "zebra" << QStringList() << "" << false << QStringList{"== Treffer"};
    // Sub-folders are listed flat, so closing the parent leaves them shown;
    // a stored folder that no longer exists does nothing.
    QTest::newRow("collapsed")
        << "" << QStringList{"Projekte", "Leer", "Weg"} << "" << false
        << QStringList{"# Bibliothek → root", "doc Mondnacht → root", "doc Notizen → root", "> Leer → Leer",
                       "> Projekte → Projekte", "v Projekte › 2024 → Projekte/2024", "  doc Plan → Projekte/2024",
                       "---"};
    // Only the row of the target folder is marked, not the documents that drop into it.
    QTest::newRow("drop on folder")
        << "" << QStringList{"Leer", "Projekte"} << "Projekte" << false
        << QStringList{"# Bibliothek → root", "doc Mondnacht → root", "doc Notizen → root", "> Leer → Leer",
                       "> Projekte → Projekte [drop]", "v Projekte › 2024 → Projekte/2024",
                       "  doc Plan → Projekte/2024", "---"};
    // Marking the root marks the Bibliothek heading. With all three folders collapsed, only the
    // heading, root documents, folder rows and gap remain.
    QTest::newRow("drop on root")
        << "" << QStringList{"Leer", "Projekte", "Projekte/2024"} << "." << false
        << QStringList{"# Bibliothek → root [drop]", "doc Mondnacht → root", "doc Notizen → root", "> Leer → Leer",
                       "> Projekte → Projekte", "> Projekte › 2024 → Projekte/2024", "---"};
    // The opened section comes after the gap, with the outside document's folder name as its
    // detail. A search does not list it: "fremd" finds nothing.
    QStringList opened = library;
    opened << "== Geöffnet" << "doc Fremd (draussen) [opened]";
    QTest::newRow("opened") << "" << QStringList() << "" << true << opened;
    QTest::newRow("opened, search")
        << "fremd" << QStringList() << "" << true << QStringList{"== Treffer"};
}

// Opens the outside document only for withOpened rows, maps "." to the library root and other
// targets to their URL, then describes each row in order.
void TestSidebarRows::rows()
{
    QFETCH(QString, query);
    QFETCH(QStringList, collapsed);
    QFETCH(QString, dropTarget);
    QFETCH(bool, withOpened);
    QFETCH(QStringList, rows);

    LibraryFixture fixture(kTree);
    FileTree outside({QStringLiteral("draussen/Fremd.md=# Fremd\n")});
    if (withOpened)
        fixture.library->open(QUrl::fromLocalFile(outside.path(QStringLiteral("draussen/Fremd.md"))));
    // Left empty, no row is a drop target in use.
    std::optional<QUrl> target;
    if (dropTarget == u".")
        target = fixture.library->root();
    else if (!dropTarget.isEmpty())
        target = fixture.url(dropTarget);

    QStringList shown;
    for (const SidebarRows::Row &row :
         SidebarRows::rows(*fixture.library, query, {collapsed.begin(), collapsed.end()}, target))
        shown.append(described(row, fixture));
    QCOMPARE(shown, rows);
}

// Every folder is offered, root first, in the same order whatever the document. The folder the
// document already sits in is the disabled one.
void TestSidebarRows::moveTargets_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("targets"); // "-" marks a disabled one

    QTest::newRow("in the root") << "Notizen.md"
                                 << QStringList{"- Bibliothek (oben)", "Leer", "Projekte", "Projekte › 2024"};
    QTest::newRow("in Projekte/2024") << "Projekte/2024/Plan.md"
                                      << QStringList{"Bibliothek (oben)", "Leer", "Projekte", "- Projekte › 2024"};
    QTest::newRow("in Projekte") << "Projekte/Reise.md"
                                 << QStringList{"Bibliothek (oben)", "Leer", "- Projekte", "Projekte › 2024"};
}

// The document is looked up by URL among the library's documents, so a wrong path fails the
// QVERIFY instead of reading past the list.
void TestSidebarRows::moveTargets()
{
    QFETCH(QString, document);
    QFETCH(QStringList, targets);

    LibraryFixture fixture(kTree);
    const QList<Library::Document> &documents = fixture.library->documents();
    const auto found = std::find_if(documents.begin(), documents.end(),
                                    [&](const Library::Document &d) { return d.url == fixture.url(document); });
    QVERIFY(found != documents.end());
    QStringList shown;
    // The root target has no folder, so its relative path is "none" and its title is not compared.
    for (const SidebarRows::MoveTarget &target : SidebarRows::moveTargets(*found, fixture.library->folders())) {
        shown.append((target.enabled ? QString() : QStringLiteral("- ")) + target.title);
        // Each item moves where its title says.
        QCOMPARE(fixture.relative(target.folder),
                 target.folder ? QString(target.title).replace(QStringLiteral(" › "), "/") : QStringLiteral("none"));
    }
    QCOMPARE(shown, targets);
}

// Anything stored that is not a number falls back to 250. Numbers are clamped to 190 to 380, so
// 5000 gives 380 and -3 gives 190, while 301.5 is kept as it is.
void TestSidebarRows::width_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<double>("width");

    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 250.0;
    QTest::newRow("text") << QJsonValue("abc") << 250.0;
    QTest::newRow("Boolean") << QJsonValue(true) << 250.0;
    QTest::newRow("number") << QJsonValue(301.5) << 301.5;
    QTest::newRow("too wide") << QJsonValue(5000) << 380.0;
    QTest::newRow("too narrow") << QJsonValue(-3) << 190.0;
}

// The undefined row leaves the key unset, so the absent case is tested instead of a stored
// undefined value.
void TestSidebarRows::width()
{
    QFETCH(QJsonValue, stored);
    QFETCH(double, width);

    ScopedDefaults defaults;
    if (!stored.isUndefined())
        defaults.store().setValue(SettingsKey::docsSidebarWidth, stored);
    QCOMPARE(SidebarSettings::width(defaults.store()), width);
}

// The new width is start plus translation, clamped to 190 to 380. For example, 250 + 37 gives 287,
// 250 + 500 clamps to 380, and 250 − 1000 clamps to 190.
void TestSidebarRows::dragged_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("translation");
    QTest::addColumn<double>("width");

    QTest::newRow("500 to the right") << 250.0 << 500.0 << 380.0;
    QTest::newRow("far to the left") << 250.0 << -1000.0 << 190.0;
    QTest::newRow("within") << 250.0 << 37.0 << 287.0;
    // Moving back from the upper edge is not held there: 380 − 10 gives 370.
    QTest::newRow("back from the edge") << 380.0 << -10.0 << 370.0;
}

void TestSidebarRows::dragged()
{
    QFETCH(double, start);
    QFETCH(double, translation);
    QFETCH(double, width);
    QCOMPARE(SidebarSettings::dragged(start, translation), width);
}

// Collapsing adds a folder to the stored list and expanding removes it. Here Projekte and Leer are
// collapsed and Leer expanded again, leaving only Projekte.
void TestSidebarRows::collapsedSurvives()
{
    ScopedDefaults defaults;
    QSet<QString> collapsed = SidebarSettings::collapsed(defaults.store());
    QVERIFY(collapsed.isEmpty());
    SidebarSettings::setExpanded(defaults.store(), collapsed, QStringLiteral("Projekte"), false);
    SidebarSettings::setExpanded(defaults.store(), collapsed, QStringLiteral("Leer"), false);
    SidebarSettings::setExpanded(defaults.store(), collapsed, QStringLiteral("Leer"), true);
    QCOMPARE(defaults.store().stringList(SettingsKey::docsCollapsedFolders), QStringList{"Projekte"});

    // A new UserDefaults on the same file reads the list back, so setExpanded writes it to the
    // file.
    UserDefaults reread(defaults.store().filePath());
    QCOMPARE(SidebarSettings::collapsed(reread), QSet<QString>{"Projekte"});
}

// Runs with a core application but no widgets.
QTEST_GUILESS_MAIN(TestSidebarRows)
#include "tst_SidebarRows.moc"
