/*
 * Drives the document editor as a user would, over a library on disk, and checks what reaches the
 * files. Each test builds a Desk, which owns the library fixture and a shown, focused editor, and
 * counts real writes through onSaved. Most tests set a save delay first. A short delay lets a test
 * watch the timer, while an hour means only explicit saves or document switches can write. Bytes
 * read back from the files tell a written save from one still pending.
 */
#include "core/library/LibraryFixture.h"
#include "core/manuscript/Manuscript.h"
#include "ui/docs/DocumentEditorView.h"
#include "ui/docs/FindBar.h"
#include "ui/editor/FocusTextView.h"
#include "ui/suggestions/SuggestionBar.h"
#include "ui/suggestions/SuggestionController.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace std::chrono_literals;

namespace {

// A text taller than the editor, with a heading on its first line and one further down.
QString longText(int paragraphs = 300)
{
    // With the default 300 paragraphs the text is 8309 characters long: 9 for the title, 26, 27 or
    // 28 per paragraph by the digits of its number, and 10 for the middle heading. With 250
    // paragraphs it is 6909.
    QString text = QStringLiteral("# Titel\n\n");
    for (int i = 0; i < paragraphs; ++i) {
        text += QStringLiteral("Absatz %1 mit etwas Text.\n\n").arg(i);
        if (i == 150)
            text += QStringLiteral("## Mitte\n\n");
    }
    return text;
}

// Two documents in a real library on disk and the editor, shown and focused.
struct Desk
{
    // Each entry is a file name and its contents, split at '='.
    explicit Desk(const QStringList &files = {QStringLiteral("a.md=Erster Text"), QStringLiteral("b.md=Zweiter Text")})
        : library(files)
        , editor(library.defaults.store())
    {
        editor.resize(800, 600);
        // onSaved only counts writes that happen, so the count tells a real save from a save with
        // nothing to do.
        editor.onSaved = [this] { ++saves; };
        editor.show();
        editor.activateWindow();
        // Key clicks go to the active window's focused widget, so the window must be active before
        // any test types.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
    }

    std::shared_ptr<Manuscript> buffer(const QString &name) { return library.library->manuscript(library.url(name)); }
    void open(const QString &name)
    {
        editor.open(buffer(name));
        editor.focus();
    }
    FocusTextView *view() const { return editor.textView(); }
    qsizetype caret() const { return view()->textCursor().position(); }
    int scrolled() const { return view()->verticalScrollBar()->value(); }
    void placeCaret(qsizetype position)
    {
        QTextCursor cursor = view()->textCursor();
        cursor.setPosition(int(position));
        view()->setTextCursor(cursor);
    }

    LibraryFixture library;
    DocumentEditorView editor;
    int saves = 0;
};

}

class TestDocumentEditorView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quickKeysSaveOnce();
    void switchingSavesFirst();
    void undoStaysWithItsDocument();
    void changedWhileAwayDropsHistory();
    void reloadTakesOutsideText_data();
    void reloadTakesOutsideText();
    void openingAgainKeepsState();
    void readOnlyNeverWrites();
    void columnInsets_data();
    void columnInsets();
    void reveal();
    void escapeDismissesOffer();
    void find_data();
    void find();
    void findBarKeys();
};

void TestDocumentEditorView::quickKeysSaveOnce()
{
    Desk desk;
    // At 200 ms, QTRY sees the timer fire, and the later 400 ms wait covers a second delay in
    // which no further save may come.
    desk.editor.setSaveDelay(200ms);
    desk.open(QStringLiteral("a.md"));
    desk.placeCaret(0);
    // Sent one after the other, no timer can fire between them.
    QTest::keyClicks(desk.view(), QStringLiteral("xyz"));
    // Right after typing, the save is only pending: no write yet, and the file still holds the old
    // bytes.
    QVERIFY(desk.editor.isSavePending());
    QCOMPARE(desk.saves, 0);
    QCOMPARE(desk.library.bytes(QStringLiteral("a.md")), QByteArray("Erster Text"));
    QTRY_COMPARE(desk.saves, 1);
    QCOMPARE(desk.library.bytes(QStringLiteral("a.md")), QByteArray("xyzErster Text"));
    QTest::qWait(400);
    QCOMPARE(desk.saves, 1);
    // A save with nothing changed is no save.
    desk.editor.save();
    QCOMPARE(desk.saves, 1);
}

void TestDocumentEditorView::switchingSavesFirst()
{
    Desk desk;
    // With an hour's delay, only the switch to b.md can have written a.md.
    desk.editor.setSaveDelay(1h);
    desk.open(QStringLiteral("a.md"));
    QTest::keyClicks(desk.view(), QStringLiteral("!"));
    desk.open(QStringLiteral("b.md"));
    QCOMPARE(desk.library.bytes(QStringLiteral("a.md")), QByteArray("!Erster Text"));
    QCOMPARE(desk.saves, 1);
    QCOMPARE(desk.editor.text(), QStringLiteral("Zweiter Text"));
    // Links now resolve against the newly shown file, and the caret starts at its beginning.
    QCOMPARE(desk.view()->linkBase(), desk.library.url(QStringLiteral("b.md")));
    QCOMPARE(desk.caret(), 0);
    QVERIFY(!desk.editor.isSavePending());
}

void TestDocumentEditorView::undoStaysWithItsDocument()
{
    Desk desk;
    desk.editor.setSaveDelay(1h);
    desk.open(QStringLiteral("a.md"));
    QTest::keyClicks(desk.view(), QStringLiteral("A"));
    // Each document keeps its own undo history across switches, so undo in a.md removes only the
    // A.
    desk.open(QStringLiteral("b.md"));
    QTest::keyClicks(desk.view(), QStringLiteral("B"));
    desk.open(QStringLiteral("a.md"));
    QCOMPARE(desk.editor.text(), QStringLiteral("AErster Text"));
    desk.view()->undo();
    QCOMPARE(desk.editor.text(), QStringLiteral("Erster Text"));
    // Nothing further back: B's step is B's.
    desk.view()->undo();
    QCOMPARE(desk.editor.text(), QStringLiteral("Erster Text"));
    // This writes the undone a.md; b.md was already written when the view switched back to a.md.
    desk.editor.save();
    QCOMPARE(desk.library.bytes(QStringLiteral("a.md")), QByteArray("Erster Text"));
    QCOMPARE(desk.library.bytes(QStringLiteral("b.md")), QByteArray("BZweiter Text"));

    // b.md's history survived the visit to a.md, so its B can still be undone.
    desk.open(QStringLiteral("b.md"));
    desk.view()->undo();
    QCOMPARE(desk.editor.text(), QStringLiteral("Zweiter Text"));
}

void TestDocumentEditorView::changedWhileAwayDropsHistory()
{
    // Edited in the overlay while the editor showed another: the old steps
    // would undo at positions the new text no longer has.
    Desk desk;
    desk.editor.setSaveDelay(1h);
    desk.open(QStringLiteral("a.md"));
    QTest::keyClicks(desk.view(), QStringLiteral("A"));
    desk.open(QStringLiteral("b.md"));
    // The shared buffer changes while a.md is not shown, so reopening shows the new text with no
    // history to undo.
    desk.buffer(QStringLiteral("a.md"))->replaceText(QStringLiteral("Neu"));
    desk.open(QStringLiteral("a.md"));
    QCOMPARE(desk.editor.text(), QStringLiteral("Neu"));
    QVERIFY(!desk.view()->history().canUndo());
    desk.view()->undo();
    QCOMPARE(desk.editor.text(), QStringLiteral("Neu"));
}

void TestDocumentEditorView::reloadTakesOutsideText_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("outsideParagraphs");
    QTest::addColumn<int>("expectedCaret"); // -1: the new end

    // The long text is 8309 characters and the outside one 6909. Caret 40 plus the typed q gives
    // 41, which fits in the new text. Caret 8000 fits before the change but lies past the new end,
    // so it clamps to 6909.
    QTest::newRow("caret within the new text") << 40 << 250 << 41;
    QTest::newRow("caret beyond the shortened text") << 8000 << 250 << -1;
}

void TestDocumentEditorView::reloadTakesOutsideText()
{
    QFETCH(int, caret);
    QFETCH(int, outsideParagraphs);
    QFETCH(int, expectedCaret);

    Desk desk({QStringLiteral("long.md=") + longText()});
    desk.editor.setSaveDelay(1h);
    desk.open(QStringLiteral("long.md"));
    desk.placeCaret(caret);
    QTest::keyClicks(desk.view(), QStringLiteral("q"));
    QVERIFY(desk.view()->history().canUndo());
    QVERIFY(desk.editor.isSavePending());
    // Scrolling away from the top lets the test see that the reload keeps the scroll position.
    desk.view()->verticalScrollBar()->setValue(900);
    QCoreApplication::processEvents();
    const int scrolled = desk.scrolled();
    QVERIFY(scrolled > 0);

    // The overlay writes the same buffer.
    const QString outside = longText(outsideParagraphs);
    desk.editor.manuscript()->replaceText(outside);
    // The outside text replaces the unsaved typing, and the undo history goes, since its steps
    // refer to positions in the old text.
    desk.editor.reloadIfChanged();

    QCOMPARE(desk.editor.text(), outside);
    QCOMPARE(desk.caret(), expectedCaret < 0 ? outside.size() : expectedCaret);
    QCOMPARE(desk.scrolled(), scrolled);
    QVERIFY(!desk.view()->history().canUndo());
    // The typing not yet saved lost to the outside text.
    QVERIFY(!desk.editor.isSavePending());
    desk.editor.save();
    // The file then holds exactly the outside text, without the lost q.
    QCOMPARE(desk.library.bytes(QStringLiteral("long.md")), outside.toUtf8());
}

void TestDocumentEditorView::openingAgainKeepsState()
{
    Desk desk({QStringLiteral("long.md=") + longText()});
    desk.editor.setSaveDelay(1h);
    desk.open(QStringLiteral("long.md"));
    desk.placeCaret(120);
    QTest::keyClicks(desk.view(), QStringLiteral("q"));
    desk.view()->verticalScrollBar()->setValue(700);
    QCoreApplication::processEvents();
    const int scrolled = desk.scrolled();

    // Opening the manuscript already shown is no switch: caret 120 plus the typed q stays at 121,
    // and scroll, history and pending save stay too.
    desk.editor.open(desk.editor.manuscript());
    QCOMPARE(desk.caret(), 121);
    QCOMPARE(desk.scrolled(), scrolled);
    QVERIFY(desk.view()->history().canUndo());
    QVERIFY(desk.editor.isSavePending());
}

void TestDocumentEditorView::readOnlyNeverWrites()
{
    Desk desk;
    // These bytes make the library open the file read-only, as the next checks require.
    const QByteArray latin1("Gr\xfc\xdf" "e aus einer alten Datei");
    desk.library.tree.write(QStringLiteral("alt.md"), latin1);
    // With a 1 ms delay, any edit that got through would be written almost at once, and the 50 ms
    // wait below gives that the chance.
    desk.editor.setSaveDelay(1ms);
    desk.open(QStringLiteral("alt.md"));
    QVERIFY(desk.editor.manuscript()->readOnly);
    QVERIFY(desk.view()->isReadOnly());
    QVERIFY(desk.editor.showsReadOnlyNotice());
    QTest::keyClicks(desk.view(), QStringLiteral("abc"));
    QTest::keyClick(desk.view(), Qt::Key_Return);
    desk.view()->insertEmoji(QStringLiteral("❤️"), {0, 0});
    desk.editor.save();
    QTest::qWait(50);
    // Neither the typing, Return nor the emoji reach the text, and nothing is written.
    QCOMPARE(desk.editor.text(), QString());
    QCOMPARE(desk.saves, 0);
    QCOMPARE(desk.library.bytes(QStringLiteral("alt.md")), latin1);

    // The next document is writable again.
    desk.open(QStringLiteral("a.md"));
    // Read-only state belongs to the document, not the editor, so a.md opens writable with the
    // notice gone.
    QVERIFY(!desk.view()->isReadOnly());
    QVERIFY(!desk.editor.showsReadOnlyNotice());
}

void TestDocumentEditorView::columnInsets_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("inset");

    // The rows fit a 700-point column: at 780 it fills the width with 40 points each side, at 1000
    // the spare 300 splits into 150 each side, and narrower keeps the 40-point margin.
    QTest::newRow("narrow keeps the margin") << 600 << 40.0;
    QTest::newRow("column width exactly with margins") << 780 << 40.0;
    QTest::newRow("wide centres the column") << 1000 << 150.0;
}

void TestDocumentEditorView::columnInsets()
{
    QFETCH(int, width);
    QFETCH(qreal, inset);
    Desk desk;
    desk.open(QStringLiteral("a.md"));
    desk.editor.resize(width, 500);
    QCOMPARE(desk.view()->horizontalInset(), inset);
    // The text's lines run within the column.
    const QTextBlock first = desk.view()->document()->begin();
    const QRectF line = desk.view()->document()->documentLayout()->blockBoundingRect(first);
    // The first paragraph must not start left of the inset.
    QVERIFY2(line.left() >= inset, qPrintable(QString::number(line.left())));
}

void TestDocumentEditorView::reveal()
{
    Desk desk({QStringLiteral("long.md=") + longText()});
    desk.open(QStringLiteral("long.md"));
    const QString &text = desk.editor.text();

    const qsizetype middle = text.indexOf(QStringLiteral("## Mitte"));
    // The range covers the 8 characters of the heading; the caret lands at its end and focus moves
    // to the view.
    desk.editor.reveal({middle, 8});
    QCOMPARE(desk.caret(), middle + 8);
    QVERIFY(desk.view()->hasFocus());
    // The heading lands 48 points below the top of what shows.
    const QTextBlock heading = desk.view()->document()->findBlock(int(middle));
    // The heading's distance below the visible top is its document position minus the scroll
    // offset. QTRY retries because the scroll need not happen at once.
    auto shownAt = [&] {
        return desk.view()->document()->documentLayout()->blockBoundingRect(heading).top() - desk.scrolled();
    };
    QTRY_VERIFY2(qAbs(shownAt() - 48) <= 1, qPrintable(QString::number(shownAt())));

    // A heading on the first line shows the text from its very top.
    desk.editor.reveal({0, 7});
    // The first-line heading is not placed 48 points down, since the view cannot scroll above the
    // top.
    QTRY_COMPARE(desk.scrolled(), 0);
    QCOMPARE(desk.caret(), 7);

    // Beyond the text: nothing.
    desk.placeCaret(3);
    // A range starting one past the end is ignored, and the caret stays at 3.
    desk.editor.reveal({text.size() + 1, 0});
    QCOMPARE(desk.caret(), 3);
}

void TestDocumentEditorView::escapeDismissesOffer()
{
    Desk desk;
    desk.open(QStringLiteral("a.md"));
    desk.placeCaret(desk.editor.text().size());
    // A colon and a word raise a suggestion offer after later event processing, hence QTRY.
    QTest::keyClicks(desk.view(), QStringLiteral(" :herz"));
    QTRY_VERIFY(desk.editor.suggestions()->offerRange().has_value());
    QVERIFY(desk.editor.suggestions()->bar()->isVisible());
    // The bar is a child of the editor, not of the text view.
    QCOMPARE(desk.editor.suggestions()->bar()->parentWidget(), &desk.editor);
    // Escape only dismisses the offer; the typed text and the focus stay.
    QTest::keyClick(desk.view(), Qt::Key_Escape);
    QVERIFY(!desk.editor.suggestions()->offerRange());
    QVERIFY(!desk.editor.suggestions()->bar()->isVisible());
    QCOMPARE(desk.editor.text(), QStringLiteral("Erster Text :herz"));
    QVERIFY(desk.view()->hasFocus());
}

void TestDocumentEditorView::find_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("steps"); // n: next, p: previous
    QTest::addColumn<qsizetype>("selected"); // -1: none
    QTest::addColumn<QString>("count");

    // "über" at 0, 16 and 33.
    QTest::newRow("typed finds the first") << "uber" << "" << qsizetype(0) << "1 von 3";
    // Matching ignores case and accents. The first match is selected on typing, and next and
    // previous wrap: three nexts from 0 go 16, 33, 0, and one previous from 0 goes to 33.
    QTest::newRow("next") << "UBER" << "n" << qsizetype(16) << "2 von 3";
    QTest::newRow("next wraps") << "über" << "nnn" << qsizetype(0) << "1 von 3";
    QTest::newRow("previous wraps") << "über" << "p" << qsizetype(33) << "3 von 3";
    QTest::newRow("previous after next") << "über" << "nnp" << qsizetype(16) << "2 von 3";
    QTest::newRow("accent in the query") << "brücke" << "" << qsizetype(25) << "1 von 1";
    // With no match, next selects nothing and the count says so.
    QTest::newRow("no match") << "see" << "n" << qsizetype(-1) << "Keine Treffer";
}

void TestDocumentEditorView::find()
{
    QFETCH(QString, query);
    QFETCH(QString, steps);
    QFETCH(qsizetype, selected);
    QFETCH(QString, count);

    Desk desk({QStringLiteral("f.md=Über den Fluss, über die Brücke, UBER alles")});
    desk.open(QStringLiteral("f.md"));
    // Action 1 opens the find bar, and below, 2 goes to the next match and 3 to the previous.
    desk.view()->performFindPanelAction(1);
    FindBar *bar = desk.editor.findBar();
    QVERIFY(bar->isVisible());
    bar->setQuery(query);
    for (QChar step : steps)
        desk.editor.performFindPanelAction(step == u'n' ? 2 : 3);
    const QTextCursor cursor = desk.view()->textCursor();
    if (selected < 0) {
        QVERIFY(!cursor.hasSelection());
    } else {
        QCOMPARE(cursor.selectionStart(), selected);
        // Each match here is as long as its query, so the selection's length must equal the
        // query's.
        QCOMPARE(cursor.selectedText().size(), query.size());
    }
    QCOMPARE(bar->countText(), count);
}

void TestDocumentEditorView::findBarKeys()
{
    Desk desk({QStringLiteral("f.md=eins zwei eins zwei")});
    desk.open(QStringLiteral("f.md"));
    // The menu sends find to the focused text.
    desk.view()->performFindPanelAction(1);
    FindBar *bar = desk.editor.findBar();
    QTRY_VERIFY(bar->isVisible());
    QWidget *field = QApplication::focusWidget();
    QVERIFY(field && bar->isAncestorOf(field));
    // Incremental: each key of the query searches.
    QTest::keyClicks(field, QStringLiteral("zw"));
    QCOMPARE(desk.view()->textCursor().selectionStart(), 5);
    QCOMPARE(bar->countText(), QStringLiteral("1 von 2"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(desk.view()->textCursor().selectionStart(), 15);
    QTest::keyClick(field, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(desk.view()->textCursor().selectionStart(), 5);
    // Edits are searched once they are made.
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(desk.view()->hasFocus());
    QTest::keyClick(desk.view(), Qt::Key_End);
    QTest::keyClicks(desk.view(), QStringLiteral(" zwo"));
    // After typing, the text ends in zwo at 20. From a caret at 16, inside the second zwei, next
    // finds 20, the third of three matches.
    desk.placeCaret(16);
    desk.view()->performFindPanelAction(2);
    QCOMPARE(bar->countText(), QStringLiteral("3 von 3"));
    QCOMPARE(desk.view()->textCursor().selectionStart(), 20);
}

QTEST_MAIN(TestDocumentEditorView)
#include "tst_DocumentEditorView.moc"
