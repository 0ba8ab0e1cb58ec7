/*
 * Drives a FocusOverlay end to end under a real display. Each test gets a fresh overlay from init,
 * built over an empty "draft" manuscript whose store callback records every saved text in
 * m_stores. showAndWait brings it up on the screens, and each test then checks saving, showing and
 * hiding, mood switching, notices, shortcut hints, the caret pulse, the image chooser or emoji
 * suggestions. cleanup destroys the overlay, so no test sees another's panels, timers or texts.
 * Several tests need the X server, the gsettings tool and xdotool, and they need GSETTINGS_BACKEND
 * set before any test runs.
 */
#include "platform/system/ReduceMotion.h"
#include "support/ScopedDefaults.h"
#include "support/Shell.h"
#include "ui/editor/DrawnCaret.h"
#include "ui/overlay/FocusOverlay.h"
#include "ui/overlay/MoodSwitcher.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/overlay/ShortcutHints.h"
#include "ui/suggestions/SuggestionBar.h"
#include "ui/suggestions/SuggestionController.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    // Paint events seen across every object the filter is installed on; a test expects zero to
    // show that nothing repainted.
    int paints = 0;
    // Returns false so every event still reaches its widget; the filter only observes and counts.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Texts a manuscript's store callback received, in call order; with fail set, every later store is
// still recorded but reports failure.
struct Stores
{
    QStringList texts;
    bool fail = false;
};

// The store callback appends each text to stores and returns !stores->fail. Without stores it
// accepts every store and records nothing, as for the manuscript opened in
// suggestionsUnderTheWord.
std::shared_ptr<Manuscript> manuscript(const QString &id, const QString &text, Stores *stores = nullptr)
{
    // The lambda holds stores as a raw pointer, so the Stores object must outlive every store
    // call. Here it is the fixture member or a local of the same test.
    return std::make_shared<Manuscript>(id, text, [stores](const QString &t) {
        if (!stores)
            return true;
        stores->texts << t;
        return !stores->fail;
    });
}

}

class TestFocusOverlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void oneStoreAfterTypingPauses();
    void showTwiceDoesNothing();
    void hideWhileHiddenCompletesAtOnce();
    void hiddenLeavesNothingRunning();
    void moodSwitchWhileHiddenAppliesOnShow();
    void moodKeysSelectOtherMoods();
    void openSwitchesManuscripts();
    void textArrivesAfterThePanels_data();
    void textArrivesAfterThePanels();
    void clearDraftIsOneStep();
    void notice();
    void hintsShowKeyCaps();
    void switcherWithHiddenMood();
    void hintsHideWhileTypingAndReturn();
    void failedSaveIsToldOncePerShowing();
    void pulseShowsWithoutPainting();
    void crossfadeHoldsThePulse();
    void chooserOverTheOverlayInsertsAtTheRememberedSelection();
    void chooserCancelledGivesTheKeysBack();
    void chooserNeedsADocument();
    void suggestionsUnderTheWord();

private:
    void showAndWait();
    // Per-test defaults store, handed to the overlay and to Landscape; replaced in each init.
    std::unique_ptr<ScopedDefaults> m_defaults;
    // Texts the draft manuscript stored during the current test; cleared in init.
    Stores m_stores;
    std::unique_ptr<FocusOverlay> m_overlay;
};

void TestFocusOverlay::initTestCase()
{
    // The desktop's settings in the private home, as the gsettings tool writes them.
    qputenv("GSETTINGS_BACKEND", "keyfile");
}

void TestFocusOverlay::init()
{
    // Defaults are built first because the overlay constructor takes their store.
    m_defaults = std::make_unique<ScopedDefaults>();
    // Cleared before the manuscript is built, so each test starts with no recorded stores and fail
    // off.
    m_stores = Stores();
    m_overlay = std::make_unique<FocusOverlay>(Mood::winter(), manuscript(QStringLiteral("draft"), QString(), &m_stores),
                                               m_defaults->store());
}

void TestFocusOverlay::cleanup()
{
    // Ends each test with the overlay destroyed, so the next init starts from a hidden, newly
    // built one.
    m_overlay.reset();
}

void TestFocusOverlay::showAndWait()
{
    // The spy exists before show(), so a shown signal emitted during show() is still caught; the
    // wait allows up to two seconds.
    QSignalSpy shown(m_overlay.get(), &FocusOverlay::shown);
    m_overlay->show();
    QVERIFY(shown.wait(2000));
    // Focus arrives from the window system asynchronously, so it is polled rather than checked
    // once.
    QTRY_VERIFY(m_overlay->textView()->hasFocus());
}

void TestFocusOverlay::oneStoreAfterTypingPauses()
{
    showAndWait();
    QTest::keyClicks(m_overlay->textView(), QStringLiteral("abc"));
    // Typing stores nothing yet; once it pauses, the whole text is stored once.
    QVERIFY(m_stores.texts.isEmpty());
    QVERIFY(m_overlay->isDraftSavePending());
    // QTRY_COMPARE polls until the delayed save runs. A single entry shows that the three
    // keystrokes led to one store of the whole text, not three.
    QTRY_COMPARE(m_stores.texts, QStringList{"abc"});
    QVERIFY(!m_overlay->isDraftSavePending());
}

void TestFocusOverlay::showTwiceDoesNothing()
{
    showAndWait();
    const QList<OverlayPanel *> panels = m_overlay->panels();
    // One panel per screen.
    QCOMPARE(panels.size(), QGuiApplication::screens().size());
    m_overlay->show();
    // A second show leaves the very same panel list, so nothing was rebuilt.
    QCOMPARE(m_overlay->panels(), panels);
    // Exactly one panel hosts the editor, and it is the first panel, which is the text view's
    // window.
    QCOMPARE(std::count_if(panels.begin(), panels.end(), [](OverlayPanel *p) { return p->hostsEditor(); }), 1);
    QCOMPARE(m_overlay->textView()->window(), m_overlay->panels().first());
}

void TestFocusOverlay::hideWhileHiddenCompletesAtOnce()
{
    bool done = false;
    // With nothing shown, the completion callback has already run when hide returns.
    m_overlay->hide([&] { done = true; });
    QVERIFY(done);
}

void TestFocusOverlay::hiddenLeavesNothingRunning()
{
    showAndWait();
    QTest::keyClicks(m_overlay->textView(), QStringLiteral("ruhig"));
    // Typed text awaiting its save and a visible notice make the overlay not idle before hiding.
    m_overlay->showNotice(QStringLiteral("Hinweis"));
    QVERIFY(!m_overlay->isIdle());
    bool done = false;
    m_overlay->hide([&] { done = true; });
    // Hiding stores the text at once.
    QCOMPARE(m_stores.texts.last(), QStringLiteral("ruhig"));
    QTRY_VERIFY(done);
    // After hiding, the panels are gone and the editor is parented but hidden, so it survives for
    // the next showing.
    QVERIFY(m_overlay->panels().isEmpty());
    QVERIFY(m_overlay->textView()->window() != m_overlay->textView()); // detached, not a window of its own
    QVERIFY(!m_overlay->textView()->isVisible());
    QTRY_VERIFY(m_overlay->isIdle());
    // After 700 ms the overlay is still idle and has still made only the one store from hide, so
    // no delayed save outlived the hide.
    QTest::qWait(700);
    QVERIFY(m_overlay->isIdle());
    QCOMPARE(m_stores.texts.size(), 1);
}

void TestFocusOverlay::moodSwitchWhileHiddenAppliesOnShow()
{
    // While hidden, mood() changes at once, but the editor keeps its old styling until a show
    // applies it.
    m_overlay->switchMood(Mood::matrix());
    QCOMPARE(m_overlay->mood().id, QStringLiteral("matrix"));
    QVERIFY(!m_overlay->textView()->blockCaret());
    showAndWait();
    // Matrix gives a block caret, 26 px body text and its night text colour; selectedIndex -1
    // means the switcher has no button for matrix.
    QVERIFY(m_overlay->textView()->blockCaret());
    QCOMPARE(m_overlay->textView()->bodyFont().pixelSize(), 26);
    QCOMPARE(m_overlay->textView()->bodyColor(), Mood::matrix().night.text.toColor());
    QCOMPARE(m_overlay->switcher()->selectedIndex(), -1);

    // While shown, a switch takes effect at once: sun drops the block caret, uses 30 px text and
    // selects switcher button 2.
    m_overlay->switchMood(Mood::sun());
    QVERIFY(!m_overlay->textView()->blockCaret());
    QCOMPARE(m_overlay->textView()->bodyFont().pixelSize(), 30);
    QCOMPARE(m_overlay->switcher()->selectedIndex(), 2);
}

void TestFocusOverlay::moodKeysSelectOtherMoods()
{
    QList<QString> chosen;
    // Only the first of the three chords emits: Ctrl+2 yields rain (index 1), while Ctrl+1 is
    // winter, the current mood, and Ctrl+5 has no mood.
    connect(m_overlay.get(), &FocusOverlay::moodChosen, this, [&](const Mood &m) { chosen << m.id; });
    showAndWait();
    QTest::keyClick(m_overlay->textView(), Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(m_overlay->textView(), Qt::Key_1, Qt::ControlModifier); // the current mood
    QTest::keyClick(m_overlay->textView(), Qt::Key_5, Qt::ControlModifier); // no fifth mood
    QCOMPARE(chosen, QList<QString>{"rain"});
}

void TestFocusOverlay::openSwitchesManuscripts()
{
    Stores docStores;
    auto document = manuscript(QStringLiteral("/doc.md"), QStringLiteral("# Titel"), &docStores);
    showAndWait();
    QTest::keyClicks(m_overlay->textView(), QStringLiteral("Entwurf"));
    // Opening another manuscript stores the draft's text at once, loads the new text and puts the
    // caret at its end: 7 is the length of "# Titel".
    m_overlay->open(document);
    QCOMPARE(m_stores.texts, QStringList{"Entwurf"});
    QCOMPARE(m_overlay->text(), QStringLiteral("# Titel"));
    QCOMPARE(m_overlay->textView()->textCursor().position(), 7);
    // Reopening the document already open stores nothing for it.
    m_overlay->open(document);
    QCOMPARE(docStores.texts, QStringList());
    // Undo finds none of the draft's typing in the document's history, so the document text stays
    // unchanged.
    QTest::keyClick(m_overlay->textView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_overlay->text(), QStringLiteral("# Titel")); // the draft's steps stay with the draft
    // After 700 ms the unchanged document has still stored nothing, so the switch scheduled no
    // save for it.
    QTest::qWait(700);
    QCOMPARE(docStores.texts, QStringList());
}

void TestFocusOverlay::textArrivesAfterThePanels_data()
{
    QTest::addColumn<bool>("typedAtOnce");
    QTest::newRow("typed after the text arrived") << false;
    // The key must land after the text, not in an editor the text then replaces.
    QTest::newRow("typed before the panels were painted") << true;
}

void TestFocusOverlay::textArrivesAfterThePanels()
{
    QFETCH(bool, typedAtOnce);
    // Opened while hidden, so the text is held by the overlay but not yet put into the editor.
    m_overlay->open(manuscript(QStringLiteral("draft"), QStringLiteral("Ein Entwurf"), &m_stores));
    // Hidden, the editor has nothing to lay out; the overlay still knows the text.
    QVERIFY(m_overlay->textView()->document()->isEmpty());
    QCOMPARE(m_overlay->text(), QStringLiteral("Ein Entwurf"));

    QSignalSpy shown(m_overlay.get(), &FocusOverlay::shown);
    m_overlay->show();
    // In the true row the key is sent right after show(), before shown fires and before the text
    // reaches the editor.
    if (typedAtOnce) {
        QTest::keyClick(m_overlay->textView(), Qt::Key_Exclam, Qt::NoModifier);
        QVERIFY(shown.wait(2000));
    } else {
        QVERIFY(shown.wait(2000));
        // Right after shown the editor is still empty; the text is filled in a little later, hence
        // the polled compare.
        QVERIFY(m_overlay->textView()->document()->isEmpty());
        QTRY_COMPARE(m_overlay->textView()->text(), QStringLiteral("Ein Entwurf"));
        QTest::keyClick(m_overlay->textView(), Qt::Key_Exclam, Qt::NoModifier);
    }
    // Both orders give the loaded text with the key appended, and the delayed save stores exactly
    // that text once.
    QCOMPARE(m_overlay->text(), QStringLiteral("Ein Entwurf!"));
    QTRY_COMPARE(m_stores.texts, QStringList{"Ein Entwurf!"});
}

void TestFocusOverlay::clearDraftIsOneStep()
{
    showAndWait();
    QTest::keyClicks(m_overlay->textView(), QStringLiteral("geliefert"));
    // clearDraft empties the text, stores the empty text at once, and records a single undo step
    // named "Einsetzen".
    m_overlay->clearDraft();
    QCOMPARE(m_overlay->text(), QString());
    QCOMPARE(m_stores.texts.last(), QString());
    QCOMPARE(m_overlay->textView()->history().undoActionName(), QStringLiteral("Einsetzen"));
}

void TestFocusOverlay::notice()
{
    // While hidden, showNotice leaves the notice invisible.
    m_overlay->showNotice(QStringLiteral("zu früh"));
    QVERIFY(!m_overlay->notice()->isVisible());
    showAndWait();
    m_overlay->showNotice(QStringLiteral("In der Zwischenablage"));
    QVERIFY(m_overlay->notice()->isVisible());
    QCOMPARE(m_overlay->notice()->text(), QStringLiteral("In der Zwischenablage"));
    // The notice lives in the same panel window as the editor.
    QCOMPARE(m_overlay->notice()->window(), m_overlay->textView()->window());
    m_overlay->hideNotice();
    // Hiding may take a moment, so it is polled.
    QTRY_VERIFY(!m_overlay->notice()->isVisible());
}

void TestFocusOverlay::hintsShowKeyCaps()
{
    m_overlay->setOffersDictation(true);
    m_overlay->setMarkdown(true);
    m_overlay->setLabels(QStringLiteral("Fertig"), QStringLiteral("Zurück"));
    showAndWait();
    QStringList caps;
    // The texts of the QLabel children are collected in the order findChildren returns them.
    for (QLabel *label : m_overlay->hints()->findChildren<QLabel *>())
        caps << label->text();
    // The expected list pairs each key cap with its caption, with the custom labels "Fertig" and
    // "Zurück" following the first two key groups. "Strg" appears twice, for Ctrl+Return and
    // Ctrl+D.
    QCOMPARE(caps, (QStringList{"Strg", "\u21A9", "Fertig", "Esc", "Zurück", "/", "Formatieren", ":", "Emoji", "Strg",
                                "D", "Diktieren"}));
}

void TestFocusOverlay::switcherWithHiddenMood()
{
    MoodSwitcher switcher;
    QList<QString> chosen;
    connect(&switcher, &MoodSwitcher::moodChosen, this, [&](const Mood &m) { chosen << m.id; });
    // Configured for matrix, which has no button, nothing is selected, yet a click on button 0
    // still emits winter.
    switcher.configure(Mood::matrix(), Mood::matrix().night, false);
    QCOMPARE(switcher.selectedIndex(), -1);
    switcher.show();
    QTest::mouseClick(&switcher, Qt::LeftButton, {}, switcher.buttonRect(0).center().toPoint());
    QCOMPARE(chosen, QList<QString>{"winter"});
    // With rain current, its own button 1 emits nothing, and a point in the hover margin hits no
    // button.
    switcher.configure(Mood::rain(), Mood::rain().day, true);
    QTest::mouseClick(&switcher, Qt::LeftButton, {}, switcher.buttonRect(1).center().toPoint());
    QTest::mouseClick(&switcher, Qt::LeftButton, {}, QPoint(2, 2)); // the hover margin is no button
    QCOMPARE(chosen, QList<QString>{"winter"});
    // Button 2 emits sun.
    QTest::mouseClick(&switcher, Qt::LeftButton, {}, switcher.buttonRect(2).center().toPoint());
    QCOMPARE(chosen, (QList<QString>{"winter", "sun"}));
}

void TestFocusOverlay::hintsHideWhileTypingAndReturn()
{
    ShortcutHints hints;
    hints.configure(OverlayHint::forSession(QStringLiteral("Einfügen"), QStringLiteral("Beiseitelegen"), false, false),
                    Qt::black);
    // Idle hints aim for idleOpacity. The 2500 ms default return delay is cut to 1000 ms so the
    // polled return falls within the test's timeouts.
    QCOMPARE(hints.targetOpacity(), ShortcutHints::idleOpacity);
    QCOMPARE(hints.returnDelayMs(), 2500);
    hints.setReturnDelayMs(1000);
    hints.typingActivity();
    // Typing drops the target opacity to zero at once.
    QCOMPARE(hints.targetOpacity(), 0.0);
    // More typing puts the return off again.
    QTest::qWait(200);
    const int before = hints.returnRemainingMs();
    hints.typingActivity();
    QCOMPARE(hints.targetOpacity(), 0.0);
    // Typing restarts the delay: about 1000 ms remain afterwards, against about 800 ms just
    // before, 200 ms into the first wait.
    QVERIFY(hints.returnRemainingMs() > before);
    // When the delay runs out, the target goes back to idleOpacity and no return is pending;
    // settling may take longer, hence the 5 s timeout.
    QTRY_COMPARE(hints.targetOpacity(), ShortcutHints::idleOpacity);
    QVERIFY(!hints.isWaitingToReturn());
    QTRY_VERIFY_WITH_TIMEOUT(!hints.isBusy(), 5000);
    hints.typingActivity();
    // stop cancels a return that typing has just scheduled.
    hints.stop();
    QVERIFY(!hints.isWaitingToReturn());
}

void TestFocusOverlay::failedSaveIsToldOncePerShowing()
{
    // From here on, every store records its text and reports failure.
    m_stores.fail = true;
    showAndWait();
    QTest::keyClicks(m_overlay->textView(), QStringLiteral("a"));
    QTRY_COMPARE(m_stores.texts.size(), 1);
    // The first failed store shows the fixed notSavedNotice text.
    QVERIFY(m_overlay->notice()->isVisible());
    QCOMPARE(m_overlay->notice()->text(), FocusOverlay::notSavedNotice());
    m_overlay->hideNotice();
    QTRY_VERIFY(!m_overlay->notice()->isVisible());
    // Every later save fails too, without another word this time.
    QTest::keyClicks(m_overlay->textView(), QStringLiteral("b"));
    QTRY_COMPARE(m_stores.texts.size(), 2);
    QVERIFY(!m_overlay->notice()->isVisible());
    // The next showing says it again.
    bool hidden = false;
    m_overlay->hide([&] { hidden = true; });
    QTRY_VERIFY(hidden);
    // A new showing resets the once-only rule, so the next failed store announces itself again.
    showAndWait();
    QTest::keyClicks(m_overlay->textView(), QStringLiteral("c"));
    QTRY_VERIFY(m_overlay->notice()->isVisible());
    QCOMPARE(m_overlay->notice()->text(), FocusOverlay::notSavedNotice());
}

// On X11 a pulse step is a picture the X server already holds: the screen
// changes only where the caret stands, and no widget paints. Nothing else
// moves: animations are off on the desktop (no snow then) and no landscape
// arrives.
void TestFocusOverlay::pulseShowsWithoutPainting()
{
    // With no landscape and animations off on the desktop, nothing behind the caret changes, so
    // screen grabs differ only where the caret is.
    Landscape::setEnabled(m_defaults->store(), false);
    shell(QStringLiteral("gsettings set org.gnome.desktop.interface enable-animations \"$1\""), QStringLiteral("false"));
    // ReduceMotion learns of the setting change asynchronously, so it is polled.
    QTRY_VERIFY(ReduceMotion::instance().isOn());
    // The guard resets the desktop setting whenever the test returns, including after a failed
    // check.
    auto animationsBack = qScopeGuard([] {
        shell(QStringLiteral("gsettings reset org.gnome.desktop.interface \"$1\""), QStringLiteral("enable-animations"));
    });
    showAndWait();
    // The first backdrop of the panel has no scene attached.
    QVERIFY(!MoodBackdrop::in(m_overlay->panels().first()).first()->scene());
    FocusTextView *view = m_overlay->textView();
    QTest::keyClicks(view, QStringLiteral("still"));
    QTRY_VERIFY(view->isCaretPulsing());
    auto *caret = view->viewport()->findChild<DrawnCaret *>();
    QWidget *panel = view->window();
    // area is the caret widget's rectangle in panel coordinates, and body is the caret's drawn
    // rectangle relative to the caret widget, so both index the same grab.
    const QRect area(caret->mapTo(panel, QPoint()), caret->size());
    const QRect body = view->caretRect().toAlignedRect().translated(-caret->pos());
    auto shown = [&] {
        // Grabs from the window system what the screen shows in that area, not what the widgets
        // would paint.
        return panel->screen()->grabWindow(panel->winId(), area.x(), area.y(), area.width(), area.height()).toImage();
    };
    const QImage solid = shown();

    PaintCounter counter;
    // The counter is installed only after the solid grab, so it counts only paints made during the
    // pulse steps.
    for (QWidget *widget : panel->findChildren<QWidget *>())
        widget->installEventFilter(&counter);
    panel->installEventFilter(&counter);
    // Down to the faintest step.
    for (int steps = 0; caret->opacity() > 0.2 && steps < 100; ++steps)
        caret->stepPulse();
    const QImage faint = shown();
    // Outside the caret body every pixel of the faint grab matches the solid one, while the body's
    // centre differs, so the step changed only the caret.
    for (int y = 0; y < solid.height(); ++y) {
        for (int x = 0; x < solid.width(); ++x) {
            if (!body.contains(x, y))
                QCOMPARE(faint.pixel(x, y), solid.pixel(x, y));
        }
    }
    QVERIFY(faint.pixel(body.center()) != solid.pixel(body.center()));
    // Stepping until fully opaque must give back the exact starting picture, with no paint event
    // on the panel or any child in between; 100 steps bound each loop.
    for (int steps = 0; caret->opacity() < 1 && steps < 100; ++steps)
        caret->stepPulse();
    QCOMPARE(shown(), solid);
    QCOMPARE(counter.paints, 0);
}

// The pulse paints over a picture of the backdrop, so it waits for a
// crossfade to the next mood's backdrop to end.
void TestFocusOverlay::crossfadeHoldsThePulse()
{
    showAndWait();
    FocusTextView *view = m_overlay->textView();
    QTest::keyClicks(view, QStringLiteral("still"));
    QTRY_VERIFY(view->isCaretPulsing());
    auto *panel = qobject_cast<OverlayPanel *>(view->window());
    // The switch starts a crossfade. While the panel is busy the caret must not pulse; this is
    // checked every 20 ms.
    m_overlay->switchMood(Mood::rain());
    while (panel->isBusy()) {
        QVERIFY(!view->isCaretPulsing());
        QTest::qWait(20);
    }
    // Once the crossfade ends, the pulse resumes.
    QTRY_VERIFY(view->isCaretPulsing());
}

void TestFocusOverlay::chooserOverTheOverlayInsertsAtTheRememberedSelection()
{
    // The document's folder, plus a separate folder for the source picture, so the file under
    // "Bilder" must be a copy made next to the document.
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    // A 40x30 solid red picture to insert.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = elsewhere.filePath(QStringLiteral("rot.png"));
    QVERIFY(red.save(picture));
    m_overlay->setMarkdown(true);
    // Without a document URL the chooser does not open; see chooserNeedsADocument.
    m_overlay->setDocumentUrl(QUrl::fromLocalFile(dir.filePath(QStringLiteral("text.md"))));
    showAndWait();
    FocusTextView *view = m_overlay->textView();
    QTest::keyClicks(view, QStringLiteral("Anfang"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("Ende"));
    QTextCursor anfang(view->document());
    // Selects positions 0 to 6, the word "Anfang", which the inserted image link is to replace.
    anfang.setPosition(6, QTextCursor::KeepAnchor);
    view->setTextCursor(anfang);

    view->chooseImage();
    QFileDialog *chooser = nullptr;
    // The modal chooser appears asynchronously and is found as the active window.
    QTRY_VERIFY((chooser = qobject_cast<QFileDialog *>(QApplication::activeWindow())) != nullptr);
    QTRY_VERIFY(chooser->isVisible() && chooser->focusWidget());
    QVERIFY(chooser->isModal());
    QStringList labels;
    for (const QLabel *label : chooser->findChildren<QLabel *>())
        labels << label->text();
    QVERIFY(labels.contains(QStringLiteral("Bilder werden in den Ordner „Bilder“ neben dem Dokument kopiert.")));

    // On screen the chooser covers the overlay: a grab of its middle shows the chooser itself.
    const QRect middle(chooser->width() / 4, chooser->height() / 4, chooser->width() / 2, chooser->height() / 4);
    // Compares the chooser's own rendering of the middle region with the screen there; more than
    // 90% equal pixels means the chooser is on top of the overlay.
    QTRY_VERIFY([&] {
        const QImage own = chooser->grab(middle).toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = chooser->mapToGlobal(middle.topLeft());
        const QImage shown = chooser->screen()
                                 ->grabWindow(0, origin.x(), origin.y(), middle.width(), middle.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        // A grab of a different size counts as not there yet, and the polling goes on.
        if (own.size() != shown.size())
            return false;
        qsizetype same = 0;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x)
                same += own.pixel(x, y) == shown.pixel(x, y);
        }
        return same > own.width() * own.height() * 9 / 10;
    }());

    // What happens meanwhile does not move where the pictures go.
    view->moveCursor(QTextCursor::End);
    // Real keys through the X server reach the focused chooser.
    QProcess typing;
    // xdotool types the full path with 20 ms between keys; up to 20 s are allowed for it to
    // finish.
    typing.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), picture});
    QVERIFY(typing.waitForFinished(20000));
    // The file name field, found by its object name, must hold the exact path before Return
    // accepts it.
    QTRY_COMPARE(chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(), picture);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}), 0);

    // The selected word became a Markdown image link relative to the document, the copy exists
    // under "Bilder", the insertion is one undo step, and focus is back in the editor.
    QTRY_COMPARE(view->text(), QStringLiteral("![rot](Bilder/rot.png)\nEnde"));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Bilder/rot.png"))));
    QCOMPARE(view->history().undoActionName(), QStringLiteral("Bild einfügen"));
    QTRY_VERIFY(view->hasFocus());
}

void TestFocusOverlay::chooserCancelledGivesTheKeysBack()
{
    QTemporaryDir dir;
    m_overlay->setMarkdown(true);
    m_overlay->setDocumentUrl(QUrl::fromLocalFile(dir.filePath(QStringLiteral("text.md"))));
    showAndWait();
    FocusTextView *view = m_overlay->textView();
    view->chooseImage();
    QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeWindow()));
    // Escape is sent through the X server, like a real key, to cancel the dialog.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(view->hasFocus());
    // Keys typed afterwards must land in the editor, which shows that focus and the keyboard came
    // back.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("weiter")}), 0);
    QTRY_COMPARE(view->text(), QStringLiteral("weiter"));
}

void TestFocusOverlay::chooserNeedsADocument()
{
    m_overlay->setMarkdown(true);
    showAndWait();
    FocusTextView *view = m_overlay->textView();
    QTest::keyClicks(view, QStringLiteral("ohne Datei"));
    // Without a document URL, chooseImage opens no dialog. After 100 ms the text and focus are
    // unchanged.
    view->chooseImage();
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(view->text(), QStringLiteral("ohne Datei"));
    QVERIFY(view->hasFocus());
}

void TestFocusOverlay::suggestionsUnderTheWord()
{
    QSignalSpy cancelled(m_overlay.get(), &FocusOverlay::cancelled);
    QSignalSpy keystrokes(m_overlay.get(), &FocusOverlay::keystroke);
    QList<QString> moods;
    connect(m_overlay.get(), &FocusOverlay::moodChosen, this, [&](const Mood &m) { moods << m.id; });
    showAndWait();
    FocusTextView *view = m_overlay->textView();
    SuggestionBar *bar = m_overlay->suggestions()->bar();
    // ":herz" after a space opens the suggestion bar, which sits in the editor's window.
    QTest::keyClicks(view, QStringLiteral("Ich :herz"));
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->window(), view->window());

    // Escape closes the bar, not the overlay.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QCOMPARE(cancelled.count(), 0);
    QVERIFY(m_overlay->isVisible());

    // An applied emoji clicks like a key.
    QTest::keyClick(view, Qt::Key_Home);
    // Moving the caret away from the word clears the dismissal, and going back to its end reopens
    // the bar.
    QTRY_VERIFY(!m_overlay->suggestions()->dismissedTrigger());
    QTest::keyClick(view, Qt::Key_End);
    QTRY_VERIFY(bar->isVisible());
    const qsizetype before = keystrokes.count();
    // A colon while the bar is open applies a suggestion, replacing ":herz" with the emoji, and
    // emits exactly one keystroke.
    QTest::keyClick(view, Qt::Key_Colon, Qt::ShiftModifier);
    QCOMPARE(view->text(), QStringLiteral("Ich ❤️"));
    QCOMPARE(keystrokes.count(), before + 1);

    // Another text takes the bar away.
    QTest::keyClicks(view, QStringLiteral(" :so"));
    QTRY_VERIFY(bar->isVisible());
    // A manuscript opened without stores accepts every save and records nothing.
    m_overlay->open(manuscript(QStringLiteral("other"), QStringLiteral("Anderer Text")));
    QVERIFY(!bar->isVisible());

    // The code word leads to the hidden mood.
    view->moveCursor(QTextCursor::End);
    // ":moonlit:" emits moodChosen for matrix once and removes the code word, leaving the typed
    // space behind.
    QTest::keyClicks(view, QStringLiteral(" :moonlit:"));
    QTRY_COMPARE(moods, QList<QString>{Mood::matrix().id});
    QCOMPARE(view->text(), QStringLiteral("Anderer Text "));

    // An open bar follows a mood switch; hiding takes it away.
    QTest::keyClicks(view, QStringLiteral(":so"));
    QTRY_VERIFY(bar->isVisible());
    const QColor colourBefore = bar->color();
    // The open bar stays open across the switch and takes the editor's new body colour.
    m_overlay->switchMood(Mood::matrix());
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->color(), view->bodyColor());
    QVERIFY(bar->color() != colourBefore);
    // Hiding closes the bar at once.
    m_overlay->hide();
    QVERIFY(!bar->isVisible());
}

QTEST_MAIN(TestFocusOverlay)
#include "tst_FocusOverlay.moc"
