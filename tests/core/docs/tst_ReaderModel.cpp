/*
 * Tests ReaderModel, the state behind the document reader, against a real library built by
 * LibraryFixture and a RecordingEditor that plays the window's text editor. Each test builds a
 * Reader, selects a document with setSelected, then drives typing, saving, rendering, renaming,
 * moving, links or task toggles. It then checks the selection, the files on disk, the editor's
 * recorded calls and the rendered HTML. Library changes reach the model only through a queued
 * connection, and renders finish later, so tests that wait on either use QTRY_ macros, which spin
 * the event loop. The last selected document and the panel flags are read back from the fixture's
 * settings store.
 */
#include "LibraryFixture.h"
#include "core/docs/DocumentEditor.h"
#include "core/docs/PreviewPage.h"
#include "core/docs/ReaderModel.h"
#include "core/manuscript/Manuscript.h"
#include "core/settings/SettingsKey.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

namespace {

// Keeps typed text unsaved until save(), as the window's editor does, and
// tells what it was asked to do.
class RecordingEditor : public DocumentEditor
{
public:
    // Opening the manuscript that is already open only picks up outside changes. Any other
    // manuscript first has pending typing saved into the old one, so switching documents never
    // drops it; then the new text is copied (empty for a null manuscript) and "open" is recorded.
    void open(std::shared_ptr<Manuscript> manuscript) override
    {
        if (manuscript == m_manuscript) {
            reloadIfChanged();
            return;
        }
        // Must run before m_manuscript is replaced, since save() writes into whichever manuscript
        // is current.
        save();
        m_manuscript = std::move(manuscript);
        m_text = m_manuscript ? m_manuscript->text : QString();
        calls.append(QStringLiteral("open"));
    }
    const std::shared_ptr<Manuscript> &manuscript() const override { return m_manuscript; }
    // Writes only after type() marked text pending, and only when it differs from the manuscript.
    // The onSaved hook runs after replaceText, so listeners see the new text; it does not run for
    // an unchanged or null manuscript.
    void save() override
    {
        if (!m_pending)
            return;
        // Cleared before writing, so a second save() without new typing does nothing.
        m_pending = false;
        if (m_manuscript && m_manuscript->text != m_text) {
            m_manuscript->replaceText(m_text);
            if (onSaved)
                onSaved();
        }
    }
    // Takes the manuscript's text when it differs from the editor's and discards pending typing,
    // so a change made on the manuscript wins over unsaved text.
    void reloadIfChanged() override
    {
        if (!m_manuscript || m_manuscript->text == m_text)
            return;
        m_pending = false;
        m_text = m_manuscript->text;
        calls.append(QStringLiteral("reload"));
    }
    // Records only the range start, so jump() can be checked against a character offset.
    void reveal(TextRange range) override { calls.append(QStringLiteral("reveal %1").arg(range.start)); }
    void focus() override { calls.append(QStringLiteral("focus")); }
    void apply(const Palette &, bool monospaced) override { this->monospaced = monospaced; }
    QString text() const override { return m_text; }
    void setLinkBase(const QUrl &document) override { linkBase = document; }

    // Stands in for keystrokes: it changes the editor's text and marks it pending without touching
    // the manuscript, so only save() or a switch writes it.
    void type(const QString &text)
    {
        m_text = text;
        m_pending = true;
    }

    // Every open, reload, reveal and focus in call order; tests read the last entry.
    QStringList calls;
    QUrl linkBase;
    bool monospaced = false;

private:
    std::shared_ptr<Manuscript> m_manuscript;
    QString m_text;
    // Set by type() and cleared by save() and reloadIfChanged(); it keeps save() from writing when
    // nothing was typed.
    bool m_pending = false;
};

// Bundles a library fixture, the recording editor and the model under test into one object per
// test.
struct Reader
{
    explicit Reader(const QStringList &entries)
        : f(entries)
        , reader(*f.library, editor, f.defaults.store(), Palette{})
    {
        // As the window does: after the sidebar got the new list.
        QObject::connect(f.library.get(), &Library::documentsChanged, &reader, &ReaderModel::libraryChanged,
                         Qt::QueuedConnection);
    }
    // Gives "none" when nothing is selected, as the empty-library cases expect.
    QString selected() const { return f.relative(reader.selected()); }

    // Declared before reader, because members are built in declaration order and reader takes
    // f.library, editor and the store at construction.
    LibraryFixture f;
    RecordingEditor editor;
    ReaderModel reader;
};

}

class tst_ReaderModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A stored last document wins while it still exists. When it is gone or nothing is stored,
    // Apfel.md, the first of the two, is chosen; an empty library selects nothing.
    void selectInitial_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("selected");
        const QStringList two{"Apfel.md=# Apfel", "Birne.md=# Birne"};
        QTest::newRow("last document") << two << "Birne.md" << "Birne.md";
        QTest::newRow("last document deleted") << two << "Kirsche.md" << "Apfel.md";
        QTest::newRow("nothing stored") << two << "" << "Apfel.md";
        QTest::newRow("empty library") << QStringList() << "Kirsche.md" << "none";
    }
    // The last document is stored only when a row gives one. The check afterwards shows the choice
    // is written back, so a deleted last document is replaced in the store too.
    void selectInitial()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, last);
        QFETCH(QString, selected);
        Reader r(entries);
        if (!last.isEmpty())
            r.f.defaults.store().setValue(SettingsKey::docsLastDocument, r.f.path(last));
        r.reader.selectInitial();
        QCOMPARE(r.selected(), selected);
        if (selected != "none")
            QCOMPARE(r.f.defaults.store().string(SettingsKey::docsLastDocument), r.f.path(selected));
    }

    // Leaving an untitled document saves its typing and renames the file after its first heading.
    // "Ohne Titel.md" becomes "Einkauf.md", the old name is gone, and the editor shows the next
    // document.
    void leavingUntitledNamesItAfterItsTitle()
    {
        Reader r({"Ohne Titel.md=", "Zettel.md=# Zettel"});
        r.reader.setSelected(r.f.url("Ohne Titel.md"));
        // Links in the editor resolve against the selected file.
        QCOMPARE(r.editor.linkBase, r.f.url("Ohne Titel.md"));
        // Typed, not yet saved: the switch saves it first.
        r.editor.type("# Einkauf\nBrot\n");
        r.reader.setSelected(r.f.url("Zettel.md"));
        QCOMPARE(r.selected(), "Zettel.md");
        QCOMPARE(r.f.bytes("Einkauf.md"), QByteArray("# Einkauf\nBrot\n"));
        QVERIFY(!QFile::exists(r.f.path("Ohne Titel.md")));
        QCOMPARE(r.editor.text(), "# Zettel");
    }

    // Text of only whitespace renders as the model's empty-document page, and a heading renders as
    // HTML ending its h1 with the title. With previewing off, the HTML is empty.
    void render_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("previewing");
        QTest::addColumn<QString>("html");
        QTest::newRow("blank lines") << "\n  \n\t\n" << true << ReaderModel::emptyDocumentHtml();
        QTest::newRow("heading") << "# Reise\n" << true << ">Reise</h1>";
        QTest::newRow("not previewing") << "# Reise\n" << false << "";
    }
    void render()
    {
        QFETCH(QString, text);
        QFETCH(bool, previewing);
        QFETCH(QString, html);
        Reader r({"Reise.md=" + text});
        r.reader.setSelected(r.f.url("Reise.md"));
        r.reader.setPreviewing(previewing);
        // Expected HTML that is empty or starts with '<' is compared whole. Anything else is a
        // fragment to look for, as in the heading row. QTRY_ waits because the render finishes
        // later.
        if (html.isEmpty() || html.startsWith(u'<'))
            QTRY_COMPARE(r.reader.html(), html);
        else
            QTRY_VERIFY2(r.reader.html().contains(html), qPrintable(r.reader.html()));
    }

    // Requests while one renders collapse into the newest; the preview
    // never shows an older text after a newer one, nor after it closed.
    void renderKeepsOnlyTheNewest()
    {
        Reader r({"Reise.md=# Eins\n"});
        r.reader.setSelected(r.f.url("Reise.md"));
        // Renders the file's text as it was when the work began, once let through.
        QSemaphore gate;
        // The renderer reads the file and then blocks on the gate, so the test decides when each
        // render finishes. It returns the text itself as HTML, which keeps the shown results easy
        // to compare.
        r.reader.setFileRendererForTesting([&gate](const QString &path) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QString text = QString::fromUtf8(file.readAll());
            gate.acquire();
            return text;
        });
        QStringList shown;
        connect(&r.reader, &ReaderModel::htmlChanged, this, [&] { shown << r.reader.html(); });
        // Turning previewing on starts a render that blocks at the gate. The three render() calls
        // then collapse into one pending request for "# Vier". Two permits let the blocked render
        // and that one finish. shown holds only "# Vier", so the older result was dropped rather
        // than emitted.
        r.reader.setPreviewing(true);
        for (const QString &title : {QStringLiteral("Zwei"), QStringLiteral("Drei"), QStringLiteral("Vier")}) {
            r.editor.type(QStringLiteral("# ") + title);
            r.reader.render();
        }
        gate.release(2);
        QTRY_VERIFY(!r.reader.isRendering());
        QCOMPARE(shown, QStringList{"# Vier"});
        // The page belongs to the selected file, and the script that puts the content into the
        // page is built from the newest text.
        QCOMPARE(r.reader.htmlDocument(), r.f.url("Reise.md"));
        QCOMPARE(r.reader.contentScript(), PreviewPage::setContentScript(QStringLiteral("# Vier")));

        // A render is started and previewing is switched off before it finishes. Its late result
        // must not come back: html, document and script all stay cleared.
        r.editor.type(QStringLiteral("# Fünf"));
        r.reader.render();
        r.reader.setPreviewing(false);
        gate.release();
        QTRY_VERIFY(!r.reader.isRendering());
        QCOMPARE(r.reader.html(), QString());
        QCOMPARE(r.reader.htmlDocument(), std::nullopt);
        QCOMPARE(r.reader.contentScript(), QString());
    }

    // The preview renders the editor's text, not the file: "alt" is still on disk when "# Neu"
    // appears.
    void previewShowsUnsavedTyping()
    {
        Reader r({"Reise.md=alt"});
        r.reader.setSelected(r.f.url("Reise.md"));
        r.editor.type("# Neu");
        r.reader.setPreviewing(true);
        QTRY_VERIFY(r.reader.html().contains(">Neu</h1>"));
    }

    // Without previewing, jump reveals the heading in the editor at its character offset. "##
    // Zwei" starts at 8, after "# Eins" (6) and two newlines.
    void jump()
    {
        Reader r({"Reise.md=# Eins\n\n## Zwei\n"});
        r.reader.setSelected(r.f.url("Reise.md"));
        QCOMPARE(r.reader.headings().size(), 2);
        const MarkdownOutline::Heading second = r.reader.headings().at(1);
        r.reader.jump(second);
        QCOMPARE(r.editor.calls.last(), "reveal 8");
        QVERIFY(!r.reader.previewJump());

        // With previewing, the jump goes to previewJump instead. The first field stays 1 and the
        // second counts up on each jump to the same heading, so a repeated jump still differs from
        // the last.
        r.reader.setPreviewing(true);
        r.reader.jump(second);
        QCOMPARE(r.reader.previewJump(), (ReaderModel::PreviewJump{1, 1}));
        r.reader.jump(second);
        QCOMPARE(r.reader.previewJump(), (ReaderModel::PreviewJump{1, 2}));
    }

    // Renaming the selected document, or a folder holding it, carries the selection along.
    // Renaming another document, a folder whose name is only a prefix ("Proj" of "Projekte"), or a
    // rename to "Proj/x" leaves the selection where it was.
    void renameKeepsTheSelection_data()
    {
        QTest::addColumn<QString>("renamed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("selected");
        QTest::newRow("its folder") << "Projekte" << "Archiv" << "Archiv/2024/Plan.md";
        QTest::newRow("the document") << "Projekte/2024/Plan.md" << "Ziel" << "Projekte/2024/Ziel.md";
        QTest::newRow("another document") << "Notiz.md" << "Idee" << "Projekte/2024/Plan.md";
        QTest::newRow("a folder with a like name") << "Proj" << "Alt" << "Projekte/2024/Plan.md";
        QTest::newRow("name taken") << "Notiz.md" << "Proj/x" << "Projekte/2024/Plan.md";
    }
    // Typing is left unsaved before the rename. Every row then finds it in the file at the
    // selected path, so rename saves pending text first.
    void renameKeepsTheSelection()
    {
        QFETCH(QString, renamed);
        QFETCH(QString, name);
        QFETCH(QString, selected);
        Reader r({"Projekte/2024/Plan.md=# Plan", "Notiz.md=# Notiz", "Proj/"});
        r.reader.setSelected(r.f.url("Projekte/2024/Plan.md"));
        r.editor.type("# Plan\nneu");
        r.reader.rename(r.f.url(renamed), name);
        QCOMPARE(r.selected(), selected);
        QCOMPARE(r.f.bytes(selected), QByteArray("# Plan\nneu"));
    }

    // Moving the selected document into a folder selects it at its new path.
    void moveFollowsTheSelection()
    {
        Reader r({"Plan.md=# Plan", "Archiv/"});
        r.reader.setSelected(r.f.url("Plan.md"));
        r.reader.move(r.f.url("Plan.md"), r.f.url("Archiv"));
        QCOMPARE(r.selected(), "Archiv/Plan.md");
    }

    // After the selected file is deleted and the library rescanned, the queued documentsChanged
    // moves the selection to the remaining document. Once the library is empty, the selection
    // becomes none; QTRY_ waits for the queued call.
    void libraryChangedAfterTheSelectionWasDeleted()
    {
        Reader r({"Apfel.md=a", "Birne.md=b"});
        r.reader.setSelected(r.f.url("Birne.md"));
        QVERIFY(QFile::remove(r.f.path("Birne.md")));
        r.f.library->scan();
        QTRY_COMPARE(r.selected(), "Apfel.md");
        QVERIFY(QFile::remove(r.f.path("Apfel.md")));
        r.f.library->scan();
        QTRY_COMPARE(r.selected(), "none");
    }

    // Links to Markdown files in the library get selected, while other files and web addresses go
    // to onOpenOutside. A Markdown file that does not exist and a javascript: link do neither, and
    // Start.md stays selected.
    void followLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("outside");
        QTest::newRow("markdown file") << "notes.markdown" << "notes.markdown" << "";
        QTest::newRow("text file") << "notes.txt" << "Start.md" << "notes.txt";
        QTest::newRow("web") << "https://example.org" << "Start.md" << "https://example.org";
        QTest::newRow("missing markdown file") << "gone.md" << "Start.md" << "";
        QTest::newRow("script") << "javascript:alert(1)" << "Start.md" << "";
    }
    void followLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, selected);
        QFETCH(QString, outside);
        Reader r({"Start.md=x", "notes.markdown=# Notes", "notes.txt"});
        r.reader.setSelected(r.f.url("Start.md"));
        QList<QUrl> handedOut;
        r.reader.onOpenOutside = [&](const QUrl &url) { handedOut.append(url); };
        // Links with a scheme are taken as they are; bare names resolve inside the fixture's
        // library.
        const QUrl url = link.contains(u':') ? QUrl(link) : r.f.url(link);
        // Calls the hook the model installed on the editor, as a clicked link would.
        r.editor.onOpenLink(url);
        QCOMPARE(r.selected(), selected);
        if (outside.isEmpty())
            QVERIFY(handedOut.isEmpty());
        else
            QCOMPARE(handedOut, QList<QUrl>{outside.contains(u':') ? QUrl(outside) : r.f.url(outside)});
    }

    void toggleTask_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("task") << 2 << QByteArray("# Liste\n- [x] Brot\n");
        QTest::newRow("no task") << 1 << QByteArray("# Liste\n- [ ] Brot\n");
        QTest::newRow("beyond the text") << 9 << QByteArray("# Liste\n- [ ] Brot\n");
    }
    void toggleTask()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, file);
        Reader r({"Liste.md=# Liste\n- [ ] Brot\n"});
        r.reader.setSelected(r.f.url("Liste.md"));
        // The modification time is taken and 20 ms pass before the toggle. Any write, even of the
        // same bytes, would then show in the timestamp, and the rows without a toggle require it
        // unchanged.
        const QDateTime written = QFileInfo(r.f.path("Liste.md")).lastModified();
        QTest::qWait(20);
        r.reader.setPreviewing(true);
        r.reader.toggleTask(line);
        QCOMPARE(r.f.bytes("Liste.md"), file);
        QCOMPARE(r.editor.text(), QString::fromUtf8(file));
        if (file.contains("[ ]"))
            QCOMPARE(QFileInfo(r.f.path("Liste.md")).lastModified(), written);
        // The preview shows the new state: a checked box after a toggle, any checkbox otherwise.
        QTRY_VERIFY(r.reader.html().contains(file.contains("[x]") ? "checked" : "type=\"checkbox\""));
    }

    // A new document is created as "Ohne Titel.md" and selected. Previewing is turned off, and
    // focusing the editor is the last call.
    void newDocumentStopsPreviewingAndFocuses()
    {
        Reader r({"Apfel.md=a"});
        r.reader.setSelected(r.f.url("Apfel.md"));
        r.reader.setPreviewing(true);
        r.reader.newDocument();
        QCOMPARE(r.selected(), "Ohne Titel.md");
        QVERIFY(!r.reader.previewing());
        QCOMPARE(r.editor.calls.last(), "focus");
    }

    // A document opened from outside the library can be selected. Removing it from the opened list
    // selects a library document instead.
    void removeFromOpenedSelectsAnother()
    {
        Reader r({"Apfel.md=a"});
        QTemporaryDir outside;
        const QString path = outside.filePath("draussen.md");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# Draußen");
        file.close();
        r.reader.open(QUrl::fromLocalFile(path));
        QCOMPARE(r.reader.selected(), QUrl::fromLocalFile(path));
        r.reader.removeFromOpened(QUrl::fromLocalFile(path));
        QCOMPARE(r.selected(), "Apfel.md");
    }

    // The panel flags default to library shown and outline hidden. A second model on the same
    // store reads back the changed values, so they are kept in the store and not just in the first
    // model.
    void panelsAreRemembered()
    {
        Reader r({});
        QVERIFY(r.reader.showsLibrary());
        QVERIFY(!r.reader.showsOutline());
        r.reader.setShowsLibrary(false);
        r.reader.setShowsOutline(true);
        RecordingEditor editor;
        ReaderModel again(*r.f.library, editor, r.f.defaults.store(), Palette{});
        QVERIFY(!again.showsLibrary());
        QVERIFY(again.showsOutline());
    }

    // Saving in the editor reaches library and model. The document's title follows its new
    // heading, the stats count 4 words (Kirsche, rot, und, süß, the "#" not counted), and the
    // first outline heading changes.
    void savingRefreshesOutlineAndTitles()
    {
        Reader r({"Apfel.md=# Apfel"});
        r.reader.setSelected(r.f.url("Apfel.md"));
        r.editor.type("# Kirsche\nrot und süß");
        r.editor.save();
        QCOMPARE(r.f.titles(r.f.library->documents()), QStringList{"Kirsche"});
        QCOMPARE(r.reader.stats().words, 4);
        QCOMPARE(r.reader.headings().constFirst().title, "Kirsche");
    }
};

// Runs with a core application that has an event loop but no widgets, which the queued connections
// and QTRY_ waits need.
QTEST_GUILESS_MAIN(tst_ReaderModel)
#include "tst_ReaderModel.moc"
