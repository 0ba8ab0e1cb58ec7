#pragma once

#include "core/editor/KeyRepeat.h"
#include "core/text/TextRange.h"
#include "ui/editor/DictationMarks.h"
#include "ui/editor/EditRecorder.h"
#include "ui/editor/FadedText.h"
#include "ui/editor/StylingScheduler.h"
#include "ui/editor/WritingLineScroller.h"

#include <QPointer>
#include <QTextEdit>
#include <QUrl>
#include <functional>
#include <optional>

class DrawnCaret;
class MarkdownImages;
class WritingLayout;

// The one writing surface: the overlay and the docs editor both host it.
// It owns its keys (commit, cancel, moods, dictation, clipboard and undo),
// draws its own caret and paints the text; what its keys mean outward it
// reports as signals. The rest it routes to helpers that keep their own
// state: the edit recorder puts every edit into `history` (the document's
// own undo stays off), the styling scheduler styles Markdown, the scroller
// holds the line being written at a fixed height and the dictation marks
// show dictated text.
//
// With Markdown styling on, what an edit or a caret move touched is styled
// before the next paint: the view flushes the scheduler once a key, an
// input method event, a click or an undo step is handled.
class FocusTextView : public QTextEdit
{
    Q_OBJECT
public:
    using Range = TextRange;

    explicit FocusTextView(QWidget *parent = nullptr);

    // The one key filter that answers: true takes the key from the view.
    std::function<bool(QKeyEvent *)> onEmojiKey;

    // Ctrl+1–5 and Ctrl+D are the view's own keys only where the host uses
    // them; otherwise they travel on like any other key.
    bool moodKeys() const { return m_moodKeys; }
    void setMoodKeys(bool on) { m_moodKeys = on; }
    bool dictationKey() const { return m_dictationKey; }
    void setDictationKey(bool on) { m_dictationKey = on; }

    // The whole text, exactly as typed (no-break spaces and line separators kept).
    const QString &text() const { return m_text; }
    // Replaces the whole text; never recorded as an undo step.
    void loadText(const QString &text, qsizetype caret);

    UndoHistory &history() const { return m_edits.history(); }
    // The host installs the history of the text it shows; null means the view's own.
    void setHistory(UndoHistory *history) { m_edits.setHistory(history); }

    QColor caretColor() const { return m_caretColor; }
    void setCaretColor(const QColor &color);
    bool blockCaret() const { return m_blockCaret; }
    void setBlockCaret(bool block);
    qreal caretWidth() const { return m_caretWidth; }
    void setCaretWidth(qreal width);
    bool isListening() const { return m_listening; }
    void setListening(bool listening);
    QFont bodyFont() const { return m_bodyFont; }
    void setBodyFont(const QFont &font);
    QColor bodyColor() const { return m_bodyColor; }
    void setBodyColor(const QColor &color);
    // Font and colours at once, styled once; nothing happens for what is unchanged.
    void setLook(const QFont &bodyFont, const QColor &bodyColor, const QColor &caretColor);
    bool allowsFind() const { return m_allowsFind; }
    void setAllowsFind(bool allows) { m_allowsFind = allows; }
    bool markdownStyling() const { return m_styling.isEnabled(); }
    void setMarkdownStyling(bool on);
    // The live Markdown styling of this view, made on first use.
    MarkdownStyler &styler() { return m_styling.styler(); }
    qreal topInset() const { return m_topInset; }
    void setTopInset(qreal inset);
    qreal writingLine() const { return m_scroller.writingLine(); }
    void setWritingLine(qreal line) { m_scroller.setWritingLine(line); }
    // Room below the text, so its end can scroll up to the middle.
    void setBottomInset(qreal inset);
    // Line height of every paragraph, in percent of the font's.
    void setLineHeightPercent(qreal percent);
    // Room after every paragraph; takes effect with the next restyle().
    void setParagraphSpacing(qreal spacing) { m_paragraphSpacing = spacing; }
    // Room left and right of the text, inside the view.
    qreal horizontalInset() const { return m_horizontalInset; }
    void setHorizontalInset(qreal inset);
    // Selected text keeps its colours on this background; invalid, the
    // palette's highlight colours apply.
    void setSelectionColor(const QColor &color);
    // Text fades out towards the edges: alpha stops over the view's height
    // (0 at the top, 1 at the bottom); none draws the text plainly.
    void setFadeStops(const QGradientStops &stops);
    // How often text was laid down: a repaint of a faded view that changed
    // nothing reuses its picture.
    int textDraws() const { return m_textDraws; }

    // The document's file, against whose folder relative links and
    // pictures resolve; none for a text without a file.
    QUrl linkBase() const { return m_linkBase; }
    void setLinkBase(const QUrl &base);
    // Where image lines find their pictures; none shows them as text.
    void setImages(MarkdownImages *images);
    // Ctrl+click on a link hands its location here; unset, the desktop opens it.
    std::function<void(const QUrl &location)> onOpenLink;

    // Ticks or unticks the drawn checkbox at a point of the viewport, as
    // one undoable step; false where there is none.
    bool toggleCheckbox(const QPoint &point);
    // Where the link at a point of the viewport leads.
    std::optional<QUrl> linkAt(const QPoint &point) const;
    // Pictures from a clipboard or drop, saved or copied beside the
    // document and inserted as image lines in place of the selection;
    // false (nothing done) without styling, a document or a picture, or
    // when it also carries text.
    bool pasteImages(const QMimeData &data);
    // Image lines for `files` (copied beside the document unless they lie
    // in its folder) on lines of their own at `at`, in place of `replacing`.
    bool insertImages(const QStringList &files, qsizetype at, std::optional<Range> replacing = std::nullopt);
    // Lets the writer pick pictures for the selection as it stands now; a
    // beep where no picture can go (no styling or no document).
    void chooseImage();
    // Replaces `range` (the colon and the word typed so far) by an emoji.
    void insertEmoji(const QString &emoji, Range range);
    // Replaces `range` as one step named `actionName`, then selects
    // `selection` as far as the new text reaches.
    void applyEdit(Range range, const QString &replacement, Range selection, const QString &actionName);

    // Styles the whole text again (Markdown or plain) and refreshes the caret.
    void restyle();
    // The characters of the drawn task checkbox at a point of the viewport.
    std::optional<Range> checkboxAt(const QPoint &point) const;
    void updateCaret();
    // Where the caret stands (viewport coordinates); empty while hidden.
    QRectF caretRect() const;
    bool isCaretPulsing() const;
    // Keeps the caret solid while what lies beneath it changes by itself (a
    // backdrop fading into another): its pulse paints over a still picture.
    void holdCaret(bool held);

    std::optional<Range> dictationRange() const { return m_dictation.range(); }
    bool isDictating() const { return m_dictation.range().has_value(); }
    void beginDictation();
    void showDictation(const QString &confirmed, const QString &tentative);
    std::optional<Range> endDictation();
    // An undoable replacement ("Glätten"), only where the text is still `expected`.
    bool replace(Range range, const QString &expected, const QString &replacement);
    // Empties the text as one undoable step named `actionName`.
    void clearUndoably(const QString &actionName);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void committed();
    void cancelled();
    // A plain key that types or deletes (no modifiers, no repeat).
    void keystroke();
    void dictationToggled();
    void moodIndexChosen(int index);
    // The caret or the text around it moved.
    void textContextChanged();
    void typedWhileDictating();
    // The text changed by an edit.
    void edited();
    // loadText() replaced the whole text.
    void loaded();
    // A find command where the host allows find (1 find, 2 next, 3 previous).
    void findRequested(int tag);

public Q_SLOTS:
    // Shadow QTextEdit's slots of the same name, so menus reach these.
    void undo();
    void redo();
    void cut();
    void paste();
    void performFindPanelAction(int tag);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;

private:
    bool performKeyEquivalent(QKeyEvent *event);
    // Return: with Markdown styling a list, task list or quote goes on, and
    // an item with nothing but its marker ends the list.
    void insertNewline(bool dictating);
    // A space typed after "[ ]" at a line's start makes a task item.
    void completeTaskItem();
    // Takes a drag of picture data that QTextEdit turned away.
    void acceptPictureDrag(QDragMoveEvent *event);
    // Dropped files as image lines or links, dropped picture data as a
    // picture beside the document; false leaves the drop to QTextEdit.
    bool dropMarkdown(const QMimeData &data, const QPoint &point);
    // Picture data saved beside the document under this minute's name.
    std::optional<QString> savePastedPicture(const QByteArray &png) const;
    // A point of the viewport in the document's coordinates.
    QPointF documentPoint(const QPoint &viewportPoint) const;
    bool isComposing() const { return m_composing; }
    void onContentsChange(int position, int removed, int added);
    void onCursorMoved();
    void followCaretWithMarkdown();
    // The view's own paragraph format: the line height setting.
    MarkdownParagraphFormat paragraphFormat() const;
    qreal availableWidth() const;
    TextRange selectionRange() const;
    // Puts the caret where an undone or redone step leaves it.
    void placeAfterStep(qsizetype caret);
    // Runs `edit` with its changes recorded under `actionName` as one step.
    void recordedEdit(const QString &actionName, const std::function<void()> &edit);
    void applyCaretLook();
    void applyFrameMargins();
    void paintText(QPainter &painter, const QRect &area);
    std::optional<QFont> fontAtCaret(qsizetype position) const;

    QString m_text;
    bool m_composing = false;
    bool m_loading = false;

    QUrl m_linkBase;
    QPointer<MarkdownImages> m_images;
    QColor m_caretColor = Qt::white;
    bool m_blockCaret = false;
    qreal m_caretWidth = 3;
    bool m_listening = false;
    QFont m_bodyFont;
    QColor m_bodyColor;
    bool m_allowsFind = false;
    bool m_moodKeys = false;
    bool m_dictationKey = false;
    qreal m_topInset = 0;
    qreal m_bottomInset = 0;
    qreal m_lineHeightPercent = 100;
    qreal m_paragraphSpacing = 0;
    qreal m_horizontalInset = 0;
    QColor m_selectionColor;
    FadedText m_fadedText;
    int m_textDraws = 0;

    EditRecorder m_edits;
    KeyRepeat m_keyRepeat;
    DictationMarks m_dictation;
    StylingScheduler m_styling;
    WritingLineScroller m_scroller;
    DrawnCaret *m_caret;
    WritingLayout *m_layout;
    qreal m_scrollFraction = 0;
    bool m_caretUpdateQueued = false;
};
