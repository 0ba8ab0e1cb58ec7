/*
 * Keeps two stacks of steps: recording pushes onto the undo stack and empties redo, and takeUndo
 * and takeRedo move the top step between them. join decides whether an edit extends the newest
 * step; m_lastJoining remembers the previous record's kind, and breakJoining, undo, redo and
 * clearing reset it to Never so the next edit starts its own step.
 */
#include "UndoHistory.h"

UndoHistory::UndoHistory(QObject *parent)
    : QObject(parent)
{
}

bool UndoHistory::join(const Edit &edit, Joining joining)
{
    // Continue joins the newest step whatever kind came before.
    if (joining == Joining::Continue && !m_undo.isEmpty()) {
        m_undo.last().edits.append(edit);
        return true;
    }
    if (joining == Joining::Never || joining != m_lastJoining || m_undo.isEmpty())
        return false;
    Edit &last = m_undo.last().edits.last();
    // Typing joins an insertion right after the last one: "ab" inserted at 4 ends at 6, so "c" at
    // 6 makes the edit "abc".
    if (joining == Joining::Typing && edit.removed.isEmpty()
        && edit.position == last.position + last.inserted.size()) {
        last.inserted += edit.inserted;
        return true;
    }
    if (joining == Joining::Deleting && edit.inserted.isEmpty() && last.inserted.isEmpty()) {
        // Backspacing: the last edit removed "c" at 5; removing "b" at 4 ends at 5, so the edit
        // moves to 4 with "bc" removed.
        if (edit.position + edit.removed.size() == last.position) { // backwards
            last.position = edit.position;
            last.removed.prepend(edit.removed);
            return true;
        }
        // Forward deleting keeps the position and appends what was removed.
        if (edit.position == last.position) { // forwards
            last.removed += edit.removed;
            return true;
        }
    }
    return false;
}

void UndoHistory::record(const Edit &edit, const QString &actionName, Joining joining, qsizetype caretBefore)
{
    if (!join(edit, joining))
        m_undo.append(Step{{edit}, actionName, caretBefore});
    m_lastJoining = joining;
    m_redo.clear();
    Q_EMIT changed();
}

void UndoHistory::breakJoining()
{
    m_lastJoining = Joining::Never;
}

void UndoHistory::setActionName(const QString &name)
{
    if (m_undo.isEmpty())
        return;
    m_undo.last().actionName = name;
    Q_EMIT changed();
}

QString UndoHistory::undoActionName() const
{
    return m_undo.isEmpty() ? QString() : m_undo.last().actionName;
}

QString UndoHistory::redoActionName() const
{
    return m_redo.isEmpty() ? QString() : m_redo.last().actionName;
}

std::optional<UndoHistory::Step> UndoHistory::takeUndo()
{
    if (m_undo.isEmpty())
        return std::nullopt;
    Step step = m_undo.takeLast();
    m_redo.append(step);
    m_lastJoining = Joining::Never;
    Q_EMIT changed();
    return step;
}

std::optional<UndoHistory::Step> UndoHistory::takeRedo()
{
    if (m_redo.isEmpty())
        return std::nullopt;
    Step step = m_redo.takeLast();
    m_undo.append(step);
    m_lastJoining = Joining::Never;
    Q_EMIT changed();
    return step;
}

void UndoHistory::removeAllActions()
{
    m_undo.clear();
    m_redo.clear();
    m_lastJoining = Joining::Never;
    Q_EMIT changed();
}
