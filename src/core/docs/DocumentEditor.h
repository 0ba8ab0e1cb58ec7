#pragma once

#include "core/text/TextRange.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class Manuscript;
struct Palette;

// What the docs state needs of the window's one text editor, so that the
// state can be tested without a window. The editor shows one document's
// buffer at a time and writes the user's changes back to it.
class DocumentEditor
{
public:
    virtual ~DocumentEditor() = default;

    // Shows a buffer, or an empty editor for none. The buffer already shown
    // only takes over a changed text.
    virtual void open(std::shared_ptr<Manuscript> manuscript) = 0;
    virtual const std::shared_ptr<Manuscript> &manuscript() const = 0;
    // Writes a scheduled save now.
    virtual void save() = 0;
    // Takes over the buffer's text when it changed elsewhere.
    virtual void reloadIfChanged() = 0;
    // Scrolls to a range and puts the caret at its end.
    virtual void reveal(TextRange range) = 0;
    virtual void focus() = 0;
    virtual void apply(const Palette &palette, bool monospaced) = 0;
    // What the editor shows now, saved or not.
    virtual QString text() const = 0;
    // Where relative links and pictures resolve.
    virtual void setLinkBase(const QUrl &document) = 0;

    // After each save that changed the buffer.
    std::function<void()> onSaved;
    // A link the user followed in the text.
    std::function<void(const QUrl &link)> onOpenLink;
};
