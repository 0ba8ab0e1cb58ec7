/*
 * Exercises FocusTextView inside a bare Host window: command keys and which of them fall through
 * to the host, input method composition, undo steps and their names across manuscripts, dictation
 * display, line-break normalisation, caret geometry, paragraph styling, scroll clamping, the caret
 * pulse and the cached drawing of faded text. Each test gets a new, shown and focused Host from
 * init, and cleanup destroys it. Host records in reached every non-modifier key the view let
 * through. PaintSpy records the rectangle of each paint event on the objects it watches.
 */
#include "core/manuscript/Manuscript.h"
#include "ui/StylingProbe.h"
#include "ui/editor/DrawnCaret.h"
#include "ui/editor/FocusTextView.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QtMath>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

// A window whose own key handler shows which presses fell through the view.
class Host : public QWidget
{
public:
    Host()
    {
        // The view is a child sized like the host, so tests that depend on geometry see a fixed
        // viewport.
        view = new FocusTextView(this);
        view->resize(600, 400);
        resize(600, 400);
    }
    FocusTextView *view;
    // Key combinations that reached the host, meaning the view did not consume them.
    QList<QKeyCombination> reached;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Test input presses the modifier keys on their own first.
        const int key = event->key();
        // Modifier presses are skipped, so a Ctrl+1 click leaves one entry instead of one for Ctrl
        // and one for Ctrl+1.
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
            reached << event->keyCombination();
    }
};

// Counts the viewport's repainted rectangles.
class PaintSpy : public QObject
{
public:
    // One entry per paint event, in arrival order.
    QList<QRect> rects;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent *>(event)->rect();
        // Returns false so painting still happens; the spy only records.
        return false;
    }
};

}

class TestFocusTextView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandKeys_data();
    void commandKeys();
    void escapeDuringCompositionEndsIt();
    void realHeightsAboveMoveNothing();
    void jumpsToTheEndAndBack();
    void lineSeparatorsNeverEnter_data();
    void lineSeparatorsNeverEnter();
    void keystrokeClicks_data();
    void keystrokeClicks();
    void undoAcrossManuscriptSwitch();
    void loadingIsNeverRecorded();
    void typingJoinsUntilTheCaretMoves();
    void clipboardKeysAreSteps();
    void typingDuringDictation();
    void showDictationSpacing_data();
    void showDictationSpacing();
    void replaceOnlyWhereExpected();
    void clearUndoably();
    void textKeptExactly();
    void caretAfterFinalNewline();
    void caretAnswersInputMethod();
    void caretInsideShrunkSyntax();
    void activeParagraphFollowsTheCaret();
    void writingLineClamped_data();
    void writingLineClamped();
    void pulseRepaintsOnlyTheCaret();
    void fadedTextIsDrawnOnlyWhenItChanged();

private:
    // Sends each character as a key click to the view.
    void type(const QString &text) { QTest::keyClicks(m_host->view, text); }
    std::unique_ptr<Host> m_host;
};

void TestFocusTextView::init()
{
    m_host = std::make_unique<Host>();
    m_host->show();
    // The host must be the active window before setFocus can give the view keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    m_host->view->setFocus();
    QVERIFY(m_host->view->hasFocus());
}

void TestFocusTextView::cleanup()
{
    m_host.reset();
}

void TestFocusTextView::commandKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // hostKeys switches both the mood keys and the dictation key on or off.
    QTest::addColumn<bool>("hostKeys");
    QTest::addColumn<QString>("called");
    QTest::addColumn<bool>("fallsThrough");

    const int ctrl = Qt::ControlModifier;
    // Escape and Ctrl+Return are handled either way. With host keys off, Ctrl+1 and Ctrl+D emit
    // nothing and reach the host.
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << true << "cancel" << false;
    QTest::newRow("escape without host keys") << int(Qt::Key_Escape) << 0 << false << "cancel" << false;
    QTest::newRow("ctrl return") << int(Qt::Key_Return) << ctrl << true << "commit" << false;
    QTest::newRow("ctrl return without host keys") << int(Qt::Key_Return) << ctrl << false << "commit" << false;
    // Ctrl+2 reports mood index 1, because indices count from zero.
    QTest::newRow("ctrl 2") << int(Qt::Key_2) << ctrl << true << "mood 1" << false;
    QTest::newRow("ctrl 1 unset falls through") << int(Qt::Key_1) << ctrl << false << "" << true;
    QTest::newRow("ctrl d") << int(Qt::Key_D) << ctrl << true << "dictation" << false;
    QTest::newRow("ctrl d unset falls through") << int(Qt::Key_D) << ctrl << false << "" << true;
}

void TestFocusTextView::commandKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, hostKeys);
    QFETCH(QString, called);
    QFETCH(bool, fallsThrough);

    FocusTextView *view = m_host->view;
    QStringList calls;
    view->setMoodKeys(hostKeys);
    view->setDictationKey(hostKeys);
    connect(view, &FocusTextView::cancelled, this, [&] { calls << QStringLiteral("cancel"); });
    connect(view, &FocusTextView::committed, this, [&] { calls << QStringLiteral("commit"); });
    connect(view, &FocusTextView::moodIndexChosen, this, [&](int i) { calls << QStringLiteral("mood %1").arg(i); });
    connect(view, &FocusTextView::dictationToggled, this, [&] { calls << QStringLiteral("dictation"); });
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Exactly the row's signal fires, the host sees the key only in fall-through rows, and no row
    // inserts text.
    QCOMPARE(calls, called.isEmpty() ? QStringList() : QStringList{called});
    QCOMPARE(!m_host->reached.isEmpty(), fallsThrough);
    QCOMPARE(view->text(), QString());
}

void TestFocusTextView::escapeDuringCompositionEndsIt()
{
    FocusTextView *view = m_host->view;
    int cancels = 0;
    connect(view, &FocusTextView::cancelled, this, [&] { ++cancels; });
    // A preedit string starts a composition; Escape during it does not cancel the view.
    QInputMethodEvent compose(QStringLiteral("a"), {});
    QApplication::sendEvent(view, &compose);
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(cancels, 0);
    QInputMethodEvent commit;
    // Committing "ä" ends the composition, and the next Escape cancels exactly once.
    commit.setCommitString(QStringLiteral("ä"));
    QApplication::sendEvent(view, &commit);
    QCOMPARE(view->text(), QStringLiteral("ä"));
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(cancels, 1);
}

void TestFocusTextView::keystrokeClicks_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("clicks");

    // A keystroke is signalled for a text-producing key or an Alt chord, and not for auto-repeat,
    // Ctrl chords, navigation or a lone modifier.
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << false << 1;
    QTest::newRow("held down") << int(Qt::Key_A) << 0 << "a" << true << 0;
    QTest::newRow("shift") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << false << 1;
    QTest::newRow("alt") << int(Qt::Key_A) << int(Qt::AltModifier) << "" << false << 1;
    QTest::newRow("ctrl chord") << int(Qt::Key_A) << int(Qt::ControlModifier) << "" << false << 0;
    QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << "" << false << 0;
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << "" << false << 0;
}

void TestFocusTextView::keystrokeClicks()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, autoRepeat);
    QFETCH(int, clicks);
    int count = 0;
    connect(m_host->view, &FocusTextView::keystroke, this, [&] { ++count; });
    // A hand-built press event carries the row's exact text and autoRepeat flag.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text, autoRepeat);
    QApplication::sendEvent(m_host->view, &press);
    QCOMPARE(count, clicks);
}

void TestFocusTextView::undoAcrossManuscriptSwitch()
{
    FocusTextView *view = m_host->view;
    Manuscript a(QStringLiteral("a"), QString(), [](const QString &) { return true; });
    Manuscript b(QStringLiteral("b"), QStringLiteral("B:"), [](const QString &) { return true; });
    // show binds the view to a manuscript's own history and loads its text at its saved caret;
    // leave writes the text and caret back.
    auto show = [&](Manuscript &m) {
        view->setHistory(&m.history());
        view->loadText(m.text, m.selection.location);
    };
    auto leave = [&](Manuscript &m) {
        m.text = view->text();
        m.selection.location = view->textCursor().position();
    };

    show(a);
    type(QStringLiteral("eins"));
    leave(a);
    show(b);
    type(QStringLiteral("zwei"));
    QCOMPARE(view->text(), QStringLiteral("B:zwei"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    // Undo in b removes only "zwei"; it never reaches a's steps.
    QCOMPARE(view->text(), QStringLiteral("B:"));
    leave(b);

    show(a);
    QCOMPARE(view->text(), QStringLiteral("eins"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), QString());
    // a's history held just the one typing step.
    QVERIFY(!a.history().canUndo());
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view->text(), QStringLiteral("eins"));
    // Redo restores the text and puts the caret at its end, 4.
    QCOMPARE(view->textCursor().position(), 4);

    // b's step taken back is still there to redo.
    leave(a);
    show(b);
    // Redo in b still finds its undone step, so each manuscript keeps its own redo steps across
    // switches.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view->text(), QStringLiteral("B:zwei"));
}

void TestFocusTextView::loadingIsNeverRecorded()
{
    FocusTextView *view = m_host->view;
    view->loadText(QStringLiteral("ganzer Text"), 0);
    // Caret geometry exists only after layout, hence the polling.
    QTRY_VERIFY(!view->caretRect().isNull());
    const qreal top = view->caretRect().top();
    view->setTopInset(40);
    // A 40 px top inset moves the caret down by exactly 40.
    QTRY_COMPARE(view->caretRect().top(), top + 40);
    // The inset holds for the next text too.
    view->loadText(QStringLiteral("neuer Text"), 0);
    QTRY_COMPARE(view->caretRect().top(), top + 40);
    view->setBodyFont(QFont(QStringLiteral("Noto Serif"), 20));
    view->restyle();
    // Loading twice, changing the font and restyling leave no undo step.
    QVERIFY(!view->history().canUndo());
}

void TestFocusTextView::typingJoinsUntilTheCaretMoves()
{
    FocusTextView *view = m_host->view;
    type(QStringLiteral("Hallo"));
    // Moving the caret ends the typing step, so "X" starts a new one.
    QTest::keyClick(view, Qt::Key_Left);
    type(QStringLiteral("X"));
    QCOMPARE(view->text(), QStringLiteral("HallXo"));
    QCOMPARE(view->history().undoActionName(), QStringLiteral("Tippen"));
    // The backspaces delete X and then the second l, giving "Halo". They form one "Löschen" step,
    // so one undo brings back "HallXo".
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(view->history().undoActionName(), QStringLiteral("Löschen"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), QStringLiteral("HallXo"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    // The next undo removes X, with the caret back at 4, and the last removes the whole of
    // "Hallo".
    QCOMPARE(view->text(), QStringLiteral("Hallo"));
    QCOMPARE(view->textCursor().position(), 4);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), QString());
}

void TestFocusTextView::clipboardKeysAreSteps()
{
    FocusTextView *view = m_host->view;
    type(QStringLiteral("abc"));
    // Select all and cut: one step named "Ausschneiden".
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(view->text(), QString());
    QCOMPARE(view->history().undoActionName(), QStringLiteral("Ausschneiden"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    // Two pastes are two "Einsetzen" steps. Undos go abcabc to abc, then the first paste to empty,
    // then the cut back to abc.
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view->text(), QStringLiteral("abcabc"));
    QCOMPARE(view->history().undoActionName(), QStringLiteral("Einsetzen"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), QStringLiteral("abc"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), QStringLiteral("abc"));
}

void TestFocusTextView::typingDuringDictation()
{
    FocusTextView *view = m_host->view;
    int interruptions = 0;
    connect(view, &FocusTextView::typedWhileDictating, this, [&] { ++interruptions; });
    type(QStringLiteral("Hallo"));
    view->beginDictation();
    // Confirmed "Welt" and tentative "wie" are appended, each set off from what precedes by a
    // space.
    view->showDictation(QStringLiteral("Welt"), QStringLiteral("wie"));
    QCOMPARE(view->text(), QStringLiteral("Hallo Welt wie"));
    type(QStringLiteral("x"));
    // Typing ends dictation with one interruption signal, and the x joins the dictated text.
    QCOMPARE(interruptions, 1);
    QVERIFY(!view->isDictating());
    QCOMPARE(view->text(), QStringLiteral("Hallo Welt wiex"));
    // Only the typed key is a step; the dictation took the older history with it.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), QStringLiteral("Hallo Welt wie"));
    QVERIFY(!view->history().canUndo());
    // The tentative words no longer look dimmed.
    QTextCursor cursor(view->document());
    cursor.setPosition(view->text().size());
    QVERIFY(cursor.charFormat().foreground().color().alphaF() > 0.99);
}

void TestFocusTextView::showDictationSpacing_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Rows check the spacing: the leading space of " Hallo" is kept only after a word, and the
    // trailing space of "Welt " never appears.
    QTest::newRow("start of text") << "" << "Hallo Welt";
    QTest::newRow("after a word") << "Wort" << "Wort Hallo Welt";
    QTest::newRow("after a space") << "Wort " << "Wort Hallo Welt";
    QTest::newRow("after a newline") << "Wort\n" << "Wort\nHallo Welt";
}

void TestFocusTextView::showDictationSpacing()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    FocusTextView *view = m_host->view;
    view->loadText(before, before.size());
    view->beginDictation();
    view->showDictation(QStringLiteral(" Hallo"), QStringLiteral("Welt "));
    QCOMPARE(view->text(), after);
    QCOMPARE(view->textCursor().position(), after.size());
    // The tentative word is dimmed, the confirmed one is not.
    QTextCursor cursor(view->document());
    cursor.setPosition(after.size());
    // 0.45 alpha, within 0.01, marks the tentative word.
    QVERIFY(qAbs(cursor.charFormat().foreground().color().alphaF() - 0.45) < 0.01);
    // One character into "Hallo": either fully opaque or with no foreground set.
    cursor.setPosition(after.indexOf(QStringLiteral("Hallo")) + 1);
    QVERIFY(cursor.charFormat().foreground().color().alphaF() > 0.99 || !cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    // endDictation returns the range of dictated text, which ends at the text's end; dictating
    // left nothing to undo.
    const auto range = view->endDictation();
    QVERIFY(range);
    QCOMPARE(range->end(), after.size());
    QVERIFY(!view->history().canUndo());
}

void TestFocusTextView::replaceOnlyWhereExpected()
{
    FocusTextView *view = m_host->view;
    view->loadText(QStringLiteral("ähm also gut"), 12);
    // The range (start 0, length 8) holds "ähm also", so it becomes "Also"; the caret at 12 moves
    // back by 4, to 8.
    QVERIFY(view->replace({0, 8}, QStringLiteral("ähm also"), QStringLiteral("Also")));
    QCOMPARE(view->text(), QStringLiteral("Also gut"));
    QCOMPARE(view->history().undoActionName(), QStringLiteral("Glätten"));
    QCOMPARE(view->textCursor().position(), 8);
    // "Ahem" does not match "Also", and (5, 10) does not hold exactly "gut", so both refuse and
    // leave the text as it was.
    QVERIFY(!view->replace({0, 4}, QStringLiteral("Ahem"), QStringLiteral("x")));
    QVERIFY(!view->replace({5, 10}, QStringLiteral("gut"), QStringLiteral("x")));
    QCOMPARE(view->text(), QStringLiteral("Also gut"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), QStringLiteral("ähm also gut"));
    // Undone, the caret returns to where it stood before.
    QCOMPARE(view->textCursor().position(), 12);
    QVERIFY(!view->history().canUndo());
}

void TestFocusTextView::clearUndoably()
{
    FocusTextView *view = m_host->view;
    type(QStringLiteral("zu liefern"));
    view->clearUndoably(QStringLiteral("Einsetzen"));
    QCOMPARE(view->text(), QString());
    QCOMPARE(view->history().undoActionName(), QStringLiteral("Einsetzen"));
    // Clearing text that is already empty adds no step: one undo brings "zu liefern" straight
    // back.
    view->clearUndoably(QStringLiteral("Einsetzen"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), QStringLiteral("zu liefern"));
}

void TestFocusTextView::textKeptExactly()
{
    FocusTextView *view = m_host->view;
    // No-break spaces stay; every kind of line break becomes "\n".
    view->loadText(QStringLiteral("a\u00a0b\u2028c \U0001F600\r\nd"), 0);
    const QString kept = QStringLiteral("a\u00a0b\nc \U0001F600\nd");
    QCOMPARE(view->text(), kept);
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    view->setTextCursor(end);
    type(QStringLiteral("e"));
    QTest::keyClick(view, Qt::Key_Return);
    type(QStringLiteral("f"));
    // Typing at the end and Return also append a plain "\n".
    QCOMPARE(view->text(), kept + QStringLiteral("e\nf"));
}

void TestFocusTextView::caretAfterFinalNewline()
{
    FocusTextView *view = m_host->view;
    view->loadText(QStringLiteral("abc\n"), 0);
    QTRY_VERIFY(!view->caretRect().isNull());
    const QRectF first = view->caretRect();
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    view->setTextCursor(end);
    // At the end, the caret stands on the empty line below the first line, at full line height and
    // at the same left edge.
    QTRY_VERIFY(view->caretRect().top() > first.bottom() - 1);
    const QRectF last = view->caretRect();
    const QFontMetricsF metrics(view->bodyFont());
    QVERIFY(last.height() >= metrics.ascent() + metrics.descent() - 0.5);
    QCOMPARE(last.left(), first.left());
}

void TestFocusTextView::caretAnswersInputMethod()
{
    FocusTextView *view = m_host->view;
    type(QStringLiteral("Hallo"));
    QTRY_VERIFY(!view->caretRect().isNull());
    // caretRect is in viewport coordinates, while the input method expects view coordinates, so it
    // is shifted by the viewport's position.
    const QRectF caret = view->caretRect().translated(view->viewport()->pos());
    QTRY_COMPARE(view->inputMethodQuery(Qt::ImCursorRectangle).toRectF(), caret);
}

void TestFocusTextView::caretInsideShrunkSyntax()
{
    FocusTextView *view = m_host->view;
    view->loadText(QStringLiteral("**fett**"), 8);
    QTRY_VERIFY(!view->caretRect().isNull());
    const qreal normal = view->caretRect().height();
    // Styling shrinks the markers to a tiny font to hide them.
    QTextCharFormat hidden;
    QFont tiny = view->bodyFont();
    tiny.setPixelSize(1);
    hidden.setFont(tiny);
    QTextBlock block = view->document()->firstBlock();
    // Shrinks "**" at 0 to 2 and at 6 to 8 to 1 px. The caret at 1 sits inside a shrunk marker yet
    // keeps at least 90% of its normal height.
    block.layout()->setFormats({{0, 2, hidden}, {6, 2, hidden}});
    view->document()->markContentsDirty(0, 8);
    QTextCursor cursor(view->document());
    cursor.setPosition(1);
    view->setTextCursor(cursor);
    QTRY_COMPARE(view->textCursor().position(), 1);
    QTest::qWait(50);
    QVERIFY(view->caretRect().height() > normal * 0.9);
}

void TestFocusTextView::activeParagraphFollowsTheCaret()
{
    FocusTextView *view = m_host->view;
    QTextDocument *document = view->document();
    view->loadText(QStringLiteral("**eins**\n**zwei**\n**drei**"), 0);
    QTest::keyClick(view, Qt::Key_Down);
    // Plain text has nothing to show or hide.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        QVERIFY(block.layout()->formats().isEmpty());

    view->setMarkdownStyling(true);
    // Ranges are (start, length): the second paragraph starts at 9, after "**eins**" and its
    // newline, and spans 9 characters including its own newline.
    QVERIFY(view->styler().activeRange() == TextRange({9, 9}));
    // Into another paragraph: the one left and the one entered are styled again.
    StylingProbe::mark(document);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(StylingProbe::restyled(document), (QList<int>{1, 2}));
    // The last paragraph, at 18, has no trailing newline, so its length is 8.
    QVERIFY(view->styler().activeRange() == TextRange({18, 8}));
    // Within the paragraph: nothing.
    StylingProbe::mark(document);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(StylingProbe::restyled(document), QList<int>());
    StylingProbe::mark(document);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(StylingProbe::restyled(document), (QList<int>{1, 2}));
    QVERIFY(view->styler().activeRange() == TextRange({9, 9}));
}

void TestFocusTextView::writingLineClamped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("atEnd");
    QString many;
    for (int i = 0; i < 60; ++i)
        many += QStringLiteral("Zeile %1\n").arg(i);
    QTest::newRow("short text stays at the top") << "eine Zeile" << 10 << false;
    QTest::newRow("near the top of a long text") << many << 3 << false;
    QTest::newRow("end of a long text") << many << int(many.size()) << true;
}

void TestFocusTextView::writingLineClamped()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(bool, atEnd);
    FocusTextView *view = m_host->view;
    // Writing line at 250 px. Whatever it asks, the scroll value stays between 0 and maximum: 0
    // for a short text or a caret near the top, maximum at the end of a long text.
    view->setWritingLine(250);
    view->loadText(text, caret);
    type(QStringLiteral("x"));
    // Leaves time for any scrolling to settle before reading the bar.
    QTest::qWait(400);
    QScrollBar *bar = view->verticalScrollBar();
    QVERIFY(bar->value() >= 0);
    QVERIFY(bar->value() <= bar->maximum());
    if (atEnd) {
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    } else {
        QCOMPARE(bar->value(), 0);
    }
}

// A pulse step repaints the caret over its picture of what lies beneath:
// nothing beneath it paints again, and while the writer rests nothing but
// the step waits on a timer.
void TestFocusTextView::pulseRepaintsOnlyTheCaret()
{
    FocusTextView *view = m_host->view;
    type(QStringLiteral("Ruhe"));
    QTRY_VERIFY(view->isCaretPulsing());
    auto *caret = view->viewport()->findChild<DrawnCaret *>();
    QVERIFY(caret);

    QObjectList resting = view->findChildren<QObject *>();
    resting << view;
    for (QObject *object : std::as_const(resting)) {
        auto *timer = qobject_cast<QTimer *>(object);
        // While the writer rests, the only running timer on the view or a descendant is the
        // caret's active step timer; a failure names the offending class.
        const bool step = timer && timer->parent() == caret && timer->isActive();
        QVERIFY2(step || QAbstractEventDispatcher::instance()->registeredTimers(object).isEmpty(),
                 object->metaObject()->className());
        if (auto *animation = qobject_cast<QAbstractAnimation *>(object))
            QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    }

    PaintSpy beneath;
    PaintSpy painted;
    // Host, view and viewport are watched as everything beneath the caret.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_host.get(), view, view->viewport()})
        widget->installEventFilter(&beneath);
    caret->installEventFilter(&painted);
    QList<qreal> opacities;
    do {
        caret->stepPulse();
        opacities << caret->opacity();
        // Each step must produce exactly one caret paint before the next step.
        QTRY_COMPARE(painted.rects.size(), opacities.size());
    } while (caret->opacity() < 1 && opacities.size() < 100);
    QVERIFY(beneath.rects.isEmpty());
    for (const QRect &r : std::as_const(painted.rects))
        QCOMPARE(r, caret->visibleRegion().boundingRect());
    // The pulse dips to 0.15 opacity and ends at full opacity.
    QCOMPARE(*std::min_element(opacities.begin(), opacities.end()), 0.15);
    QCOMPARE(opacities.last(), 1.0);

    // Losing focus stops the pulse and clears the caret rectangle.
    view->clearFocus();
    QVERIFY(!view->isCaretPulsing());
    QVERIFY(view->caretRect().isNull());
}

namespace {

// Paragraphs whose lengths make the estimates wrong in both directions.
QString unevenParagraphs(int count)
{
    QString text;
    // At i = 0, 4, 8 and so on, a run of 90 "W"; otherwise "il " seven times, 21 characters; every
    // paragraph ends in "\n".
    for (int i = 0; i < count; ++i)
        text += (i % 4 == 0 ? QStringLiteral("W") : QStringLiteral("il ")).repeated(i % 4 == 0 ? 90 : 7) + QLatin1Char('\n');
    return text;
}

}

// Paragraphs above the view that get their real height (the caret reached
// them, a hit test) leave the caret and the shown text where they were.
void TestFocusTextView::realHeightsAboveMoveNothing()
{
    FocusTextView *view = m_host->view;
    view->loadText(unevenParagraphs(600), 0);
    QScrollBar *bar = view->verticalScrollBar();
    // Scrolls halfway, puts the caret at the middle of the viewport, and records the position
    // there, the caret rectangle and the scroll value.
    bar->setValue(bar->maximum() / 2);
    const QPoint middle = view->viewport()->rect().center();
    QTextCursor cursor = view->cursorForPosition(middle);
    view->setTextCursor(cursor);
    QTRY_VERIFY(!view->caretRect().isNull());
    QTest::qWait(50);
    const int position = view->cursorForPosition(middle).position();
    const QRectF caret = view->caretRect();
    const int value = bar->value();

    // Everything above the view gets its real height.
    auto *layout = view->document()->documentLayout();
    // Asking for the bounding rect of every block more than 2000 characters before that position
    // gives those blocks their real height.
    for (QTextBlock b = view->document()->begin(); b.isValid() && b.position() < position - 2000; b = b.next())
        layout->blockBoundingRect(b);
    QVERIFY(bar->value() != value); // the estimates above were off …
    QCOMPARE(view->cursorForPosition(middle).position(), position); // … and nothing moved
    QTRY_COMPARE(view->caretRect(), caret);
}

// After a jump to the end the end is in view and the scroll bar ends there;
// back at the top, a click lands where it points.
void TestFocusTextView::jumpsToTheEndAndBack()
{
    FocusTextView *view = m_host->view;
    view->setWritingLine(0);
    const QString text = unevenParagraphs(600);
    view->loadText(text, 0);
    QScrollBar *bar = view->verticalScrollBar();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view->textCursor().position(), text.size());
    QTRY_COMPARE(bar->value(), bar->maximum());
    const qreal height = view->document()->documentLayout()->documentSize().height();
    // The scroll range is the laid-out document height rounded up, minus the viewport height.
    QCOMPARE(bar->maximum(), qCeil(height) - view->viewport()->height());
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTRY_COMPARE(bar->value(), 0);
    const QTextBlock third = view->document()->findBlockByNumber(2);
    const QRectF rect = view->document()->documentLayout()->blockBoundingRect(third);
    // A point 2 px right of and 3 px below the third block's top-left lands at its start, so
    // positions near the top agree with the layout.
    QCOMPARE(view->cursorForPosition(rect.topLeft().toPoint() + QPoint(2, 3)).position(), third.position());
}

void TestFocusTextView::lineSeparatorsNeverEnter_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("pasted") << "paste";
    QTest::newRow("dropped") << "drop";
    QTest::newRow("loaded") << "load";
}

// Whatever way U+2028, U+2029 or "\r" come in, the text holds "\n".
void TestFocusTextView::lineSeparatorsNeverEnter()
{
    QFETCH(QString, how);
    FocusTextView *view = m_host->view;
    const QString incoming = QStringLiteral("eins\u2028zwei\r\ndrei\u2029vier");
    if (how == QLatin1String("load")) {
        view->loadText(incoming, 0);
    } else if (how == QLatin1String("paste")) {
        QApplication::clipboard()->setText(incoming);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    } else {
        QMimeData data;
        data.setText(incoming);
        // HTML is offered along with the text, yet the result must be the plain text with
        // normalised line breaks.
        data.setHtml(QStringLiteral("<b>fett</b>"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);
    }
    QCOMPARE(view->text(), QStringLiteral("eins\nzwei\ndrei\nvier"));
    // Four paragraphs, one for each separator that was replaced.
    QCOMPARE(view->document()->blockCount(), 4);
}

void TestFocusTextView::fadedTextIsDrawnOnlyWhenItChanged()
{
    FocusTextView *view = m_host->view;
    // The text fades from transparent at the top to black by 0.3 of the height.
    view->setFadeStops({{0, Qt::transparent}, {0.3, Qt::black}, {1, Qt::black}});
    view->loadText(QStringLiteral("Ein Absatz.\n\nNoch einer, der bleibt."), 0);
    view->viewport()->repaint();
    const QImage before = view->viewport()->grab().toImage();
    // A scene beneath repaints the view: the text's picture is laid down again.
    const int draws = view->textDraws();
    // Full and partial repaints without a change reuse the cached picture: textDraws stays the
    // same and the pixels are identical.
    view->viewport()->repaint();
    view->viewport()->repaint(QRect(0, 0, 50, 50));
    QCOMPARE(view->textDraws(), draws);
    QCOMPARE(view->viewport()->grab().toImage(), before);
    // An edit, a scroll, a new fade: drawn again.
    type(QStringLiteral("x"));
    view->viewport()->repaint();
    QVERIFY(view->textDraws() > draws);
    QVERIFY(view->viewport()->grab().toImage() != before);
    const int typed = view->textDraws();
    // New fade stops alone force a fresh draw.
    view->setFadeStops({{0, Qt::black}, {1, Qt::transparent}});
    view->viewport()->repaint();
    QVERIFY(view->textDraws() > typed);
}

QTEST_MAIN(TestFocusTextView)
#include "tst_FocusTextView.moc"
