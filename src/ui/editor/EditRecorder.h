#pragma once

#include "core/undo/UndoHistory.h"

#include <QPointer>
#include <functional>
#include <optional>

class QTextDocument;

// Records every edit of the writing view's document into an undo history
// and replays the history's steps on the document; the document's own undo
// stays off, so each text keeps its steps while views switch between texts.
// An edit is recorded under the action it is made in: typed and deleted
// characters join the step before them where they continue it, a named
// action is a step of its own. It neither places the caret nor styles.
class EditRecorder
{
public:
    // What steps of typed and of deleted characters are called.
    static inline const QString typingAction = QStringLiteral("Tippen");
    static inline const QString deletingAction = QStringLiteral("Löschen");

    // Until a host installs another, edits go into a history of `owner`'s own.
    EditRecorder(QTextDocument *document, QObject *owner);

    UndoHistory &history() const;
    // Null means the recorder's own history.
    void setHistory(UndoHistory *history);

    // A key press begins: a caret move it makes without an edit ends the joining.
    void keyPressed() { m_justEdited = false; }
    // Runs the edits a key or an input method makes, as typing or deleting.
    void typed(const std::function<void()> &edit, bool deleting = false);
    // Runs `edit` with its changes recorded under `actionName` as one step.
    void asStep(const QString &actionName, const std::function<void()> &edit);
    // Runs `edit` without recording it: loading, display formatting, shown dictation.
    void unrecorded(const std::function<void()> &edit);

    // The document's characters at `position` changed from `removed` to `inserted`.
    void changed(qsizetype position, const QString &removed, const QString &inserted);
    // The caret moved to `caret`; a move no edit made ends the joining.
    void caretMoved(qsizetype caret);

    // Takes back (makes again) the newest step on the document; where the
    // caret belongs afterwards, or nothing when there was no step.
    std::optional<qsizetype> undo();
    std::optional<qsizetype> redo();

private:
    struct Context
    {
        QString actionName;
        UndoHistory::Joining joining;
    };

    void within(const Context &context, const std::function<void()> &edit);
    qsizetype replay(const UndoHistory::Step &step, bool forward);

    QTextDocument *m_document;
    UndoHistory *m_ownHistory;
    QPointer<UndoHistory> m_history;
    std::optional<Context> m_context;
    bool m_recording = true;
    bool m_justEdited = false;
    qsizetype m_caretBeforeEdit = 0;
};
