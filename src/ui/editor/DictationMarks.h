#pragma once

#include "core/text/TextRange.h"

#include <QColor>
#include <QString>
#include <optional>

class EditRecorder;
class QTextCharFormat;
class QTextDocument;

// Marks what a dictation writes into the writing view's document: the
// confirmed words in the typing format, the tentative ones dimmed, shown
// again in place as the dictation goes on and back in the body colour when
// it ends. What it shows is never an undo step, and its marks are the only
// character formats the document carries. It does not place the caret.
class DictationMarks
{
public:
    DictationMarks(QTextDocument *document, EditRecorder &recorder);

    // The dictated characters while a dictation runs.
    std::optional<TextRange> range() const { return m_range; }
    void begin(qsizetype position) { m_range = TextRange{position, 0}; }
    // Shows the words in place of the dictated ones, where they still lie
    // within `text` (the document's text); answers where they end.
    std::optional<qsizetype> show(const QString &text, const QString &confirmed, const QString &tentative,
                                  const QTextCharFormat &typing, const QColor &bodyColor);
    // Ends the dictation: its words, now in `bodyColor`, where they still
    // lie within `text`.
    std::optional<TextRange> end(const QString &text, const QColor &bodyColor);

    // Every character back to the plain format.
    void clearMarks();
    // A new text came in unmarked.
    void textLoaded() { m_marked = false; }

private:
    QTextDocument *m_document;
    EditRecorder &m_recorder;
    std::optional<TextRange> m_range;
    bool m_marked = false;
};
