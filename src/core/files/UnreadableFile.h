#pragma once

#include <QString>
#include <optional>

// A file the program cannot use as it is (not UTF-8, not JSON, not
// readable) is never replaced: it is moved beside itself first.
namespace UnreadableFile {

// Renames `path` to "<path>.unreadable", or "<path>.unreadable-2", -3, …
// where such a file exists already. Returns the new name; none when the
// file could not be moved (it is then still where it was).
std::optional<QString> keepAside(const QString &path);

}
