#pragma once

#include "core/markdown/MarkdownStyler.h"
#include "core/text/TextRange.h"
#include "ui/markdown/MarkdownUnderlay.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QTextDocument;

// The writing view's live Markdown styling of its document. It keeps the
// styler in step with every edit and caret move, collects the paragraphs
// the styler answers and applies their plans as display formatting only:
// formats of the paragraph layouts and block formats, never characters and
// never an undo step. Plans are applied when the host flushes, after an
// edit's change notification has returned (block formats set from inside
// it would re-enter the document) and before the next paint, or on the
// next turn of the event loop at the latest. It keeps the decorations
// drawn behind styled text.
//
// It knows no keys, caret or undo: the host reports what changed.
class StylingScheduler : public QObject
{
    Q_OBJECT
public:
    // What styling derives from, asked when needed, so it always sees the
    // host's current text, font, colours, paragraph format and width.
    struct Host
    {
        std::function<QString()> text;
        std::function<MarkdownStyler::Base()> base;
        std::function<QColor()> accent;
        std::function<qreal()> availableWidth;
        // Whether a paragraph has its lines; the others are styled once
        // they are about to get them (prepare()).
        std::function<bool(int paragraph)> isLaidOut;
        // The picture an image line refers to, or a null image.
        std::function<QImage(const QString &target)> image;
    };

    // `padding` is the room inside either edge of the text container.
    StylingScheduler(QTextDocument *document, qreal padding, Host host);

    // Off, paragraphs get the base paragraph format and nothing else.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    // The styler, made on first use.
    MarkdownStyler &styler();
    // While dictation writes into the text, nothing is restyled.
    void setPaused(bool paused);

    // A new text replaced the document: no paragraph of it is styled yet.
    void textLoaded(const QString &text);
    // Within one paragraph its formats follow an edit: laid out with formats
    // off by the edit it would take another shape, only to get the old one
    // back when styled.
    void keepShape(int position, int removed, int added, const QString &gone, const QString &inserted);
    // Hands an edit to the styler and schedules the paragraphs it answers.
    void edited(int position, int removed, int added, const QString &inserted);
    // The selection moved; its paragraphs become the active ones.
    void caretMoved(TextRange selection);
    // The paragraphs of `selection` lost their formats (a composition ended).
    void restyleAround(TextRange selection);
    // Tables and pictures are laid out for the width: restyled when it changed.
    void widthChanged();
    // Applies what is due now to the paragraphs that have their lines;
    // the others are styled when prepared.
    void flush();
    // Drops what is due and styles everything (as flush() does): Markdown
    // with the selection's paragraphs active, or back to plain.
    void restyleAll(TextRange selection);
    // Styles a paragraph about to be laid out, unless it already is.
    void prepare(const QTextBlock &block);
    // Back to the base paragraph format everywhere, without Markdown formats.
    void applyPlainParagraphs();

    // The decorations of paragraphs `first` … `last`, while styled.
    void paintUnderlay(QPainter &painter, const QTextBlock &first, const QTextBlock &last) const;
    // The characters of the drawn task checkbox at `point` (document coordinates).
    std::optional<TextRange> checkboxAt(const QPointF &point) const;

private:
    void schedule(const QList<ParagraphSpan> &spans);
    // Flushes on the next turn of the event loop.
    void queueFlush();
    // The paragraphs of `spans` that have their lines.
    QList<ParagraphSpan> laidOutOf(const QList<ParagraphSpan> &spans) const;
    void applyPlans(const QList<MarkdownStylePlan> &plans);

    QTextDocument *m_document;
    Host m_host;
    bool m_enabled = false;
    std::unique_ptr<MarkdownStyler> m_styler;
    MarkdownUnderlay m_underlay;
    // Where styling is due, as text ranges kept in step with later edits.
    QList<TextRange> m_pendingRanges;
    bool m_pendingAll = false;
    bool m_flushQueued = false;
    // The document carries Markdown formats and decorations.
    bool m_styled = false;
    // A paragraph whose user state equals it follows the current styling;
    // one pass over everything starts a new generation.
    int m_generation = 0;
    qreal m_styledWidth = 0;
};
