#pragma once

#include "core/library/Library.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

// What the docs window's library sidebar lists, as plain rows: the search
// hits while a query is typed, otherwise the library's root documents, its
// folders (flat, by their whole path) with their documents, and the opened
// files. The view only paints these rows and asks them where a drop goes,
// so every rule of the list is checked without a window.
namespace SidebarRows {

enum class Kind {
    SectionTitle, // "Treffer", "Geöffnet"
    Heading,      // "Bibliothek", a drop target for the root
    Document,
    Folder,
    EmptyFolder,  // the hint under an expanded folder without documents
    Gap,
};

// Where a document row came from; it decides the row's context menu.
enum class Origin { Library, Opened };

struct Row
{
    Kind kind = Kind::Gap;
    QString text;   // title, heading, folder path with " › ", or hint
    QString detail; // documents: the folder shown at the right
    int indent = 0;
    QUrl url;       // documents and folders
    QString path;   // folders: their path relative to the root
    Origin origin = Origin::Library;
    QDateTime modified;
    bool expanded = false;   // folders
    bool dropActive = false; // heading and folders: the drag hovers over their target
    // The URL a drag over this row targets (the root or a folder); none:
    // the row takes no drops.
    std::optional<QUrl> dropTarget;
    // Where a drop onto the row moves files; none: the library root.
    std::optional<QUrl> dropFolder;

    friend bool operator==(const Row &, const Row &) = default;
};

struct MoveTarget
{
    QString title;
    std::optional<QUrl> folder; // none: the library root
    bool enabled = true;
    friend bool operator==(const MoveTarget &, const MoveTarget &) = default;
};

inline constexpr int kFolderIndent = 18;

// The rows for `query` (the search while it is not empty), with the folders
// whose paths are in `collapsed` closed and the row targeted by
// `dropTarget` marked.
QList<Row> rows(const Library &library, const QString &query, const QSet<QString> &collapsed,
                const std::optional<QUrl> &dropTarget);

// "Verschieben nach": the root, then each folder; the document's own
// place is disabled.
QList<MoveTarget> moveTargets(const Library::Document &document, const QList<Library::Folder> &folders);

// A folder path as shown: "Projekte/2024" → "Projekte › 2024".
QString shownPath(const QString &path);

}
