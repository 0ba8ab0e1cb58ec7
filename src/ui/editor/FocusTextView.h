#pragma once

#include "core/undo/UndoHistory.h"

#include <QPointer>
#include <QTextEdit>
#include <functional>
#include <optional>

class DrawnCaret;
class QVariantAnimation;

// The one writing surface: the overlay and the docs editor both host it.
// It owns its keys (commit, cancel, moods, dictation, clipboard and undo),
// draws its own caret, holds the line being written at a fixed height and
// marks dictated text. Everything it does outward goes through callbacks.
//
// Every edit is recorded into `history`; the document's own undo stays off.
class FocusTextView : public QTextEdit
{
    Q_OBJECT
public:
    struct Range
    {
        qsizetype location = 0;
        qsizetype length = 0;
        qsizetype end() const { return location + length; }
        friend bool operator==(const Range &, const Range &) = default;
    };

    explicit FocusTextView(QWidget *parent = nullptr);

    std::function<void()> onCommit;
    std::function<void()> onCancel;
    std::function<void()> onKeystroke;
    std::function<void()> onToggleDictation;
    std::function<void(int)> onSelectMoodIndex;
    std::function<void()> onTextContextChange;
    std::function<bool(QKeyEvent *)> onEmojiKey;
    std::function<void()> onTypingWhileDictating;

    // The whole text, exactly as typed (no-break spaces and line separators kept).
    const QString &text() const { return m_text; }
    // Replaces the whole text; never recorded as an undo step.
    void loadText(const QString &text, qsizetype caret);

    UndoHistory &history() const;
    // The host installs the history of the text it shows; null means the view's own.
    void setHistory(UndoHistory *history);

    QColor caretColor() const { return m_caretColor; }
    void setCaretColor(const QColor &color);
    bool blockCaret() const { return m_blockCaret; }
    void setBlockCaret(bool block);
    qreal caretWidth() const { return m_caretWidth; }
    bool isListening() const { return m_listening; }
    void setListening(bool listening);
    QFont bodyFont() const { return m_bodyFont; }
    void setBodyFont(const QFont &font);
    QColor bodyColor() const { return m_bodyColor; }
    void setBodyColor(const QColor &color);
    bool allowsFind() const { return m_allowsFind; }
    void setAllowsFind(bool allows) { m_allowsFind = allows; }
    bool markdownStyling() const { return m_markdownStyling; }
    void setMarkdownStyling(bool on);
    qreal topInset() const { return m_topInset; }
    void setTopInset(qreal inset);
    qreal writingLine() const { return m_writingLine; }
    void setWritingLine(qreal line) { m_writingLine = line; }
    // Room below the text, so its end can scroll up to the middle.
    void setBottomInset(qreal inset);
    // Line height of every paragraph, in percent of the font's.
    void setLineHeightPercent(qreal percent);
    // Text fades out towards the edges: alpha stops over the view's height
    // (0 at the top, 1 at the bottom); none draws the text plainly.
    void setFadeStops(const QGradientStops &stops);

    // The paragraph the caret is in, whose Markdown syntax stays visible.
    int activeParagraph() const { return m_activeParagraph; }
    void restyle();
    void updateCaret();
    // Where the caret stands (viewport coordinates); empty while hidden.
    QRectF caretRect() const;
    bool isCaretPulsing() const;

    std::optional<Range> dictationRange() const { return m_dictationRange; }
    bool isDictating() const { return m_dictationRange.has_value(); }
    void beginDictation();
    void showDictation(const QString &confirmed, const QString &tentative);
    std::optional<Range> endDictation();
    // An undoable replacement ("Glätten"), only where the text is still `expected`.
    bool replace(Range range, const QString &expected, const QString &replacement);
    // Empties the text as one undoable step named `actionName`.
    void clearUndoably(const QString &actionName);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    // Shadow QTextEdit's slots of the same name, so menus reach these.
    void undo();
    void redo();
    void cut();
    void paste();
    void performFindPanelAction(int tag);

Q_SIGNALS:
    // The caret moved into another paragraph while Markdown styling is on;
    // the styling restyles the two (`previous` is -1 when there was none).
    void activeParagraphChanged(int previous, int current);
    // The whole text wants styling again.
    void restyleRequested();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct EditContext
    {
        QString actionName;
        UndoHistory::Joining joining;
    };

    bool performKeyEquivalent(QKeyEvent *event);
    bool isComposing() const { return m_composing; }
    void onContentsChange(int position, int removed, int added);
    void onCursorMoved();
    void followCaretWithMarkdown();
    void applyStep(const UndoHistory::Step &step, bool forward);
    // Runs `edit` with its changes recorded under `actionName` as one step.
    void recordedEdit(const QString &actionName, const std::function<void()> &edit);
    void keepCaretOnWritingLine();
    void applyCaretLook();
    void applyFrameMargins();
    void applyLineHeight();
    void paintText(QPainter &painter, const QRect &area);
    std::optional<QFont> fontAtCaret(qsizetype position) const;
    QTextCursor cursorFor(Range range) const;

    QString m_text;
    UndoHistory *m_ownHistory;
    QPointer<UndoHistory> m_history;
    std::optional<EditContext> m_editContext;
    bool m_recording = true;
    bool m_justEdited = false;
    bool m_composing = false;
    bool m_charactersFormatted = false;
    qsizetype m_caretBeforeEdit = 0;

    QColor m_caretColor = Qt::white;
    bool m_blockCaret = false;
    qreal m_caretWidth = 3;
    bool m_listening = false;
    QFont m_bodyFont;
    QColor m_bodyColor;
    bool m_allowsFind = false;
    bool m_markdownStyling = false;
    qreal m_topInset = 0;
    qreal m_bottomInset = 0;
    qreal m_lineHeightPercent = 100;
    QGradientStops m_fadeStops;
    qreal m_writingLine = 0;
    int m_activeParagraph = -1;
    std::optional<Range> m_dictationRange;

    DrawnCaret *m_caret;
    QVariantAnimation *m_scroll;
};
