/*
 * Creates manuscripts with the caret at the end of their text, and replaces their text from
 * outside the editor.
 */
#include "Manuscript.h"

#include "core/manuscript/Draft.h"

Manuscript::Manuscript(QString id_, QString text_, Store store, bool readOnly_)
    : id(std::move(id_))
    , readOnly(readOnly_)
    , text(std::move(text_))
    , selection{text.size(), 0}
    , m_store(std::move(store))
    , m_history(std::make_unique<UndoHistory>())
{
}

std::shared_ptr<Manuscript> Manuscript::pasteDraft()
{
    return std::make_shared<Manuscript>(QStringLiteral("draft"), Draft::load(), &Draft::save);
}

void Manuscript::replaceText(const QString &newText)
{
    if (newText == text)
        return;
    text = newText;
    // The undo steps refer to the old text, so they are dropped before the new text is stored.
    m_history->removeAllActions();
    store();
}
