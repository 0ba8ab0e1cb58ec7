#pragma once

#include <QUrl>
#include <memory>
#include <optional>

class Manuscript;

// The docs window as the focus session sees it: which document is in front
// to be written in the overlay, the shared buffer to write it in, and where
// to hand it back when the overlay closes.
class DocumentDesk
{
public:
    virtual ~DocumentDesk() = default;

    // The selected document while the docs window is visible and active.
    virtual std::optional<QUrl> frontDocument() const = 0;
    // The document's buffer, shared with the docs editor, after the editor's
    // pending typing went into it.
    virtual std::shared_ptr<Manuscript> manuscriptForWriting(const QUrl &url) = 0;
    // The overlay closed on the document: show it again with the new text.
    virtual void finishedWriting(const QUrl &url) = 0;
};
