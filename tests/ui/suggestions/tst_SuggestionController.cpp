/*
 * Tests the suggestion controller on a FocusTextView: colon emoji triggers and slash commands open
 * a bar, keys move through it and wrap around, and a closing colon, Return or a click applies the
 * entry as one undoable step. Escape dismisses the bar until the caret leaves the word, and the
 * bar stays inside the container's margins under the trigger's line. A hidden mood word runs a
 * callback, and the fade-in and the colour emoji rendering are checked as well. init builds fresh
 * ScopedDefaults and a shown, focused Host before each test, so QTest key clicks reach the view
 * and recent emoji never leak between tests. Results are read from the bar, the view's text and
 * its undo history.
 */
#include "core/settings/SettingsKey.h"
#include "core/suggestions/EmojiIndex.h"
#include "support/ScopedDefaults.h"
#include "ui/editor/FocusTextView.h"
#include "ui/editor/ImageChooser.h"
#include "ui/suggestions/SuggestionBar.h"
#include "ui/suggestions/SuggestionCell.h"
#include "ui/suggestions/SuggestionController.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The writing view in a window that is the bar's container, as the
// overlay's panel is.
class Host : public QWidget
{
public:
    // The view sits 100 px down in an 800×500 window; the container lambda makes the host the
    // bar's parent area, so bar geometry is in host coordinates.
    explicit Host(UserDefaults &defaults)
    {
        resize(800, 500);
        view = new FocusTextView(this);
        view->setGeometry(0, 100, 800, 300);
        suggestions = new SuggestionController(view, defaults, this);
        suggestions->container = [this] { return this; };
    }
    FocusTextView *view;
    SuggestionController *suggestions;
};

}

class TestSuggestionController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void colonAppliesTheHighlightedEmoji();
    void escapeDismissesUntilTheCaretLeaves();
    void tabAndArrowsWrap_data();
    void tabAndArrowsWrap();
    void ctrlReturnCommitsWithTheBarOpen();
    void clickIsReturn_data();
    void clickIsReturn();
    void imageChooserOpensAfterTheKey();
    void barKeepsItsMargins();
    void hiddenMood();
    void fadesInOnlyWhenAppearing();
    void emojiCellsInColour();

private:
    SuggestionBar *bar() const { return m_host->suggestions->bar(); }
    FocusTextView *view() const { return m_host->view; }
    void type(const QString &text) { QTest::keyClicks(view(), text); }
    bool barShown() const { return bar()->isVisible(); }

    std::unique_ptr<ScopedDefaults> m_defaults;
    std::unique_ptr<Host> m_host;
};

// Defaults are built before the Host because the controller takes their store by reference.
void TestSuggestionController::init()
{
    m_defaults = std::make_unique<ScopedDefaults>();
    m_host = std::make_unique<Host>(m_defaults->store());
    m_host->show();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    view()->setFocus();
    // An empty emoji index would make every trigger find nothing, so the tests stop here.
    QVERIFY(!EmojiIndex::all().isEmpty());
}

void TestSuggestionController::cleanup()
{
    // The host goes first since it still refers to the defaults' store.
    m_host.reset();
    m_defaults.reset();
}

void TestSuggestionController::colonAppliesTheHighlightedEmoji()
{
    QSignalSpy applied(m_host->suggestions, &SuggestionController::applied);
    type(QStringLiteral("Ich :herz"));
    QTRY_VERIFY(barShown());
    QCOMPARE(bar()->results().first().glyph, QStringLiteral("❤️"));
    QCOMPARE(bar()->nameLabel()->text(), QStringLiteral("rotes Herz"));
    // The range is start and length: "Ich " puts the colon at 4, and ":herz" is 5 characters long.
    QCOMPARE(m_host->suggestions->offerRange(), (TextRange{4, 5}));

    // A closing colon applies the highlighted entry, replaces all of ":herz", records it as recent
    // and stays one undo step.
    type(QStringLiteral(":"));
    QCOMPARE(view()->text(), QStringLiteral("Ich ❤️"));
    QVERIFY(!barShown());
    QCOMPARE(applied.count(), 1);
    QCOMPARE(EmojiIndex::recent(m_defaults->store()), QStringList{QStringLiteral("❤️")});
    QCOMPARE(view()->history().undoActionName(), QStringLiteral("Emoji"));
    view()->undo();
    QCOMPARE(view()->text(), QStringLiteral("Ich :herz"));
}

void TestSuggestionController::escapeDismissesUntilTheCaretLeaves()
{
    QSignalSpy cancelled(view(), &FocusTextView::cancelled);
    type(QStringLiteral("Ich :herz"));
    QTRY_VERIFY(barShown());
    QTest::keyClick(view(), Qt::Key_Escape);
    QVERIFY(!barShown());
    QCOMPARE(cancelled.count(), 0);
    // The dismissed trigger is the colon's position, 4.
    QCOMPARE(m_host->suggestions->dismissedTrigger(), 4);

    // Still the same colon: the bar stays away.
    QTest::keyClick(view(), Qt::Key_Backspace);
    type(QStringLiteral("z"));
    QTest::qWait(50);
    QVERIFY(!barShown());
    QTest::keyClick(view(), Qt::Key_Left);
    QTest::qWait(50);
    QVERIFY(!barShown());

    // Away from the word and back: it returns.
    QTest::keyClick(view(), Qt::Key_Home);
    QTRY_VERIFY(!m_host->suggestions->dismissedTrigger());
    QTest::keyClick(view(), Qt::Key_End);
    QTRY_VERIFY(barShown());

    // Without a bar, Escape is the view's again.
    QTest::keyClick(view(), Qt::Key_Escape);
    QTest::keyClick(view(), Qt::Key_Escape);
    QCOMPARE(cancelled.count(), 1);
}

void TestSuggestionController::tabAndArrowsWrap_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<int>("fromEnd"); // the selection counted from the last row, or -1 from the first

    using QK = QKeyCombination;
    // Expected index with 8 rows: Tab gives 1, Shift+Tab or Left on the first wrap to 7, Right
    // twice then Shift+Tab gives 1, and Shift+Tab then Tab gives 0.
    QTest::newRow("Tab") << QList<QK>{QK(Qt::Key_Tab)} << -2;
    QTest::newRow("Shift+Tab on the first") << QList<QK>{QK(Qt::ShiftModifier, Qt::Key_Backtab)} << 0;
    QTest::newRow("Left on the first") << QList<QK>{QK(Qt::Key_Left)} << 0;
    QTest::newRow("Right, Right, Shift+Tab") << QList<QK>{QK(Qt::Key_Right), QK(Qt::Key_Right),
                                                          QK(Qt::ShiftModifier, Qt::Key_Backtab)}
                                             << -2;
    QTest::newRow("Shift+Tab past the last back") << QList<QK>{QK(Qt::ShiftModifier, Qt::Key_Backtab),
                                                               QK(Qt::Key_Tab)}
                                                  << -1;
}

void TestSuggestionController::tabAndArrowsWrap()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(int, fromEnd);
    type(QStringLiteral(":herz"));
    QTRY_VERIFY(barShown());
    const int rows = int(bar()->results().size());
    // ":herz" must offer exactly 8 entries for the fromEnd arithmetic to hold.
    QCOMPARE(rows, 8);
    for (const QKeyCombination key : keys)
        QTest::keyClick(view(), key.key(), key.keyboardModifiers());
    const int expected = fromEnd >= 0 ? rows - 1 - fromEnd : -fromEnd - 1;
    QCOMPARE(bar()->current(), expected);
    QCOMPARE(bar()->nameLabel()->text(), bar()->results().at(expected).name);
    for (int i = 0; i < rows; ++i)
        QCOMPARE(bar()->cells().at(i)->highlightColor().has_value(), i == expected);
    QCOMPARE(view()->text(), QStringLiteral(":herz")); // no key reached the text

    // Tab through all rows comes back to where it began.
    for (int i = 0; i < rows; ++i)
        QTest::keyClick(view(), Qt::Key_Tab);
    QCOMPARE(bar()->current(), expected);
}

void TestSuggestionController::ctrlReturnCommitsWithTheBarOpen()
{
    QSignalSpy committed(view(), &FocusTextView::committed);
    type(QStringLiteral("Ich :herz"));
    QTRY_VERIFY(barShown());
    // Ctrl+Return commits even while the bar is open and applies no entry.
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(committed.count(), 1);
    QCOMPARE(view()->text(), QStringLiteral("Ich :herz"));
}

void TestSuggestionController::clickIsReturn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("undoName");

    // row is the entry index; an empty text skips the final text check, so only key and click are
    // compared.
    QTest::newRow("emoji") << "Ich :herz" << 1 << "" << "Emoji";
    QTest::newRow("quote on a heading") << "## Titel /zit" << 0 << "> Titel " << "Zitat";
    QTest::newRow("table") << "Zeile /tab" << 0 << "Zeile \n\n| Spalte 1 | Spalte 2 |\n| --- | --- |\n|  |  |"
                           << "Tabelle";
    QTest::newRow("inline code") << "mit /code" << 0 << "mit ``" << "Code";
}

void TestSuggestionController::clickIsReturn()
{
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, undoName);
    view()->setMarkdownStyling(true);
    // Turns on the formatting commands that the slash entries need.
    m_host->suggestions->formats = [] { return true; };

    QStringList results;
    // Each case runs twice, once by Right presses and Return and once by clicking the cell; text
    // and selection must come out the same.
    for (const bool click : {false, true}) {
        // The same order of entries both times.
        m_defaults->store().remove(SettingsKey::recentEmoji);
        view()->loadText(QString(), 0);
        type(typed);
        QTRY_VERIFY(barShown());
        QVERIFY(bar()->cells().size() > row);
        if (click) {
            QTest::mouseClick(bar()->cells().at(row), Qt::LeftButton);
        } else {
            for (int i = 0; i < row; ++i)
                QTest::keyClick(view(), Qt::Key_Right);
            QTest::keyClick(view(), Qt::Key_Return);
        }
        QVERIFY(!barShown());
        QCOMPARE(view()->history().undoActionName(), undoName);
        results << view()->text() + QLatin1Char('|') + QString::number(view()->textCursor().selectionStart()) + u'-'
                       + QString::number(view()->textCursor().selectionEnd());
    }
    QCOMPARE(results.at(1), results.at(0));
    if (!text.isEmpty())
        QCOMPARE(view()->text(), text);
}

void TestSuggestionController::imageChooserOpensAfterTheKey()
{
    QTemporaryDir dir;
    view()->setMarkdownStyling(true);
    view()->setLinkBase(QUrl::fromLocalFile(dir.filePath(QStringLiteral("text.md"))));
    m_host->suggestions->formats = [] { return true; };
    type(QStringLiteral("Bild: /bild"));
    QTRY_VERIFY(barShown());
    QCOMPARE(bar()->results().first().symbol, QStringLiteral("photo"));
    // Return removes "/bild" at once, but the chooser must not exist yet; it appears only later.
    QTest::keyClick(view(), Qt::Key_Return);
    QCOMPARE(view()->text(), QStringLiteral("Bild: "));
    QVERIFY(!m_host->findChild<ImageChooser *>());
    ImageChooser *chooser = nullptr;
    QTRY_VERIFY((chooser = m_host->findChild<ImageChooser *>()) != nullptr);
    // Rejected so the dialog closes before the host is destroyed.
    chooser->reject();
}

void TestSuggestionController::barKeepsItsMargins()
{
    // The colon at every place along a line, from the left edge to the right.
    bool atLeft = false;
    bool atRight = false;
    // The colon steps right 6 spaces at a time; the bar must stay 20 px inside both edges and hit
    // each margin at least once.
    for (int spaces = 0; spaces < 120; spaces += 6) {
        view()->loadText(QString(spaces, u' '), spaces);
        type(QStringLiteral(":so"));
        QTRY_VERIFY(barShown());
        const QRect frame = bar()->geometry();
        QVERIFY2(frame.left() >= 20 && frame.right() < m_host->width() - 20 + 1,
                 qPrintable(QStringLiteral("%1 spaces: %2..%3").arg(spaces).arg(frame.left()).arg(frame.right())));
        atLeft = atLeft || frame.left() == 20;
        atRight = atRight || frame.right() + 1 == m_host->width() - 20;
        // Under the colon's line.
        QTextCursor colon(view()->document());
        colon.setPosition(spaces);
        const QRect line = view()->cursorRect(colon).translated(view()->viewport()->mapTo(m_host.get(), QPoint()));
        // The bar's top is 10 px below the bottom of the colon's line, mapped from the viewport
        // into host coordinates.
        QCOMPARE(frame.top(), line.bottom() + 1 + 10);
    }
    QVERIFY(atLeft);
    QVERIFY(atRight);
}

void TestSuggestionController::hiddenMood()
{
    int called = 0;
    // With no hiddenMood callback set, ":moonlit:" stays as typed text.
    type(QStringLiteral("Nacht :moonlit:"));
    QTest::qWait(50);
    QCOMPARE(view()->text(), QStringLiteral("Nacht :moonlit:"));

    // Once a callback is set, the closing colon deletes the whole word, calls it once and stays
    // one undo step.
    m_host->suggestions->hiddenMood = [&] { ++called; };
    view()->loadText(QStringLiteral("Nacht "), 6);
    // ":moon" offers the moon; the colon after the whole word is typed.
    type(QStringLiteral(":moon"));
    QTRY_VERIFY(barShown());
    type(QStringLiteral("lit:"));
    QTRY_COMPARE(called, 1);
    QCOMPARE(view()->text(), QStringLiteral("Nacht "));
    QVERIFY(!barShown());
    QCOMPARE(view()->history().undoActionName(), QStringLiteral("Emoji"));
    view()->undo();
    QCOMPARE(view()->text(), QStringLiteral("Nacht :moonlit:"));
}

void TestSuggestionController::fadesInOnlyWhenAppearing()
{
    type(QStringLiteral(":herz"));
    QTRY_VERIFY(barShown());
    // The fade runs from 0 to 1 over fadeInMs with OutCubic easing.
    const QPropertyAnimation *fade = bar()->fadeIn();
    QCOMPARE(fade->duration(), SuggestionBar::fadeInMs);
    QCOMPARE(fade->startValue().toReal(), 0.0);
    QCOMPARE(fade->endValue().toReal(), 1.0);
    QCOMPARE(fade->easingCurve().type(), QEasingCurve::OutCubic);
    QTRY_COMPARE(fade->state(), QAbstractAnimation::Stopped);
    // Refreshed while on screen: no second fade.
    QTest::keyClick(view(), Qt::Key_Backspace);
    QTRY_COMPARE(m_host->suggestions->offerRange(), (TextRange{0, 4}));
    QCOMPARE(fade->state(), QAbstractAnimation::Stopped);
}

void TestSuggestionController::emojiCellsInColour()
{
    QCOMPARE(SuggestionCell::glyphFont().families().value(0), QStringLiteral("Noto Color Emoji"));
    type(QStringLiteral(":herz"));
    QTRY_VERIFY(barShown());
    QTRY_COMPARE(bar()->fadeIn()->state(), QAbstractAnimation::Stopped);
    // The red heart, which the text faces draw in black.
    QCOMPARE(bar()->results().first().glyph, QStringLiteral("❤️"));
    const QImage cell = bar()->cells().first()->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QColor c = cell.pixelColor(x, y);
            // Counts opaque pixels whose channels differ by more than 80, so (220, 30, 40) counts
            // while black or grey never does.
            coloured += c.alpha() > 200 && qMax(qAbs(c.red() - c.green()), qAbs(c.green() - c.blue())) > 80;
        }
    }
    QVERIFY(coloured > 50);
}

QTEST_MAIN(TestSuggestionController)
#include "tst_SuggestionController.moc"
