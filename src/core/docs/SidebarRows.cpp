/*
 * Builds the sidebar's flat list of rows from the library's current lists. A non-empty query
 * yields only a section title and the search hits, each showing its folder as detail. Otherwise
 * the list holds the root heading and the root documents, then each folder followed by its
 * documents (or an empty-folder hint) unless it is collapsed, then a gap row and the opened files
 * under their own title. Rows of the library part carry a drop target and folder, and droppingInto
 * sets dropActive on the heading or folder whose target the drag is hovering.
 */
#include "SidebarRows.h"

namespace SidebarRows {

namespace {

Row documentRow(const Library::Document &document, const QString &detail, int indent, Origin origin)
{
    Row row;
    row.kind = Kind::Document;
    row.text = document.title;
    row.detail = detail;
    row.indent = indent;
    row.url = document.url;
    row.origin = origin;
    // The modification date is passed on unchanged for the view to show.
    row.modified = document.modified;
    return row;
}

Row titled(Kind kind, const QString &text)
{
    Row row;
    row.kind = kind;
    row.text = text;
    return row;
}

// A row that drops into `folder` (none: the root), keyed by `target`.
Row droppingInto(Row row, const QUrl &target, const std::optional<QUrl> &folder, const std::optional<QUrl> &hovered)
{
    row.dropTarget = target;
    row.dropFolder = folder;
    // Documents and the hint share their folder's target but are never highlighted; only the
    // heading or folder row is. For example, hovering folder F lights up F's row and none of its
    // documents.
    row.dropActive = (row.kind == Kind::Heading || row.kind == Kind::Folder) && hovered == target;
    return row;
}

}

QString shownPath(const QString &path)
{
    QString shown = path;
    // replace works on the copy, so the caller's path is left as it was.
    return shown.replace(QLatin1Char('/'), QStringLiteral(" \u203A "));
}

QList<Row> rows(const Library &library, const QString &query, const QSet<QString> &collapsed,
                const std::optional<QUrl> &dropTarget)
{
    QList<Row> list;
    // The search branch ignores folders, collapsing and drops.
    if (!query.isEmpty()) {
        const QList<Library::Document> found = library.search(query);
        list.reserve(found.size() + 1);
        list.append(titled(Kind::SectionTitle, QStringLiteral("Treffer")));
        for (const Library::Document &document : found)
            list.append(documentRow(document, document.folder, 0, Origin::Library));
        return list;
    }

    const QList<Library::Document> &documents = library.documents();
    list.reserve(documents.size() + library.folders().size() + library.opened().size() + 4);
    const QUrl root = library.root();
    list.append(droppingInto(titled(Kind::Heading, QStringLiteral("Bibliothek")), root, std::nullopt, dropTarget));
    for (const Library::Document &document : documents) {
        // A root document drops into the root, like the heading above it.
        if (document.folder.isEmpty())
            list.append(droppingInto(documentRow(document, {}, 0, Origin::Library), root, std::nullopt, dropTarget));
    }

    // One pass over the documents files them under their folders.
    QHash<QString, QList<const Library::Document *>> byFolder;
    for (const Library::Document &document : documents) {
        if (!document.folder.isEmpty())
            byFolder[document.folder].append(&document);
    }
    for (const Library::Folder &folder : library.folders()) {
        Row row = titled(Kind::Folder, shownPath(folder.path));
        row.url = folder.url;
        row.path = folder.path;
        // Collapsed state is keyed by path, so a folder missing from the set shows as expanded.
        row.expanded = !collapsed.contains(folder.path);
        list.append(droppingInto(row, folder.url, folder.url, dropTarget));
        if (!row.expanded)
            continue;
        // value() gives an empty list for a folder that has no documents.
        const QList<const Library::Document *> inside = byFolder.value(folder.path);
        // The hint invites a drop, so it takes one too.
        if (inside.isEmpty())
            list.append(droppingInto(titled(Kind::EmptyFolder, QStringLiteral("Leer – zieh Dokumente hierher")),
                                     folder.url, folder.url, dropTarget));
        for (const Library::Document *document : inside)
            list.append(droppingInto(documentRow(*document, {}, kFolderIndent, Origin::Library), folder.url, folder.url,
                                     dropTarget));
    }

    // A default Row is a Gap and separates the library from the opened files.
    list.append(Row{});
    if (!library.opened().isEmpty()) {
        list.append(titled(Kind::SectionTitle, QStringLiteral("Geöffnet")));
        for (const Library::Document &document : library.opened())
            list.append(documentRow(document, document.folder, 0, Origin::Opened));
    }
    return list;
}

QList<MoveTarget> moveTargets(const Library::Document &document, const QList<Library::Folder> &folders)
{
    // The root is disabled for a document already at the root, and each folder is disabled for a
    // document already in it. For example, a document in "A" gets the root enabled and "A"
    // disabled.
    QList<MoveTarget> targets{{QStringLiteral("Bibliothek (oben)"), std::nullopt, !document.folder.isEmpty()}};
    for (const Library::Folder &folder : folders)
        targets.append({shownPath(folder.path), folder.url, document.folder != folder.path});
    return targets;
}

}
