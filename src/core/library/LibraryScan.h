#pragma once

#include "core/library/Library.h"

#include <QHash>

// Lists the library folder as it is on disk. It remembers what it read, so
// a scan after a small change re-reads only the files whose size or dates
// changed. It looks at regular files and folders only: symbolic links are
// not followed (a loop cannot trap it), pipes and devices are never opened,
// hidden items are skipped, and at most 200,000 bytes of a file are read.
class LibraryScan
{
public:
    static constexpr qint64 kReadLimit = 200'000;

    struct Result
    {
        // False when the root could not be listed; everything else is empty then.
        bool listed = false;
        // In the order found.
        QList<Library::Document> documents;
        // Shown folders in natural order of their paths.
        QList<Library::Folder> folders;
        // Every folder looked into, the root first: what a watch must cover.
        QStringList searched;
    };

    // `root` with its symbolic links resolved.
    Result run(const QString &root);

private:
    struct Known
    {
        qint64 size = 0;
        qint64 modified = 0;
        qint64 changed = 0;
        Library::Document document;
    };

    QHash<QString, Known> m_known;
};
