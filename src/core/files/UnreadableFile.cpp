/*
 * Moves an unusable file to the first free ".unreadable" name, treating a dangling symbolic link
 * as a taken name, as FilePath::unique does.
 */
#include "UnreadableFile.h"

#include <QFile>
#include <QFileInfo>

namespace UnreadableFile {

std::optional<QString> keepAside(const QString &path)
{
    const QString base = path + QStringLiteral(".unreadable");
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QStringLiteral("-%1").arg(n);
    // rename() never overwrites an existing file.
    if (!QFile::rename(path, aside))
        return std::nullopt;
    return aside;
}

}
