/*
 * Exercises the library sidebar against a small temporary library. Docs builds that library, a
 * document editor view and the reader model that ties them together, and each test creates a
 * sidebar from the reader and a settings store. Tests find rows in the sidebar's flat row list by
 * kind and text. They act on those rows with synthetic clicks, drag-and-drop events, key presses
 * or context-menu actions, then check the rows, the reader's selection, the stored settings or the
 * files on disk. Two tests call free functions directly: the symbol pixmaps and the document
 * tooltip text.
 */
#include "ui/docs/DocumentEditorView.h"
#include "core/docs/ReaderModel.h"
#include "core/library/LibraryFixture.h"
#include "core/settings/SettingsKey.h"
#include "ui/docs/DocsSymbols.h"
#include "ui/docs/LibraryListView.h"
#include "ui/docs/LibraryRowModel.h"
#include "ui/docs/LibrarySidebar.h"
#include "ui/docs/QuietButton.h"
#include "ui/docs/QuietMenuButton.h"
#include "ui/docs/SidebarResizeHandle.h"
#include "ui/docs/SidebarSearchField.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {


// Four Markdown files written as path=text: two at the root, one in Projekte and one in the nested
// Projekte/2024. Reise is the only file whose body, rather than its name, contains "Mond", which
// the search test relies on.
const QStringList kTree{
    QStringLiteral("Notizen.md=# Notizen\n"),
    QStringLiteral("Mondnacht.md=# Mondnacht\n"),
    QStringLiteral("Projekte/Reise.md=# Reise\nDer Mond.\n"),
    QStringLiteral("Projekte/2024/Plan.md=# Plan\n"),
};

// Members are built in declaration order, so the library exists before the editor and the reader
// are constructed from it, and they are destroyed in reverse order.
struct Docs
{
    Docs()
        : f(kTree)
        , editor(f.defaults.store())
        , reader(*f.library, editor, f.defaults.store(), Palette{})
    {
    }
    // Each call makes a new sidebar on the same reader and store, so settings written by an
    // earlier sidebar are read back by the next; the caller owns it.
    std::unique_ptr<LibrarySidebar> sidebar()
    {
        auto made = std::make_unique<LibrarySidebar>(reader, f.defaults.store());
        // A fixed 600 px height and showing it make the list lay out its rows, so visualRect
        // returns real positions for clicks and drops.
        made->resize(made->width(), 600);
        made->show();
        return made;
    }

    LibraryFixture f;
    DocumentEditorView editor;
    ReaderModel reader;
};

// Returns the first row with this kind and exactly this text, or -1; callers check >= 0, or
// compare to -1 to prove a row is hidden.
int rowOf(const LibrarySidebar &sidebar, SidebarRows::Kind kind, const QString &text)
{
    for (int i = 0; i < sidebar.rows().size(); ++i) {
        if (sidebar.rows().at(i).kind == kind && sidebar.rows().at(i).text == text)
            return i;
    }
    return -1;
}

// Centre of the row's rectangle in viewport coordinates, where mouse and drag events are sent; the
// row must exist and be laid out.
QPoint centreOf(LibrarySidebar &sidebar, int row)
{
    LibraryListView *list = sidebar.list();
    return list->visualRect(list->model()->index(row, 0)).center();
}

// A file drag from another program moved over a row and dropped there.
bool dropOn(LibrarySidebar &sidebar, int row, const QList<QUrl> &urls, const std::function<void()> &whileOver = {})
{
    // Drag events go to the list's viewport, the widget that receives them in a scroll area;
    // enter, move and drop all use the same point.
    QWidget *viewport = sidebar.list()->viewport();
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = centreOf(sidebar, row);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // Runs while the drag still hovers the row, before the drop, so callers can read hover state
    // such as the drop highlight.
    if (whileOver)
        whileOver();
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // Reports whether the sidebar accepted the drop event itself.
    return drop.isAccepted();
}

// Lists a menu's entries by text, with separators as "--", so a whole menu compares against one
// string list.
QStringList texts(const QMenu *menu)
{
    QStringList shown;
    for (const QAction *action : menu->actions())
        shown.append(action->isSeparator() ? QStringLiteral("--") : action->text());
    return shown;
}

}

class TestLibrarySidebar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerButtons();
    void symbols_data();
    void symbols();
    void collapseAndWidthSurvive();
    void drops_data();
    void drops();
    void dropHighlightsTheFolder();
    void searchEscape();
    void searchRequestFocuses();
    void menus();
    void adoptSelectsTheCopy();
    void toolTip_data();
    void toolTip();
    void keepsScrollingPlace();
};

void TestLibrarySidebar::headerButtons()
{
    Docs docs;
    auto sidebar = docs.sidebar();
    QMap<QString, QuietButton *> buttons;
    for (QuietButton *button : sidebar->findChildren<QuietButton *>())
        buttons.insert(button->toolTip(), button);
    // Keyed by tooltip, so this checks that exactly these two plain buttons exist, each naming its
    // shortcut.
    QCOMPARE(buttons.keys(), (QStringList{"Bibliothek ausblenden (Strg+Super+S)", "Neues Dokument (Strg+N)"}));
    QCOMPARE(sidebar->findChild<QuietMenuButton *>()->toolTip(), QStringLiteral("Ordner, Sortierung"));

    // QMap sorts its keys, so first() is the "Bibliothek ausblenden" button and last() the "Neues
    // Dokument" button.
    buttons.first()->click();
    QVERIFY(!docs.reader.showsLibrary());
    buttons.last()->click();
    // The new document is created at the library root as "Ohne Titel.md" and selected at once; its
    // row appears only after the sidebar refreshes, hence QTRY.
    QCOMPARE(docs.f.relative(docs.reader.selected()), QStringLiteral("Ohne Titel.md"));
    QTRY_VERIFY(rowOf(*sidebar, SidebarRows::Kind::Document, QStringLiteral("Ohne Titel")) >= 0);
}

void TestLibrarySidebar::symbols_data()
{
    QTest::addColumn<QString>("symbol");
    // Every symbol name the docs UI draws becomes one data row.
    for (const char *name : {"sidebar.left", "square.and.pencil", "ellipsis", "magnifyingglass", "xmark.circle.fill",
                             "doc.text", "chevron.right", "chevron.compact.right", "folder", "folder.fill", "eye",
                             "list.bullet.indent"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestLibrarySidebar::symbols()
{
    QFETCH(QString, symbol);
    const QColor tint(200, 30, 60);
    // Arguments 14 and 2 must yield a 28 by 28 pixel image.
    const QImage image = DocsSymbols::pixmap(symbol, tint, 14, 2).toImage();
    QCOMPARE(image.size(), QSize(28, 28));
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Partly transparent pixels, such as anti-aliased edges, are skipped; only fully
            // opaque pixels must match the tint exactly.
            if (pixel.alpha() < 255)
                continue;
            ++inked;
            // Drawn wholly in the tint.
            QCOMPARE(pixel.rgb(), tint.rgb());
        }
    }
    // More than 20 opaque pixels shows the symbol was really drawn; the count is printed on
    // failure.
    QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    // An unknown name gives a null pixmap rather than a placeholder.
    QVERIFY(DocsSymbols::pixmap(QStringLiteral("no.such.symbol"), tint, 14, 1).isNull());
}

void TestLibrarySidebar::collapseAndWidthSurvive()
{
    Docs docs;
    {
        // This sidebar lives only inside the block, so the second one below can only get the
        // collapse state and width back from storage.
        auto sidebar = docs.sidebar();
        // 250 is the width when nothing is stored yet.
        QCOMPARE(sidebar->width(), 250);
        const int projekte = rowOf(*sidebar, SidebarRows::Kind::Folder, QStringLiteral("Projekte"));
        QVERIFY(projekte >= 0);
        // Clicking a folder row toggles it; collapsing Projekte hides the documents directly
        // inside it.
        QTest::mouseClick(sidebar->list()->viewport(), Qt::LeftButton, {}, centreOf(*sidebar, projekte));
        QVERIFY(!sidebar->rows().at(projekte).expanded);
        QCOMPARE(rowOf(*sidebar, SidebarRows::Kind::Document, QStringLiteral("Reise")), -1);

        auto *handle = sidebar->findChild<SidebarResizeHandle *>();
        const QPoint grab(handle->width() / 2, 100);
        QTest::mousePress(handle, Qt::LeftButton, {}, grab);
        // Built by hand so the move carries the held left button in its buttons state; it drags
        // 500 px right of the pressed point.
        QMouseEvent move(QEvent::MouseMove, grab + QPoint(500, 0), handle->mapToGlobal(grab + QPoint(500, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        // 250 plus 500 would be 750, so the width stops at 380.
        QCOMPARE(sidebar->width(), 380);
        // Stored only when the drag ends.
        QVERIFY(!docs.f.defaults.store().contains(SettingsKey::docsSidebarWidth));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grab + QPoint(500, 0));
    }
    // A fresh sidebar on the same store restores the dragged width and the collapsed folder.
    auto sidebar = docs.sidebar();
    QCOMPARE(sidebar->width(), 380);
    const int projekte = rowOf(*sidebar, SidebarRows::Kind::Folder, QStringLiteral("Projekte"));
    QVERIFY(!sidebar->rows().at(projekte).expanded);
    QCOMPARE(rowOf(*sidebar, SidebarRows::Kind::Document, QStringLiteral("Reise")), -1);
    // Plan sits under its own "Projekte › 2024" row, which collapsing Projekte leaves visible.
    QVERIFY(rowOf(*sidebar, SidebarRows::Kind::Document, QStringLiteral("Plan")) >= 0);
}

void TestLibrarySidebar::drops_data()
{
    QTest::addColumn<QString>("dropped");     // "outside/…" from another folder, else in the library
    QTest::addColumn<QString>("ontoKind");    // the row it lands on
    QTest::addColumn<QString>("ontoText");
    QTest::addColumn<QString>("expected");    // where the file is afterwards, relative to the root; "-" stays put
    QTest::addColumn<bool>("accepted");

    // A text file and a directory are not taken: the drop is still accepted, but nothing moves and
    // the library keeps its four documents.
    QTest::newRow("text file onto a folder") << "outside/Liste.txt" << "folder" << "Projekte" << "-" << true;
    QTest::newRow("folder named like Markdown") << "outside/Ordner.md" << "folder" << "Projekte" << "-" << true;
    QTest::newRow("outside Markdown onto a folder")
        << "outside/Fremd.md" << "folder" << "Projekte" << "Projekte/Fremd.md" << true;
    // The extension check ignores case, and a drop on a document goes into that document's folder.
    QTest::newRow("outside, upper-case extension, onto a document in a folder")
        << "outside/Gross.MARKDOWN" << "document" << "Plan" << "Projekte/2024/Gross.MARKDOWN" << true;
    // Library files are moved; a nested folder's row shows its path joined with ›.
    QTest::newRow("library document onto a folder")
        << "Notizen.md" << "folder" << "Projekte › 2024" << "Projekte/2024/Notizen.md" << true;
    QTest::newRow("onto a document in the folder") << "Notizen.md" << "document" << "Reise" << "Projekte/Notizen.md"
                                                   << true;
    // The Bibliothek heading stands for the library root, as does a document that lives there.
    QTest::newRow("onto the heading") << "Projekte/Reise.md" << "heading" << "Bibliothek" << "Reise.md" << true;
    QTest::newRow("onto a root document")
        << "Projekte/2024/Plan.md" << "document" << "Mondnacht" << "Plan.md" << true;
}

void TestLibrarySidebar::drops()
{
    QFETCH(QString, dropped);
    QFETCH(QString, ontoKind);
    QFETCH(QString, ontoText);
    QFETCH(QString, expected);
    QFETCH(bool, accepted);

    Docs docs;
    // Files outside the library: a text file, a directory whose name ends in .md, and two Markdown
    // files.
    FileTree outside({QStringLiteral("outside/Liste.txt"), QStringLiteral("outside/Ordner.md/"),
                      QStringLiteral("outside/Fremd.md=# Fremd\n"),
                      QStringLiteral("outside/Gross.MARKDOWN=# Gross\n")});
    const bool fromOutside = dropped.startsWith(QStringLiteral("outside/"));
    const QUrl url = fromOutside ? QUrl::fromLocalFile(outside.path(dropped)) : docs.f.url(dropped);
    // Markdown here means an existing file not ending in .txt, which leaves out the directory and
    // the text file.
    const bool markdown = QFileInfo(url.toLocalFile()).isFile() && !dropped.endsWith(QStringLiteral(".txt"));
    // An outside Markdown file is opened first, so it is listed under "Geöffnet", the section the
    // drop must then clear.
    if (fromOutside && markdown)
        docs.reader.open(url);
    auto sidebar = docs.sidebar();
    if (fromOutside && markdown)
        QTRY_VERIFY(rowOf(*sidebar, SidebarRows::Kind::SectionTitle, QStringLiteral("Geöffnet")) >= 0);

    // Maps the data column to a row kind; anything but folder or heading means a document.
    const SidebarRows::Kind kind = ontoKind == u"folder" ? SidebarRows::Kind::Folder
        : ontoKind == u"heading"                          ? SidebarRows::Kind::Heading
                                                          : SidebarRows::Kind::Document;
    const int row = rowOf(*sidebar, kind, ontoText);
    QVERIFY(row >= 0);
    QCOMPARE(dropOn(*sidebar, row, {url}), accepted);
    // For "-" the dropped item must still exist and the library must still hold exactly its four
    // documents.
    if (expected == u"-") {
        QVERIFY(QFileInfo::exists(url.toLocalFile()));
        QCOMPARE(docs.f.library->documents().size(), 4);
        return;
    }
    QVERIFY2(QFileInfo::exists(docs.f.path(expected)), qPrintable(expected));
    // A library file moved; an outside one was copied and left the opened list.
    QCOMPARE(QFileInfo::exists(url.toLocalFile()), fromOutside);
    // Once the copy is made the opened list is empty, and the sidebar drops its Geöffnet section
    // after it refreshes.
    QVERIFY(docs.f.library->opened().isEmpty());
    QTRY_VERIFY(rowOf(*sidebar, SidebarRows::Kind::SectionTitle, QStringLiteral("Geöffnet")) < 0);
}

void TestLibrarySidebar::dropHighlightsTheFolder()
{
    Docs docs;
    auto sidebar = docs.sidebar();
    // Plan lives in Projekte/2024, so hovering it must highlight that folder's row rather than
    // Plan's own.
    const int plan = rowOf(*sidebar, SidebarRows::Kind::Document, QStringLiteral("Plan"));
    const int folder = rowOf(*sidebar, SidebarRows::Kind::Folder, QStringLiteral("Projekte › 2024"));
    bool highlighted = false;
    bool othersQuiet = true;
    // Sampled while the drag hovers Plan: the folder row must be the only one with dropActive set.
    dropOn(*sidebar, plan, {docs.f.url(QStringLiteral("Notizen.md"))}, [&] {
        highlighted = sidebar->rows().at(folder).dropActive;
        for (int i = 0; i < sidebar->rows().size(); ++i)
            othersQuiet = othersQuiet && (i == folder || !sidebar->rows().at(i).dropActive);
    });
    QVERIFY(highlighted);
    QVERIFY(othersQuiet);
    // The drop ends the highlight.
    for (const SidebarRows::Row &row : sidebar->rows())
        QVERIFY(!row.dropActive);
}

void TestLibrarySidebar::searchEscape()
{
    Docs docs;
    auto sidebar = docs.sidebar();
    // The window must be active for setFocus and the key clicks to reach the line edit.
    QApplication::setActiveWindow(sidebar.get());
    QVERIFY(QTest::qWaitForWindowActive(sidebar.get()));
    QLineEdit *edit = sidebar->searchField()->edit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("mond"));
    QStringList shown;
    for (const SidebarRows::Row &row : sidebar->rows())
        shown.append(row.text + u'|' + row.detail);
    // Typing "mond" switches to search results: a "Treffer" title, then Mondnacht, matched by
    // name, and Reise, matched by its body, with its folder as detail.
    QCOMPARE(shown, (QStringList{"Treffer|", "Mondnacht|", "Reise|Projekte"}));

    // Escape clears the text, gives up focus and brings back the tree, whose first row is the
    // Bibliothek heading.
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->text(), QString());
    QVERIFY(!edit->hasFocus());
    QCOMPARE(sidebar->rows().first().text, QStringLiteral("Bibliothek"));
}

void TestLibrarySidebar::searchRequestFocuses()
{
    Docs docs;
    auto sidebar = docs.sidebar();
    QApplication::setActiveWindow(sidebar.get());
    QVERIFY(QTest::qWaitForWindowActive(sidebar.get()));
    sidebar->searchField()->edit()->clearFocus();
    // A search request made through the reader moves keyboard focus into the search field.
    docs.reader.requestSearch();
    QVERIFY(sidebar->searchField()->edit()->hasFocus());
}

void TestLibrarySidebar::menus()
{
    Docs docs;
    FileTree outside({QStringLiteral("Fremd.md=# Fremd\n")});
    docs.reader.open(QUrl::fromLocalFile(outside.path(QStringLiteral("Fremd.md"))));
    auto sidebar = docs.sidebar();
    QTRY_VERIFY(rowOf(*sidebar, SidebarRows::Kind::Document, QStringLiteral("Fremd")) >= 0);

    const auto menuOf = [&](SidebarRows::Kind kind, const QString &text) {
        // The caller owns what menuFor returns, so it is wrapped for deletion; the row must exist,
        // since rowOf's -1 would be out of range.
        return std::unique_ptr<QMenu>(sidebar->menuFor(sidebar->rows().at(rowOf(*sidebar, kind, text))));
    };
    const auto plan = menuOf(SidebarRows::Kind::Document, QStringLiteral("Plan"));
    // A library document's menu; its third entry carries the move submenu.
    QCOMPARE(texts(plan.get()), (QStringList{"In Fokus schreiben", "Umbenennen …", "Verschieben nach",
                                             "Im Dateimanager zeigen", "--", "In den Papierkorb"}));
    QMenu *move = plan->actions().at(2)->menu();
    QCOMPARE(texts(move), (QStringList{"Bibliothek (oben)", "Projekte", "Projekte › 2024"}));
    // The entry for Projekte › 2024, where Plan already lives, is disabled, while the root is
    // offered.
    QCOMPARE(move->actions().at(2)->isEnabled(), false);
    QCOMPARE(move->actions().at(0)->isEnabled(), true);

    const auto folder = menuOf(SidebarRows::Kind::Folder, QStringLiteral("Projekte › 2024"));
    QCOMPARE(texts(folder.get()), (QStringList{"Umbenennen …", "Im Dateimanager zeigen", "--", "In den Papierkorb"}));
    QSignalSpy rename(sidebar.get(), &LibrarySidebar::renameRequested);
    // Renaming a folder emits renameRequested with its URL, a flag and the folder's last name part
    // as starting text.
    folder->actions().at(0)->trigger();
    QCOMPARE(rename.value(0), (QVariantList{docs.f.url(QStringLiteral("Projekte/2024")), true, QStringLiteral("2024")}));

    const auto opened = menuOf(SidebarRows::Kind::Document, QStringLiteral("Fremd"));
    QCOMPARE(texts(opened.get()), (QStringList{"In Fokus schreiben", "Im Dateimanager zeigen", "--",
                                               "In Bibliothek übernehmen", "Aus der Liste entfernen"}));
    QUrl written;
    // Records the URL that "In Fokus schreiben" hands to the reader, which for an opened outside
    // file must be that file's own URL.
    docs.reader.onWrite = [&](const QUrl &url) { written = url; };
    opened->actions().at(0)->trigger();
    QCOMPARE(written, QUrl::fromLocalFile(outside.path(QStringLiteral("Fremd.md"))));
}

void TestLibrarySidebar::adoptSelectsTheCopy()
{
    Docs docs;
    FileTree outside({QStringLiteral("Fremd.md=# Fremd\n")});
    docs.reader.open(QUrl::fromLocalFile(outside.path(QStringLiteral("Fremd.md"))));
    auto sidebar = docs.sidebar();
    QTRY_VERIFY(rowOf(*sidebar, SidebarRows::Kind::Document, QStringLiteral("Fremd")) >= 0);
    std::unique_ptr<QMenu> menu(
        sidebar->menuFor(sidebar->rows().at(rowOf(*sidebar, SidebarRows::Kind::Document, QStringLiteral("Fremd")))));
    // Entry 3 is "In Bibliothek übernehmen": it copies the file to the library root and selects
    // the copy, leaving the original in place.
    menu->actions().at(3)->trigger();
    QCOMPARE(docs.reader.selected(), std::optional<QUrl>(docs.f.url(QStringLiteral("Fremd.md"))));
    QVERIFY(QFileInfo::exists(outside.path(QStringLiteral("Fremd.md"))));
}

void TestLibrarySidebar::toolTip_data()
{
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<QString>("tip");

    const QDateTime now(QDate(2026, 3, 18), QTime(12, 0));
    // Each modification time is relative to the fixed now passed to toolTip; the tip is the file
    // path, a line break and the age in words.
    QTest::newRow("yesterday") << now.addDays(-1) << "/b/Reise.md\nGeändert gestern";
    QTest::newRow("minutes") << now.addSecs(-300) << "/b/Reise.md\nGeändert vor 5 Minuten";
    // A distantPast time counts as no date, and the tip holds the path alone.
    QTest::newRow("no date") << Library::distantPast() << "/b/Reise.md";
}

void TestLibrarySidebar::toolTip()
{
    QFETCH(QDateTime, modified);
    QFETCH(QString, tip);
    SidebarRows::Row row;
    row.kind = SidebarRows::Kind::Document;
    row.url = QUrl::fromLocalFile(QStringLiteral("/b/Reise.md"));
    row.modified = modified;
    QCOMPARE(LibraryRowModel::toolTip(row, QDateTime(QDate(2026, 3, 18), QTime(12, 0))), tip);
}

void TestLibrarySidebar::keepsScrollingPlace()
{
    Docs docs;
    // Sixty extra documents in Projekte make the list tall enough to scroll past 400.
    for (int i = 0; i < 60; ++i)
        docs.f.tree.write(QStringLiteral("Projekte/Teil %1.md").arg(i), QByteArray("# Teil\n"));
    // Files written straight to disk show up only after a scan.
    docs.f.library->scan();
    auto sidebar = docs.sidebar();
    QTRY_VERIFY(sidebar->rows().size() > 60);
    QScrollBar *bar = sidebar->list()->verticalScrollBar();
    QVERIFY(bar->maximum() > 400);
    bar->setValue(400);
    // An autosave rescans (same rows); a new document adds one.
    docs.f.library->scan();
    QVERIFY(docs.f.library->create());
    QTRY_VERIFY(rowOf(*sidebar, SidebarRows::Kind::Document, QStringLiteral("Ohne Titel")) >= 0);
    // Neither the unchanged rescan nor the row that create inserts may move the scroll value.
    QCOMPARE(bar->value(), 400);
}

QTEST_MAIN(TestLibrarySidebar)
#include "tst_LibrarySidebar.moc"
