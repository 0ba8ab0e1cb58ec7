/*
 * Drives DocsWindow over a temporary library folder that FileTree builds from name=content
 * entries, with its own settings store and MainMenu held in the Docs fixture. The cases cover
 * which files open, when a document counts as the front one, and saving on close. They also cover
 * taking back a document the focus session wrote in, passing the caret on to writing, mood changes
 * and the outline panel's texts.
 */
#include "app/DocsWindow.h"
#include "core/docs/ReaderModel.h"
#include "core/library/Library.h"
#include "core/manuscript/Manuscript.h"
#include "core/moods/Mood.h"
#include "core/settings/SettingsKey.h"
#include "support/FileTree.h"
#include "support/ScopedDefaults.h"
#include "ui/docs/DocsView.h"
#include "ui/docs/DocumentEditorView.h"
#include "ui/docs/OutlinePanel.h"
#include "ui/editor/FocusTextView.h"
#include "ui/menus/MainMenu.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QTest>

namespace {

// A docs window over a library folder of its own.
struct Docs
{
    explicit Docs(const QStringList &entries)
        : tree(entries)
    {
        // The library path is stored before the window is made, so the window starts on this
        // folder.
        defaults.store().setValue(SettingsKey::libraryPath, tree.path({}));
        // Only what a test puts there.
        defaults.store().setValue(SettingsKey::docsWelcomed, true);
        docs = std::make_unique<DocsWindow>(defaults.store(), menu);
    }
    ~Docs()
    {
        // The window goes first, while the menu, store and folder it uses still exist.
        docs.reset();
    }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(tree.path(relative)); }
    QString selected() const
    {
        const std::optional<QUrl> url = docs->reader().selected();
        // The path is relative to the library root, or "none" when nothing is selected.
        return url ? QDir(tree.path({})).relativeFilePath(url->toLocalFile()) : QStringLiteral("none");
    }
    QStringList texts(const QWidget *widget) const
    {
        QStringList texts;
        for (const QLabel *label : widget->findChildren<QLabel *>()) {
            // Only labels that would show in the window and have text count, so hidden
            // placeholders are left out.
            if (label->isVisibleTo(widget->window()) && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    }

    FileTree tree;
    ScopedDefaults defaults;
    MainMenu menu;
    std::unique_ptr<DocsWindow> docs;
};

}

class tst_DocsWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensOnlyMarkdownFiles()
    {
        Docs d({"Start.md=# Start"});
        // Outside the library: the .txt file is skipped, and the extension check ignores case, so
        // c.MARKDOWN opens.
        FileTree outside({"a.md=# A", "b.txt=B", "c.MARKDOWN=# C"});
        d.docs->open({QUrl::fromLocalFile(outside.path("a.md")), QUrl::fromLocalFile(outside.path("b.txt")),
                      QUrl::fromLocalFile(outside.path("c.MARKDOWN"))});
        QVERIFY(d.docs->window()->isVisible());
        // The last file opened is the one selected.
        QCOMPARE(d.docs->reader().selected(), QUrl::fromLocalFile(outside.path("c.MARKDOWN")));
        QStringList opened;
        for (const Library::Document &document : d.docs->library().opened())
            opened.append(document.title);
        // Titles come from each file's heading, and the newest opened comes first.
        QCOMPARE(opened, (QStringList{"C", "A"}));
    }

    void frontDocumentOnlyWhileActive()
    {
        Docs d({"Start.md=# Start"});
        // No front document before the window has been shown.
        QVERIFY(!d.docs->frontDocument());
        d.docs->show();
        QVERIFY(QTest::qWaitForWindowActive(d.docs->window()));
        QCOMPARE(d.docs->frontDocument(), d.url("Start.md"));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Another active window takes the front document away, and so does closing.
        QVERIFY(!d.docs->frontDocument());
        d.docs->window()->close();
        QVERIFY(!d.docs->frontDocument());
    }

    void closingSavesWhatWasTyped()
    {
        Docs d({"Start.md=# Start"});
        d.docs->show();
        FocusTextView *text = d.docs->editor().textView();
        text->setFocus();
        // Typed at the start of the text; the current document already holds it before the window
        // closes.
        QTest::keyClicks(text, "x");
        QVERIFY(!d.docs->currentDocument()->text.isEmpty());
        QTest::keyClicks(text, "y");
        d.docs->window()->close();
        // Closing writes the last key too, ahead of the existing heading.
        QCOMPARE(TextFile(d.tree.path("Start.md")), QStringLiteral("xy# Start"));
        QVERIFY(!d.docs->currentDocument());
    }

    void finishedWritingShowsTheRenamedDocument()
    {
        Docs d({"Start.md=# Start", "Ohne Titel.md="});
        d.docs->show();
        std::shared_ptr<Manuscript> buffer = d.docs->manuscriptForWriting(d.url("Ohne Titel.md"));
        buffer->text = QStringLiteral("# Reise\nErster Tag");
        QVERIFY(buffer->store());
        // Once writing ends, the file takes the name of its new heading, is selected and shown,
        // and the untitled file is gone.
        d.docs->finishedWriting(d.url("Ohne Titel.md"));
        QCOMPARE(d.selected(), "Reise.md");
        QCOMPARE(d.docs->editor().text(), "# Reise\nErster Tag");
        QVERIFY(!QFile::exists(d.tree.path("Ohne Titel.md")));
    }

    void writingGoesOnAtTheCaret()
    {
        Docs d({"Start.md=# Start\n"});
        d.docs->show();
        FocusTextView *text = d.docs->editor().textView();
        text->setFocus();
        // Ctrl+End puts the caret after the heading, so the writing buffer goes on from the end,
        // with its selection there.
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(text, "Eins");
        std::shared_ptr<Manuscript> buffer = d.docs->manuscriptForWriting(d.url("Start.md"));
        QCOMPARE(buffer->text, "# Start\nEins");
        QCOMPARE(buffer->selection.location, buffer->text.size());
    }

    void moodReachesWindowAndEditor()
    {
        Docs d({"Start.md=# Start"});
        d.docs->show();
        const QColor before = d.docs->view()->palette().color(QPalette::WindowText);
        const QString serif = d.docs->editor().textView()->bodyFont().family();
        // The matrix mood changes the window palette and gives the editor a fixed-pitch body font.
        Mood::setSelected(d.defaults.store(), *Mood::withId(QStringLiteral("matrix")));
        QVERIFY(d.docs->view()->palette().color(QPalette::WindowText) != before);
        QVERIFY(d.docs->editor().textView()->bodyFont().family() != serif);
        QVERIFY(QFontInfo(d.docs->editor().textView()->bodyFont()).fixedPitch());
    }

    void outlineFollowsTheText()
    {
        Docs d({"Start.md=", "Reise.md=# Reise\n\n## Tag eins\n\nwir fahren los"});
        d.docs->show();
        d.docs->reader().setShowsOutline(true);
        d.docs->reader().setSelected(d.url("Start.md"));
        OutlinePanel *outline = d.docs->view()->outline();
        // An empty document shows the three empty-state lines.
        QVERIFY(d.texts(outline).contains("Noch keine Überschriften. Mit # oder /h1 entsteht eine."));
        QVERIFY(d.texts(outline).contains("0 Wörter · 0 Zeichen"));
        QVERIFY(d.texts(outline).contains("Noch nichts zu lesen"));
        d.docs->reader().setSelected(d.url("Reise.md"));
        QCOMPARE(outline->headingList()->model()->rowCount(), 2);
        // For Reise.md: six words, without the # marks, and 36 characters, the full text with
        // marks and newlines (7 + 2 + 11 + 2 + 14). On failure the labels are printed.
        QVERIFY2(d.texts(outline).contains("6 Wörter · 36 Zeichen"), qPrintable(d.texts(outline).join(" / ")));
    }

private:
    static QString TextFile(const QString &path)
    {
        QFile file(path);
        // "(missing)" makes a comparison fail readably when the file is gone.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing)");
    }
};

QTEST_MAIN(tst_DocsWindow)
#include "tst_DocsWindow.moc"
