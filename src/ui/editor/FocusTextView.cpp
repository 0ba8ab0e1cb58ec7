/*
 * A QTextEdit for writing that keeps a plain copy of its text, m_text, in step with the document
 * through contentsChange. It passes each change on to an EditRecorder for its own undo history, to
 * DictationMarks and to a Markdown styling object that lays display formats over the paragraphs.
 * The caret is a separate DrawnCaret widget placed by updateCaret. When fade stops are set, the
 * text is painted through FadedText's cached picture. Keys go first to the editor key equivalents,
 * then to the view's newline and task handling, then to QTextEdit inside a typed recording. Named
 * actions go through recordedEdit, so each is one undo step and is styled at once.
 */
#include "FocusTextView.h"

#include "core/editor/EditorKeys.h"
#include "core/images/ImageStore.h"
#include "core/images/MarkdownImages.h"
#include "core/markdown/MarkdownEditing.h"
#include "core/markdown/MarkdownFormat.h"
#include "core/markdown/MarkdownLinks.h"
#include "core/text/LineBreaks.h"
#include "ui/editor/DrawnCaret.h"
#include "ui/editor/ImageChooser.h"
#include "ui/editor/RangeCursor.h"
#include "ui/editor/WritingLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDropEvent>
#include <QDesktopServices>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>

namespace {

const QString kPasting = QStringLiteral("Einsetzen");
const QString kCutting = QStringLiteral("Ausschneiden");
const QString kSmoothing = QStringLiteral("Glätten");

// Added on each side to the horizontal inset, both for the frame margins and for the available
// width.
constexpr qreal kLineFragmentPadding = 5;

// The document's text between two positions, paragraph breaks as "\n".
QString textBetween(QTextDocument *document, int from, int to)
{
    // selectedText writes paragraph breaks as U+2029; they become "\n", as m_text keeps them.
    return rangeCursor(document, {from, to - from})
        .selectedText()
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

}

FocusTextView::FocusTextView(QWidget *parent)
    : QTextEdit(parent)
    , m_edits(document(), this)
    , m_dictation(document(), m_edits)
    , m_styling(document(), kLineFragmentPadding,
                {[this] { return m_text; },
                 [this] { return MarkdownStyler::Base{m_bodyFont, m_bodyColor, paragraphFormat()}; },
                 [this] { return m_caretColor; }, [this] { return availableWidth(); },
                 [this](int paragraph) { return m_layout->isLaidOut(paragraph); },
                 [this](const QString &target) {
                     // Without an image source, or when the target does not resolve, the styler
                     // gets a null QImage.
                     const std::optional<QUrl> location = m_images ? MarkdownImages::resolve(target, m_linkBase)
                                                                   : std::nullopt;
                     return location ? m_images->image(*location).value_or(QImage()) : QImage();
                 }})
    , m_scroller(verticalScrollBar())
    , m_caret(new DrawnCaret(viewport()))
{
    setAcceptRichText(false);
    // The view's own layout, which paints the styling's underlay and prepares each paragraph
    // before it is laid out.
    auto *layout = new WritingLayout(document());
    m_layout = layout;
    layout->setUnderlay([this](QPainter &painter, const QTextBlock &first, const QTextBlock &last) {
        m_styling.paintUnderlay(painter, first, last);
    });
    layout->setPreparation([this](const QTextBlock &block) { m_styling.prepare(block); });
    document()->setDocumentLayout(layout);
    // What the layout repaints is stale in the faded text's picture.
    connect(layout, &QAbstractTextDocumentLayout::update, this, [this](const QRectF &rect) {
        // Layout rectangles are in document coordinates: a rectangle at y 1200 with the view
        // scrolled to 1000 becomes stale at y 200, clipped to the viewport.
        m_fadedText.invalidate(rect.translated(0, -verticalScrollBar()->value()).toAlignedRect().intersected(viewport()->rect()));
    });
    // This signal carries no rectangle, so the whole picture becomes stale.
    connect(layout, &QAbstractTextDocumentLayout::updateBlock, this, [this] { m_fadedText.invalidateAll(); });
    // A paragraph above the view that gets its real height must not move
    // what the view shows.
    connect(layout, &WritingLayout::heightCorrected, this, [this](qreal top, qreal estimated, qreal height) {
        QScrollBar *bar = verticalScrollBar();
        // Only a paragraph wholly above the view's top shifts the scroll: with top 100, estimate
        // 40 and the view at 500, 140 lies above 500, so the scroll takes up the difference.
        if (top + estimated > bar->value()) {
            // In view or below it: the caret may stand on what moved.
            if (!m_caretUpdateQueued) {
                // Several corrections in one pass queue a single caret update, which runs once
                // control returns to the event loop.
                m_caretUpdateQueued = true;
                QTimer::singleShot(0, this, [this] {
                    m_caretUpdateQueued = false;
                    updateCaret();
                });
            }
            return;
        }
        // The scroll bar counts whole pixels; the fractions add up over many paragraphs.
        m_scrollFraction += height - estimated;
        // Two corrections of +0.4: the first rounds to 0 and keeps 0.4; the second brings the
        // total to 0.8, scrolls by 1 and keeps -0.2.
        const int step = int(std::lround(m_scrollFraction));
        m_scrollFraction -= step;
        bar->setValue(bar->value() + step);
    });
    // Undo goes through m_edits, whose history stays with each text when the view switches texts.
    document()->setUndoRedoEnabled(false);
    // The view draws its own caret.
    setCursorWidth(0);

    m_bodyFont = QApplication::font();
    // The body font starts at 30 pixels until a host sets another.
    m_bodyFont.setPixelSize(30);
    m_bodyColor = palette().color(QPalette::Text);

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyFrameMargins();

    m_caret->hide();
    applyCaretLook();

    connect(document(), &QTextDocument::contentsChange, this, &FocusTextView::onContentsChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &FocusTextView::onCursorMoved);
    connect(this, &QTextEdit::selectionChanged, this, &FocusTextView::onCursorMoved);
    connect(this, &QTextEdit::selectionChanged, this, [this] { m_fadedText.invalidateAll(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_fadedText.invalidateAll();
        // The hidden caret is left alone; updateCaret would otherwise run on every scroll.
        if (!m_caret->isHidden())
            updateCaret();
    });
    restyle();
}

void FocusTextView::loadText(const QString &text, qsizetype caret)
{
    m_scroller.stop();
    const QString normalized = LineBreaks::normalized(text);
    m_loading = true;
    // m_loading makes onContentsChange ignore the load, and unrecorded keeps the load out of the
    // history.
    m_edits.unrecorded([&] { setPlainText(normalized); });
    m_loading = false;
    // The normalized text is the document's text, so m_text is set directly instead of being read
    // back.
    m_text = normalized;
    m_dictation.textLoaded();
    m_styling.textLoaded(m_text);
    // A new text comes with a new root frame and plain paragraphs.
    applyFrameMargins();
    // Plain paragraphs need their own formats only when the line height differs from 100 %.
    if (!markdownStyling() && m_lineHeightPercent != 100)
        m_styling.applyPlainParagraphs();
    QTextCursor cursor(document());
    // The caret is clamped to the text: 500 on a 120-character text becomes 120.
    cursor.setPosition(int(qBound<qsizetype>(0, caret, m_text.size())));
    setTextCursor(cursor);
    restyle();
    Q_EMIT loaded();
}

void FocusTextView::applyCaretLook()
{
    QColor color = m_caretColor;
    // A block caret is 70 % opaque, so the character beneath it shows.
    color.setAlphaF(m_blockCaret ? 0.7 : 1.0);
    m_caret->setColor(color);
    // A thin caret's radius is half its width, which rounds its ends fully.
    m_caret->setRadius(m_blockCaret ? 1.5 : m_caretWidth * 0.5);
    m_caret->setGlowing(m_listening);
}

void FocusTextView::setCaretColor(const QColor &color)
{
    // Through setLook, so that ticked checkboxes take the new colour as well.
    setLook(m_bodyFont, m_bodyColor, color);
}

void FocusTextView::setCaretWidth(qreal width)
{
    m_caretWidth = width;
    applyCaretLook();
    updateCaret();
}

void FocusTextView::setBlockCaret(bool block)
{
    m_blockCaret = block;
    applyCaretLook();
    updateCaret();
}

void FocusTextView::setListening(bool listening)
{
    m_listening = listening;
    applyCaretLook();
}

void FocusTextView::setBodyFont(const QFont &font)
{
    setLook(font, m_bodyColor, m_caretColor);
}

void FocusTextView::setBodyColor(const QColor &color)
{
    setLook(m_bodyFont, color, m_caretColor);
}

void FocusTextView::setLook(const QFont &bodyFont, const QColor &bodyColor, const QColor &caretColor)
{
    // A whole restyle costs a pass over the document: only for a real change.
    // Ticked checkboxes are filled with the caret colour.
    const bool restyling = bodyFont != m_bodyFont || bodyColor != m_bodyColor
        || (caretColor != m_caretColor && markdownStyling());
    // Stored only after the comparison above, which needs the old values.
    m_bodyFont = bodyFont;
    m_bodyColor = bodyColor;
    if (caretColor != m_caretColor) {
        m_caretColor = caretColor;
        applyCaretLook();
    }
    if (restyling)
        restyle();
}

void FocusTextView::setMarkdownStyling(bool on)
{
    m_styling.setEnabled(on);
    restyle();
}

MarkdownParagraphFormat FocusTextView::paragraphFormat() const
{
    MarkdownParagraphFormat format;
    // A percentage becomes a multiple: 150 gives 1.5.
    format.lineHeightMultiple = m_lineHeightPercent / 100;
    format.spacingAfter = m_paragraphSpacing;
    return format;
}

qreal FocusTextView::availableWidth() const
{
    // With a viewport 800 wide and an inset of 100: 800 - 2 × 105 = 590. The width never drops
    // below 200.
    return qMax(viewport()->width() - 2 * (kLineFragmentPadding + m_horizontalInset), qreal(200));
}

TextRange FocusTextView::selectionRange() const
{
    const QTextCursor cursor = textCursor();
    // A selection as start and length; without a selection the length is 0 at the caret.
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void FocusTextView::setTopInset(qreal inset)
{
    m_topInset = inset;
    m_layout->setVerticalInsets(m_topInset, m_bottomInset);
    // The top inset moves every line, so the caret is placed again.
    updateCaret();
}

void FocusTextView::setBottomInset(qreal inset)
{
    m_bottomInset = inset;
    m_layout->setVerticalInsets(m_topInset, m_bottomInset);
}

void FocusTextView::setLineHeightPercent(qreal percent)
{
    m_lineHeightPercent = percent;
    // With Markdown on, the line height is part of the whole restyle; otherwise only the plain
    // paragraph formats change.
    if (markdownStyling())
        restyle();
    else
        m_styling.applyPlainParagraphs();
}

void FocusTextView::setHorizontalInset(qreal inset)
{
    m_horizontalInset = inset;
    applyFrameMargins();
}

void FocusTextView::setSelectionColor(const QColor &color)
{
    m_selectionColor = color;
    m_fadedText.invalidateAll();
    viewport()->update();
}

void FocusTextView::setFadeStops(const QGradientStops &stops)
{
    m_fadedText.setStops(stops);
    viewport()->update();
}

void FocusTextView::paintEvent(QPaintEvent *event)
{
    // Without fade stops, QTextEdit paints directly and the cached picture is not used.
    if (m_fadedText.stops().isEmpty()) {
        QTextEdit::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    // The picture is kept at the viewport's pixel ratio, so text stays sharp on dense screens.
    m_fadedText.paint(painter, event->rect(), viewport()->size(), viewport()->devicePixelRatioF(),
                      [this](QPainter &layer, const QRect &area) { paintText(layer, area); });
}

void FocusTextView::paintText(QPainter &painter, const QRect &area)
{
    // Counts each time the text itself is drawn, as opposed to the cached picture being laid down.
    ++m_textDraws;
    // The caller goes on painting in viewport coordinates (the fade).
    painter.save();
    // The layout draws in document coordinates, so the painter and the clip are both shifted by
    // the scroll value.
    const int scrolled = verticalScrollBar()->value();
    painter.translate(0, -scrolled);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = area.translated(0, scrolled);
    if (textCursor().hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = textCursor();
        // A chosen selection colour replaces only the background and keeps the text's own colour.
        if (m_selectionColor.isValid()) {
            selection.format.setBackground(m_selectionColor);
        } else {
            selection.format.setBackground(palette().brush(QPalette::Highlight));
            selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        }
        context.selections.append(selection);
    }
    // The context's cursor position keeps its default, so the layout draws no caret; DrawnCaret is
    // the only caret.
    document()->documentLayout()->draw(&painter, context);
    painter.restore();
}

// The side padding belongs to the frame (it narrows every line); the room
// above and below is the layout's and costs no layout.
void FocusTextView::applyFrameMargins()
{
    const qreal side = kLineFragmentPadding + m_horizontalInset;
    QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    // Unchanged margins return early: setting the frame format lays out the whole document again.
    if (frame.leftMargin() == side && frame.rightMargin() == side && frame.topMargin() == 0
        && frame.bottomMargin() == 0)
        return;
    frame.setMargin(0);
    frame.setLeftMargin(side);
    frame.setRightMargin(side);
    // The layout hears of it as a change of everything; the text did not
    // change, so nobody else need read it back.
    const QSignalBlocker quiet(document());
    // The blocker also silences contentsChange, so onContentsChange does not run for a change that
    // has no text.
    document()->rootFrame()->setFrameFormat(frame);
}

void FocusTextView::restyle()
{
    // Setting the font lays out the whole document again, even an equal one.
    if (document()->defaultFont() != m_bodyFont)
        document()->setDefaultFont(m_bodyFont);
    // The palette is set only on a real change, because setting it triggers a PaletteChange and a
    // redraw.
    if (palette().color(QPalette::Text) != m_bodyColor) {
        QPalette colors = palette();
        colors.setColor(QPalette::Text, m_bodyColor);
        setPalette(colors);
    }

    // The body font and colour over everything. Only dictation marks
    // characters with formats of their own.
    m_dictation.clearMarks();
    // Dictation marks are cleared first; the styling then lays the body font and colour over every
    // paragraph, keeping the selection in mind.
    m_styling.restyleAll(selectionRange());

    // Typing goes on in the plain format, not in the format of whatever stood at the caret.
    setCurrentCharFormat(QTextCharFormat());
    m_fadedText.invalidateAll();
    viewport()->update();
    updateCaret();
}

bool FocusTextView::event(QEvent *event)
{
    // Claim the keys this view acts on before any window shortcut does.
    if (event->type() == QEvent::ShortcutOverride && hasFocus()) {
        // The same mapping as performKeyEquivalent, so every key claimed here is acted on in
        // keyPressEvent.
        auto *key = static_cast<QKeyEvent *>(event);
        const EditorKeys::Equivalent eq = EditorKeys::equivalent(key->key(), key->modifiers(), key->nativeScanCode());
        using enum EditorKeys::Command;
        // Mood and dictation keys are claimed only when they are enabled; every other recognised
        // command is claimed always.
        const bool handled = (eq.command == SelectMood) ? m_moodKeys
            : (eq.command == ToggleDictation)           ? m_dictationKey
                                                        : eq.command != None;
        // Escape is claimed unless a composition runs, where the input method needs it to cancel.
        if (handled || (key->key() == Qt::Key_Escape && !isComposing())) {
            event->accept();
            return true;
        }
    }
    const bool handled = QTextEdit::event(event);
    // Whatever a key changed is styled before the next paint.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)
        m_styling.flush();
    return handled;
}

bool FocusTextView::performKeyEquivalent(QKeyEvent *event)
{
    // Without focus, no command is taken: the window's shortcuts get the key.
    if (!hasFocus())
        return false;
    const EditorKeys::Equivalent eq = EditorKeys::equivalent(event->key(), event->modifiers(), event->nativeScanCode());
    using enum EditorKeys::Command;
    switch (eq.command) {
    case None:
        return false;
    case Commit:
        Q_EMIT committed();
        return true;
    case SelectMood:
        // With mood keys off, the key falls through and types normally.
        if (!m_moodKeys)
            return false;
        Q_EMIT moodIndexChosen(eq.moodIndex);
        return true;
    case ToggleDictation:
        if (!m_dictationKey)
            return false;
        Q_EMIT dictationToggled();
        return true;
    case SelectAll:
        selectAll();
        return true;
    case Copy:
        copy();
        return true;
    case Cut:
        cut();
        return true;
    case Paste:
        paste();
        return true;
    case Undo:
        // These call the view's own slots, which record through m_edits, not the document's undo.
        undo();
        return true;
    case Redo:
        redo();
        return true;
    }
    return false;
}

void FocusTextView::keyReleaseEvent(QKeyEvent *event)
{
    // Release times feed the repeat detection that keyPressEvent asks to tell a held key from
    // repeated presses.
    m_keyRepeat.released(event->nativeScanCode(), event->timestamp());
    QTextEdit::keyReleaseEvent(event);
}

void FocusTextView::keyPressEvent(QKeyEvent *event)
{
    // A modifier pressed on its own types nothing: no click, no end of a dictation.
    if (EditorKeys::isModifierKey(event->key())) {
        // QTextEdit still sees the modifier, for its own state.
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Commands come before the read-only check, so copy, select all and commit also work on a text
    // that must not change.
    if (performKeyEquivalent(event)) {
        event->accept();
        return;
    }
    // A text that must not change still moves the caret and selects.
    if (isReadOnly()) {
        // Nothing is recorded here: no edit can happen.
        QTextEdit::keyPressEvent(event);
        return;
    }
    // The host's emoji handler is optional and is skipped while a composition runs.
    if (!isComposing() && onEmojiKey && onEmojiKey(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && !isComposing()) {
        Q_EMIT cancelled();
        event->accept();
        return;
    }
    // The dictation ends before the key's own edit, so the key lands after the dictated words,
    // which are then plain.
    const bool dictating = isDictating();
    if (dictating) {
        endDictation();
        Q_EMIT typedWhileDictating();
    }
    const bool repeat = m_keyRepeat.isRepeat(event->nativeScanCode(), event->timestamp(), event->isAutoRepeat());
    // Only plain keystrokes make the keystroke signal; a repeat of a held key may not.
    if (EditorKeys::isPlainKeystroke(event->key(), event->modifiers(), repeat))
        Q_EMIT keystroke();

    // Backspace and Delete join into deleting steps, apart from the typing steps.
    const bool deleting = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    // A caret move the key makes without an edit ends the joining.
    m_edits.keyPressed();
    if (EditorKeys::isLineBreak(event->key(), event->modifiers())) {
        insertNewline(dictating);
        event->accept();
        return;
    }
    // Everything else goes through QTextEdit inside a typed recording, so its changes join the
    // typing or deleting step.
    m_edits.typed([&] { QTextEdit::keyPressEvent(event); }, deleting);
    // A space after a task marker can turn the line into a task item.
    if (event->text() == QLatin1String(" "))
        completeTaskItem();
}

void FocusTextView::insertNewline(bool dictating)
{
    // A new line is "\n", always: QTextEdit would put U+2028 for Shift+Return,
    // and on an empty paragraph with a block format it only resets the format.
    QString typed = QStringLiteral("\n");
    // List continuation needs Markdown on, no composition, no dictation and no selection.
    const QTextCursor cursor = textCursor();
    if (markdownStyling() && !isComposing() && !dictating && !cursor.hasSelection()) {
        const QTextBlock line = cursor.block();
        // Inside a code block a list marker is code; its opening fence line is not.
        const std::optional<ParagraphSpan> code = m_styling.styler().index().codeBlock(line.blockNumber());
        // In a code block running over paragraphs 3 to 7, with its fence at 3, paragraph 3 may
        // continue a list while 4 to 7 may not.
        const bool inCode = code && code->contains(line.blockNumber()) && code->first != line.blockNumber();
        const std::optional<MarkdownEditing::Continuation> next =
            inCode ? std::nullopt : MarkdownEditing::continuation(line.text());
        // The caret must stand at or after the marker: on "- item", with a prefix of 2, Return at
        // column 1 types a plain newline.
        if (next && cursor.position() - line.position() >= next->prefix) {
            // Return on an empty item removes its marker instead of starting another, as a step of
            // its own.
            if (next->empty) {
                recordedEdit(QStringLiteral("Liste beenden"), [&] {
                    rangeCursor(document(), {line.position(), next->prefix}).removeSelectedText();
                });
                return;
            }
            typed += next->mark;
        }
    }
    // The newline and the continued marker go in as one typed edit.
    m_edits.typed([&] { insertPlainText(typed); });
}

void FocusTextView::completeTaskItem()
{
    if (!markdownStyling())
        return;
    const QTextCursor cursor = textCursor();
    // From the start of the caret's paragraph up to the caret.
    const TextRange typed{cursor.block().position(), cursor.position() - cursor.block().position()};
    // taskItem answers a replacement for that prefix, or nothing when the prefix is not a task
    // marker.
    if (const std::optional<QString> item = MarkdownEditing::taskItem(QStringView(m_text).mid(typed.start, typed.length)))
        m_edits.typed([&] { rangeCursor(document(), typed).insertText(*item, currentCharFormat()); });
}

void FocusTextView::inputMethodEvent(QInputMethodEvent *event)
{
    // A composition is under way while the preedit string is not empty.
    m_composing = !event->preeditString().isEmpty();
    m_edits.typed([&] { QTextEdit::inputMethodEvent(event); });
    // A committed space, like a typed one, may complete a task item.
    if (event->commitString() == QLatin1String(" "))
        completeTaskItem();
    // The composition replaced the display formats of the caret's paragraph.
    if (!m_composing)
        m_styling.restyleAround(selectionRange());
}

QVariant FocusTextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input-method popups sit at the drawn caret.
    if (query == Qt::ImCursorRectangle && !m_caret->targetRect().isNull())
        return m_caret->targetRect().translated(viewport()->pos());
    // Every other query, and the cursor rectangle before the caret has been placed, goes to
    // QTextEdit.
    return QTextEdit::inputMethodQuery(query);
}

void FocusTextView::onContentsChange(int position, int removed, int added)
{
    // loadText() takes the new text over whole, without reading it back.
    if (m_loading)
        return;
    // A document may count its closing paragraph mark in a change.
    const int documentLength = document()->characterCount() - 1;
    // The change is clamped to m_text and to the document, whose character count includes the
    // closing paragraph mark (hence the minus one): m_text of 10 with position 8 and 3 removed
    // gives 2.
    removed = qMin<qsizetype>(removed, m_text.size() - position);
    added = qMin(added, documentLength - position);
    // A negative count after clamping means the position lies beyond the text; such a change is
    // ignored.
    if (removed < 0 || added < 0)
        return;
    const QString inserted = textBetween(document(), position, position + added);
    const QString gone = m_text.mid(position, removed);
    if (gone == inserted)
        return; // formatting only
    // The order matters: m_text first, then the styling, then the recorder, and only then the
    // signal, so listeners read a consistent state.
    m_text.replace(position, removed, inserted);
    m_styling.keepShape(position, removed, added, gone, inserted);
    m_styling.edited(position, removed, added, inserted);
    m_edits.changed(position, gone, inserted);
    Q_EMIT edited();
}

void FocusTextView::onCursorMoved()
{
    // Recorded before the styling follows the caret, so joining sees the move first.
    m_edits.caretMoved(textCursor().position());
    followCaretWithMarkdown();
    // After the layout has settled.
    QTimer::singleShot(0, this, [this] {
        // Deferred until the layout has settled after the move.
        updateCaret();
        Q_EMIT textContextChanged();
    });
}

void FocusTextView::followCaretWithMarkdown()
{
    // No following during a load, a composition or a dictation, whose display formats would be
    // overwritten.
    if (m_loading || isComposing() || isDictating())
        return;
    m_styling.caretMoved(selectionRange());
}

void FocusTextView::recordedEdit(const QString &actionName, const std::function<void()> &edit)
{
    // A read-only text takes no named action.
    if (isReadOnly())
        return;
    m_edits.asStep(actionName, edit);
    // Styled at once, so the next paint shows the result.
    m_styling.flush();
}

void FocusTextView::placeAfterStep(qsizetype caret)
{
    QTextCursor placed(document());
    // Clamped, since the step's caret can lie beyond a text that got shorter.
    placed.setPosition(int(qBound<qsizetype>(0, caret, m_text.size())));
    setTextCursor(placed);
    m_styling.flush();
}

void FocusTextView::undo()
{
    if (isReadOnly())
        return;
    // With nothing to undo, the caret stays where it is.
    if (const std::optional<qsizetype> caret = m_edits.undo())
        placeAfterStep(*caret);
}

void FocusTextView::redo()
{
    if (isReadOnly())
        return;
    if (const std::optional<qsizetype> caret = m_edits.redo())
        placeAfterStep(*caret);
}

void FocusTextView::cut()
{
    recordedEdit(kCutting, [this] { QTextEdit::cut(); });
}

void FocusTextView::paste()
{
    // Pictures on the clipboard are tried first; otherwise the text is pasted as one step.
    if (const QMimeData *data = QApplication::clipboard()->mimeData(); data && pasteImages(*data))
        return;
    recordedEdit(kPasting, [this] { QTextEdit::paste(); });
}

bool FocusTextView::pasteImages(const QMimeData &data)
{
    // Pictures need Markdown and a document on disk, because they are saved beside it.
    if (!markdownStyling() || !m_linkBase.isLocalFile())
        return false;
    const Range selection = selectionRange();
    // Files replace the selection.
    if (const QStringList files = ImageStore::imageFiles(data); !files.isEmpty())
        return insertImages(files, selection.start, selection);
    const std::optional<QByteArray> png = ImageStore::pngData(data, false);
    if (!png)
        return false;
    const std::optional<QString> saved = savePastedPicture(*png);
    // Picture data is saved as a PNG beside the document first; when saving fails, nothing is
    // pasted.
    return saved && insertImages({*saved}, selection.start, selection);
}

std::optional<QString> FocusTextView::savePastedPicture(const QByteArray &png) const
{
    // The file name comes from the current time.
    const QString name = ImageStore::pastedPictureName(QDateTime::currentDateTime());
    return ImageStore::savePng(png, name, m_linkBase.toLocalFile());
}

void FocusTextView::dragEnterEvent(QDragEnterEvent *event)
{
    QTextEdit::dragEnterEvent(event);
    // Asked after QTextEdit, and only accepts when QTextEdit declined.
    acceptPictureDrag(event);
}

void FocusTextView::dragMoveEvent(QDragMoveEvent *event)
{
    QTextEdit::dragMoveEvent(event);
    acceptPictureDrag(event);
}

void FocusTextView::acceptPictureDrag(QDragMoveEvent *event)
{
    // QTextEdit takes text only; picture data alone is a picture beside the document.
    if (!event->isAccepted() && markdownStyling() && m_linkBase.isLocalFile()
        && ImageStore::offersImage(*event->mimeData()))
        event->acceptProposedAction();
}

void FocusTextView::dropEvent(QDropEvent *event)
{
    // Without Markdown, or when no Markdown was made, QTextEdit drops as usual.
    if (!markdownStyling() || !dropMarkdown(*event->mimeData(), event->position().toPoint())) {
        QTextEdit::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    // Focus, so that the caret shows where the drop landed.
    setFocus();
}

bool FocusTextView::dropMarkdown(const QMimeData &data, const QPoint &point)
{
    const QPointF at = documentPoint(point);
    // hitTest may answer -1 for a point outside the text; that becomes 0.
    const qsizetype index = qMax(0, document()->documentLayout()->hitTest(at, Qt::FuzzyHit));
    QStringList files;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    if (files.isEmpty()) {
        // Picture data wins over text that comes with it.
        const std::optional<QByteArray> png = m_linkBase.isLocalFile() ? ImageStore::pngData(data, true) : std::nullopt;
        // No local files and no picture data: QTextEdit takes the drop.
        if (!png)
            return false;
        const std::optional<QString> saved = savePastedPicture(*png);
        return saved && insertImages({*saved}, index);
    }
    // When every file is a picture, they go in as pictures; if none can be adopted, they become
    // links below.
    if (std::all_of(files.begin(), files.end(), &ImageStore::namesImage) && insertImages(files, index))
        return true;
    // Links where the files lie; pictures copied beside the document when it has a file.
    for (QString &file : files) {
        // A picture that cannot be copied keeps its own path.
        if (m_linkBase.isLocalFile() && ImageStore::namesImage(file))
            file = ImageStore::adopt(file, m_linkBase.toLocalFile()).value_or(file);
    }
    const QString links = MarkdownLinks::markdownLinks(files, m_linkBase);
    // The caret goes after the inserted links.
    applyEdit({index, 0}, links, {index + links.size(), 0}, QStringLiteral("Link einfügen"));
    return true;
}

bool FocusTextView::insertImages(const QStringList &files, qsizetype at, std::optional<Range> replacing)
{
    if (!m_linkBase.isLocalFile())
        return false;
    QStringList adopted;
    for (const QString &file : files) {
        // Files that cannot be adopted are left out; with none left, nothing is inserted.
        if (const std::optional<QString> kept = ImageStore::adopt(file, m_linkBase.toLocalFile()))
            adopted << *kept;
    }
    if (adopted.isEmpty())
        return false;
    const MarkdownLinks::BlockInsertion insertion = MarkdownLinks::blockInsertion(
        MarkdownLinks::markdownLinks(adopted, m_linkBase), m_text, replacing.value_or(Range{at, 0}));
    applyEdit(insertion.range, insertion.replacement, insertion.selection, QStringLiteral("Bild einfügen"));
    return true;
}

void FocusTextView::chooseImage()
{
    // A beep, because no picture can be inserted here.
    if (!markdownStyling() || !m_linkBase.isLocalFile()) {
        QApplication::beep();
        return;
    }
    auto *chooser = new ImageChooser(this);
    // The selection is taken now and used once files are chosen.
    const Range selection = selectionRange();
    connect(chooser, &QFileDialog::filesSelected, this, [this, selection](const QStringList &files) {
        if (!files.isEmpty())
            insertImages(files, selection.start, selection);
    });
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

bool FocusTextView::canInsertFromMimeData(const QMimeData *source) const
{
    // A picture alone on the clipboard can be pasted beside the document.
    return QTextEdit::canInsertFromMimeData(source)
        || (markdownStyling() && m_linkBase.isLocalFile() && ImageStore::offersImage(*source));
}

void FocusTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's entries act on the document directly, past the view's history
    // and its picture paste: they are pointed at the view's own slots.
    const std::pair<const char *, void (FocusTextView::*)()> ownSlots[] = {
        {"edit-undo", &FocusTextView::undo},
        {"edit-redo", &FocusTextView::redo},
        {"edit-cut", &FocusTextView::cut},
        {"edit-paste", &FocusTextView::paste},
    };
    for (const auto &[name, slot] : ownSlots) {
        if (QAction *action = menu->findChild<QAction *>(QLatin1String(name))) {
            // Every receiver of the entry is disconnected, then the view's own slot is connected.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, slot);
        }
    }
    if (QAction *undoAction = menu->findChild<QAction *>(QStringLiteral("edit-undo")))
        undoAction->setEnabled(history().canUndo());
    if (QAction *redoAction = menu->findChild<QAction *>(QStringLiteral("edit-redo")))
        redoAction->setEnabled(history().canRedo());
    menu->popup(event->globalPos());
}

// Only plain text is taken, with its line breaks normalized; it goes in under whatever recording
// context the caller set, such as paste's own step.
void FocusTextView::insertFromMimeData(const QMimeData *source)
{
    // Only the characters, and their line breaks as the text keeps them.
    if (source->hasText())
        insertPlainText(LineBreaks::normalized(source->text()));
}

void FocusTextView::performFindPanelAction(int tag)
{
    // Find is offered only where a host allows it; the host has the find bar.
    if (m_allowsFind)
        Q_EMIT findRequested(tag);
}

std::optional<QFont> FocusTextView::fontAtCaret(qsizetype position) const
{
    // The caret's character first, then the one before, then the one after: for 5, the order is 5,
    // 4, 6.
    for (qsizetype index : {position, position - 1, position + 1}) {
        // A line break has no glyph and therefore no font of its own.
        if (index < 0 || index >= m_text.size() || m_text.at(index) == QLatin1Char('\n'))
            continue;
        // While a new text is being set, the document may still be shorter.
        if (index + 1 >= document()->characterCount())
            continue;
        // The format at a position belongs to the character before it, hence index + 1.
        QTextCursor cursor(document());
        cursor.setPosition(int(index + 1));
        QFont font = cursor.charFormat().font().resolve(document()->defaultFont());
        // Display formats laid over the paragraph (hidden syntax shrinks to a tiny font).
        const QTextBlock block = document()->findBlock(int(index));
        // The layout's display formats override the character format, in the order they are
        // listed.
        const int offset = int(index) - block.position();
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (offset >= range.start && offset < range.start + range.length)
                font = range.format.font().resolve(font);
        }
        const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        // A size of 1 or less is hidden syntax; the next position is tried.
        if (size > 1)
            return font;
    }
    return std::nullopt;
}

void FocusTextView::updateCaret()
{
    const QTextCursor cursor = textCursor();
    // Hidden while the view is invisible or unfocused, or while there is a selection.
    if (!isVisible() || !hasFocus() || cursor.hasSelection()) {
        m_caret->stopBlink();
        m_caret->hide();
        return;
    }
    // What is shown has its real lines, so the caret stands among them.
    const int shownTop = verticalScrollBar()->value();
    // The shown lines are laid out, so cursorRect answers their real positions.
    m_layout->layOutBetween(shownTop, shownTop + viewport()->height());
    const QFontMetricsF metrics(fontAtCaret(cursor.position()).value_or(m_bodyFont));
    const qreal lineHeight = metrics.ascent() + metrics.descent();
    const QRectF line = cursorRect(cursor);
    // A thin caret stands one pixel to the left of the character edge; a block caret covers the
    // character.
    const qreal x = m_blockCaret ? line.left() : line.left() - 1;
    // A block caret is as wide as an "M" in the caret's font.
    const qreal width = m_blockCaret ? metrics.horizontalAdvance(QLatin1Char('M')) : m_caretWidth;
    const qreal height = qMin(1.1 * lineHeight, line.height());
    // Stands on the bottom of the line.
    m_caret->moveTo(QRectF(x, line.bottom() - height, width, height));
    // What shows once the caret's line is on the writing line is laid out
    // first, so the end of the text is where it really is.
    const qreal documentTop = line.top() + verticalScrollBar()->value() - m_scroller.writingLine();
    // documentTop is where the view's top will lie once the scroller brings the caret's line to
    // the writing line.
    m_layout->layOutBetween(documentTop, documentTop + viewport()->height());
    // Follows a fresh rectangle, because the layout above may have moved the line.
    m_scroller.follow(cursorRect(cursor).top());
}

QRectF FocusTextView::caretRect() const
{
    // A hidden caret answers a null rectangle.
    return m_caret->isHidden() ? QRectF() : m_caret->targetRect();
}

bool FocusTextView::isCaretPulsing() const
{
    return m_caret->isPulsing();
}

void FocusTextView::holdCaret(bool held)
{
    m_caret->setHeld(held);
}

void FocusTextView::focusInEvent(QFocusEvent *event)
{
    // QTextEdit starts blinking its own caret as focus comes, a timer that
    // would wake the program twice a second to repaint a caret nobody sees.
    // It reads the flash time only then, and nobody else hears of the change.
    QStyleHints *hints = QGuiApplication::styleHints();
    {
        // The style hints' signals are blocked, and the flash time is restored before the block
        // ends.
        const QSignalBlocker quiet(hints);
        const int flashTime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
        QTextEdit::focusInEvent(event);
        hints->setCursorFlashTime(flashTime);
    }
    // The drawn caret shows with focus.
    updateCaret();
}

void FocusTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // Loses focus: the caret hides.
    updateCaret();
}

void FocusTextView::changeEvent(QEvent *event)
{
    // Colours and fonts of the text, and the selection's inactive colours.
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::ActivationChange:
        // Each of these changes how the text looks, so the whole picture is stale.
        m_fadedText.invalidateAll();
        break;
    default:
        break;
    }
    QTextEdit::changeEvent(event);
}

void FocusTextView::resizeEvent(QResizeEvent *event)
{
    // Stale before QTextEdit lays out for the new width.
    m_fadedText.invalidateAll();
    QTextEdit::resizeEvent(event);
    // Tables and pictures are laid out for the width.
    m_styling.widthChanged();
    // The caret follows the reflowed lines.
    updateCaret();
}

bool FocusTextView::viewportEvent(QEvent *event)
{
    // A click lands on what is styled now (a checkbox drawn, a link's target).
    if (event->type() == QEvent::MouseButtonPress)
        m_styling.flush();
    // Flushed again after QTextEdit has handled the event, because the click or drag may have
    // moved the caret.
    const bool handled = QTextEdit::viewportEvent(event);
    // A click or a drag moves the caret: styled before the next paint.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        m_styling.flush();
        break;
    default:
        break;
    }
    return handled;
}

void FocusTextView::setImages(MarkdownImages *images)
{
    // The old image source stops restyling this view.
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    // A picture from the web arrives later: the lines that show it are styled again.
    if (m_images) {
        // A late picture restyles the text only when Markdown is on.
        connect(m_images, &MarkdownImages::loaded, this, [this] {
            if (markdownStyling())
                restyle();
        });
    }
    if (markdownStyling())
        restyle();
}

void FocusTextView::setLinkBase(const QUrl &base)
{
    // The same base: nothing to restyle.
    if (base == m_linkBase)
        return;
    m_linkBase = base;
    // Pictures beside the document show once they resolve.
    if (markdownStyling())
        restyle();
}

void FocusTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && markdownStyling()) {
        const QPoint point = event->position().toPoint();
        // Ctrl-click opens a link; a plain click may toggle a checkbox.
        if (event->modifiers() & Qt::ControlModifier) {
            if (const std::optional<QUrl> link = linkAt(point)) {
                // The host's handler when it has one, otherwise the system's handler for the URL.
                if (onOpenLink)
                    onOpenLink(*link);
                else
                    QDesktopServices::openUrl(*link);
                event->accept();
                return;
            }
        } else if (toggleCheckbox(point)) {
            // A tick sounds like a key.
            Q_EMIT keystroke();
            // The click is taken; QTextEdit does not move the caret.
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

bool FocusTextView::toggleCheckbox(const QPoint &point)
{
    if (!markdownStyling() || m_text.isEmpty())
        return false;
    const std::optional<Range> box = checkboxAt(point);
    if (!box)
        return false;
    const qsizetype bracket = m_text.indexOf(QLatin1Char('['), box->start);
    // The bracket must lie inside the box and have a character after it.
    if (bracket < 0 || bracket >= box->end() || bracket + 1 >= m_text.size())
        return false;
    // A space ticks with "x"; any other mark is cleared to a space.
    const bool ticking = m_text.at(bracket + 1) == QLatin1Char(' ');
    const QTextCursor selection = textCursor();
    recordedEdit(ticking ? QStringLiteral("Abhaken") : QStringLiteral("Häkchen entfernen"), [&] {
        rangeCursor(document(), {bracket + 1, 1})
            .insertText(ticking ? QStringLiteral("x") : QStringLiteral(" "), currentCharFormat());
    });
    // The caret and selection go back to where they were, so the click leaves them unchanged.
    setTextCursor(selection);
    return true;
}

std::optional<QUrl> FocusTextView::linkAt(const QPoint &point) const
{
    if (!markdownStyling() || m_text.isEmpty())
        return std::nullopt;
    const QPointF at = documentPoint(point);
    // A fuzzy hit answers a position even between characters.
    const int index = document()->documentLayout()->hitTest(at, Qt::FuzzyHit);
    // The link's target is a display format of its characters.
    auto targetAt = [this](int position) -> QString {
        // The target is found among the paragraph's display formats at that offset.
        const QTextBlock block = document()->findBlock(position);
        if (position < 0 || !block.isValid())
            return {};
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            const int offset = position - block.position();
            if (offset >= range.start && offset < range.start + range.length)
                return range.format.stringProperty(MarkdownFormat::markdownLink);
        }
        return {};
    };
    QString target = targetAt(index);
    // The hit may land on the position after the character clicked, so the character before is
    // tried as well.
    if (target.isEmpty())
        target = targetAt(index - 1);
    if (target.isEmpty())
        return std::nullopt;
    // Relative targets are resolved against the document's base.
    return MarkdownLinks::resolve(target, m_linkBase);
}

void FocusTextView::insertEmoji(const QString &emoji, Range range)
{
    // The caret goes after the emoji.
    applyEdit(range, emoji, {range.start + emoji.size(), 0}, QStringLiteral("Emoji"));
}

void FocusTextView::applyEdit(Range range, const QString &replacement, Range selection, const QString &actionName)
{
    // The range must lie within the text; otherwise nothing is done.
    if (range.start < 0 || range.length < 0 || range.end() > m_text.size())
        return;
    recordedEdit(actionName, [&] { rangeCursor(document(), range).insertText(replacement, currentCharFormat()); });
    // The selection is clamped to the text after the edit: {12, 3} on a 10-character text becomes
    // {10, 0}.
    const qsizetype start = qBound<qsizetype>(0, selection.start, m_text.size());
    setTextCursor(rangeCursor(document(), {start, qBound<qsizetype>(0, selection.length, m_text.size() - start)}));
}

QPointF FocusTextView::documentPoint(const QPoint &viewportPoint) const
{
    // Viewport coordinates plus the scroll values give document coordinates.
    return QPointF(viewportPoint.x() + horizontalScrollBar()->value(), viewportPoint.y() + verticalScrollBar()->value());
}

std::optional<FocusTextView::Range> FocusTextView::checkboxAt(const QPoint &point) const
{
    const QPointF at = documentPoint(point);
    return m_styling.checkboxAt(at);
}

void FocusTextView::beginDictation()
{
    QTextCursor cursor = textCursor();
    // A selection is deleted as a recorded deleting step before the dictation takes its place.
    if (cursor.hasSelection())
        recordedEdit(EditRecorder::deletingAction, [&] { cursor.removeSelectedText(); });
    m_dictation.begin(cursor.selectionStart());
    // Styling pauses for the whole dictation, so it does not restyle the words being shown.
    m_styling.setPaused(true);
}

void FocusTextView::showDictation(const QString &confirmed, const QString &tentative)
{
    // The typing format at the caret; dictation shows its words in it.
    const QTextCharFormat typing = currentCharFormat();
    const std::optional<qsizetype> end = m_dictation.show(m_text, confirmed, tentative, typing, m_bodyColor);
    if (!end)
        return;
    QTextCursor caret(document());
    caret.setPosition(int(*end));
    setTextCursor(caret);
    // Set again, so the next typed character does not pick up the dimmed format.
    setCurrentCharFormat(typing);
}

std::optional<FocusTextView::Range> FocusTextView::endDictation()
{
    if (!isDictating())
        return std::nullopt;
    // Styling resumes even when the dictated words no longer lie in the text.
    m_styling.setPaused(false);
    const std::optional<Range> range = m_dictation.end(m_text, m_bodyColor);
    if (!range)
        return std::nullopt;
    // The dictated text went in unrecorded; older steps no longer fit.
    history().removeAllActions();
    if (markdownStyling())
        restyle();
    // Deferred, so the caret is placed after the layout has settled.
    QTimer::singleShot(0, this, [this] { updateCaret(); });
    return range;
}

bool FocusTextView::replace(Range range, const QString &expected, const QString &replacement)
{
    // The range must still hold `expected`; if the text has changed there since, nothing is
    // replaced.
    if (range.start < 0 || range.end() > m_text.size() || m_text.mid(range.start, range.length) != expected)
        return false;
    const qsizetype caret = textCursor().selectionStart();
    recordedEdit(kSmoothing, [&] { rangeCursor(document(), range).insertText(replacement, currentCharFormat()); });
    // A caret at the end of the range moves to the end of the replacement: range {4, 5} replaced
    // by 3 characters moves a caret at 9 to 7.
    if (caret == range.end()) {
        QTextCursor placed(document());
        placed.setPosition(int(range.start + replacement.size()));
        setTextCursor(placed);
    }
    return true;
}

void FocusTextView::clearUndoably(const QString &actionName)
{
    // An empty text records no step.
    if (m_text.isEmpty())
        return;
    // The whole text is removed as one named step, which undo can restore.
    recordedEdit(actionName, [this] { rangeCursor(document(), Range{0, m_text.size()}).removeSelectedText(); });
}
