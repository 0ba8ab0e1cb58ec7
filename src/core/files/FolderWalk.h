#pragma once

#include <QString>
#include <functional>

// Visits everything below a folder as it is on disk: symbolic links are
// reported but never followed (a loop cannot trap the walk), hidden items
// (names starting with ".") are left out with all they hold, as are names
// that are no valid UTF-8, and a folder that cannot be opened is reported
// but not entered. Nothing is opened but
// folders, so a pipe or a device never blocks it.
//
// It reads the file system directly, each entry relative to its open
// folder and with its dates as they are stored: QFileInfo looks every
// path up from the root and turns each date into local time, which made a
// library's rescan several times slower.
namespace FolderWalk {

struct Entry
{
    enum class Kind { Folder, File, Other };

    QString path;
    Kind kind = Kind::Other;
    // Regular files only.
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch, content
    qint64 changed = 0;  // nanoseconds since the epoch, content or attributes
};

// Folders are visited before what they hold. False when `root` itself
// cannot be opened as a folder.
bool walk(const QString &root, const std::function<void(const Entry &)> &visit);

}
