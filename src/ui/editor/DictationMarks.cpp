/*
 * Rewrites the running dictation's characters in the document in place. begin records where the
 * dictation starts. show replaces the recorded range with the composed confirmed and tentative
 * words, the tentative ones in a dimmed body colour, and makes the range cover them. end puts the
 * body colour back over the range and forgets it. clearMarks resets every character format, but
 * only when something was marked. Each of these document changes runs through the recorder's
 * unrecorded path, so none becomes an undo step; without a range, show and end answer nothing.
 */
#include "DictationMarks.h"

#include "core/editor/DictationMarkup.h"
#include "ui/editor/EditRecorder.h"
#include "ui/editor/RangeCursor.h"

#include <QTextDocument>

namespace {
// Tentative words are drawn in the body colour at 45 % alpha.
constexpr qreal kDimmedAlpha = 0.45;
}

DictationMarks::DictationMarks(QTextDocument *document, EditRecorder &recorder)
    : m_document(document)
    , m_recorder(recorder)
{
}

std::optional<qsizetype> DictationMarks::show(const QString &text, const QString &confirmed,
                                              const QString &tentative, const QTextCharFormat &typing,
                                              const QColor &bodyColor)
{
    // The range may lie beyond `text` when the text got shorter meanwhile; then nothing is shown.
    if (!m_range || m_range->end() > text.size())
        return std::nullopt;
    const TextRange range = *m_range;
    // At the start of the document, the character before counts as a line break, so the words
    // compose as the start of a line.
    const QChar before = range.start == 0 ? QLatin1Char('\n') : text.at(range.start - 1);
    const DictationMarkup markup = DictationMarkup::compose(before, confirmed, tentative);

    QTextCharFormat dimmed = typing;
    QColor dim = bodyColor;
    dim.setAlphaF(kDimmedAlpha);
    dimmed.setForeground(dim);

    // Shown, not typed: none of this is an undo step.
    m_recorder.unrecorded([&] {
        // One edit block for removal and both insertions, so the document reports them together.
        QTextCursor cursor = rangeCursor(m_document, range);
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertText(markup.confirmed, typing);
        cursor.insertText(markup.tentative, dimmed);
        cursor.endEditBlock();
    });
    m_marked = true;
    // The range now covers the composed text: started at 10 with length 0, eleven composed
    // characters give {10, 11} and the answer 21, where the caller puts the caret.
    m_range = TextRange{range.start, markup.text().size()};
    return m_range->end();
}

std::optional<TextRange> DictationMarks::end(const QString &text, const QColor &bodyColor)
{
    if (!m_range)
        return std::nullopt;
    const TextRange range = *m_range;
    // Forgotten before the check, so the dictation ends even when its words no longer fit the
    // text.
    m_range.reset();
    if (range.end() > text.size())
        return std::nullopt;
    QTextCharFormat body;
    body.setForeground(bodyColor);
    // A merge changes only the foreground and keeps the typing format's other properties.
    m_recorder.unrecorded([&] { rangeCursor(m_document, range).mergeCharFormat(body); });
    return range;
}

void DictationMarks::clearMarks()
{
    if (!m_marked)
        return;
    m_recorder.unrecorded([&] {
        QTextCursor all(m_document);
        all.select(QTextCursor::Document);
        // A plain format across the whole document. The pass is skipped when nothing was marked
        // since the last load or clear.
        all.setCharFormat(QTextCharFormat());
    });
    m_marked = false;
}
