#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// The undo history of one text: grouped steps with German action names.
// A view records every edit here and replays steps itself, so each text
// keeps its own steps when views switch between texts.
class UndoHistory : public QObject
{
    Q_OBJECT
public:
    struct Edit
    {
        qsizetype position = 0;
        QString removed;
        QString inserted;

        friend bool operator==(const Edit &, const Edit &) = default;
    };

    struct Step
    {
        QList<Edit> edits; // in the order they were made
        QString actionName;
        qsizetype caretBefore = 0;
    };

    // How an edit may join the step before it: never, as more typing or
    // deleting at the same spot, or always (the rest of a compound change).
    enum class Joining { Never, Typing, Deleting, Continue };

    explicit UndoHistory(QObject *parent = nullptr);

    // Adds an edit: to the newest step when both are of the same joining
    // kind and the edit continues where the last one ended, else as a new
    // step named `actionName`. Clears the redo steps.
    void record(const Edit &edit, const QString &actionName, Joining joining, qsizetype caretBefore);
    // The next edit starts a step of its own (the caret moved, time passed).
    void breakJoining();
    // Renames the newest step.
    void setActionName(const QString &name);

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    QString undoActionName() const;
    QString redoActionName() const;

    // The step to take back; it moves to the redo list.
    std::optional<Step> takeUndo();
    // The step to make again; it moves back to the undo list.
    std::optional<Step> takeRedo();

    void removeAllActions();

Q_SIGNALS:
    void changed();

private:
    bool join(const Edit &edit, Joining joining);

    QList<Step> m_undo;
    QList<Step> m_redo;
    Joining m_lastJoining = Joining::Never;
};
