/*
 * Stands between the writing view's document and an UndoHistory. The view runs its edits inside
 * typed, asStep or unrecorded, which set a context, or switch recording off, for the length of the
 * callback. The document's change reports arrive through changed, which records them under the
 * current context. caretMoved ends joining when the caret moves without an edit. undo and redo
 * take a step from the history, replay its edits on the document without recording them, and
 * answer where the caret belongs.
 */
#include "EditRecorder.h"

#include <QTextCursor>
#include <QTextDocument>

EditRecorder::EditRecorder(QTextDocument *document, QObject *owner)
    : m_document(document)
    , m_ownHistory(new UndoHistory(owner))
    , m_history(m_ownHistory)
{
}

UndoHistory &EditRecorder::history() const
{
    // m_history is a QPointer: if an installed history is destroyed, it reads null and the
    // recorder's own history takes over.
    return m_history ? *m_history : *m_ownHistory;
}

void EditRecorder::setHistory(UndoHistory *history)
{
    // Null installs the recorder's own history again.
    m_history = history ? history : m_ownHistory;
}

void EditRecorder::typed(const std::function<void()> &edit, bool deleting)
{
    within(deleting ? Context{deletingAction, UndoHistory::Joining::Deleting}
                    : Context{typingAction, UndoHistory::Joining::Typing},
           edit);
}

void EditRecorder::asStep(const QString &actionName, const std::function<void()> &edit)
{
    within(Context{actionName, UndoHistory::Joining::Never}, edit);
}

void EditRecorder::within(const Context &context, const std::function<void()> &edit)
{
    // Contexts do not stack: the context is cleared when the callback returns.
    m_context = context;
    edit();
    m_context.reset();
}

void EditRecorder::unrecorded(const std::function<void()> &edit)
{
    // changed still runs during the callback and marks the edit; only the history record is
    // skipped.
    m_recording = false;
    edit();
    m_recording = true;
}

void EditRecorder::changed(qsizetype position, const QString &removed, const QString &inserted)
{
    // Set even while recording is off, so the caret move that an unrecorded edit or a replay
    // causes does not end joining.
    m_justEdited = true;
    if (!m_recording)
        return;
    // Changes outside any context, such as those QTextEdit makes on its own, count as typing.
    const Context context = m_context.value_or(Context{typingAction, UndoHistory::Joining::Typing});
    // m_caretBeforeEdit is where the last caretMoved put the caret, so undo can put it back there.
    history().record({position, removed, inserted}, context.actionName, context.joining, m_caretBeforeEdit);
    // The rest of a compound change belongs to the same step.
    if (m_context && m_context->joining == UndoHistory::Joining::Never)
        m_context->joining = UndoHistory::Joining::Continue;
}

void EditRecorder::caretMoved(qsizetype caret)
{
    // keyPressed clears the flag, so an arrow key's move ends joining, while the move that typing
    // itself causes does not.
    if (!m_justEdited)
        history().breakJoining();
    m_justEdited = false;
    m_caretBeforeEdit = caret;
}

std::optional<qsizetype> EditRecorder::undo()
{
    if (const std::optional<UndoHistory::Step> step = history().takeUndo())
        return replay(*step, false);
    return std::nullopt;
}

std::optional<qsizetype> EditRecorder::redo()
{
    if (const std::optional<UndoHistory::Step> step = history().takeRedo())
        return replay(*step, true);
    return std::nullopt;
}

qsizetype EditRecorder::replay(const UndoHistory::Step &step, bool forward)
{
    unrecorded([&] {
        QTextCursor cursor(m_document);
        cursor.beginEditBlock();
        auto apply = [&](const UndoHistory::Edit &e, const QString &from, const QString &to) {
            cursor.setPosition(int(e.position));
            // Selects the text the edit left behind: undoing an edit at 5 that replaced "ab" by
            // "xyz" selects 5..8 and writes "ab" there.
            cursor.setPosition(int(e.position + from.size()), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.insertText(to);
        };
        if (forward) {
            for (const UndoHistory::Edit &e : step.edits)
                apply(e, e.removed, e.inserted);
        } else {
            // Undone newest first, so each earlier edit's position still holds when its turn
            // comes.
            for (auto e = step.edits.crbegin(); e != step.edits.crend(); ++e)
                apply(*e, e->inserted, e->removed);
        }
        cursor.endEditBlock();
    });
    // What follows the replayed step starts a step of its own.
    history().breakJoining();
    // A redo puts the caret after the last inserted text; an undo puts it where it stood before
    // the step.
    const UndoHistory::Edit &last = step.edits.last();
    return forward ? last.position + last.inserted.size() : step.caretBefore;
}
