/*
 * Builds a Library over a fresh FileTree with scoped settings, a freedesktop trash and an inotify
 * watch, sorted by name and opened. Its helpers turn relative paths into paths and URLs and back,
 * and lists into titles or folder paths, so tests compare plain strings. Members are declared
 * tree, defaults, trash, library, so library is destroyed first, before the folder, settings and
 * trash it was built on.
 */
#pragma once

#include "core/library/Library.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/files/InotifyWatch.h"
#include "support/FileTree.h"
#include "support/ScopedDefaults.h"

#include <memory>

// A library on a fresh folder tree with its own settings, the real trash
// (inside a private data folder) and the real watch.
class LibraryFixture
{
public:
    explicit LibraryFixture(const QStringList &entries = {})
        : tree(entries)
    {
        library = std::make_unique<Library>(defaults.store(), trash, new InotifyWatch,
                                            QUrl::fromLocalFile(tree.path({})));
        // Set before open so every test's expected document list is in name order.
        library->setSortOrder(Library::SortOrder::Name);
        library->open();
    }

    QString path(const QString &relative) const { return library->root().toLocalFile() + u'/' + relative; }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }
    QString relative(const std::optional<QUrl> &url) const
    {
        // Strips the root and its slash: root /tmp/x and /tmp/x/a/b.md give a/b.md; an empty
        // optional gives none, the word the data tables use for a failed call.
        return url ? url->toLocalFile().mid(library->root().toLocalFile().size() + 1) : QStringLiteral("none");
    }
    QStringList titles(const QList<Library::Document> &documents) const
    {
        QStringList titles;
        for (const Library::Document &document : documents)
            titles.append(document.title);
        return titles;
    }
    QStringList folders() const
    {
        QStringList paths;
        for (const Library::Folder &folder : library->folders())
            paths.append(folder.path);
        return paths;
    }
    QByteArray bytes(const QString &relative) const
    {
        QFile file(path(relative));
        // A missing or unreadable file, or a folder, yields the marker (missing), so it never
        // equals an expected empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    FileTree tree;
    ScopedDefaults defaults;
    FreedesktopTrash trash;
    std::unique_ptr<Library> library;
};

