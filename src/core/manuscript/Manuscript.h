#pragma once

#include "core/undo/UndoHistory.h"

#include <QString>
#include <functional>
#include <memory>

// One editable text with what must survive while no view shows it: its
// identity, the last caret position, its own undo history and how it is
// stored. Shared by whoever shows it.
class Manuscript
{
public:
    struct Selection
    {
        qsizetype location = 0;
        qsizetype length = 0;
    };

    // Writes the text; false when it could not be kept.
    using Store = std::function<bool(const QString &)>;

    Manuscript(QString id, QString text, Store store, bool readOnly = false);

    // The overlay's own text, loaded from and stored to the draft file.
    static std::shared_ptr<Manuscript> pasteDraft();

    const QString id;
    // A text that must not change: its file could not be read as it is, and
    // writing what the view shows would replace what the file holds.
    const bool readOnly;
    QString text;
    Selection selection; // only the location is used when shown again
    UndoHistory &history() const { return *m_history; }

    bool store() const { return m_store(text); }
    // A change from outside the editor: the old undo steps no longer fit.
    void replaceText(const QString &newText);

private:
    Store m_store;
    std::unique_ptr<UndoHistory> m_history;
};
