/*
 * Drives FocusTextView through QTest the way a user would, with keys, mouse clicks, input-method
 * events, drags, clipboard pastes and context menus. Each test then checks the resulting text, the
 * undo history, the formats laid over each paragraph's layout and the rendered pixels. Each test
 * gets a fresh Host from init(), shown, active and focused, and cleanup() destroys it, so no view
 * state carries from one test to the next. The helpers in the anonymous namespace read a
 * paragraph's overlay formats, recognise the hidden style, render the viewport to an image and
 * find a paragraph's first line in viewport coordinates. Picture tests add temporary folders, a
 * fetcher that fails if called and a local picture server.
 */
#include "core/images/ImageFetcher.h"
#include "core/images/MarkdownImages.h"
#include "core/markdown/MarkdownTable.h"
#include "platform/net/NetworkImageFetcher.h"
#include "support/PictureServer.h"
#include "ui/StylingProbe.h"
#include "ui/editor/FocusTextView.h"
#include "ui/markdown/MarkdownBlockData.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The display format laid over one character of a paragraph.
QTextCharFormat formatAt(const FocusTextView *view, int paragraph, int offset)
{
    // Starts as a default-constructed format, so an offset no range covers (an unstyled or empty
    // paragraph) comes back with no foreground or font set.
    QTextCharFormat format;
    const QTextBlock block = view->document()->findBlockByNumber(paragraph);
    // These are the layout's overlay formats, not the document's character formats. The loop keeps
    // the last range that covers the offset, so a later overlapping range wins.
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length)
            format = range.format;
    }
    return format;
}

bool isHidden(const QTextCharFormat &format)
{
    // The hidden style needs both a tiny font (above 0 but under 0.2 points) and a fully
    // transparent foreground. A transparent-only or tiny-only span does not count. A font sized in
    // pixels reports pointSizeF() as -1, so it never counts as hidden.
    return format.font().pointSizeF() > 0 && format.font().pointSizeF() < 0.2
        && format.foreground().color().alpha() == 0;
}

qreal alphaOf(const QTextCharFormat &format)
{
    // In 0 to 1. The tests compare dimmed markup against 0.32 and visible content against anything
    // above 0.5.
    return format.foreground().color().alphaF();
}

// The paragraph's formats cover all of its characters: nothing typed is left unstyled.
bool coversParagraph(const FocusTextView *view, int paragraph)
{
    // Example: "- Punkt" has block length 8 because the paragraph separator is included, so its
    // range lengths must add up to 7.
    const QTextBlock block = view->document()->findBlockByNumber(paragraph);
    int covered = 0;
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        covered += range.length;
    // Lengths are summed, so a paragraph with no formats at all passes only when it is empty.
    return covered == block.length() - 1;
}

// The view as drawn, without the caret above it.
QImage rendered(FocusTextView *view)
{
    // RGB32 has no alpha channel, so every pixel holds an opaque colour and white background
    // compares as 255 gray.
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    // An empty QRegion renders the whole viewport. Only DrawWindowBackground is passed, so the
    // background is filled first but the viewport's child widgets are left out.
    view->viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

int redPixels(FocusTextView *view)
{
    // Counts only exact pure red. Scaled or blended edge pixels of a picture are missed, which is
    // why callers ask for more than half the picture's area.
    const QImage image = rendered(view);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(255, 0, 0);
    }
    return count;
}

QByteArray pngOf(const QImage &image)
{
    // Encodes into memory for clipboard and HTTP payloads. No file is involved.
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    return png;
}

// A screenshot on the clipboard: picture data alone.
void offerRedPicture()
{
    // Solid red, so redPixels() can find it if the view ever shows it.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The clipboard takes ownership of this QMimeData, so it is not deleted here.
    auto *data = new QMimeData;
    // Only an image/png entry, with no text and no URLs, which forces the paste path that handles
    // bare picture data.
    data->setData(QStringLiteral("image/png"), pngOf(red));
    QApplication::clipboard()->setMimeData(data);
}

int grayAt(const QImage &image, int x, qreal y)
{
    // y comes from lineMiddle() as a fractional value and is rounded to the nearest pixel row.
    // qGray gives 0 (black) to 255 (white).
    return qGray(image.pixel(x, qRound(y)));
}

// The middle of a paragraph's first line, in viewport coordinates.
qreal lineMiddle(FocusTextView *view, int paragraph)
{
    const QTextBlock block = view->document()->findBlockByNumber(paragraph);
    // The bounding rect is in document coordinates and line.y() is relative to the block, so both
    // are added before the scroll offset is taken off.
    const QRectF bounds = view->document()->documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineAt(0);
    // Subtracting the vertical scroll value turns document coordinates into viewport coordinates.
    // There is no horizontal correction, so callers assume no horizontal scroll.
    return bounds.top() + line.y() + line.height() / 2 - view->verticalScrollBar()->value();
}

// Fixes the view's size, font, colours and background so pixel and geometry expectations come out
// the same on every run.
class Host : public QWidget
{
public:
    Host()
    {
        // The view is a child of Host and is deleted with it.
        view = new FocusTextView(this);
        view->setGeometry(0, 0, 700, 500);
        // Without a frame the viewport starts at the widget's origin, so viewport points line up
        // with the view's coordinates.
        view->setFrameShape(QFrame::NoFrame);
        // The scroll bar is hidden but still scrollable. The viewport keeps the full 700 px, which
        // tablesFollowTheWidth relies on when it expects at most 690.
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont font(QStringLiteral("Noto Sans"));
        // A pixel size fixes line metrics whatever the screen's DPI. It also makes pointSizeF() of
        // this font -1, so isHidden() never mistakes body text for hidden markup.
        font.setPixelSize(20);
        view->setBodyFont(font);
        view->setBodyColor(Qt::black);
        // Pure white paper against black text, which is why plain areas are expected to read gray
        // 255.
        view->setStyleSheet(QStringLiteral("QTextEdit { background: white; }"));
        resize(700, 500);
    }
    FocusTextView *view;
};

}

// Each private slot runs once per data row, between init() and cleanup().
class TestFocusTextViewStyling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void syntaxDimmedWhereTheCaretIsHiddenElsewhere_data();
    void syntaxDimmedWhereTheCaretIsHiddenElsewhere();
    void typingRestylesOnlyWhatTheStylerAnswers_data();
    void typingRestylesOnlyWhatTheStylerAnswers();
    void editedParagraphKeepsItsShapeUntilStyled_data();
    void editedParagraphKeepsItsShapeUntilStyled();
    void compositionEndsStyled_data();
    void compositionEndsStyled();
    void undoTakesBackTheTypingNotTheStyling();
    void switchingOffLooksAsNeverStyled_data();
    void switchingOffLooksAsNeverStyled();
    void decorationsDrawnBehindTheText_data();
    void decorationsDrawnBehindTheText();
    void codePanelThroughALongBlock();
    void paragraphsStyledWhenLaidOutAsIfStyledAtOnce_data();
    void paragraphsStyledWhenLaidOutAsIfStyledAtOnce();
    void checkboxUnderAPoint_data();
    void checkboxUnderAPoint();
    void clickTicksAndUnticks_data();
    void clickTicksAndUnticks();
    void ctrlClickOpensALink_data();
    void ctrlClickOpensALink();
    void emojiAndEditsAreSteps();
    void picturesPastedBesideTheDocument();
    void droppedFilesBecomeLines_data();
    void droppedFilesBecomeLines();
    void picturesShowInPlace();
    void webPicturesShowWhenTheyArrive();
    void pictureWithoutAnImagesFolderPastesPlainly();
    void contextMenuPastesPicturesAndUndoesThroughTheHistory();
    void tablesFollowTheWidth();
    void fadeFollowsTheViewWhenScrolled();
    void returnsTypeBlankLines_data();
    void returnsTypeBlankLines();
    void returnCarriesListsOn_data();
    void returnCarriesListsOn();
    void spaceAfterABoxMakesATask_data();
    void spaceAfterABoxMakesATask();

private:
    // Valid only between init() and cleanup().
    FocusTextView *view() const { return m_host->view; }
    // Owns the host, and through it the view.
    std::unique_ptr<Host> m_host;
};

void TestFocusTextViewStyling::init()
{
    m_host = std::make_unique<Host>();
    m_host->show();
    // The window must be active before key events go through QTest to the focused view.
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    // Focus must sit in the view, since keyClick and the caret-dependent styling follow it.
    view()->setFocus();
}

void TestFocusTextViewStyling::cleanup()
{
    // Deletes the host and view now, so a slow teardown cannot overlap the next test's window.
    m_host.reset();
}

void TestFocusTextViewStyling::syntaxDimmedWhereTheCaretIsHiddenElsewhere_data()
{
    // Each row is a single Markdown line, the offsets of its markup characters, and one offset
    // inside its visible content.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("syntax");
    QTest::addColumn<int>("content");

    // In "ein **fettes** Wort", 4 and 5 are the opening asterisks, 12 and 13 the closing ones, and
    // 7 is the "e" of "fettes".
    QTest::newRow("bold") << "ein **fettes** Wort" << QList<int>{4, 5, 12, 13} << 7;
    QTest::newRow("heading") << "## Titel" << QList<int>{0, 1, 2} << 4;
    QTest::newRow("bullet") << "- Punkt" << QList<int>{0, 1} << 3;
    // In "- [ ] offen", offset 0 is the dash, 2 and 4 the brackets and 5 the space after them,
    // while 7 falls inside "offen".
    QTest::newRow("task") << "- [ ] offen" << QList<int>{0, 2, 4, 5} << 7;
    QTest::newRow("quote") << "> Zitat" << QList<int>{0, 1} << 3;
    // 0 and 5 are the brackets around the link text, 6 opens the address and 20 lies inside it.
    // Offset 2 is inside "Text".
    QTest::newRow("link") << "[Text](https://quillmere.app)" << QList<int>{0, 5, 6, 20} << 2;
}

void TestFocusTextViewStyling::syntaxDimmedWhereTheCaretIsHiddenElsewhere()
{
    QFETCH(QString, line);
    QFETCH(QList<int>, syntax);
    QFETCH(int, content);
    view()->setMarkdownStyling(true);
    // The second argument is the caret position. The line appears twice with a blank paragraph
    // between, as paragraphs 0 and 2, and the caret starts in paragraph 0.
    view()->loadText(line + QStringLiteral("\n\n") + line, 0);

    // Markup in the caret's paragraph must be dimmed to alpha 0.32, never hidden, while the same
    // markup elsewhere must be hidden. Content must stay readable in both.
    auto check = [&](int active, int other) {
        for (int offset : syntax) {
            const QTextCharFormat dimmed = formatAt(view(), active, offset);
            QVERIFY2(!isHidden(dimmed) && qAbs(alphaOf(dimmed) - 0.32) < 0.01, qPrintable(QString::number(offset)));
            QVERIFY2(isHidden(formatAt(view(), other, offset)), qPrintable(QString::number(offset)));
        }
        for (int paragraph : {active, other}) {
            const QTextCharFormat shown = formatAt(view(), paragraph, content);
            QVERIFY(!isHidden(shown));
            QVERIFY(alphaOf(shown) > 0.5);
        }
    };
    check(0, 2);
    // Ctrl+End puts the caret in paragraph 2, so the two paragraphs must swap roles from a caret
    // move alone.
    QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
    check(2, 0);
}

void TestFocusTextViewStyling::typingRestylesOnlyWhatTheStylerAnswers_data()
{
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("thenReturn");
    QTest::addColumn<QList<int>>("restyled");

    // 0 "# Titel", 1 "", 2 "Ein Absatz.", 3 "", 4 "- Punkt", 5 "- zwei", 6 "", 7 "Ende"
    QTest::newRow("plain paragraph") << 2 << false << " **fett**" << false << QList<int>{2};
    QTest::newRow("list item") << 4 << false << "e" << false << QList<int>{4};
    QTest::newRow("heading") << 0 << false << " neu" << false << QList<int>{0};
    // The document reports a change of everything there.
    QTest::newRow("start of the text") << 0 << true << "x" << false << QList<int>{0};
    // Return at the end of paragraph 2 makes a new paragraph 3, so both halves of the split are
    // restyled.
    QTest::newRow("return splits the paragraph") << 2 << false << "" << true << QList<int>{2, 3};
    // Typing "> " at the start of paragraph 2 makes it a quote, and the blank paragraphs on either
    // side are restyled with it.
    QTest::newRow("a new quote restyles its neighbours") << 2 << true << "> " << false << QList<int>{1, 2, 3};
    // An opening fence typed after "Ende" changes how every paragraph before it reads, so all
    // eight are restyled.
    QTest::newRow("a fence restyles everything") << 7 << false << "```" << false << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
}

void TestFocusTextViewStyling::typingRestylesOnlyWhatTheStylerAnswers()
{
    QFETCH(int, paragraph);
    QFETCH(bool, atStart);
    QFETCH(QString, typed);
    QFETCH(bool, thenReturn);
    QFETCH(QList<int>, restyled);
    const QString text = QStringLiteral("# Titel\n\nEin Absatz.\n\n- Punkt\n- zwei\n\nEnde");
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype caret = 0;
    // Each earlier line adds its length plus one for its newline. For paragraph 2 not at its
    // start: 7 + 1 + 0 + 1, plus 11 for "Ein Absatz.", gives 20.
    for (int p = 0; p < paragraph; ++p)
        caret += lines[p].size() + 1;
    if (!atStart)
        caret += lines[paragraph].size();
    view()->setMarkdownStyling(true);
    view()->loadText(text, caret);

    // The probe is marked before the keys, so the list compared below holds only the paragraphs
    // the keys caused to be restyled.
    StylingProbe::mark(view()->document());
    QTest::keyClicks(view(), typed);
    if (thenReturn)
        QTest::keyClick(view(), Qt::Key_Return);
    // Styled by the time the key is handled, before anything is painted.
    QCOMPARE(StylingProbe::restyled(view()->document()), restyled);
    // Restyled paragraphs must be fully covered by overlay formats, not partly updated.
    for (int p : restyled)
        QVERIFY(coversParagraph(view(), p));
    // The text grows by exactly the typed characters plus one for Return. No list marker or other
    // text is added, for example 9 characters for " **fett**".
    QCOMPARE(view()->text().size(), text.size() + typed.size() + (thenReturn ? 1 : 0));
}

void TestFocusTextViewStyling::editedParagraphKeepsItsShapeUntilStyled_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed");

    // 0 "Absatz", 1-3 code, 4 "", 5 table header, 6 separator, 7 row
    QTest::newRow("end of a code line") << 14 << "d";
    QTest::newRow("start of a code line") << 11 << "d";
    QTest::newRow("inside a table line") << 24 << "xy";
}

void TestFocusTextViewStyling::editedParagraphKeepsItsShapeUntilStyled()
{
    QFETCH(int, caret);
    QFETCH(QString, typed);
    view()->setMarkdownStyling(true);
    // The caret lands inside code or a table, whose formats differ from plain body text.
    view()->loadText(QStringLiteral("Absatz\n```\nabc\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |"), caret);
    // Smaller than the body font: a character in the body font would make the line taller.
    int resized = 0;
    // Any height change of the document while typing would emit this signal, even a brief one
    // before the paragraph is restyled.
    connect(view()->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [&] { ++resized; });
    QTest::keyClicks(view(), typed);
    QCOMPARE(resized, 0);
}

void TestFocusTextViewStyling::compositionEndsStyled_data()
{
    QTest::addColumn<QString>("committed");
    QTest::newRow("committed") << "ä";
    QTest::newRow("cancelled") << "";
}

void TestFocusTextViewStyling::compositionEndsStyled()
{
    QFETCH(QString, committed);
    view()->setMarkdownStyling(true);
    view()->loadText(QStringLiteral("ein **fettes** Wort"), 19);
    // The input method shows its composition with formats of its own …
    QInputMethodEvent compose(QStringLiteral("a"), {});
    QApplication::sendEvent(view(), &compose);
    // An event with an empty preedit ends the composition and commits its string. The "cancelled"
    // row commits nothing.
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(view(), &commit);
    // … and the paragraph is styled again when it ends.
    QCOMPARE(view()->text(), QStringLiteral("ein **fettes** Wort") + committed);
    QVERIFY(coversParagraph(view(), 0));
    // Offset 4 is the first asterisk. The caret is still in this paragraph, so it must be back to
    // the dimmed alpha.
    QVERIFY(qAbs(alphaOf(formatAt(view(), 0, 4)) - 0.32) < 0.01);
}

void TestFocusTextViewStyling::undoTakesBackTheTypingNotTheStyling()
{
    view()->setMarkdownStyling(true);
    // Caret 10 is the end of "zwei", in paragraph 2.
    view()->loadText(QStringLiteral("eins\n\nzwei"), 10);
    // Caret moves restyle, but are nothing to undo.
    QTest::keyClick(view(), Qt::Key_Up);
    QTest::keyClick(view(), Qt::Key_Down);
    QVERIFY(!view()->history().canUndo());

    QTest::keyClicks(view(), QStringLiteral(" **fett**"));
    // Ctrl+Home moves the caret out of paragraph 2, so its markup becomes hidden.
    QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
    // Offset 5 is the first asterisk in "zwei **fett**".
    QVERIFY(isHidden(formatAt(view(), 2, 5)));
    // All typed characters form one history step.
    QCOMPARE(view()->history().undoActionName(), QStringLiteral("Tippen"));

    // A single undo removes the whole typed run, and the styling it caused is not a separate step.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view()->text(), QStringLiteral("eins\n\nzwei"));
    QVERIFY(!view()->history().canUndo());
    QVERIFY(coversParagraph(view(), 2));
    // Offset 3 is the "i" of "zwei", still shown after the undo.
    QVERIFY(!isHidden(formatAt(view(), 2, 3)));

    // Ctrl+Shift+Z redoes, which puts the caret back into paragraph 2.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view()->text(), QStringLiteral("eins\n\nzwei **fett**"));
    // The caret is back in the paragraph: its markers show dimmed.
    QVERIFY(qAbs(alphaOf(formatAt(view(), 2, 5)) - 0.32) < 0.01);
    QVERIFY(!view()->history().canRedo());
}

void TestFocusTextViewStyling::switchingOffLooksAsNeverStyled_data()
{
    // 100 % is the height a block reports as 0, meaning unset. 130 % is a real setting that must
    // survive both styling and switching it off.
    QTest::addColumn<qreal>("lineHeight");
    QTest::newRow("100 %") << 100.0;
    QTest::newRow("130 %") << 130.0;
}

void TestFocusTextViewStyling::switchingOffLooksAsNeverStyled()
{
    QFETCH(qreal, lineHeight);
    const QString text = QStringLiteral("# Titel\n\nEin **fetter** Absatz.\n\n- Punkt\n  - tiefer\n\n> Zitat\n\n"
                                        "```\ncode\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n---\nEnde");
    // A reference view that is never styled but has the same text and line height, to compare
    // against block by block.
    Host plain;
    plain.view->setLineHeightPercent(lineHeight);
    plain.view->loadText(text, 0);
    plain.show();

    view()->setLineHeightPercent(lineHeight);
    view()->setMarkdownStyling(true);
    view()->loadText(text, 0);
    // Ctrl+End moves the caret away from the top paragraphs, so their markup is in the hidden
    // state before styling is switched off.
    QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
    QTextDocument *document = view()->document();
    // Styled, plain paragraphs keep the line height.
    QVERIFY(document->findBlockByNumber(4).blockFormat().leftMargin() > 0);
    const QTextBlockFormat paragraph = document->findBlockByNumber(2).blockFormat();
    // Paragraph 2 is plain text: it gets no line height of its own beyond the requested
    // percentage, which reads 0 at 100 %.
    QCOMPARE(paragraph.lineHeight(), lineHeight == 100 ? 0.0 : lineHeight);

    view()->setMarkdownStyling(false);
    // Both views get Ctrl+Home so caret and scroll position match before pixels are compared.
    QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(plain.view, Qt::Key_Home, Qt::ControlModifier);
    QTextBlock other = plain.view->document()->begin();
    // Walks both documents in step. They hold the same text, so the blocks correspond one to one.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), other = other.next()) {
        // No overlay formats and no block user data may be left behind by the styling.
        QVERIFY(block.layout()->formats().isEmpty());
        QVERIFY(!block.userData());
        QCOMPARE(block.blockFormat().lineHeight(), other.blockFormat().lineHeight());
        QCOMPARE(block.blockFormat().leftMargin(), other.blockFormat().leftMargin());
        QCOMPARE(document->documentLayout()->blockBoundingRect(block),
                 plain.view->document()->documentLayout()->blockBoundingRect(other));
    }
    // The final pixel-for-pixel check catches anything the per-block checks miss.
    QCOMPARE(rendered(view()), rendered(plain.view));
}

void TestFocusTextViewStyling::decorationsDrawnBehindTheText_data()
{
    // The fade stops are black at both ends, which draws everything fully. The same pixel
    // expectations must therefore hold with and without the fade path.
    QTest::addColumn<bool>("faded");
    QTest::newRow("plain drawing") << false;
    QTest::newRow("faded towards the edges") << true;
}

void TestFocusTextViewStyling::decorationsDrawnBehindTheText()
{
    QFETCH(bool, faded);
    if (faded)
        view()->setFadeStops({{0, Qt::black}, {1, Qt::black}});
    view()->setMarkdownStyling(true);
    // 0 "Absatz", 1 "", 2-4 code, 5 "", 6-7 quotes, 8 "", 9 "Ende"
    view()->loadText(QStringLiteral("Absatz\n\n```\ncode code code\n```\n\n> Zitat eins\n> Zitat zwei\n\nEnde"), 0);
    const QImage image = rendered(view());

    // The code panel spans the width: tinted left of the code, not beside a plain paragraph.
    const int panel = grayAt(image, 2, lineMiddle(view(), 3));
    QVERIFY2(panel < 250 && panel > 225, qPrintable(QString::number(panel)));
    QCOMPARE(grayAt(image, 2, lineMiddle(view(), 0)), 255);
    // The code stays visible above it.
    int darkest = 255;
    // Some pixel in the first 200 columns of the code line must be darker than 100, showing the
    // glyphs are drawn over the panel rather than under it.
    for (int x = 0; x < 200; ++x)
        darkest = qMin(darkest, grayAt(image, x, lineMiddle(view(), 3)));
    QVERIFY(darkest < 100);

    // One quote bar through both quote lines, where the hidden ">" stands.
    const QTextBlock quote = view()->document()->findBlockByNumber(6);
    // The x of caret position 0 in paragraph 6 is where the hidden ">" sits. Three pixels in lands
    // on the bar.
    const qreal marker = view()->document()->documentLayout()->blockBoundingRect(quote).left()
        + quote.layout()->lineAt(0).cursorToX(0);
    const int barX = int(marker) + 3;
    // Both quote lines show the bar at a mid gray of 151 to 214.
    for (int p : {6, 7}) {
        const int bar = grayAt(image, barX, lineMiddle(view(), p));
        QVERIFY2(bar > 150 && bar < 215, qPrintable(QString::number(bar)));
    }
    // Halfway between the two line middles is still darker than 215, so one continuous bar runs
    // through both lines.
    const qreal between = (lineMiddle(view(), 6) + lineMiddle(view(), 7)) / 2;
    QVERIFY(grayAt(image, barX, between) < 215);
    // 20 px above the middle of "Ende" falls in the blank paragraph before it, where the bar must
    // have ended and the page is white again.
    QCOMPARE(grayAt(image, barX, lineMiddle(view(), 9) - 20), 255);
}

void TestFocusTextViewStyling::codePanelThroughALongBlock()
{
    view()->setMarkdownStyling(true);
    // An unclosed fence: the rest of the text is code.
    view()->loadText(QStringLiteral("Anfang\n```\n") + QStringLiteral("code\n").repeated(400), 0);
    QScrollBar *bar = view()->verticalScrollBar();
    // More than 2000 px of scroll range ensures the middle of the region fills the whole viewport.
    QVERIFY(bar->maximum() > 2000);
    bar->setValue(bar->maximum() / 2);
    const QImage image = rendered(view());
    // No panel edge or corner in sight: tinted from the top to the bottom.
    for (int y : {0, image.height() / 2, image.height() - 1}) {
        const int gray = grayAt(image, 0, y);
        QVERIFY2(gray < 250 && gray > 225, qPrintable(QStringLiteral("%1 at %2").arg(gray).arg(y)));
    }
}

void TestFocusTextViewStyling::paragraphsStyledWhenLaidOutAsIfStyledAtOnce_data()
{
    QTest::addColumn<QString>("typedAtTop");
    QTest::newRow("as loaded") << QString();
    // Every paragraph after it becomes code, also those not laid out yet.
    QTest::newRow("a fence opened at the top") << QStringLiteral("```");
}

// Paragraphs are styled when they are laid out (shown, scrolled to, asked
// for); each then looks exactly as if the whole text had been styled at once.
void TestFocusTextViewStyling::paragraphsStyledWhenLaidOutAsIfStyledAtOnce()
{
    QFETCH(QString, typedAtTop);
    QString text;
    // Sixty sections, each with a heading, inline markup, a task, a list, a table, a fence and a
    // quote, make a text far longer than one screen. Every %1 is replaced by the section number.
    for (int i = 0; i < 60; ++i) {
        text += QStringLiteral("## Abschnitt %1\n\nEin *Absatz* mit **fettem** Text und `Code`, lang genug, "
                               "um mehr als eine Zeile zu füllen, Nummer %1.\n\n- [ ] Aufgabe\n- Punkt\n\n"
                               "| a | b |\n|---|---|\n| %1 | zwei |\n\n```\ncode %1\n```\n\n> Zitat\n\n")
                    .arg(i);
    }
    // Asking for each block's bounding rect forces it to be laid out, and with it styled.
    auto layOutAll = [](FocusTextView *view) {
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            view->document()->documentLayout()->blockBoundingRect(block);
    };
    // Both hosts go through the same order: shown, focused, styling on, then loaded.
    auto show = [&](Host &host) {
        host.show();
        host.view->setFocus();
        host.view->setMarkdownStyling(true);
        host.view->loadText(text, 0);
    };

    Host eager;
    show(eager);
    // The eager view is narrowed to 600 px before typing. The lazy one is resized to the same
    // width later, so final layouts can match.
    eager.view->resize(600, 500);
    QTest::keyClicks(eager.view, typedAtTop);
    layOutAll(eager.view);
    // Styles the whole text in one pass once every block is laid out, as the reference.
    eager.view->restyle();
    QCoreApplication::processEvents();

    Host lazy;
    show(lazy);
    QCoreApplication::processEvents();
    // Loading styled what is shown, not the end of the text.
    const QTextBlock last = lazy.view->document()->lastBlock().previous().previous();
    QCOMPARE(last.text(), QStringLiteral("> Zitat"));
    // No formats yet: loading styled only what is on screen.
    QVERIFY(last.layout()->formats().isEmpty());
    // Everything styled once, then a new width leaves only estimates, and
    // what an edit changes there must be styled again when shown.
    layOutAll(lazy.view);
    // Resizing after everything was laid out leaves the blocks with estimated geometry, so they
    // must be styled again when next laid out.
    lazy.view->resize(600, 500);
    QTest::keyClicks(lazy.view, typedAtTop);
    QCoreApplication::processEvents();

    // The end first (as Ctrl+End would show it), then everything.
    lazy.view->document()->documentLayout()->blockBoundingRect(last);
    layOutAll(lazy.view);
    QCoreApplication::processEvents();
    QTextBlock a = lazy.view->document()->begin();
    QTextBlock b = eager.view->document()->begin();
    for (; a.isValid() && b.isValid(); a = a.next(), b = b.next()) {
        const QByteArray where = QStringLiteral("paragraph %1: %2").arg(a.blockNumber()).arg(a.text()).toUtf8();
        // Every non-empty paragraph must have been styled, and formats and block formats must
        // match the eager view exactly.
        QVERIFY2(!a.layout()->formats().isEmpty() || a.text().isEmpty(), where.constData());
        QVERIFY2(a.layout()->formats() == b.layout()->formats(), where.constData());
        QVERIFY2(a.blockFormat() == b.blockFormat(), where.constData());
    }
    // Both documents must end together, so neither has extra blocks.
    QVERIFY(!a.isValid() && !b.isValid());
}

void TestFocusTextViewStyling::checkboxUnderAPoint_data()
{
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<qreal>("dx");
    QTest::addColumn<int>("location");

    // 0 "- [ ] offen", 1 "- [x] fertig", 2 "", 3 "Ende"
    QTest::newRow("open box") << 0 << 8.0 << 0;
    // Paragraph 1 starts at 12, after "- [ ] offen" (11 characters) and its newline.
    QTest::newRow("ticked box") << 1 << 8.0 << 12;
    QTest::newRow("just beside the box still counts") << 1 << 22.0 << 12;
    QTest::newRow("beside the box") << 1 << 200.0 << -1;
    QTest::newRow("no task") << 3 << 8.0 << -1;
}

void TestFocusTextViewStyling::checkboxUnderAPoint()
{
    QFETCH(int, paragraph);
    QFETCH(qreal, dx);
    QFETCH(int, location);
    view()->setMarkdownStyling(true);
    // Caret 30 is the end of "Ende", so both task lines show their markup hidden.
    view()->loadText(QStringLiteral("- [ ] offen\n- [x] fertig\n\nEnde"), 30);
    const QTextBlock block = view()->document()->findBlockByNumber(paragraph);
    const qreal x = view()->document()->documentLayout()->blockBoundingRect(block).left() + dx;
    // Takes a viewport point and returns the task box's range, or nothing.
    const std::optional<FocusTextView::Range> box = view()->checkboxAt(QPoint(qRound(x), qRound(lineMiddle(view(), paragraph))));
    if (location < 0) {
        QVERIFY(!box);
    } else {
        QVERIFY(box);
        QVERIFY(*box == (FocusTextView::Range{location, 6}));
    }
}

void TestFocusTextViewStyling::clickTicksAndUnticks_data()
{
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<qreal>("dx");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("actionName"); // empty: no step, the click only places the caret

    const QString text = QStringLiteral("- [ ] offen\n- [x] fertig\n\nEnde");
    // Index 3 is the space inside the first "[ ]", and 15 (12 + 3) is the "x" in the second line.
    QTest::newRow("open box is ticked") << 0 << 8.0 << QString(text).replace(3, 1, QLatin1Char('x')) << "Abhaken";
    // The German action names are what the history must report for ticking and unticking.
    QTest::newRow("ticked box is unticked") << 1 << 8.0 << QString(text).replace(15, 1, QLatin1Char(' '))
                                            << "Häkchen entfernen";
    // The empty action name marks the row where the click only places the caret and changes
    // nothing.
    QTest::newRow("beside the box") << 1 << 200.0 << text << "";
}

void TestFocusTextViewStyling::clickTicksAndUnticks()
{
    QFETCH(int, paragraph);
    QFETCH(qreal, dx);
    QFETCH(QString, after);
    QFETCH(QString, actionName);
    view()->setMarkdownStyling(true);
    const QString before = QStringLiteral("- [ ] offen\n- [x] fertig\n\nEnde");
    view()->loadText(before, 0);
    // A selection in the last paragraph stays where it is.
    QTextCursor selection = view()->textCursor();
    // Selects offsets 27 to 30, the "nde" of "Ende", so a tick can be shown to leave the selection
    // alone.
    selection.setPosition(27);
    selection.setPosition(30, QTextCursor::KeepAnchor);
    view()->setTextCursor(selection);
    // The spy counts keystroke emissions. A tick must emit exactly one, a plain caret click none.
    QSignalSpy keystrokes(view(), &FocusTextView::keystroke);

    const QTextBlock block = view()->document()->findBlockByNumber(paragraph);
    const qreal x = view()->document()->documentLayout()->blockBoundingRect(block).left() + dx;
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(qRound(x), qRound(lineMiddle(view(), paragraph))));
    QCOMPARE(view()->text(), after);
    if (actionName.isEmpty()) {
        // Without a tick nothing is emitted, and the rest of the checks do not apply.
        QCOMPARE(keystrokes.count(), 0);
        return;
    }
    QCOMPARE(keystrokes.count(), 1);
    // The selection in "Ende" survives the click on a box two paragraphs up.
    QCOMPARE(view()->textCursor().selectionStart(), 27);
    QCOMPARE(view()->textCursor().selectionEnd(), 30);
    QCOMPARE(view()->history().undoActionName(), actionName);
    // One undo restores the box, showing the tick was a single step.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view()->text(), before);
}

void TestFocusTextViewStyling::ctrlClickOpensALink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset"); // in the first paragraph, where the click lands
    QTest::addColumn<QString>("opened"); // empty: nothing opened

    // The relative target is resolved against the link base's folder and its percent-escaped space
    // is decoded. Offset 8 falls inside the link text.
    QTest::newRow("relative link") << "Siehe [den Plan](../Archiv/Plan%20B.md) hier" << 8
                                   << "file:///home/ich/Archiv/Plan B.md";
    QTest::newRow("web address in a link") << "Siehe [Seite](https://example.org/a) hier" << 8
                                           << "https://example.org/a";
    // Offset 10 lies inside the bare address, which must open without any link syntax.
    QTest::newRow("bare web address") << "Siehe https://example.org/b hier" << 10 << "https://example.org/b";
    // Offset 2 is in "Siehe", outside the link, so nothing opens.
    QTest::newRow("plain word") << "Siehe [Seite](https://example.org/a) hier" << 2 << "";
}

void TestFocusTextViewStyling::ctrlClickOpensALink()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QString, opened);
    view()->setMarkdownStyling(true);
    view()->setLinkBase(QUrl::fromLocalFile(QStringLiteral("/home/ich/Notizen/Heute.md")));
    // The caret elsewhere: the link's syntax is hidden, as when reading.
    view()->loadText(text + QStringLiteral("\n\nEnde"), text.size() + 6);
    QList<QUrl> links;
    // Collects the requested URLs instead of opening them.
    view()->onOpenLink = [&](const QUrl &url) { links << url; };

    const QTextBlock block = view()->document()->firstBlock();
    const QTextLine line = block.layout()->lineAt(0);
    const qreal x = view()->document()->documentLayout()->blockBoundingRect(block).left()
        + line.cursorToX(offset) + 1;
    const QPoint point(qRound(x), qRound(lineMiddle(view(), 0)));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    if (opened.isEmpty()) {
        QVERIFY(links.isEmpty());
        return;
    }
    QCOMPARE(links.size(), 1);
    const QUrl url = links.first();
    QCOMPARE(url.isLocalFile() ? QStringLiteral("file://") + url.toLocalFile() : url.toString(), opened);
    // A click without Ctrl places the caret.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(links.size(), 1);
}

void TestFocusTextViewStyling::emojiAndEditsAreSteps()
{
    view()->setMarkdownStyling(true);
    // Caret 9 is the end of "Gut :herz". The range {4, 5} below is start and length, covering
    // ":herz".
    view()->loadText(QStringLiteral("Gut :herz"), 9);
    view()->insertEmoji(QStringLiteral("❤️"), {4, 5});
    // The emoji is two UTF-16 units, so the text is 6 units long and the caret sits at 6.
    QCOMPARE(view()->text(), QStringLiteral("Gut ❤️"));
    QCOMPARE(view()->textCursor().position(), 6);
    QCOMPARE(view()->history().undoActionName(), QStringLiteral("Emoji"));
    // Ranges beyond the text change nothing.
    view()->insertEmoji(QStringLiteral("👍"), {5, 10});
    view()->applyEdit({-1, 2}, QStringLiteral("x"), {0, 0}, QStringLiteral("Tabelle"));
    QCOMPARE(view()->text(), QStringLiteral("Gut ❤️"));

    // Replaces "Gut " (0, length 4) with "## " and asks for a selection {3, 100} running far past
    // the end.
    view()->applyEdit({0, 4}, QStringLiteral("## "), {3, 100}, QStringLiteral("Überschrift 2"));
    QCOMPARE(view()->text(), QStringLiteral("## ❤️"));
    QCOMPARE(view()->history().undoActionName(), QStringLiteral("Überschrift 2"));
    // The selection reaches no further than the text.
    QCOMPARE(view()->textCursor().selectionStart(), 3);
    QCOMPARE(view()->textCursor().selectionEnd(), 5);
    // Two undos lead back to the start, which shows the rejected calls added no steps.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view()->text(), QStringLiteral("Gut ❤️"));
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view()->text(), QStringLiteral("Gut :herz"));
}

void TestFocusTextViewStyling::picturesPastedBesideTheDocument()
{
    QTemporaryDir home;
    const QString document = home.filePath(QStringLiteral("Notizen/Plan.md"));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("Notizen"))));
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    red.save(&buffer, "PNG");
    // Each clipboard carries the red PNG, plus text or URLs when given, which lets a test pit
    // picture data against other kinds.
    auto clipboard = [&](const QString &text, const QList<QUrl> &urls) {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        if (!text.isEmpty())
            data->setText(text);
        if (!urls.isEmpty())
            data->setUrls(urls);
        QApplication::clipboard()->setMimeData(data);
    };
    view()->setMarkdownStyling(true);
    view()->setLinkBase(QUrl::fromLocalFile(document));
    // Caret 6 is the end of "Vorher". The pasted line must land between the two paragraphs.
    view()->loadText(QStringLiteral("Vorher\nNachher"), 6);

    // A screenshot: saved as a picture of its own, its line put between the paragraphs.
    clipboard({}, {});
    QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view()->history().undoActionName(), QStringLiteral("Bild einfügen"));
    // Pictures go into a "Bilder" folder beside the document named by the link base.
    QDir pictures(home.filePath(QStringLiteral("Notizen/Bilder")));
    QStringList files = pictures.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(QImage(pictures.filePath(files.first())).size(), QSize(40, 30));
    const QString title = QFileInfo(files.first()).completeBaseName();
    // The generated title has a fixed prefix. The rest of it is not checked.
    QVERIFY2(title.startsWith(QStringLiteral("Bild 20")), qPrintable(title));
    // The link's alt text is the title. Spaces in the file name are escaped as %20 in the link
    // target.
    QCOMPARE(view()->text(), QStringLiteral("Vorher\n![%1](Bilder/%2)\nNachher")
                                 .arg(title, QString(files.first()).replace(QLatin1Char(' '), QStringLiteral("%20"))));

    // A second one gets a name of its own.
    clipboard({}, {});
    QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pictures.entryList(QDir::Files).size(), 2);
    QCOMPARE(view()->text().count(QStringLiteral("![Bild ")), 2);

    // Picture and text together: the text is what is pasted.
    clipboard(QStringLiteral("nur Text"), {});
    QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(view()->text().contains(QStringLiteral("nur Text")));
    QCOMPARE(pictures.entryList(QDir::Files).size(), 2);

    // A picture file from elsewhere is copied beside the document.
    const QString elsewhere = home.filePath(QStringLiteral("Foto (1).PNG"));
    QVERIFY(red.save(elsewhere, "PNG"));
    auto *files2 = new QMimeData;
    files2->setUrls({QUrl::fromLocalFile(elsewhere)});
    QApplication::clipboard()->setMimeData(files2);
    QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(pictures.exists(QStringLiteral("Foto (1).png")));
    QVERIFY(view()->text().contains(QStringLiteral("![Foto (1)](Bilder/Foto%20%281%29.png)")));

    // Without a document there is nowhere to put a picture.
    view()->setLinkBase({});
    clipboard({}, {});
    const QString before = view()->text();
    QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view()->text(), before);
}

void TestFocusTextViewStyling::droppedFilesBecomeLines_data()
{
    QTest::addColumn<QStringList>("files"); // beside the home folder's "Notizen"
    QTest::addColumn<bool>("pictureData");
    QTest::addColumn<QString>("text"); // carried beside
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("actionName");

    // A picture and another file together are inserted right after "Anfang" as one link per line,
    // and named as a link insertion. The text file lies above "Notizen", hence "../".
    QTest::newRow("a picture and a text file") << QStringList{"Foto.png", "Notiz.txt"} << false << ""
                                               << "![Foto](Bilder/Foto.png)\n[Notiz](../Notiz.txt)" << "Link einfügen";
    // Pictures alone get line breaks before and after, so the picture stands on a line of its own.
    QTest::newRow("pictures only, on lines of their own") << QStringList{"Foto.png"} << false << ""
                                                          << "\n![Foto](Bilder/Foto.png)\n" << "Bild einfügen";
    // Only the start of the generated picture line is checked, since its name varies. Picture data
    // wins over the text beside it.
    QTest::newRow("picture data, text beside it") << QStringList{} << true << "Text dabei" << "\n![Bild" << "Bild einfügen";
    QTest::newRow("picture data alone") << QStringList{} << true << "" << "\n![Bild" << "Bild einfügen";
}

void TestFocusTextViewStyling::droppedFilesBecomeLines()
{
    QFETCH(QStringList, files);
    QFETCH(bool, pictureData);
    QFETCH(QString, text);
    QFETCH(QString, inserted);
    QFETCH(QString, actionName);
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("Notizen"))));
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &name : files) {
        const QString path = home.filePath(name);
        // PNG names get real red pictures. Any other name becomes an empty file, which is enough
        // for a link.
        if (name.endsWith(QLatin1String(".png")))
            QVERIFY(red.save(path, "PNG"));
        else
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        urls << QUrl::fromLocalFile(path);
    }
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (pictureData) {
        QByteArray png;
        QBuffer buffer(&png);
        red.save(&buffer, "PNG");
        data->setData(QStringLiteral("image/png"), png);
    }
    if (!text.isEmpty())
        data->setText(text);
    view()->setMarkdownStyling(true);
    view()->setLinkBase(QUrl::fromLocalFile(home.filePath(QStringLiteral("Notizen/Plan.md"))));
    // Caret 0. The drop point, not the caret, decides where the text goes.
    view()->loadText(QStringLiteral("Anfang Ende"), 0);
    // Dropped right after "Anfang".
    const QTextBlock block = view()->document()->firstBlock();
    const qreal x = view()->document()->documentLayout()->blockBoundingRect(block).left()
        + block.layout()->lineAt(0).cursorToX(6);
    const QPoint point(qRound(x), qRound(lineMiddle(view(), 0)));
    QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // As a drag brings it: entering, moving, then the drop.
    QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &move);
    QVERIFY(move.isAccepted());
    QApplication::sendEvent(view()->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    // Drag events do not take ownership of the mime data, so the test frees it itself.
    delete data;
    // Everything inserted comes right after "Anfang", and " Ende" is kept after it.
    QVERIFY2(view()->text().startsWith(QStringLiteral("Anfang") + inserted), qPrintable(view()->text()));
    QVERIFY(view()->text().endsWith(QStringLiteral(" Ende")));
    QCOMPARE(view()->history().undoActionName(), actionName);
    // Exactly one picture is copied when a PNG file or picture data was dropped. A text file alone
    // copies nothing.
    QCOMPARE(QDir(home.filePath(QStringLiteral("Notizen/Bilder"))).entryList(QDir::Files).size(),
             files.contains(QStringLiteral("Foto.png")) || pictureData ? 1 : 0);
}

// Local pictures never go through the web.
class NoFetcher : public ImageFetcher
{
public:
    // Any call fails the test at once.
    void fetch(const QUrl &, std::function<void(const QByteArray &)>) override { QFAIL("a local picture was fetched"); }
};

void TestFocusTextViewStyling::picturesShowInPlace()
{
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("Notizen/Bilder"))));
    // A 300 by 80 picture, 24000 red pixels, saved where the relative link will point.
    QImage red(300, 80, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(home.filePath(QStringLiteral("Notizen/Bilder/Rot.png")), "PNG"));
    NoFetcher fetcher;
    MarkdownImages images(fetcher);
    view()->setMarkdownStyling(true);
    view()->setLinkBase(QUrl::fromLocalFile(home.filePath(QStringLiteral("Notizen/Plan.md"))));
    view()->loadText(QStringLiteral("Anfang\n\n![Rot](Bilder/Rot.png)\n\nEnde"), 0);
    // Without a source of pictures the line shows as text.
    QCOMPARE(redPixels(view()), 0);
    view()->setImages(&images);
    // More than half of its 24000 pixels must appear, which allows for scaling and edges.
    QVERIFY2(redPixels(view()) > 300 * 80 / 2, qPrintable(QString::number(redPixels(view()))));
}

void TestFocusTextViewStyling::webPicturesShowWhenTheyArrive()
{
    PictureServer server;
    QVERIFY(server.listen());
    // The 404 is prepared up front. The red picture gets no answer until answer() is called below,
    // so it stays pending.
    server.responses.insert(QStringLiteral("/weg.png"), httpResponseWithLength("HTTP/1.1 404 Not Found", {}));
    NetworkImageFetcher fetcher;
    MarkdownImages images(fetcher);
    view()->setMarkdownStyling(true);
    view()->setImages(&images);
    const QString text = QStringLiteral("Anfang\n\n![Rot](%1)\n\n![Weg](%2)\n\nEnde")
                             .arg(server.url(QStringLiteral("/rot.png")).toString(),
                                  server.url(QStringLiteral("/weg.png")).toString());
    view()->loadText(text, 0);

    // While the picture loads, its line shows as text and can be typed in.
    QTRY_COMPARE(server.requests(QStringLiteral("/rot.png")), 1);
    QTRY_COMPARE(server.requests(QStringLiteral("/weg.png")), 1);
    QCOMPARE(redPixels(view()), 0);
    // Typing at caret 0 while the request is pending must work like plain text.
    QTest::keyClicks(view(), QStringLiteral("Mit "));
    QCOMPARE(view()->text(), QStringLiteral("Mit ") + text);

    QImage red(300, 80, QImage::Format_RGB32);
    red.fill(Qt::red);
    server.answer(QStringLiteral("/rot.png"),
                  httpResponseWithLength("HTTP/1.1 200 OK\r\nContent-Type: image/png", pngOf(red)));
    // QTRY keeps polling until the arrived picture is drawn.
    QTRY_VERIFY2(redPixels(view()) > 300 * 80 / 2, qPrintable(QString::number(redPixels(view()))));

    // What was missing is asked for again by the next pass; what came is kept.
    view()->restyle();
    QTRY_VERIFY(server.requests(QStringLiteral("/weg.png")) >= 2);
    QCOMPARE(server.requests(QStringLiteral("/rot.png")), 1);
}

// Where no images folder can be made (here a file holds its name, which
// stops root as well as anyone), a picture pastes as Qt pastes it: the
// text stays as it was and nothing is left behind.
void TestFocusTextViewStyling::pictureWithoutAnImagesFolderPastesPlainly()
{
    QTemporaryDir home;
    // A plain file named "Bilder" occupies the path where the folder would be created.
    QFile blocker(home.filePath(QStringLiteral("Bilder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The clipboard holds only picture data, as a screenshot would.
    offerRedPicture();
    view()->setMarkdownStyling(true);
    view()->setLinkBase(QUrl::fromLocalFile(home.filePath(QStringLiteral("Plan.md"))));
    // Caret 7 lies between "Vorher " and "Nachher".
    view()->loadText(QStringLiteral("Vorher Nachher"), 7);

    QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view()->text(), QStringLiteral("Vorher Nachher"));
    // Nothing new is left in the folder, not even a partly written picture.
    QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"Bilder"});
    // Typing still works at the unchanged caret, proving the failed paste left the editor usable.
    QTest::keyClicks(view(), QStringLiteral("und "));
    QCOMPARE(view()->text(), QStringLiteral("Vorher und Nachher"));
}

void TestFocusTextViewStyling::contextMenuPastesPicturesAndUndoesThroughTheHistory()
{
    QTemporaryDir home;
    offerRedPicture();
    view()->setMarkdownStyling(true);
    view()->setLinkBase(QUrl::fromLocalFile(home.filePath(QStringLiteral("Plan.md"))));
    view()->loadText(QStringLiteral("Vorher"), 6);
    // Opens the view's context menu at viewport point (10, 10) and finds the action by object
    // name. It triggers the action only if enabled, then closes the menu. The result is false when
    // there is no menu, no such action or the action is disabled.
    auto chooseFromMenu = [this](const char *name) -> bool {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), view()->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view()->viewport(), &click);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        QAction *action = menu->findChild<QAction *>(QLatin1String(name));
        const bool enabled = action && action->isEnabled();
        if (enabled)
            action->trigger();
        menu->close();
        return enabled;
    };

    // Nothing has been done yet, so undo must be disabled.
    QVERIFY(!chooseFromMenu("edit-undo"));
    QVERIFY(chooseFromMenu("edit-paste"));
    // The pasted picture starts its own line after "Vorher".
    QVERIFY2(view()->text().startsWith(QStringLiteral("Vorher\n![Bild ")), qPrintable(view()->text()));
    QCOMPARE(QDir(home.filePath(QStringLiteral("Bilder"))).entryList(QDir::Files).size(), 1);
    QCOMPARE(view()->history().undoActionName(), QStringLiteral("Bild einfügen"));
    // The menu's undo and redo go through the view's own history, the same step that Ctrl+Z would
    // take.
    QVERIFY(chooseFromMenu("edit-undo"));
    QCOMPARE(view()->text(), QStringLiteral("Vorher"));
    QVERIFY(chooseFromMenu("edit-redo"));
    QVERIFY(view()->text().contains(QStringLiteral("![Bild ")));
}

void TestFocusTextViewStyling::tablesFollowTheWidth()
{
    view()->setMarkdownStyling(true);
    // Three cells of a 25-character text make each row 86 characters, newline included.
    const QString row = QStringLiteral("| %1 | %1 | %1 |\n").arg(QStringLiteral("ein recht langer Zelltext"));
    // Header 14 + separator 14 + two rows of 86 gives 200. The caret sits on the blank line after
    // the table, outside it.
    view()->loadText(QStringLiteral("| a | b | c |\n|---|---|---|\n") + row + row + QStringLiteral("\nEnde"), 200);
    auto tableWidth = [&] {
        // Table data is read from the first block's user data. Without it the width reads 0, which
        // fails the checks below.
        const MarkdownBlockData *data = MarkdownBlockData::of(view()->document()->begin());
        return data && data->block ? data->block->as<MarkdownDecoration::Table>()->table->width() : 0.0;
    };
    const qreal wide = tableWidth();
    // Must fit within the 700 px view with some margin, so no wider than 690.
    QVERIFY(wide > 0 && wide <= 690);
    view()->resize(400, 500);
    // QTRY allows for relayout after the resize arriving later. The table must shrink to within
    // 390 px.
    QTRY_VERIFY(tableWidth() > 0 && tableWidth() <= 390);
}

// The fade belongs to the view, not to the text: scrolled or not, the top
// fades out and the rest is drawn whole.
void TestFocusTextViewStyling::fadeFollowsTheViewWhenScrolled()
{
    QString text;
    // 80 identical lines of M's make dense dark pixels everywhere and more text than fits on
    // screen.
    for (int i = 0; i < 80; ++i)
        text += QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\n");
    view()->loadText(text, text.size() / 2);
    view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum() / 2);
    // Scrolled more than 300 px, so a fade tied to the text instead of the view would be off
    // screen.
    QVERIFY(view()->verticalScrollBar()->value() > 300);
    const int height = view()->viewport()->height();
    auto darkPixels = [](const QImage &image, int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 128;
        }
        return count;
    };
    // Empty stops switch the fade off and give the plain reference picture.
    view()->setFadeStops({});
    const QImage plain = rendered(view());
    // Transparent at the top, fully drawn from 30 % of the height down to the bottom.
    view()->setFadeStops({{0, Qt::transparent}, {0.3, Qt::black}, {1, Qt::black}});
    const QImage faded = rendered(view());

    // The top tenth has glyphs when plain and none when faded.
    QVERIFY(darkPixels(plain, 0, height / 10) > 100);
    QCOMPARE(darkPixels(faded, 0, height / 10), 0);
    // From 30 % of the height to the bottom, the faded picture must match the plain one pixel for
    // pixel.
    QCOMPARE(faded.copy(0, height * 3 / 10, faded.width(), height * 7 / 10),
             plain.copy(0, height * 3 / 10, plain.width(), height * 7 / 10));
}

void TestFocusTextViewStyling::returnsTypeBlankLines_data()
{
    QTest::addColumn<bool>("styled");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys"); // "|" is Return, "^" Shift+Return
    QTest::addColumn<QString>("after");

    for (bool styled : {true, false}) {
        const char *look = styled ? "styled" : "plain";
        // In every row below, each Return adds exactly one "\n", whether or not styling is on.
        QTest::addRow("%s: two in the middle", look) << styled << "" << "a||b" << "a\n\nb";
        QTest::addRow("%s: three in the middle", look) << styled << "" << "a|||b" << "a\n\n\nb";
        QTest::addRow("%s: at the start", look) << styled << "" << "||a" << "\n\na";
        QTest::addRow("%s: at the end", look) << styled << "" << "a||" << "a\n\n";
        QTest::addRow("%s: after a heading", look) << styled << "" << "# T||b" << "# T\n\nb";
        // Inside an open fence the caret is in code, and the result is still one newline per
        // Return.
        QTest::addRow("%s: inside a fence", look) << styled << "```\n" << "a||b" << "```\na\n\nb";
        QTest::addRow("%s: after a fence", look) << styled << "```\nx\n```" << "||b" << "```\nx\n```\n\nb";
        // Shift+Return must give a plain "\n" as well, not a separate line break character.
        QTest::addRow("%s: shift return is a line break too", look) << styled << "" << "a^^b" << "a\n\nb";
    }
    // Unstyled, lists are plain text.
    QTest::newRow("plain: after a list item") << false << "" << "- a||b" << "- a\n\nb";
    QTest::newRow("plain: after a quote") << false << "" << "> a||b" << "> a\n\nb";
}

// Markdown paragraphs need blank lines: every Return is one line break "\n".
void TestFocusTextViewStyling::returnsTypeBlankLines()
{
    QFETCH(bool, styled);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    view()->setMarkdownStyling(styled);
    // The caret starts at the end of the prepared text.
    view()->loadText(before, before.size());
    // "|" is Return, "^" is Shift+Return, and any other character is typed as is.
    for (QChar key : keys) {
        if (key == QLatin1Char('|'))
            QTest::keyClick(view(), Qt::Key_Return);
        else if (key == QLatin1Char('^'))
            QTest::keyClick(view(), Qt::Key_Return, Qt::ShiftModifier);
        else
            QTest::keyClicks(view(), QString(key));
    }
    QCOMPARE(view()->text(), after);
    // The document's plain text must agree with view()->text().
    QCOMPARE(view()->document()->toPlainText(), after);
    // Undone in one step, as typing.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view()->text(), before);
}

void TestFocusTextViewStyling::returnCarriesListsOn_data()
{
    // "^" marks the caret before Return and after it; two of them before
    // it, a selection.
    QTest::addColumn<QString>("before");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("actionName");

    const QString typing = QStringLiteral("Tippen");
    const QString ended = QStringLiteral("Liste beenden");
    // Return at the end of an item starts a new item of the same kind and indent, as a typing
    // step.
    QTest::newRow("bullet") << "- a^" << Qt::Key_Return << "- a\n- ^" << typing;
    QTest::newRow("keypad enter") << "- a^" << Qt::Key_Enter << "- a\n- ^" << typing;
    QTest::newRow("in the middle of an item") << "* ab^cd" << Qt::Key_Return << "* ab\n* ^cd" << typing;
    // A ticked task continues with an unticked box and keeps its indent.
    QTest::newRow("ticked task, unticked next") << "  - [x] a^" << Qt::Key_Return << "  - [x] a\n  - [ ] ^" << typing;
    // A numbered item with ")" continues with the next number, 11.
    QTest::newRow("ten with a parenthesis") << "10) zehn^" << Qt::Key_Return << "10) zehn\n11) ^" << typing;
    QTest::newRow("nested quote") << "> > tief^" << Qt::Key_Return << "> > tief\n> > ^" << typing;
    // Return on an item with no content removes its marker and is named as ending the list.
    QTest::newRow("empty item ends the list") << "- a\n- ^" << Qt::Key_Return << "- a\n^" << ended;
    QTest::newRow("empty task ends the list") << "- [ ] ^" << Qt::Key_Return << "^" << ended;
    QTest::newRow("empty quote ends the quote") << "> a\n> ^" << Qt::Key_Return << "> a\n^" << ended;
    // With the caret inside the marker, the line is split plainly and no marker is added.
    QTest::newRow("caret inside the marker") << "-^ a" << Qt::Key_Return << "-\n^ a" << typing;
    // In an open fence the dash is code, so Return adds nothing.
    QTest::newRow("a list in a code block is code") << "```\n- a^" << Qt::Key_Return << "```\n- a\n^" << typing;
    QTest::newRow("after a closed code block") << "```\nx\n```\n- a^" << Qt::Key_Return << "```\nx\n```\n- a\n- ^"
                                               << typing;
    QTest::newRow("plain text") << "Satz^" << Qt::Key_Return << "Satz\n^" << typing;
    // With text selected, the selection is replaced by a plain newline and no marker is added.
    QTest::newRow("over a selection") << "- a^bc^" << Qt::Key_Return << "- a\n^" << typing;
}

void TestFocusTextViewStyling::returnCarriesListsOn()
{
    QFETCH(QString, before);
    QFETCH(Qt::Key, key);
    QFETCH(QString, after);
    QFETCH(QString, actionName);
    view()->setMarkdownStyling(true);
    // The caret is the first "^".
    const qsizetype caret = before.indexOf(QLatin1Char('^'));
    // Minus one because the first "^" is removed before the second. In "- a^bc^" the last "^" is
    // at 6, so the anchor is 5 and the selection covers "bc" (3 to 5).
    const qsizetype anchor = before.lastIndexOf(QLatin1Char('^')) - 1;
    view()->loadText(QString(before).remove(QLatin1Char('^')), caret);
    // With a single "^" the anchor is caret - 1, so no selection is made.
    if (anchor > caret) {
        QTextCursor selection = view()->textCursor();
        selection.setPosition(int(anchor), QTextCursor::KeepAnchor);
        view()->setTextCursor(selection);
    }
    // Key_Enter is sent with the keypad modifier, as the keypad's Enter key arrives.
    QTest::keyClick(view(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QString shown = view()->text();
    // Puts a "^" into the result at the caret so caret and text are compared in one string.
    shown.insert(view()->textCursor().position(), QLatin1Char('^'));
    QCOMPARE(shown, after);
    QCOMPARE(view()->history().undoActionName(), actionName);
    // One step back to the text as it was.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view()->text(), QString(before).remove(QLatin1Char('^')));
}

void TestFocusTextViewStyling::spaceAfterABoxMakesATask_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("box with a space") << "" << "[ ] a" << "- [ ] a";
    // An empty "[]" followed by a space is widened to "[ ]" as well.
    QTest::newRow("box without a space") << "Notiz\n" << "[] a" << "Notiz\n- [ ] a";
    QTest::newRow("indented") << "" << "  [ ] a" << "  - [ ] a";
    // A ticked box is left as typed.
    QTest::newRow("ticked box stays") << "" << "[x] a" << "[x] a";
    // A box not at the start of the line is left as typed.
    QTest::newRow("not at the line's start") << "" << "a [ ] b" << "a [ ] b";
}

void TestFocusTextViewStyling::spaceAfterABoxMakesATask()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    // Styled, the box becomes a task. Unstyled, the typed text is unchanged. The caret ends at the
    // end of the text either way.
    for (bool styled : {true, false}) {
        view()->setMarkdownStyling(styled);
        view()->loadText(before, before.size());
        QTest::keyClicks(view(), typed);
        QCOMPARE(view()->text(), styled ? after : before + typed);
        QCOMPARE(view()->textCursor().position(), view()->text().size());
    }
    // A space committed by an input method counts as typed.
    view()->setMarkdownStyling(true);
    view()->loadText(before, before.size());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral(" "));
    // Types up to and including "]", such as "[ ]" for "[ ] a".
    QTest::keyClicks(view(), typed.left(typed.indexOf(QLatin1Char(']')) + 1));
    QApplication::sendEvent(view(), &commit);
    // Types what follows the "]" and its space. For "[ ] a" that is mid(4), "a", so the input
    // method's space is the only space between.
    QTest::keyClicks(view(), typed.mid(typed.indexOf(QLatin1Char(']')) + 2));
    QCOMPARE(view()->text(), after);
}

// Creates the application the widget tests need and runs every private slot with its data rows.
QTEST_MAIN(TestFocusTextViewStyling)
#include "tst_FocusTextViewStyling.moc"
