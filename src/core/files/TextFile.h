#pragma once

#include <QString>
#include <optional>

// Plain UTF-8 text files, read whole and written atomically: a failed
// write leaves the previous file as it was.
namespace TextFile {

struct Reading
{
    // None when the file cannot be read or is no UTF-8.
    std::optional<QString> text;
    // Why not, for the log.
    QString problem;
};

// Only regular files are read: a pipe or a device never blocks the caller.
Reading read(const QString &path);
// The first `maxBytes` of a regular file as UTF-8, broken sequences
// replaced; empty when it cannot be read. For a glance at a file of any
// size and content.
QString readStart(const QString &path, qint64 maxBytes);
// The folder is made when missing. The reason on failure, none on success.
std::optional<QString> write(const QString &path, const QString &text);

}
